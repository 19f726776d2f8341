#pragma once
// TfrmRavOpt: a job window of program "RAVLET" (its name "frmRav..." matches
// the module file RavletC.so). tsOption1 holds the condition edit edCode,
// sent as condition 1 with the caption "编号", unless the window is made
// without conditions.
//
// TScriptedServer: a report server whose Request answers the next text of
// its script (a raised error once the script is empty) and keeps every
// request it was given; ErrorDescript answers Description ("disk full"), or
// raises while DescriptionRaises.

#include <memory>
#include <string>
#include <vector>

#include "forms/options/frm_base_opt.h"
#include "platform/automation/auto_object.h"
#include "platform/vcl/stdctrls/edit.h"

namespace ravlet::testing {

class TfrmRavOpt : public TfrmBaseOpt {
  QV_DECLARE_CLASS(TfrmRavOpt)

 public:
  explicit TfrmRavOpt(qv::TComponent* owner, bool with_condition = true);

  void SetupOptions() override;
  bool CollectConditionLabels(qv::Variant& labels, int32_t count) override;
  bool CollectConditionValues(qv::Variant& values, int32_t count) override;

  qv::TEdit* edCode = nullptr;
};

class TScriptedServer : public qv::TAutoObject {
 public:
  explicit TScriptedServer(std::vector<std::string> replies);

  std::vector<qv::Variant> Requests;
  std::string Description = "disk full";
  bool DescriptionRaises = false;

 private:
  std::vector<std::string> replies_;
};

}  // namespace ravlet::testing
