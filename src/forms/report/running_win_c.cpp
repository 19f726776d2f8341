/*
 * Builds the borderless 158×51 waiting window in code: an aqua background, centred on its owner
 * form, with the opening text as both its caption and a red label under a 16×16 find-file
 * animation. The animation is created inactive, and only SetAnimated starts or stops it.
 */
#include "forms/report/running_win_c.h"

#include "platform/vcl/comctrls/animate.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/vcl/stdctrls/label.h"

namespace ravlet {

namespace {
constexpr const char* kOpeningText = "报表开启中，请稍候...";
}

// Publishes SetAnimated through the class registration.
QV_DEFINE_CLASS(TfrmRunningWinC, TQVForm, r) {
  r.Method("SetAnimated", &TfrmRunningWinC::SetAnimated);
}

TfrmRunningWinC::TfrmRunningWinC(qv::TComponent* owner) : TQVForm(owner) {
  SetName("frmRunningWinC");
  SetBorderStyle(qv::bsNone);
  SetClientSize(158, 51);
  SetColor(qv::clAqua);
  SetCaption(kOpeningText);
  SetPosition(qv::poOwnerFormCenter);

  Label1 = qv::Create<qv::TLabel>(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetLeft(12);
  Label1->SetTop(30);
  Label1->SetCaption(kOpeningText);
  Label1->SetParentFont(false);
  Label1->Font()->SetName("宋体");
  // A negative height sets the character height in pixels rather than the cell height.
  Label1->Font()->SetHeight(-13);
  Label1->Font()->SetCharset(qv::GB2312_CHARSET);
  Label1->Font()->SetColor(qv::clRed);

  Animate1 = qv::Create<qv::TAnimate>(this);
  Animate1->SetName("Animate1");
  Animate1->SetParent(this);
  Animate1->SetAutoSize(false);
  Animate1->SetBounds(68, 8, 16, 16);
  Animate1->SetCommonAVI(qv::aviFindFile);
  Animate1->SetStopFrame(8);
  Animate1->SetActive(false);
}

void TfrmRunningWinC::SetAnimated(bool active) {
  Animate1->SetActive(active);
}

}  // namespace ravlet
