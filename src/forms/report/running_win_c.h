#pragma once
// TfrmRunningWinC: the small borderless window that tells the person a
// report is being opened while an outside program starts. It is centred on
// its owner, shows the text in red and the find-file animation, which stays
// still until SetAnimated(true).

#include "forms/base/qv_form.h"

namespace qv {
class TAnimate;
class TLabel;
}  // namespace qv

namespace ravlet {

class TfrmRunningWinC : public TQVForm {
  QV_DECLARE_CLASS(TfrmRunningWinC)

 public:
  explicit TfrmRunningWinC(qv::TComponent* owner);

  // Switches the animation on or off.
  void SetAnimated(bool active);

  qv::TLabel* Label1 = nullptr;
  qv::TAnimate* Animate1 = nullptr;
};

}  // namespace ravlet
