/*
 * Builds the TfrmFieldsTest window used by the field tests. Components of the base design are
 * reused where TfrmBaseGene has made them and created otherwise, and the window adds its own
 * condition controls and buttons, whose handlers append to journal. Identify fills the identity
 * fields and condition counts. The Collect overrides fill conditions 1 to 3 after the base has
 * run, and SetDateSettings writes the date style and separator into SysInfoCache, where the date
 * functions of the base window look for them.
 */
#include "fields_window.h"

#include "platform/text/string_list.h"
#include "platform/vcl/stdctrls/panel.h"

namespace ravlet::testing {
namespace {

template <typename T>
T* Place(qv::TComponent* owner, qv::TWinControl* parent, const char* name) {
  // The control is owned by `owner` but shown inside `parent`, which may be a different control,
  // such as a tab sheet or Panel1.
  T* control = qv::Create<T>(owner);
  control->SetName(name);
  control->SetParent(parent);
  return control;
}

// The base design's component of that name, made here when the base
// window has not made it.
template <typename T>
T* Ensure(TfrmBaseGene* window, T*& member, qv::TWinControl* parent, const char* name) {
  // A component already made under that name is reused, so the base design's control is not
  // duplicated.
  if (member == nullptr) member = window->FindComponentAs<T>(name);
  // Storing the created control in the member also makes a later Ensure for the same member return
  // it.
  if (member == nullptr) member = Place<T>(window, parent, name);
  return member;
}

}  // namespace

QV_DEFINE_CLASS(TfrmFieldsTest, TfrmBaseGene, r) {}

TfrmFieldsTest::TfrmFieldsTest(qv::TComponent* owner) : TfrmBaseGene(owner) {
  SetName("frmFieldsTest");
  SetCaption("报表条件");
  SetBounds(0, 0, 509, 355);

  Ensure(this, Panel1, this, "Panel1")->SetAlign(qv::alBottom);
  Ensure(this, pgOption, this, "pgOption")->SetAlign(qv::alClient);
  // Each tab sheet is both parented to pgOption and attached to it as a page.
  Ensure(this, tsOption1, pgOption, "tsOption1")->SetPageControl(pgOption);
  Ensure(this, tsOption2, pgOption, "tsOption2")->SetPageControl(pgOption);
  Ensure(this, edPrintDate, tsOption2, "edPrintDate")->SetBounds(60, 8, 85, 21);
  Ensure(this, lblToday, tsOption2, "lblToday")->SetCaption("制表日期");
  Ensure(this, btnOk, Panel1, "btnOk")->SetBounds(330, 9, 75, 25);
  Ensure(this, btnCancel, Panel1, "btnCancel")->SetBounds(415, 9, 75, 25);
  // Assigned whether btnOk came from the base design or was created here.
  btnOk->OnClick = qv::TNotifyEvent(this, &TfrmFieldsTest::btnOkClick);

  // Created after the two option pages, so it is the last page of pgOption.
  tsPeriodOption = Place<qv::TTabSheet>(this, pgOption, "tsPeriodOption");
  tsPeriodOption->SetPageControl(pgOption);
  tsPeriodOption->SetCaption("周期性设置");
  edCycle = Place<qv::TEdit>(this, tsPeriodOption, "edCycle");
  edCycle->SetBounds(8, 8, 120, 21);
  edCycle->SetText("");

  spCode = Place<TSelectPanel>(this, tsOption1, "spCode");
  spCode->SetCaption("选择间距编号");
  spCode->SetBounds(8, 8, 353, 45);
  spCode->SetTabOrder(0);
  // spCodeExit checks the sender, so runs of the panel's handler can be told apart from those for
  // other senders.
  spCode->OnExit = qv::TNotifyEvent(this, &TfrmFieldsTest::spCodeExit);
  edName = Place<qv::TEdit>(this, tsOption1, "edName");
  edName->SetBounds(8, 60, 120, 21);
  edName->SetText("");
  edName->OnExit = qv::TNotifyEvent(this, &TfrmFieldsTest::edNameExit);
  meDate = Place<qv::TMaskEdit>(this, tsOption1, "meDate");
  meDate->SetBounds(8, 88, 120, 21);
  meDate->OnEnter = qv::TNotifyEvent(this, &TfrmFieldsTest::meDateEnter);
  meDate->OnExit = qv::TNotifyEvent(this, &TfrmFieldsTest::meDateExit);
  edNote = Place<qv::TEdit>(this, tsOption1, "edNote");
  edNote->SetBounds(8, 116, 120, 21);
  edNote->SetText("");
  meMonth = Place<qv::TMaskEdit>(this, tsOption1, "meMonth");
  meMonth->SetBounds(8, 144, 120, 21);
  rgKind = Place<TQvRadioGroup>(this, tsOption1, "rgKind");
  rgKind->SetBounds(140, 60, 120, 60);
  // The two items give rgKind the buttons 0 and 1 that the condition-control tests use.
  qv::TStringList kinds;
  kinds.Add("明细");
  kinds.Add("汇总");
  rgKind->SetItems(kinds);

  btnQuery = Place<qv::TBitBtn>(this, Panel1, "btnQuery");
  btnQuery->SetBounds(90, 9, 75, 25);
  btnQuery->OnClick = qv::TNotifyEvent(this, &TfrmFieldsTest::btnQueryClick);
  btnPeriod = Place<qv::TSpeedButton>(this, Panel1, "btnPeriod");
  btnPeriod->SetBounds(8, 9, 75, 25);
  // A group index together with AllowAllUp makes btnPeriod a toggle that can also be released.
  btnPeriod->SetGroupIndex(1);
  btnPeriod->SetAllowAllUp(true);
  btnPeriod->OnClick = qv::TNotifyEvent(this, &TfrmFieldsTest::btnPeriodClick);

  pgOption->SetActivePage(tsOption1);
}

void TfrmFieldsTest::Identify() {
  // CompanyID, DbName and UserID reappear in the lookup request at indexes 5, 6 and 18.
  ProgramCode = "Ravlet";
  ProgID = "RAVLETS.Class1";
  ReportKind = "r";
  CompanyID = "DEMO";
  UserID = "DS";
  DbName = "ERPDEMO";
  EnvironmentSize = 9;
  BaseConditionCount = 1;
  // The Collect overrides fill indexes 1 to 3 of the condition arrays.
  ConditionCount = 4;
}

bool TfrmFieldsTest::InitModule(const qv::Variant&) {
  return true;
}

bool TfrmFieldsTest::CollectConditionLabels(qv::Variant& labels, int32_t count) {
  // If the base fails, nothing of this window is filled.
  if (!TfrmBaseGene::CollectConditionLabels(labels, count)) return false;
  // Each label is a pair: the caption shown, then the control's name.
  labels[1] = qv::VarArrayOf({qv::Variant(spCode->Caption()), "spCode"});
  labels[2] = qv::VarArrayOf({"名称", "edName"});
  labels[3] = qv::VarArrayOf({"日期", "meDate"});
  // Stretches the array to an upper bound of ConditionCount + 1, that is 5 here.
  if (ExtraLabel) qv::VarArrayRedim(labels, ConditionCount + 1);
  return true;
}

bool TfrmFieldsTest::CollectConditionValues(qv::Variant& values, int32_t count) {
  if (!TfrmBaseGene::CollectConditionValues(values, count)) return false;
  AddPanelValue(spCode, values, 1);
  // With SkipNameValue, index 2 keeps whatever the base left there.
  if (!SkipNameValue) values[2] = edName->Text();
  // Mode 1 with an empty default turns a blank meDate into "".
  values[3] = DisplayToDateText(meDate->Text(), 1, "");
  return true;
}

void TfrmFieldsTest::btnOkClick(qv::TObject*) {
  // The tests look for this entry as the journal's last.
  journal.push_back("btnOkClick");
}

void TfrmFieldsTest::SetDateSettings(int style, const std::string& separator) {
  // Made on first use; later calls overwrite both entries, which the tests rely on when they
  // switch styles.
  if (!SysInfoCache) SysInfoCache = std::make_unique<qv::TStringList>();
  SysInfoCache->SetValue("Sys001", std::to_string(style));
  SysInfoCache->SetValue("Sys002", separator);
}

void TfrmFieldsTest::edNameExit(qv::TObject*) {
  journal.push_back("edNameExit");
}

void TfrmFieldsTest::meDateEnter(qv::TObject*) {
  journal.push_back("meDateEnter");
}

void TfrmFieldsTest::meDateExit(qv::TObject*) {
  journal.push_back("meDateExit");
}

void TfrmFieldsTest::spCodeExit(qv::TObject* sender) {
  // The sender check shows whether the handler was run with the panel as sender.
  journal.push_back(sender == spCode ? "spCodeExit" : "spCodeExit from another sender");
}

void TfrmFieldsTest::btnQueryClick(qv::TObject*) {
  journal.push_back("btnQueryClick");
}

void TfrmFieldsTest::btnPeriodClick(qv::TObject*) {
  journal.push_back("btnPeriodClick");
}

}  // namespace ravlet::testing
