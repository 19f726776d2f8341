// Condition collection and the field services of the condition window:
// the request arrays, date and year-month fields, required fields, colours,
// chained event handlers and lookups.
#include "forms/base/frm_base_gene.h"

#include "controls/select_panel.h"

namespace ravlet {

bool TfrmBaseGene::PrepareRequest() {
  return false;
}

void TfrmBaseGene::PrepareConditionControl(qv::TControl*) {}

void TfrmBaseGene::SetRequiredFields(const std::string& list) {
  RequiredFields = list;
}

bool TfrmBaseGene::CollectConditionValues(qv::Variant&, int32_t) {
  return false;
}

bool TfrmBaseGene::CollectEnvironment(qv::Variant&, int32_t) {
  return false;
}

bool TfrmBaseGene::CollectConditionLabels(qv::Variant&, int32_t) {
  return false;
}

void TfrmBaseGene::OpenLookupWindow(const std::string&, const std::string&, const qv::Variant&,
                                    const std::string&, bool, qv::Variant& result) {
  result = qv::Variant();
}

void TfrmBaseGene::AddPanelValue(TSelectPanel*, qv::Variant&, int32_t) {}

std::string TfrmBaseGene::DisplayToDateText(const std::string& text, int32_t,
                                            const std::string&) {
  return text;
}

std::string TfrmBaseGene::DisplayToYearMonth(const std::string& text) {
  return text;
}

std::string TfrmBaseGene::GetDateMask() const {
  return {};
}

std::string TfrmBaseGene::GetYearMonthMask() const {
  return {};
}

std::string TfrmBaseGene::GetEmptyDateText() const {
  return {};
}

std::string TfrmBaseGene::GetEmptyYearMonthText() const {
  return {};
}

bool TfrmBaseGene::PrepareDateField(qv::TControl*, bool) {
  return true;
}

bool TfrmBaseGene::PrepareYearMonthField(qv::TControl*, bool) {
  return true;
}

void TfrmBaseGene::SetDateFields(const std::string& list) {
  DateFields = list;
}

bool TfrmBaseGene::CheckRequiredFields(const std::string&) {
  return false;
}

bool TfrmBaseGene::IsEmptyText(qv::TComponent*) {
  return false;
}

void TfrmBaseGene::SaveColours(qv::TWinControl*) {}

void TfrmBaseGene::RestoreColours(qv::TWinControl*) {}

void TfrmBaseGene::RunControlEvent(qv::TControl*, const std::string&) {}

void TfrmBaseGene::DateFieldEnter(qv::TObject*) {}

void TfrmBaseGene::DateFieldExit(qv::TObject*) {}

void TfrmBaseGene::RequiredExit(qv::TObject*) {}

bool TfrmBaseGene::IsConditionControl(qv::TControl*) const {
  return false;
}

void TfrmBaseGene::LookupToPanel(qv::TControl*, const std::string&, bool, const std::string&,
                                 const qv::Variant&, const std::string&) {}

bool TfrmBaseGene::LookupRow(const std::string&, const std::string&, bool, qv::Variant&,
                             const qv::Variant&) {
  return false;
}

bool TfrmBaseGene::LookupValue(const std::string&, const std::string&, const std::string&,
                               int32_t, qv::Variant&, const qv::Variant&) {
  return false;
}

std::string TfrmBaseGene::DatePicker(const std::string& text) {
  return text;
}

}  // namespace ravlet
