/*
 * Implements radio buttons whose checked state is exclusive among the children of one parent.
 * SetChecked is the one path for state changes: a mouse release inside the button and a space
 * key-up both call it with true. On true it unchecks every other TCustomRadioButton sibling by
 * calling SetChecked(false) on each, then raises Click unless the form is loading. Only a checked
 * button is a tab stop.
 */
#include "platform/vcl/stdctrls/radio_button.h"

#include "platform/vcl/html_view.h"

namespace qv {

QV_DEFINE_CLASS(TCustomRadioButton, TButtonControl, r) {
  r.Message(WM_LBUTTONUP, &TCustomRadioButton::WMLButtonUp);
}

QV_DEFINE_CLASS(TRadioButton, TCustomRadioButton, r) {
  r.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment);
  r.Property("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
  r.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
  r.Property("Color", &TRadioButton::Color, &TRadioButton::SetColor, "TColor");
  r.Property("Ctl3D", &TRadioButton::Ctl3D, &TRadioButton::SetCtl3D);
  r.Property("Enabled", &TRadioButton::Enabled, &TRadioButton::SetEnabled);
  r.Property("Font", &TRadioButton::Font, &TRadioButton::SetFont);
  r.Property("ParentColor", &TRadioButton::ParentColor, &TRadioButton::SetParentColor);
  r.Property("ParentFont", &TRadioButton::ParentFont, &TRadioButton::SetParentFont);
  r.Property("ParentShowHint", &TRadioButton::ParentShowHint, &TRadioButton::SetParentShowHint);
  r.Property("ShowHint", &TRadioButton::ShowHint, &TRadioButton::SetShowHint);
  r.Property("TabOrder", &TRadioButton::TabOrder, &TRadioButton::SetTabOrder);
  r.Property("TabStop", &TRadioButton::TabStop, &TRadioButton::SetTabStop);
  r.Property("Visible", &TRadioButton::Visible, &TRadioButton::SetVisible);
  r.Event("OnClick", &TRadioButton::OnClick);
  r.Event("OnDblClick", &TRadioButton::OnDblClick);
  r.Event("OnEnter", &TRadioButton::OnEnter);
  r.Event("OnExit", &TRadioButton::OnExit);
  r.Event("OnKeyDown", &TRadioButton::OnKeyDown);
  r.Event("OnKeyPress", &TRadioButton::OnKeyPress);
  r.Event("OnKeyUp", &TRadioButton::OnKeyUp);
}

// New buttons are 113 by 17 pixels and take the parent's colour.
TCustomRadioButton::TCustomRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 113, 17);
  SetParentColor(true);
}

void TCustomRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  // The tab stop follows the checked state, so tabbing reaches only the checked button of a set.
  SetTabStop(checked);
  Invalidate();
  // Unchecking stops here: no sibling walk and no Click, which also ends the recursion from the
  // sibling loop below.
  if (!checked) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      // The cast admits any radio button descendant, including group buttons; other controls of
      // the parent are skipped.
      auto* sibling = dynamic_cast<TCustomRadioButton*>(parent->Controls(i));
      if (sibling != nullptr && sibling != this) sibling->SetChecked(false);
    }
  }
  // Skipped while loading so that a streamed Checked value does not raise OnClick.
  if (!IsLoading()) Click();
}

void TCustomRadioButton::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

// csClicked is cleared on every left release. The button is checked only when the press started on
// it and the release point lies inside its client rectangle, so dragging off before releasing
// cancels.
void TCustomRadioButton::WMLButtonUp(TMessage& message) {
  TControlState state = ControlState();
  const bool clicked = state.Contains(csClicked);
  SetControlState(state.Exclude(csClicked));
  if (clicked && ClientRect().Contains({LParamX(message.LParam), LParamY(message.LParam)}))
    SetChecked(true);
  Inherited(message);
}

void TCustomRadioButton::DefaultHandler(TMessage& message) {
  // A space key-up checks the button and is not passed on; every other message goes to the base
  // handler.
  if (message.Msg == WM_KEYUP && message.WParam == VK_SPACE) {
    SetChecked(true);
    return;
  }
  TButtonControl::DefaultHandler(message);
}

// Left-justified alignment adds a class placing the mark on the right.
QV_DEFINE_HTML(TCustomRadioButton, button, view) {
  std::string extra = button.Checked() ? "qv-radio qv-checked" : "qv-radio qv-unchecked";
  if (button.Alignment() == taLeftJustify) extra += " qv-mark-right";
  view.Open(button, extra);
  view.Raw("<span class=\"qv-mark\"></span><span class=\"qv-check-text\">");
  view.Caption(button.Caption());
  view.Raw("</span>");
  view.Close();
}

}  // namespace qv
