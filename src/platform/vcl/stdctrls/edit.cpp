/*
 * Implements a single-line edit whose text is held as UTF-8 by the base control and edited as code
 * points, converted through UTF-16 by ToChars and FromChars. SelStart and SelLength count those
 * code points. Edits made in code and typing both end in ReplaceSelection or SetCharacters.
 * SetCharacters is the only place the text is written: it raises Change only when the text differs
 * and sets Modified only for the person's edits. CharCase is applied on both paths, MaxLength only
 * to typing, and AutoSize keeps the height in step with the font and Ctl3D.
 */
#include "platform/vcl/stdctrls/edit.h"

#include <algorithm>

#include "platform/text/unicode.h"
#include "platform/vcl/html_view.h"

namespace qv {

namespace {

// Joins each high and low surrogate pair into one code point, so D83D DE00 becomes 0x1F600. A
// surrogate without its partner is kept as it is.
std::u32string ToChars(std::string_view utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  std::u32string chars;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t ch = units[i];
    if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    chars.push_back(ch);
  }
  return chars;
}

// Splits code points from 0x10000 up into a surrogate pair: 0x1F600 minus 0x10000 is 0xF600,
// giving D83D and DE00.
std::string FromChars(const std::u32string& chars) {
  std::u16string units;
  for (char32_t ch : chars) {
    if (ch >= 0x10000) {
      ch -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(ch));
    }
  }
  return Utf16ToUtf8(units);
}

// Changes only ASCII letters, so other letters keep their case.
char32_t ApplyCase(char32_t ch, TEditCharCase char_case) {
  if (char_case == ecUpperCase && ch >= U'a' && ch <= U'z') return ch - U'a' + U'A';
  if (char_case == ecLowerCase && ch >= U'A' && ch <= U'Z') return ch - U'A' + U'a';
  return ch;
}

}  // namespace

QV_DEFINE_CLASS(TCustomEdit, TWinControl, r) {
  r.Message(CM_FONTCHANGED, &TCustomEdit::CMFontChanged);
  r.Message(CM_CTL3DCHANGED, &TCustomEdit::CMCtl3DChanged);
}

QV_DEFINE_CLASS(TEdit, TCustomEdit, r) {
  r.Property("Align", &TEdit::Align, &TEdit::SetAlign);
  r.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect);
  r.Property("AutoSize", &TEdit::AutoSize, &TEdit::SetAutoSize);
  r.Property("CharCase", &TEdit::CharCase, &TEdit::SetCharCase);
  r.Property("Color", &TEdit::Color, &TEdit::SetColor, "TColor");
  r.Property("Ctl3D", &TEdit::Ctl3D, &TEdit::SetCtl3D);
  r.Property("Enabled", &TEdit::Enabled, &TEdit::SetEnabled);
  r.Property("Font", &TEdit::Font, &TEdit::SetFont);
  r.Property("ImeMode", &TEdit::ImeMode, &TEdit::SetImeMode);
  r.Property("ImeName", &TEdit::ImeName, &TEdit::SetImeName);
  r.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength);
  r.Property("ParentColor", &TEdit::ParentColor, &TEdit::SetParentColor);
  r.Property("ParentFont", &TEdit::ParentFont, &TEdit::SetParentFont);
  r.Property("ParentShowHint", &TEdit::ParentShowHint, &TEdit::SetParentShowHint);
  r.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar);
  r.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly);
  r.Property("ShowHint", &TEdit::ShowHint, &TEdit::SetShowHint);
  r.Property("TabOrder", &TEdit::TabOrder, &TEdit::SetTabOrder);
  r.Property("TabStop", &TEdit::TabStop, &TEdit::SetTabStop);
  r.Property("Text", &TEdit::Text, &TEdit::SetText);
  r.Property("Visible", &TEdit::Visible, &TEdit::SetVisible);
  r.Event("OnChange", &TEdit::OnChange);
  r.Event("OnClick", &TEdit::OnClick);
  r.Event("OnDblClick", &TEdit::OnDblClick);
  r.Event("OnEnter", &TEdit::OnEnter);
  r.Event("OnExit", &TEdit::OnExit);
  r.Event("OnKeyDown", &TEdit::OnKeyDown);
  r.Event("OnKeyPress", &TEdit::OnKeyPress);
  r.Event("OnKeyUp", &TEdit::OnKeyUp);
  r.Event("OnMouseDown", &TEdit::OnMouseDown);
  r.Event("OnMouseMove", &TEdit::OnMouseMove);
  r.Event("OnMouseUp", &TEdit::OnMouseUp);
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  // With AutoSize on and outside loading, this replaces the height of 21 with one taken from the
  // font.
  AdjustHeight();
}

