#pragma once
// TfrmRavPeriod: a job window of program "RAVLET" with three conditions on
// tsOption1: the code edCode ("编号"), the date edFrom ("起始日期") and the
// year-month edMonth ("年月"), sent as "yyyymmdd" and "yyyymm".

#include "forms/options/frm_base_opt.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/mask_edit.h"

namespace ravlet::testing {

class TfrmRavPeriod : public TfrmBaseOpt {
  QV_DECLARE_CLASS(TfrmRavPeriod)

 public:
  explicit TfrmRavPeriod(qv::TComponent* owner);

  void SetupOptions() override;
  bool CollectConditionLabels(qv::Variant& labels, int32_t count) override;
  bool CollectConditionValues(qv::Variant& values, int32_t count) override;

  qv::TEdit* edCode = nullptr;
  qv::TMaskEdit* edFrom = nullptr;
  qv::TMaskEdit* edMonth = nullptr;
};

}  // namespace ravlet::testing
