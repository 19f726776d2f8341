/*
 * Implements an integer edit whose value lives only in its text: Value parses the trimmed text,
 * and SetValue writes back the range-checked number. The up and down arrow keys and clicks on the
 * button strip at the right edge step the value by Increment through Step. KeyPress filters typed
 * characters, and leaving the control rewrites a parsed value that lies outside the range.
 */
#include "platform/vcl/stdctrls/spin_edit.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/text/string_utils.h"

namespace qv {

namespace {

// Width of the up and down buttons at the right edge.
constexpr int kButtonWidth = 15;

// A sign is accepted at any position, so text such as "1-2" can be typed; it does not parse, and
// Value falls back to MinValue.
bool IsNumberChar(char32_t key) {
  return (key >= U'0' && key <= U'9') || key == U'+' || key == U'-';
}

}  // namespace

QV_DEFINE_CLASS(TSpinEdit, TCustomEdit, r) {
  r.Property("AutoSelect", &TSpinEdit::AutoSelect, &TSpinEdit::SetAutoSelect);
  r.Property("AutoSize", &TSpinEdit::AutoSize, &TSpinEdit::SetAutoSize);
  r.Property("Color", &TSpinEdit::Color, &TSpinEdit::SetColor, "TColor");
  r.Property("Ctl3D", &TSpinEdit::Ctl3D, &TSpinEdit::SetCtl3D);
  r.Property("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled);
  r.Property("Enabled", &TSpinEdit::Enabled, &TSpinEdit::SetEnabled);
  r.Property("Font", &TSpinEdit::Font, &TSpinEdit::SetFont);
  r.Property("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement);
  r.Property("MaxLength", &TSpinEdit::MaxLength, &TSpinEdit::SetMaxLength);
  r.Property("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue);
  r.Property("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue);
  r.Property("ParentColor", &TSpinEdit::ParentColor, &TSpinEdit::SetParentColor);
  r.Property("ParentCtl3D", &TSpinEdit::ParentCtl3D, &TSpinEdit::SetParentCtl3D);
  r.Property("ParentFont", &TSpinEdit::ParentFont, &TSpinEdit::SetParentFont);
  r.Property("ParentShowHint", &TSpinEdit::ParentShowHint, &TSpinEdit::SetParentShowHint);
  r.Property("ReadOnly", &TSpinEdit::ReadOnly, &TSpinEdit::SetReadOnly);
  r.Property("ShowHint", &TSpinEdit::ShowHint, &TSpinEdit::SetShowHint);
  r.Property("TabOrder", &TSpinEdit::TabOrder, &TSpinEdit::SetTabOrder);
  r.Property("TabStop", &TSpinEdit::TabStop, &TSpinEdit::SetTabStop);
  r.Property("Value", &TSpinEdit::Value, &TSpinEdit::SetValue);
  r.Property("Visible", &TSpinEdit::Visible, &TSpinEdit::SetVisible);
  r.Event("OnChange", &TSpinEdit::OnChange);
  r.Event("OnClick", &TSpinEdit::OnClick);
  r.Event("OnDblClick", &TSpinEdit::OnDblClick);
  r.Event("OnEnter", &TSpinEdit::OnEnter);
  r.Event("OnExit", &TSpinEdit::OnExit);
  r.Event("OnKeyDown", &TSpinEdit::OnKeyDown);
  r.Event("OnKeyPress", &TSpinEdit::OnKeyPress);
  r.Event("OnKeyUp", &TSpinEdit::OnKeyUp);
  r.Event("OnMouseDown", &TSpinEdit::OnMouseDown);
  r.Event("OnMouseMove", &TSpinEdit::OnMouseMove);
  r.Event("OnMouseUp", &TSpinEdit::OnMouseUp);
  r.Message(WM_LBUTTONDOWN, &TSpinEdit::WMLButtonDown);
}

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  SetWidth(121);
  SetText("0");
}

int TSpinEdit::Value() const {
  int value = 0;
  // Text that does not parse yields MinValue: "abc" with MinValue 5 gives 5.
  return TryStrToInt(Trim(Text()), value) ? value : min_value_;
}

int TSpinEdit::CheckValue(int value) const {
  // Equal bounds mean no limit. Swapped bounds still work: MinValue 10 and MaxValue 1 clamp into 1
  // to 10.
  if (max_value_ == min_value_) return value;
  return std::clamp(value, std::min(min_value_, max_value_), std::max(min_value_, max_value_));
}

void TSpinEdit::SetValue(int value) {
  SetText(IntToStr(CheckValue(value)));
}

void TSpinEdit::Step(int delta) {
  if (ReadOnly()) return;
  // The sum is taken in 64 bits, so INT_MAX plus 1 clamps to INT_MAX instead of wrapping, then
  // goes through CheckValue.
  const int64_t next = static_cast<int64_t>(Value()) + delta;
  SetValue(static_cast<int>(std::clamp<int64_t>(next, INT_MIN, INT_MAX)));
  SelectAll();
}

void TSpinEdit::UpClick() {
  Step(increment_);
}

void TSpinEdit::DownClick() {
  Step(-increment_);
}

// The base handler runs first; the arrow keys are then consumed by setting the key to 0.
void TSpinEdit::KeyDown(Word& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  if (key == VK_UP) {
    UpClick();
    key = 0;
  } else if (key == VK_DOWN) {
    DownClick();
    key = 0;
  }
}

void TSpinEdit::KeyPress(char32_t& key) {
  TCustomEdit::KeyPress(key);
  if (key == 0) return;
  // Control characters other than backspace, such as Enter (13), always pass. Backspace is blocked
  // only when the editor is disabled; printable characters pass only when editing is enabled and
  // they are digits or signs.
  const bool editing_key = key >= 32 || key == 8;
  if (editing_key && (!editor_enabled_ || (key >= 32 && !IsNumberChar(key)))) key = 0;
}

void TSpinEdit::DoExit() {
  TCustomEdit::DoExit();
  const int value = Value();
  // Text that does not parse yields MinValue, which CheckValue leaves unchanged, so such text is
  // kept as typed.
  if (CheckValue(value) != value) SetValue(value);
}

void TSpinEdit::WMLButtonDown(TMessage& message) {
  Inherited(message);
  // Clicks left of the 15-pixel strip are plain edit clicks. Inside the strip, the upper half
  // steps up and the lower half steps down; with height 21, y below 10 steps up.
  if (LParamX(message.LParam) < Width() - kButtonWidth) return;
  if (LParamY(message.LParam) < Height() / 2)
    UpClick();
  else
    DownClick();
}

}  // namespace qv
