#pragma once
// TfrmQVDialog: the base of the module's small modal dialogs. F2, F3 and F4
// (and the window messages WM_USER+10, +11 and +12, whose lParam names the
// control) call DoKeyF2, DoKeyF3 and DoKeyF4 with the key and the control;
// by default each puts the focus into that control when it can take it.
// Enter moves to the next control, except in a memo or a grid. At creation
// the dialog's texts are converted and its caption becomes its owner's.

#include "forms/base/qv_form.h"

namespace ravlet {

class TfrmQVDialog : public TQVForm {
  QV_DECLARE_CLASS(TfrmQVDialog)

 public:
  explicit TfrmQVDialog(qv::TComponent* owner);

  // In this order; key is the key (or 0 for a message), control may be null.
  virtual void DoKeyF2(qv::Word key, qv::TControl* control);
  virtual void DoKeyF3(qv::Word key, qv::TControl* control);
  virtual void DoKeyF4(qv::Word key, qv::TControl* control);

  void FormCreate(qv::TObject* sender) override;
  void FormShow(qv::TObject* sender) override;
  void FormKeyDown(qv::TObject* sender, qv::Word& key, qv::TShiftState shift);
  void FormKeyPress(qv::TObject* sender, char32_t& key);

 protected:
  void WMKeyF2(qv::TMessage& message);
  void WMKeyF3(qv::TMessage& message);
  void WMKeyF4(qv::TMessage& message);

 private:
  // The focus into the control when it is one of this dialog's and can take it.
  void FocusInto(qv::TControl* control);
};

}  // namespace ravlet
