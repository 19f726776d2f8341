#pragma once
// TfrmRavlet: the module's own window, the report of interval codes. Its one
// condition is sp01, a range or list of interval codes ("选择间距编号") looked
// up in the server table "MRPMB"; everything else comes from the report
// window. The library registers it at start as the window class the
// controller creates.
//
// Conditions of the request: 1 sp01, then the report window's sign-off,
// footer, date type and print date (2 to 5).

#include <cstdint>

#include "forms/report/frm_base_rpt.h"

namespace ravlet {

class TSelectPanel;

class TfrmRavlet : public TfrmBaseRpt {
  QV_DECLARE_CLASS(TfrmRavlet)

 public:
  explicit TfrmRavlet(qv::TComponent* owner);

  void SetupOptions() override;
  // Interval codes are at most four characters; sp01 is a condition control
  // (Enter in its end edit or list opens the next page).
  bool InitModule(const qv::Variant& start_params) override;
  bool CollectConditionValues(qv::Variant& values, int32_t count) override;
  bool CollectConditionLabels(qv::Variant& labels, int32_t count) override;
  // F2 in sp01 looks interval codes up (at most four values per list row).
  void DoF2Lookup(qv::Word key, qv::TControl* control) override;
  void FormCreate(qv::TObject* sender) override;

  TSelectPanel* sp01 = nullptr;
};

}  // namespace ravlet
