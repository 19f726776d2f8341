#pragma once
// A condition window for the field-service tests. It has three conditions
// of its own before the base print date:
//   1 spCode  selection panel "选择间距编号" (range or list)
//   2 edName  plain edit, label "名称"
//   3 meDate  masked edit, label "日期" (its value as "yyyymmdd")
// and further controls on tsOption1: edNote (plain edit), meMonth (masked
// edit), rgKind (radio group, two items). tsPeriodOption is the last page
// of pgOption and holds edCycle; Panel1 holds btnQuery and the toggle
// button btnPeriod.
// The handlers of its own (edName.OnExit, meDate.OnEnter/OnExit, the
// clicks of btnOk, btnQuery and btnPeriod, spCode.OnExit) write to journal.

#include <string>
#include <vector>

#include "controls/db_label.h"
#include "controls/ext_page_control.h"
#include "controls/qv_radio_group.h"
#include "controls/select_panel.h"
#include "forms/base/frm_base_gene.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/stdctrls/speed_button.h"

namespace ravlet::testing {

class TfrmFieldsTest : public TfrmBaseGene {
  QV_DECLARE_CLASS(TfrmFieldsTest)

 public:
  explicit TfrmFieldsTest(qv::TComponent* owner);

  bool InitModule(const qv::Variant& start_params) override;
  bool CollectConditionLabels(qv::Variant& labels, int32_t count) override;
  bool CollectConditionValues(qv::Variant& values, int32_t count) override;
  void btnOkClick(qv::TObject* sender) override;

  // The program, company, user, database and counts of a window set up
  // by InitModule and SetupOptions.
  void Identify();
  // The date style and separator, as the system settings give them.
  void SetDateSettings(int style, const std::string& separator);

  void edNameExit(qv::TObject* sender);
  void meDateEnter(qv::TObject* sender);
  void meDateExit(qv::TObject* sender);
  void spCodeExit(qv::TObject* sender);
  void btnQueryClick(qv::TObject* sender);
  void btnPeriodClick(qv::TObject* sender);

  TSelectPanel* spCode;
  qv::TEdit* edName;
  qv::TMaskEdit* meDate;
  qv::TEdit* edNote;
  qv::TMaskEdit* meMonth;
  TQvRadioGroup* rgKind;
  qv::TTabSheet* tsPeriodOption;
  qv::TEdit* edCycle;
  qv::TBitBtn* btnQuery;
  qv::TSpeedButton* btnPeriod;

  std::vector<std::string> journal;
  // Collecting faults a descendant could make: a label array one longer
  // than the conditions, or the name's value left unfilled.
  bool ExtraLabel = false;
  bool SkipNameValue = false;
};

}  // namespace ravlet::testing
