/*
 * Push buttons: a click passes the button's modal result to its parent form before the base click
 * runs. Enter, Esc and Space reach Click through CMDialogKey and DefaultHandler. The file also
 * registers the button's published properties, events and HTML renderer.
 */
#include "platform/vcl/stdctrls/button.h"

#include "platform/vcl/html_view.h"

namespace qv {

QV_DEFINE_CLASS(TButtonControl, TWinControl, r) {}

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {}

QV_DEFINE_CLASS(TButton, TButtonControl, r) {
  r.Property("Cancel", &TButton::Cancel, &TButton::SetCancel);
  r.Property("Caption", &TButton::Caption, &TButton::SetCaption);
  r.Property("Default", &TButton::Default, &TButton::SetDefault);
  r.Property("Enabled", &TButton::Enabled, &TButton::SetEnabled);
  r.Property("Font", &TButton::Font, &TButton::SetFont);
  r.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, "TModalResult");
  r.Property("ParentFont", &TButton::ParentFont, &TButton::SetParentFont);
  r.Property("ParentShowHint", &TButton::ParentShowHint, &TButton::SetParentShowHint);
  r.Property("ShowHint", &TButton::ShowHint, &TButton::SetShowHint);
  r.Property("TabOrder", &TButton::TabOrder, &TButton::SetTabOrder);
  r.Property("TabStop", &TButton::TabStop, &TButton::SetTabStop);
  r.Property("Visible", &TButton::Visible, &TButton::SetVisible);
  r.Event("OnClick", &TButton::OnClick);
  r.Event("OnEnter", &TButton::OnEnter);
  r.Event("OnExit", &TButton::OnExit);
  r.Event("OnKeyDown", &TButton::OnKeyDown);
  r.Event("OnKeyPress", &TButton::OnKeyPress);
  r.Event("OnKeyUp", &TButton::OnKeyUp);
  r.Event("OnMouseDown", &TButton::OnMouseDown);
  r.Event("OnMouseUp", &TButton::OnMouseUp);
  r.Message(CM_DIALOGKEY, &TButton::CMDialogKey);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetColor(clBtnFace);
}

void TButton::Click() {
  // The result is set before the base click, so an OnClick handler already finds it on the form.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modal_result_);
  TButtonControl::Click();
}

bool TButton::TakesEnter() const {
  if (Focused()) return true;
  if (!default_) return false;
  const TCustomForm* form = GetParentForm(this);
  // A focused TBitBtn counts as a button too, and with no parent form a default button always
  // takes Enter. For example, with the focus on an edit the default button takes Enter; with the
  // focus on another button, that button takes it by its own Focused check.
  return form == nullptr || dynamic_cast<TButton*>(form->FocusedControl()) == nullptr;
}

void TButton::CMDialogKey(TMessage& message) {
  // Only keys with an empty shift state count. Result 1 reports the key as used; otherwise the
  // message goes on to the inherited handler.
  const bool plain = KeyDataToShiftState(message.LParam).Empty();
  if (plain && CanFocus() &&
      ((message.WParam == VK_RETURN && TakesEnter()) || (message.WParam == VK_ESCAPE && cancel_))) {
    Click();
    message.Result = 1;
    return;
  }
  Inherited(message);
}

void TButton::DefaultHandler(TMessage& message) {
  // Space acts on key up, not on key down.
  if (message.Msg == WM_KEYUP && message.WParam == VK_SPACE) {
    Click();
    return;
  }
  TButtonControl::DefaultHandler(message);
}

QV_DEFINE_HTML(TButton, button, view) {
  std::string extra = "qv-button";
  if (button.Default()) extra += " qv-default";
  view.Open(button, extra);
  view.OpenTag("span", "qv-button-text");
  view.Caption(button.Caption());
  view.Close("span");
  view.Close();
}

}  // namespace qv
