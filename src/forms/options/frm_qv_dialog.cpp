/*
 * Routes F2, F3 and F4 to the overridable DoKeyF2, DoKeyF3 and DoKeyF4 hooks from two sources.
 * Key-down on the form passes the key and the active control. The user messages pass 0 and the
 * control named by lParam, once that pointer matches one of the form's components. The default
 * hooks only move focus, through FocusInto, into a windowed control of this form that can take it.
 * Enter in any control except a memo, grid or in-place edit is swallowed and becomes a move to the
 * next control.
 */
#include "forms/options/frm_qv_dialog.h"

#include "platform/vcl/grids/grid.h"
#include "platform/vcl/stdctrls/memo.h"

namespace ravlet {
namespace {

constexpr unsigned kMsgKeyF2 = qv::WM_USER + 10;
constexpr unsigned kMsgKeyF3 = qv::WM_USER + 11;
constexpr unsigned kMsgKeyF4 = qv::WM_USER + 12;

// The control a message names, when it is one of the form's own controls;
// an address from elsewhere is never followed.
qv::TControl* MessageControl(qv::TCustomForm& form, const qv::TMessage& message) {
  auto* named = reinterpret_cast<qv::TControl*>(message.LParam);
  if (named == nullptr) return nullptr;
  // A linear scan over the form's components, so the lookup grows with ComponentCount.
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (form.Components(i) == named) return named;
  return nullptr;
}

}  // namespace

QV_DEFINE_CLASS(TfrmQVDialog, TQVForm, r) {
  r.Method("FormKeyDown", &TfrmQVDialog::FormKeyDown);
  r.Method("FormKeyPress", &TfrmQVDialog::FormKeyPress);
  r.Message(kMsgKeyF2, &TfrmQVDialog::WMKeyF2);
  r.Message(kMsgKeyF3, &TfrmQVDialog::WMKeyF3);
  r.Message(kMsgKeyF4, &TfrmQVDialog::WMKeyF4);
}

TfrmQVDialog::TfrmQVDialog(qv::TComponent* owner) : TQVForm(owner) {
  SetBorderStyle(qv::bsDialog);
  OnKeyDown = qv::TKeyEvent(this, &TfrmQVDialog::FormKeyDown);
  OnKeyPress = qv::TKeyPressEvent(this, &TfrmQVDialog::FormKeyPress);
}

void TfrmQVDialog::FocusInto(qv::TControl* control) {
  // A null, non-windowed or foreign control, or one that cannot take focus, is ignored, so a hook
  // may pass any pointer.
  auto* windowed = dynamic_cast<qv::TWinControl*>(control);
  if (windowed != nullptr && qv::GetParentForm(windowed) == this && windowed->CanFocus())
    windowed->SetFocus();
}

void TfrmQVDialog::DoKeyF2(qv::Word, qv::TControl* control) {
  FocusInto(control);
}

void TfrmQVDialog::DoKeyF3(qv::Word, qv::TControl* control) {
  FocusInto(control);
}

void TfrmQVDialog::DoKeyF4(qv::Word, qv::TControl* control) {
  FocusInto(control);
}

void TfrmQVDialog::FormCreate(qv::TObject* sender) {
  TQVForm::FormCreate(sender);
  ConvertTexts();
  if (auto* owner = dynamic_cast<qv::TCustomForm*>(Owner())) SetCaption(owner->Caption());
}

void TfrmQVDialog::FormShow(qv::TObject* sender) {
  // The data-aware combo boxes whose shown text is cut at a tab are not
  // part of this window model: the dialogs here hold none.
  TQVForm::FormShow(sender);
  // The owner's caption, also over a caption the language package gave.
  if (auto* owner = dynamic_cast<qv::TCustomForm*>(Owner())) SetCaption(owner->Caption());
}

void TfrmQVDialog::FormKeyDown(qv::TObject*, qv::Word& key, qv::TShiftState) {
  switch (key) {
    case qv::VK_F2:
      DoKeyF2(key, ActiveControl());
      break;
    case qv::VK_F3:
      DoKeyF3(key, ActiveControl());
      break;
    case qv::VK_F4:
      DoKeyF4(key, ActiveControl());
      break;
    default:
      break;
  }
}

void TfrmQVDialog::FormKeyPress(qv::TObject*, char32_t& key) {
  if (key != U'\r') return;
  qv::TWinControl* active = ActiveControl();
  if (active == nullptr) return;
  // Multi-line and grid editors keep Enter for their own use and are left alone.
  if (dynamic_cast<qv::TCustomMemo*>(active) != nullptr ||
      dynamic_cast<qv::TCustomGrid*>(active) != nullptr ||
      dynamic_cast<qv::TInplaceEdit*>(active) != nullptr)
    return;
  // Zeroing the key keeps the Enter from reaching the control; SelectNext then moves forward from
  // the active control.
  key = 0;
  SelectNext(active, true, true);
}

void TfrmQVDialog::WMKeyF2(qv::TMessage& message) {
  DoKeyF2(0, MessageControl(*this, message));
}

void TfrmQVDialog::WMKeyF3(qv::TMessage& message) {
  DoKeyF3(0, MessageControl(*this, message));
}

void TfrmQVDialog::WMKeyF4(qv::TMessage& message) {
  DoKeyF4(0, MessageControl(*this, message));
}

}  // namespace ravlet
