/*
 * Defines TfrmRavPeriod, a test job window with a code edit and two mask edits on tsOption1.
 * SetupOptions lists edFrom among the date fields, next to the base window's own date edits, and
 * makes edMonth the year-month field. The collect overrides fill slots 1 to 3 after the base has
 * filled its part. Date and year-month values are converted from display text before sending.
 */
#include "forms/options/period_window.h"

namespace ravlet::testing {

QV_DEFINE_CLASS(TfrmRavPeriod, TfrmBaseOpt, r) {}

TfrmRavPeriod::TfrmRavPeriod(qv::TComponent* owner) : TfrmBaseOpt(owner) {
  SetName("frmRavPeriod");
  edCode = qv::Create<qv::TEdit>(this);
  edCode->SetName("edCode");
  edCode->SetParent(tsOption1);
  edCode->SetBounds(8, 8, 120, 21);
  edFrom = qv::Create<qv::TMaskEdit>(this);
  edFrom->SetName("edFrom");
  edFrom->SetParent(tsOption1);
  edFrom->SetBounds(8, 36, 85, 21);
  edMonth = qv::Create<qv::TMaskEdit>(this);
  edMonth->SetName("edMonth");
  edMonth->SetParent(tsOption1);
  edMonth->SetBounds(8, 64, 70, 21);
}

void TfrmRavPeriod::SetupOptions() {
  TfrmBaseOpt::SetupOptions();
  SetDateFields("edFrom,edDate,meStartDate,meEndDate,edPrintDate");
  YearMonthFields = "edMonth";
  // Three slots for code, date and year-month, matching indices 1 to 3 in both collect overrides.
  SetConditionCount(3);
}

bool TfrmRavPeriod::CollectConditionLabels(qv::Variant& labels, int32_t count) {
  if (!TfrmBaseOpt::CollectConditionLabels(labels, count)) return false;
  labels[1] = qv::VarArrayOf({qv::Variant("编号"), qv::Variant("edCode")});
  labels[2] = qv::VarArrayOf({qv::Variant("起始日期"), qv::Variant("edFrom")});
  labels[3] = qv::VarArrayOf({qv::Variant("年月"), qv::Variant("edMonth")});
  return true;
}

bool TfrmRavPeriod::CollectConditionValues(qv::Variant& values, int32_t count) {
  if (!TfrmBaseOpt::CollectConditionValues(values, count)) return false;
  values[1] = qv::Variant(edCode->Text());
  // The display date is converted to the sent form. In the submission test, a first-run date of
  // 2024/03/21 goes out as 20240321.
  values[2] = qv::Variant(DisplayToDateText(edFrom->Text(), 0, ""));
  values[3] = qv::Variant(DisplayToYearMonth(edMonth->Text()));
  return true;
}

}  // namespace ravlet::testing