std::u32string TCustomEdit::Characters() const {
  return ToChars(Text());
}

void TCustomEdit::SetCharacters(const std::u32string& characters, bool by_user) {
  const std::string text = FromChars(characters);
  // Equal text raises nothing and leaves Modified alone. Code changes still raise Change; only the
  // person's edits set Modified.
  if (text == Text()) return;
  TWinControl::SetText(text);
  if (by_user) modified_ = true;
  Change();
}

void TCustomEdit::SetText(const std::string& text) {
  std::u32string chars = ToChars(text);
  // The CharCase conversion also applies to text set in code, so SetText("abc") under ecUpperCase
  // stores "ABC". MaxLength is not applied here.
  if (char_case_ != ecNormal)
    for (char32_t& ch : chars) ch = ApplyCase(ch, char_case_);
  // The caret goes to the end before the write, so it moves even when the text is unchanged.
  sel_start_ = static_cast<int>(chars.size());
  sel_length_ = 0;
  SetCharacters(chars, false);
}

void TCustomEdit::SetMaxLength(int max_length) {
  max_length_ = std::max(max_length, 0);
}

void TCustomEdit::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  AdjustHeight();
}

void TCustomEdit::SetCharCase(TEditCharCase char_case) {
  if (char_case == char_case_) return;
  char_case_ = char_case;
  // Switching to ecNormal keeps the text as it is; the other cases re-case it through SetText,
  // which moves the caret to the end.
  if (char_case_ != ecNormal) SetText(Text());
}

void TCustomEdit::SetSelStart(int start) {
  const int count = static_cast<int>(Characters().size());
  sel_start_ = std::clamp(start, 0, count);
  sel_length_ = 0;
}

void TCustomEdit::SetSelLength(int length) {
  const int count = static_cast<int>(Characters().size());
  // The length is limited to the characters after sel_start_.
  sel_length_ = std::clamp(length, 0, count - sel_start_);
}

std::string TCustomEdit::SelText() const {
  const std::u32string chars = Characters();
  return FromChars(chars.substr(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_)));
}

void TCustomEdit::SetSelText(const std::string& text) {
  ReplaceSelection(ToChars(text), false);
}

void TCustomEdit::SelectAll() {
  sel_start_ = 0;
  sel_length_ = static_cast<int>(Characters().size());
}

// Clamps the selection to the text, replaces it with the re-cased text and leaves the caret after
// the inserted part.
void TCustomEdit::ReplaceSelection(const std::u32string& text, bool by_user) {
  std::u32string chars = Characters();
  const size_t start = std::min(static_cast<size_t>(sel_start_), chars.size());
  const size_t length = std::min(static_cast<size_t>(sel_length_), chars.size() - start);
  std::u32string insert = text;
  for (char32_t& ch : insert) ch = ApplyCase(ch, char_case_);
  if (by_user && max_length_ > 0) {
    // The room left is MaxLength minus the length that remains after the selection. With MaxLength
    // 5, "abcd" and 1 character selected, the room is 2, so typing "xyz" inserts "xy". Text
    // already longer than MaxLength leaves no room.
    const size_t room = static_cast<size_t>(max_length_) -
                        std::min(static_cast<size_t>(max_length_), chars.size() - length);
    if (insert.size() > room) insert.resize(room);
  }
  chars.replace(start, length, insert);
  sel_start_ = static_cast<int>(start + insert.size());
  sel_length_ = 0;
  SetCharacters(chars, by_user);
}

void TCustomEdit::Change() {
  OnChange(this);
}

bool TCustomEdit::WantsKey(Word key, TShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TCustomEdit::DoEnter() {
  // A focus change caused by a left-button press does not select all, so the click can place the
  // caret.
  if (auto_select_ && !ControlState().Contains(csLButtonDown)) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_CHAR) {
    const auto ch = static_cast<char32_t>(message.WParam);
    // A read-only edit drops typed characters, including Backspace.
    if (read_only_) return;
    if (ch == 8) {
      // Backspace widens an empty selection to the character before the caret. At position 0 the
      // replacement changes nothing, so SetCharacters raises no Change.
      if (sel_length_ == 0 && sel_start_ > 0) {
        --sel_start_;
        sel_length_ = 1;
      }
      ReplaceSelection(U"", true);
    } else if (ch >= 32 && ch != 127) {
      ReplaceSelection(std::u32string(1, ch), true);
    }
    return;
  }
  if (message.Msg == WM_KEYDOWN) {
    const int count = static_cast<int>(Characters().size());
    switch (message.WParam) {
      case VK_DELETE:
        if (!read_only_) {
          // Delete widens an empty selection to the character after the caret; at the end there is
          // nothing to remove.
          if (sel_length_ == 0 && sel_start_ < count) sel_length_ = 1;
          ReplaceSelection(U"", true);
        }
        return;
      case VK_LEFT:
        // With a selection, Left collapses it to its start; otherwise SetSelStart clamps a step
        // before 0 back to 0.
        SetSelStart(sel_length_ > 0 ? sel_start_ : sel_start_ - 1);
        return;
      case VK_RIGHT:
        SetSelStart(sel_length_ > 0 ? sel_start_ + sel_length_ : sel_start_ + 1);
        return;
      case VK_HOME:
        SetSelStart(0);
        return;
      case VK_END:
        SetSelStart(count);
        return;
      default:
        break;
    }
  }
  // Keys and messages not handled above go to the base handler.
  TWinControl::DefaultHandler(message);
}

void TCustomEdit::AdjustHeight() {
  // Nothing is measured while loading or with AutoSize off.
  if (!auto_size_ || IsLoading()) return;
  // The height is the font's Em plus a border: 13 gives 21 with Ctl3D and 19 without.
  SetHeight(Font()->Em() + (Ctl3D() ? 8 : 6));
}

void TCustomEdit::CMFontChanged(TMessage& message) {
  Inherited(message);
  AdjustHeight();
}

void TCustomEdit::CMCtl3DChanged(TMessage& message) {
  Inherited(message);
  AdjustHeight();
}

// The text as the edit shows it (a password as its mask character), the
// selection marked and, with the focus, the caret at the end of it.
QV_DEFINE_HTML(TCustomEdit, edit, view) {
  std::string extra = "qv-edit";
  if (edit.ReadOnly()) extra += " qv-readonly";
  view.Open(edit, extra);
  const std::u16string units = Utf8ToUtf16(edit.Text());
  std::u32string chars;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    chars += c;
  }
  // Clamps the selection to the text so the markup stays within it.
  const int start = std::clamp(edit.SelStart(), 0, static_cast<int>(chars.size()));
  const int end = std::clamp(start + edit.SelLength(), start, static_cast<int>(chars.size()));
  const bool focused = view.IsFocused(edit);
  std::string piece;
  auto flush = [&] {
    view.Text(piece);
    piece.clear();
  };
  view.OpenTag("span", "qv-edit-text");
  // The loop runs one step past the last character, so a selection ending at the text's end still
  // gets its closing tag and caret. For "abcd" with start 1 and length 2, focused, the output is
  // a, then bc in a selection span, then the caret, then d.
  for (int i = 0; i <= static_cast<int>(chars.size()); ++i) {
    // Without the focus, neither the selection nor the caret is drawn.
    if (i == start && focused && end > start) {
      flush();
      view.Raw("<span class=\"qv-selection\">");
    }
    if (i == end && focused) {
      flush();
      if (end > start) view.Raw("</span>");
      view.Raw("<span class=\"qv-caret\"></span>");
    }
    if (i == static_cast<int>(chars.size())) break;
    // A nonzero PasswordChar replaces each character, so only the length of the text shows.
    AppendUtf8(piece,
               edit.PasswordChar() != 0 ? static_cast<char32_t>(edit.PasswordChar()) : chars[i]);
  }
  flush();
  view.Close("span");
  view.Close();
}

}  // namespace qv
