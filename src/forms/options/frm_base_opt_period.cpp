// Periodic mode of the job window: the periodic page tsPeriodOption with its
// run time, cycle, range and relative date rules, switching the mode on and
// off, the first run date, and the schedule and rule arrays a periodic
// request carries. The first run date and the schedule's due times come from
// the shared rules library, so the window and the report server agree on
// when a job runs.
#include <algorithm>
#include <exception>
#include <vector>

#include "controls/date_rule_editor.h"
#include "controls/f2_button.h"
#include "controls/qv_edit.h"
#include "controls/qv_radio_button.h"
#include "controls/qv_spin_edit.h"
#include "controls/select_panel.h"
#include "forms/options/frm_base_opt.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/text/format.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/group_box.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/panel.h"
#include "platform/vcl/stdctrls/speed_button.h"
#include "rules/cycle_schedule.h"
#include "rules/date_rules.h"
#include "runtime/date_type.h"
#include "runtime/date_utils.h"

namespace ravlet {
namespace {

// The image index given to the two date F2 buttons, btnStartDate and btnEndDate.
constexpr int kDateGlyph = 9;
// tsPeriodOptionShow only grows the window to these sizes; a window that is already larger keeps
// its size.
constexpr int kMinPeriodWidth = 538;
constexpr int kMinPeriodHeight = 424;
// Where the parameter panels of the cycle lie, beside the cycle buttons.
constexpr int kCyclePanelLeft = 92;
// pnDay, pnWeek and pnMonth share this spot and are 56 high. pnEveryHour is placed 56 lower, just
// under that spot, and ShowCyclePanel never moves it.
constexpr int kCyclePanelTop = 14;
// The date fields of the job window itself; they carry no rules.
constexpr const char* kOwnDateFields[] = {"edDate", "meStartDate", "meEndDate", "edPrintDate"};
// cboDayofWeek and cbo2Month_M2 both list these seven items in this order. BuildCycleSpec sends
// their ItemIndex, not their text, so reordering the items changes the numbers in CycleSpec.
constexpr const char* kWeekdays[] = {"星期日", "星期一", "星期二", "星期三",
                                     "星期四", "星期五", "星期六"};

// The periodic page's names for the shared rule editor and the handlers
// each control runs.
TRuleEditorDesign EditorDesign() {
  // Each triple in events names a control, one of its events and the method of this window it
  // runs. The rows single, begin and end each get six control names, the last one a caption.
  TRuleEditorDesign design;
  design.single_panel = "pnEdit";
  design.range_panel = "pnSp";
  design.single = {"edChangeDate", "seDay1", "cboDay1", "cboDay2", "seDay2", "变动日期"};
  design.begin = {"spChangeDate_B", "seDay_B1", "cboDay_B1",
                  "cboDay_B2",      "seDay_B2", "变动起始日期"};
  design.end = {"spChangeDate_E", "seDay_E1", "cboDay_E1", "cboDay_E2", "seDay_E2", "变动截止日期"};
  design.events = {
      {"edChangeDate", "OnClick", "edChangeDateClick"},
      {"spChangeDate_B", "OnClick", "spChangeDate_BClick"},
      {"spChangeDate_E", "OnClick", "spChangeDate_EClick"},
      {"cboDay2", "OnChange", "cboDay2Change"},
      {"cboDay_B2", "OnChange", "cboDay_B2Change"},
      {"cboDay_E2", "OnChange", "cboDay_E2Change"},
  };
  // cboDay2 is left out of the change lists because it has its own mode handler, cboDay2Change.
  // seDay1Change and seDay_B1Change both end in EditorChanged.
  for (const char* name : {"seDay1", "cboDay1", "seDay2"})
    design.events.push_back({name, "OnChange", "seDay1Change"});
  for (const char* name :
       {"seDay_B1", "cboDay_B1", "seDay_B2", "seDay_E1", "cboDay_E1", "seDay_E2"})
    design.events.push_back({name, "OnChange", "seDay_B1Change"});
  // The enter lists do include the mode combos, so focusing any rule control, combo or spin, sets
  // RuleEditing.
  for (const char* name : {"seDay1", "cboDay1", "cboDay2", "seDay2"})
    design.events.push_back({name, "OnEnter", "seDay1Enter"});
  for (const char* name : {"seDay_B1", "cboDay_B1", "cboDay_B2", "seDay_B2", "seDay_E1",
                           "cboDay_E1", "cboDay_E2", "seDay_E2"})
    design.events.push_back({name, "OnEnter", "seDay_B1Enter"});
  // Only spin edits get the exit handler, because seDay_B1Exit casts its sender to TSpinEdit.
  for (const char* name : {"seDay1", "seDay2", "seDay_B1", "seDay_B2", "seDay_E1", "seDay_E2"})
    design.events.push_back({name, "OnExit", "seDay_B1Exit"});
  return design;
}

// The name is set before the parent. With a null parent the control is left without one.
template <typename T>
T* Make(qv::TComponent* owner, qv::TWinControl* parent, const char* name) {
  T* control = qv::Create<T>(owner);
  control->SetName(name);
  if (parent != nullptr) control->SetParent(parent);
  return control;
}

qv::TLabel* MakeLabel(qv::TComponent* owner, qv::TWinControl* parent, const char* name,
                      const char* caption, int left, int top) {
  auto* label = Make<qv::TLabel>(owner, parent, name);
  label->SetCaption(caption);
  // A label is placed 4 below top so that it sits centred beside a 21-high edit at the same top:
  // (21 - 13) / 2 = 4. Its width is 4 per byte of the caption, because size() counts bytes, plus
  // 4. A 6-byte caption gets 28.
  label->SetBounds(left, top + 4, static_cast<int>(std::string(caption).size()) * 4 + 4, 13);
  return label;
}

TQvSpinEdit* MakeSpin(qv::TComponent* owner, qv::TWinControl* parent, const char* name, int min,
                      int max, int max_length, int start, int left, int top) {
  auto* spin = Make<TQvSpinEdit>(owner, parent, name);
  spin->SetMinValue(min);
  spin->SetMaxValue(max);
  spin->SetMaxLength(max_length);
  spin->SetValue(start);
  // The width follows the allowed digits: max_length 2 gives 12 + 16 = 28, and 3 gives 36.
  spin->SetBounds(left, top, 12 + 8 * max_length, 21);
  return spin;
}

TQvRadioButton* MakeRadio(qv::TComponent* owner, qv::TWinControl* parent, const char* name,
                          const char* caption, int left, int top, int width) {
  auto* radio = Make<TQvRadioButton>(owner, parent, name);
  radio->SetCaption(caption);
  radio->SetBounds(left, top, width, 17);
  return radio;
}

qv::TComboBox* MakeList(qv::TComponent* owner, qv::TWinControl* parent, const char* name,
                        std::initializer_list<const char*> items, int left, int top, int width) {
  auto* combo = Make<qv::TComboBox>(owner, parent, name);
  // A drop-down list lets the user only pick an item, so ItemIndex is all the code reads from it.
  combo->SetStyle(qv::csDropDownList);
  for (const char* item : items) combo->Items()->Add(item);
  combo->SetBounds(left, top, width, 21);
  return combo;
}

// A trimmed text that is an integer other than 0.
bool IsCount(const std::string& text) {
  // " 07 " passes. "0", an empty text and "1.5" fail, so the exit handlers below replace them.
  int value = 0;
  return qv::TryStrToInt(qv::Trim(text), value) && value != 0;
}

std::string TwoDigits(int value) {
  // 7 becomes "07", and 12 stays "12".
  return qv::Format("%.2d", {value});
}

}  // namespace

void TfrmBaseOpt::CreatePeriodPage() {
  // Without pgOption no periodic page is made. tsPeriodOption stays null, and the periodic
  // handlers that test it return at once.
  if (pgOption == nullptr) return;
  tsPeriodOption = Make<qv::TTabSheet>(this, pgOption, "tsPeriodOption");
  tsPeriodOption->SetCaption("周期性设置");
  // The tab stays hidden until btnPeriodClick shows it in periodic mode.
  tsPeriodOption->SetTabVisible(false);

  lblRunTime = MakeLabel(this, tsPeriodOption, "lblRunTime", "运行时间", 8, 8);
  sePeriodHour = MakeSpin(this, tsPeriodOption, "sePeriodHour", 0, 23, 2, 0, 64, 8);
  lblPeriodHour = MakeLabel(this, tsPeriodOption, "lblPeriodHour", "时", 94, 8);
  sePeriodMin = MakeSpin(this, tsPeriodOption, "sePeriodMin", 0, 59, 2, 0, 110, 8);
  lblPeriodMin = MakeLabel(this, tsPeriodOption, "lblPeriodMin", "分", 140, 8);

  gbCycleStyle = Make<qv::TGroupBox>(this, tsPeriodOption, "gbCycleStyle");
  gbCycleStyle->SetCaption("循环模式");
  gbCycleStyle->SetBounds(8, 34, 510, 100);
  rdoEveryday = MakeRadio(this, gbCycleStyle, "rdoEveryday", "每天", 10, 16, 70);
  // This starting choice matches the "meDay,meStartDate" list that PreparePeriodPage sets as
  // CycleRequired.
  rdoEveryday->SetChecked(true);
  rdoEveryWeek = MakeRadio(this, gbCycleStyle, "rdoEveryWeek", "每周", 10, 36, 70);
  rdoEveryMonth = MakeRadio(this, gbCycleStyle, "rdoEveryMonth", "每月", 10, 56, 70);
  rbEveryHour = MakeRadio(this, gbCycleStyle, "rbEveryHour", "每小时", 10, 76, 70);

  // The three parameter panels overlap on one spot, and ShowCyclePanel keeps only the chosen one
  // visible.
  pnDay = Make<qv::TPanel>(this, gbCycleStyle, "pnDay");
  pnDay->SetCaption("");
  pnDay->SetBevelOuter(qv::bvNone);
  pnDay->SetBounds(kCyclePanelLeft, kCyclePanelTop, 410, 56);
  lblDay1 = MakeLabel(this, pnDay, "lblDay1", "每", 0, 2);
  meDay = MakeSpin(this, pnDay, "meDay", 1, 999, 3, 1, 16, 2);
  lblDay2 = MakeLabel(this, pnDay, "lblDay2", "天", 56, 2);

  pnWeek = Make<qv::TPanel>(this, gbCycleStyle, "pnWeek");
  pnWeek->SetCaption("");
  pnWeek->SetBevelOuter(qv::bvNone);
  pnWeek->SetBounds(kCyclePanelLeft, kCyclePanelTop, 410, 56);
  lblWeek1 = MakeLabel(this, pnWeek, "lblWeek1", " 重复于每", 0, 2);
  meWeek = MakeSpin(this, pnWeek, "meWeek", 1, 99, 2, 1, 60, 2);
  lblWeek2 = MakeLabel(this, pnWeek, "lblWeek2", "周的", 92, 2);
  cboDayofWeek = MakeList(this, pnWeek, "cboDayofWeek",
                          {kWeekdays[0], kWeekdays[1], kWeekdays[2], kWeekdays[3], kWeekdays[4],
                           kWeekdays[5], kWeekdays[6]},
                          124, 2, 80);

  pnMonth = Make<qv::TPanel>(this, gbCycleStyle, "pnMonth");
  pnMonth->SetCaption("");
  pnMonth->SetBevelOuter(qv::bvNone);
  pnMonth->SetBounds(kCyclePanelLeft, kCyclePanelTop, 410, 56);
  rdomonth_1 = MakeRadio(this, pnMonth, "rdomonth_1", "每", 0, 4, 36);
  rdomonth_1->SetChecked(true);
  meMonth_M1 = MakeSpin(this, pnMonth, "meMonth_M1", 1, 99, 2, 1, 40, 2);
  lblMonth1 = MakeLabel(this, pnMonth, "lblMonth1", "个月的", 72, 2);
  // Typing can still go past the spin range, so meMonth_DExit brings any value of 32 or more down
  // to "31".
  meMonth_D = MakeSpin(this, pnMonth, "meMonth_D", 1, 31, 2, 1, 120, 2);
  lblMonth2 = MakeLabel(this, pnMonth, "lblMonth2", "日", 152, 2);
  rdomonth_2 = MakeRadio(this, pnMonth, "rdomonth_2", "每", 0, 30, 36);
  meMonth_M2 = MakeSpin(this, pnMonth, "meMonth_M2", 1, 99, 2, 1, 40, 28);
  lblMonth3 = MakeLabel(this, pnMonth, "lblMonth3", "个月的", 72, 28);
  cbo1Month_M2 = MakeList(this, pnMonth, "cbo1Month_M2",
                          {"第 1 个", "第 2 个", "第 3 个", "第 4 个", "最后"}, 120, 28, 70);
  cbo2Month_M2 = MakeList(this, pnMonth, "cbo2Month_M2",
                          {kWeekdays[0], kWeekdays[1], kWeekdays[2], kWeekdays[3], kWeekdays[4],
                           kWeekdays[5], kWeekdays[6]},
                          196, 28, 80);

  pnEveryHour = Make<qv::TPanel>(this, gbCycleStyle, "pnEveryHour");
  pnEveryHour->SetCaption("");
  pnEveryHour->SetBevelOuter(qv::bvNone);
  pnEveryHour->SetBounds(kCyclePanelLeft, kCyclePanelTop + 56, 410, 26);
  lblEveryHour = MakeLabel(this, pnEveryHour, "lblEveryHour", "每隔", 0, 2);
  edEveryHour = Make<TQvEdit>(this, pnEveryHour, "edEveryHour");
  // A plain edit is used so fractional hours such as "1.5" can be typed. edEveryHourKeyPress lets
  // through digits and one dot, and BuildCycleSpec reads the value as a float.
  edEveryHour->SetMaxLength(6);
  edEveryHour->SetBounds(32, 2, 56, 21);
  lblEveryHour2 = MakeLabel(this, pnEveryHour, "lblEveryHour2", "小时处理一次数据", 92, 2);
  // Only pnDay is visible at start, matching rdoEveryday being checked.
  pnWeek->SetVisible(false);
  pnMonth->SetVisible(false);
  pnEveryHour->SetVisible(false);

  gbCycleRang = Make<qv::TGroupBox>(this, tsPeriodOption, "gbCycleRang");
  gbCycleRang->SetCaption("循环范围");
  gbCycleRang->SetBounds(8, 140, 510, 96);
  lblStartDate = MakeLabel(this, gbCycleRang, "lblStartDate", "开始日期", 10, 16);
  meStartDate = Make<qv::TMaskEdit>(this, gbCycleRang, "meStartDate");
  meStartDate->SetHint("[F2]日期快手");
  meStartDate->SetBounds(70, 16, 85, 21);
  btnStartDate = Make<TF2Button>(this, gbCycleRang, "btnStartDate");
  btnStartDate->SetGlyphIndex(kDateGlyph);
  btnStartDate->SetF2Control(meStartDate);
  rbCycleRang_1 = MakeRadio(this, gbCycleRang, "rbCycleRang_1", "没有退出日期", 200, 16, 120);
  // With this range chosen RangeRequired stays empty, so no range field is required.
  rbCycleRang_1->SetChecked(true);
  rbCycleRang_2 = MakeRadio(this, gbCycleRang, "rbCycleRang_2", "在反复", 200, 40, 64);
  meCycleRang_2 = MakeSpin(this, gbCycleRang, "meCycleRang_2", 1, 999, 3, 1, 266, 38);
  lblCycleRang_2 = MakeLabel(this, gbCycleRang, "lblCycleRang_2", "次后退出", 306, 38);
  rbCycleRang_3 = MakeRadio(this, gbCycleRang, "rbCycleRang_3", "退出日期", 200, 64, 64);
  meEndDate = Make<qv::TMaskEdit>(this, gbCycleRang, "meEndDate");
  meEndDate->SetHint("[F2]日期快手");
  meEndDate->SetBounds(266, 62, 85, 21);
  btnEndDate = Make<TF2Button>(this, gbCycleRang, "btnEndDate");
  btnEndDate->SetGlyphIndex(kDateGlyph);
  btnEndDate->SetF2Control(meEndDate);

  gbDynamicFields = Make<qv::TGroupBox>(this, tsPeriodOption, "gbDynamicFields");
  gbDynamicFields->SetCaption("变动字段");
  gbDynamicFields->SetBounds(8, 242, 510, 120);
  lblRuleCondition = MakeLabel(this, gbDynamicFields, "lblRuleCondition", "   条件:", 4, 16);
  cbocondition = MakeList(this, gbDynamicFields, "cbocondition", {}, 70, 16, 200);
  // The editor's rows are built inside gbDynamicFields at offset 42, below the cbocondition row.
  // Every store it raises goes through StoreDateRule to the entry that cbocondition selects.
  RuleEditor = qv::Create<TDateRuleEditor>(this);
  RuleEditor->SetName("RuleEditor");
  RuleEditor->Build(gbDynamicFields, 42, EditorDesign());
  RuleEditor->OnStore = qv::TNotifyEvent(this, [this](qv::TObject*) { StoreDateRule(); });

  // Handlers after the starting state, so that setting it runs none of them.
  tsPeriodOption->OnShow = qv::TNotifyEvent(this, &TfrmBaseOpt::tsPeriodOptionShow);
  rdoEveryday->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rdoEverydayClick);
  rdoEveryWeek->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rdoEveryWeekClick);
  rdoEveryMonth->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rdoEveryMonthClick);
  rbEveryHour->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rbEveryHourClick);
  rdomonth_1->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rdomonth_1Click);
  rdomonth_2->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rdomonth_2Click);
  rbCycleRang_1->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rbCycleRang_1Click);
  rbCycleRang_2->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rbCycleRang_2Click);
  rbCycleRang_3->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rbCycleRang_3Click);
  // Editing the repeat count or the end date selects the matching range button, so the value typed
  // is the one sent.
  meCycleRang_2->OnChange = qv::TNotifyEvent(this, &TfrmBaseOpt::meCycleRang_2Change);
  meEndDate->OnChange = qv::TNotifyEvent(this, &TfrmBaseOpt::meEndDateChange);
  // All five counts share one check that turns a non-count into "1". meMonth_D has its own check
  // because it is also capped at 31.
  for (TQvSpinEdit* count : {meDay, meWeek, meMonth_M1, meMonth_M2, meCycleRang_2})
    count->OnExit = qv::TNotifyEvent(this, &TfrmBaseOpt::meDayExit);
  meMonth_D->OnExit = qv::TNotifyEvent(this, &TfrmBaseOpt::meMonth_DExit);
  sePeriodHour->OnExit = qv::TNotifyEvent(this, &TfrmBaseOpt::sePeriodHourExit);
  // Hour and minute share one check, which resets a non-count to "0".
  sePeriodMin->OnExit = qv::TNotifyEvent(this, &TfrmBaseOpt::sePeriodHourExit);
  edEveryHour->OnExit = qv::TNotifyEvent(this, &TfrmBaseOpt::edEveryHourExit);
  edEveryHour->OnKeyPress = qv::TKeyPressEvent(this, &TfrmBaseOpt::edEveryHourKeyPress);
  meEndDate->OnExit = qv::TNotifyEvent(this, &TfrmBaseOpt::meEndDateExit);
  cbocondition->OnChange = qv::TNotifyEvent(this, &TfrmBaseOpt::cboconditionChange);
}

// --- switching periodic mode
// ---------------------------------------------------------

void TfrmBaseOpt::btnPeriodClick(qv::TObject*) {
  // On a window without a periodic page the button does nothing.
  if (tsPeriodOption == nullptr) return;
  try {
    // Hiding pnEdit and moving the focus to Panel1 lets the focused control's exit check run
    // before the mode changes. Failures here are ignored so that the switch still happens.
    if (qv::TWinControl* editor = dynamic_cast<qv::TWinControl*>(FindComponent("pnEdit")))
      editor->SetVisible(false);
    if (Panel1 != nullptr && Panel1->CanFocus()) Panel1->SetFocus();
  } catch (const std::exception&) {
  }
  try {
    // The tab follows the button in both directions.
    tsPeriodOption->SetTabVisible(PeriodMode());
    if (PeriodMode()) {
      // On the first switch the base requirements are saved before any option list is merged in,
      // and ApplyCycleRequired later draws on them. PreparePeriodPage clears PeriodPageFresh, so
      // this runs once.
      if (PeriodPageFresh) {
        SavedRequiredFields = RequiredFields;
        for (qv::TPanel* panel : {pnDay, pnWeek, pnMonth})
          panel->SetBounds(kCyclePanelLeft, kCyclePanelTop, panel->Width(), panel->Height());
      }
      PreparePeriodPage();
      pgOption->SetActivePage(tsPeriodOption);
      // The generation time is locked to a given date and time, and edDate starts from the start
      // date. pgOptionChange and PeriodicRunDate later replace it with the first run.
      grpGenTime->SetEnabled(false);
      rdoExceptTime->SetChecked(true);
      PrepareDateField(edDate, true);
      edDate->SetText(meStartDate->Text());
      // The cycle, range and timing lists together become the option-page requirements.
      SetOptionRequiredFields({&CycleRequired, &RangeRequired, &TimingRequired});
    } else {
      pgOption->SetActivePage(tsOption1);
      grpGenTime->SetEnabled(true);
      rdoQueue->SetChecked(true);
      // Calling the handler directly makes sure the queue mode's own settings are applied.
      rdoQueueClick(rdoQueue);
      TimingRequired.clear();
      // Composing only the cleared TimingRequired gives an empty option list, so the cycle and
      // range requirements are dropped as well.
      SetOptionRequiredFields({&TimingRequired});
    }
  } catch (const std::exception&) {
    // The page keeps what was set up so far.
  }
}

void TfrmBaseOpt::PreparePeriodPage() {
  if (tsPeriodOption == nullptr) return;
  try {
    // Preparing the page ends any rule edit, both in the window and in the editor.
    RuleEditing = false;
    if (RuleEditor != nullptr) RuleEditor->RuleEditing = false;
    // The defaults and the rule list are set only on a fresh page; a later switch keeps the user's
    // cycle choices.
    if (PeriodPageFresh) {
      for (qv::TComboBox* combo : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2})
        combo->SetItemIndex(0);
      for (TQvSpinEdit* count : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2})
        count->SetText("1");
      BuildRuleList();
    }
    PrepareDateField(meStartDate, true);
    // Each switch resets the start date to today. value_or keeps the present text when today's
    // date cannot be formatted.
    meStartDate->SetText(
        FormatDateByType(static_cast<TDateType>(DateStyle()), DateSeparator(), qv::Date())
            .value_or(meStartDate->Text()));
    CycleRequired = "meDay,meStartDate";
    // On a later switch the handler of the checked day, week or month button runs again. This
    // shows its panel and recomputes CycleRequired, which was just reset to the daily list.
    if (!PeriodPageFresh) {
      if (cbocondition->Items()->Count() > 0) cboconditionChange(cbocondition);
      if (rdoEveryday->Checked()) {
        rdoEverydayClick(rdoEveryday);
      } else if (rdoEveryWeek->Checked()) {
        rdoEveryWeekClick(rdoEveryWeek);
      } else if (rdoEveryMonth->Checked()) {
        rdoEveryMonthClick(rdoEveryMonth);
        if (rdomonth_1->Checked())
          rdomonth_1Click(rdomonth_1);
        else
          rdomonth_2Click(rdomonth_2);
      }
    }
  } catch (const std::exception&) {
    // After a failure the first condition is selected, so the editors still point at a valid
    // entry.
    if (cbocondition->Items()->Count() > 0) cbocondition->SetItemIndex(0);
  }
  // The flag is cleared even after an exception, so the defaults are applied only once.
  PeriodPageFresh = false;
}

void TfrmBaseOpt::BuildRuleList() {
  // Each build starts a new list, and the old one is destroyed by this assignment. The editor is
  // pointed at the new list on the next line, before anything else can use it.
  DateRules = std::make_unique<qv::TStringList>();
  RuleEditor->SetEntries(DateRules.get());
  cbocondition->Items()->Clear();
  // own counts the conditions this window adds beyond the base's. labels has at least one element,
  // so an empty condition set still gives a valid array.
  const int32_t own = ConditionCount - BaseConditionCount;
  qv::Variant labels = qv::VarArrayCreate({1, std::max(ConditionCount, 1)});
  try {
    // Each label read below is an array whose low element is the caption and whose next element is
    // the control name.
    CollectConditionLabels(labels, own);
  } catch (const std::exception&) {
    // Without labels only the selection panels are listed.
  }
  const auto add_conditions = [&](const std::string& list, const char* kind) {
    for (const std::string& item : qv::SplitString(list, ',')) {
      const std::string name = qv::Trim(item);
      // Blank names and the window's own date fields get no rule.
      if (name.empty() || std::find_if(std::begin(kOwnDateFields), std::end(kOwnDateFields),
                                       [&](const char* own_field) { return name == own_field; }) !=
                              std::end(kOwnDateFields))
        continue;
      qv::TComponent* component = FindComponent(name);
      // A select panel gives one item and one rule. An edit gives one per label that names it, so
      // an edit named by two labels gets two entries. Items and rules are always added in pairs,
      // so an index of cbocondition is also an index into DateRules.
      if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
        cbocondition->Items()->Add(panel->Caption());
        DateRules->Add(rules::FormatRuleEntry(rules::DefaultRuleEntry(name, true, kind)));
      } else if (dynamic_cast<qv::TCustomEdit*>(component) != nullptr) {
        for (int32_t i = 1; i <= own; ++i) {
          const qv::Variant& label = labels[i];
          if (!label.IsArray() || qv::VarToStr(label[qv::VarArrayLowBound(label, 1) + 1]) != name)
            continue;
          cbocondition->Items()->Add(qv::VarToStr(label[qv::VarArrayLowBound(label, 1)]));
          DateRules->Add(rules::FormatRuleEntry(rules::DefaultRuleEntry(name, false, kind)));
        }
      }
    }
  };
  // Date fields are added while the units are still at their default. The unit switch comes before
  // the year-month fields and stays in place afterwards.
  add_conditions(DateFields, rules::kKindDate);
  // Year-month rules count in months.
  RuleEditor->Unit(TRuleRow::Begin)->SetItemIndex(1);
  RuleEditor->Unit(TRuleRow::Single)->SetItemIndex(1);
  add_conditions(YearMonthFields, rules::kKindYearMonth);
  // With no conditions the group is disabled and DateRules stays empty, so a periodic request then
  // carries a rule count of 0.
  if (cbocondition->Items()->Count() == 0) {
    gbDynamicFields->SetEnabled(false);
    return;
  }
  cbocondition->SetItemIndex(0);
  // Selecting the first condition and showing its rule leaves the editors filled before the user
  // picks anything.
  cboconditionChange(cbocondition);
  gbDynamicFields->SetEnabled(true);
}

void TfrmBaseOpt::cboconditionChange(qv::TObject*) {
  // Changing the condition ends any edit in progress. The same index selects both the cbocondition
  // item and the DateRules entry.
  RuleEditing = false;
  if (RuleEditor == nullptr || !DateRules) return;
  RuleEditor->SetSelectedIndex(cbocondition->ItemIndex());
  RuleEditor->ShowEntry();
}

void TfrmBaseOpt::StoreDateRule() {
  if (RuleEditor == nullptr || !DateRules) return;
  // The store uses the index of cbocondition, so it writes to the entry that is currently shown.
  RuleEditor->SetSelectedIndex(cbocondition->ItemIndex());
  RuleEditor->StoreEntry();
}

void TfrmBaseOpt::edChangeDateClick(qv::TObject* sender) {
  // The second argument tells whether the click came from the row's own check control.
  RuleEditor->CheckClicked(TRuleRow::Single, sender == RuleEditor->Check(TRuleRow::Single));
}

void TfrmBaseOpt::spChangeDate_BClick(qv::TObject* sender) {
  RuleEditor->CheckClicked(TRuleRow::Begin, sender == RuleEditor->Check(TRuleRow::Begin));
}

void TfrmBaseOpt::spChangeDate_EClick(qv::TObject* sender) {
  RuleEditor->CheckClicked(TRuleRow::End, sender == RuleEditor->Check(TRuleRow::End));
}

void TfrmBaseOpt::cboDay2Change(qv::TObject*) {
  RuleEditor->ModeChanged(TRuleRow::Single);
}

void TfrmBaseOpt::cboDay_B2Change(qv::TObject*) {
  RuleEditor->ModeChanged(TRuleRow::Begin);
}

void TfrmBaseOpt::cboDay_E2Change(qv::TObject*) {
  RuleEditor->ModeChanged(TRuleRow::End);
}

void TfrmBaseOpt::seDay1Change(qv::TObject*) {
  RuleEditor->EditorChanged();
}

void TfrmBaseOpt::seDay_B1Change(qv::TObject*) {
  RuleEditor->EditorChanged();
}

void TfrmBaseOpt::seDay1Enter(qv::TObject*) {
  RuleEditing = true;
  RuleEditor->EditorEntered();
}

void TfrmBaseOpt::seDay_B1Enter(qv::TObject*) {
  RuleEditing = true;
  RuleEditor->EditorEntered();
}

void TfrmBaseOpt::seDay_B1Exit(qv::TObject* sender) {
  // The cast gives null for any sender that is not a spin edit, and only spin edits are bound
  // here.
  TDateRuleEditor::NormaliseCount(dynamic_cast<qv::TSpinEdit*>(sender));
}

// --- the cycle
// ---------------------------------------------------------------------

void TfrmBaseOpt::ShowCyclePanel(qv::TPanel* panel) {
  // Each caller passes one of the four panels, so exactly one stays visible.
  for (qv::TPanel* each : {pnDay, pnWeek, pnMonth, pnEveryHour}) each->SetVisible(each == panel);
  // pnEveryHour keeps its own lower bounds, while the other three are pinned back to the shared
  // spot.
  if (panel != pnEveryHour)
    panel->SetBounds(kCyclePanelLeft, kCyclePanelTop, panel->Width(), panel->Height());
}

// Each saved entry counts by its name, the text before ";". With SavedRequiredFields
// "edA;x,edB;y,edA;z" and only edA still in RequiredFields, saved becomes "edA;x". The full entry
// is kept, and the saved, cycle, range and timing lists then become the option requirements.
void TfrmBaseOpt::ApplyCycleRequired(const std::string& list) {
  CycleRequired = list;
  // The requirements saved on the first switch come back only while they
  // are still required, and once each.
  std::string saved;
  for (const std::string& entry : qv::SplitString(SavedRequiredFields, ',')) {
    const std::string name = qv::Trim(
        qv::SplitString(entry, ';').empty() ? std::string() : qv::SplitString(entry, ';')[0]);
    if (name.empty() || !RequiredHasName(RequiredFields, name) || RequiredHasName(saved, name))
      continue;
    saved += (saved.empty() ? "" : ",") + entry;
  }
  SetOptionRequiredFields({&saved, &CycleRequired, &RangeRequired, &TimingRequired});
}

void TfrmBaseOpt::rdoEverydayClick(qv::TObject*) {
  ShowCyclePanel(pnDay);
  ApplyCycleRequired("meDay,meStartDate");
}

void TfrmBaseOpt::rdoEveryWeekClick(qv::TObject*) {
  ShowCyclePanel(pnWeek);
  ApplyCycleRequired("meWeek,meStartDate");
}

void TfrmBaseOpt::rdoEveryMonthClick(qv::TObject*) {
  ShowCyclePanel(pnMonth);
  ApplyCycleRequired("meMonth_M1,meMonth_D,meStartDate");
}

void TfrmBaseOpt::rbEveryHourClick(qv::TObject*) {
  ShowCyclePanel(pnEveryHour);
  ApplyCycleRequired("edEveryHour,meStartDate");
}

// The month sub-choices change only what is required; pnMonth stays visible. The second choice
// does not require meMonth_D.
void TfrmBaseOpt::rdomonth_1Click(qv::TObject*) {
  ApplyCycleRequired("meMonth_M1,meMonth_D,meStartDate");
}

void TfrmBaseOpt::rdomonth_2Click(qv::TObject*) {
  ApplyCycleRequired("meMonth_M2,meStartDate");
}

void TfrmBaseOpt::rbCycleRang_1Click(qv::TObject*) {
  RangeRequired.clear();
  // Re-applying CycleRequired rebuilds the whole option list, so the new range list takes effect
  // together with the cycle list.
  ApplyCycleRequired(CycleRequired);
}

void TfrmBaseOpt::rbCycleRang_2Click(qv::TObject*) {
  RangeRequired = "meCycleRang_2";
  ApplyCycleRequired(CycleRequired);
}

void TfrmBaseOpt::rbCycleRang_3Click(qv::TObject*) {
  RangeRequired = "meEndDate";
  ApplyCycleRequired(CycleRequired);
}

void TfrmBaseOpt::meCycleRang_2Change(qv::TObject*) {
  rbCycleRang_2->SetChecked(true);
}

void TfrmBaseOpt::meEndDateChange(qv::TObject*) {
  rbCycleRang_3->SetChecked(true);
}

void TfrmBaseOpt::BuildCycleSpec() {
  // A new two-element array is made on each call, so an earlier cycle never lingers. Element 0
  // holds the mode from 0 to 3. Element 1 holds the counts as text and the weekday and ordinal as
  // item indices. For example, every 2 weeks on item 3 gives [1, ["2", 3]].
  CycleSpec = qv::VarArrayCreate({0, 1});
  try {
    if (rdoEveryday->Checked()) {
      CycleSpec[0] = qv::Variant(0);
      CycleSpec[1] = qv::Variant(meDay->Text());
    } else if (rdoEveryWeek->Checked()) {
      CycleSpec[0] = qv::Variant(1);
      CycleSpec[1] =
          qv::VarArrayOf({qv::Variant(meWeek->Text()), qv::Variant(cboDayofWeek->ItemIndex())});
    } else if (rdoEveryMonth->Checked() && rdomonth_1->Checked()) {
      CycleSpec[0] = qv::Variant(2);
      CycleSpec[1] = qv::VarArrayOf(
          {qv::Variant(0), qv::Variant(meMonth_M1->Text()), qv::Variant(meMonth_D->Text())});
    } else if (rdoEveryMonth->Checked() && rdomonth_2->Checked()) {
      CycleSpec[0] = qv::Variant(2);
      CycleSpec[1] = qv::VarArrayOf({qv::Variant(1), qv::Variant(meMonth_M2->Text()),
                                     qv::Variant(cbo1Month_M2->ItemIndex()),
                                     qv::Variant(cbo2Month_M2->ItemIndex())});
    } else if (rbEveryHour->Checked()) {
      CycleSpec[0] = qv::Variant(3);
      // A text that is not a number throws here. Element 0 has already been set to 3, and element
      // 1 stays empty.
      CycleSpec[1] = qv::Variant(qv::StrToFloat(qv::Trim(edEveryHour->Text())));
    }
  } catch (const std::exception&) {
    // Element 1 stays empty; the request is refused further on.
  }
}

std::string TfrmBaseOpt::StartDateText() {
  return DisplayToDateText(meStartDate->Text(), 0, "");
}

std::string TfrmBaseOpt::EndDateText() {
  return DisplayToDateText(meEndDate->Text(), 0, "");
}

bool TfrmBaseOpt::PeriodicRunDate(std::string& date_text, bool& hourly) {
  date_text.clear();
  hourly = false;
  if (tsPeriodOption == nullptr) return false;
  BuildCycleSpec();
  // The mode is compared as text, so the number 3 and the text "3" both count as hourly.
  const qv::Variant& mode = CycleSpec[0];
  // An hourly job starts when it is submitted: there is no first run date
  // to check, and element 11 keeps the submission time.
  if (!mode.IsEmpty() && qv::VarToStr(mode) == "3") {
    hourly = true;
    FirstRunDate.clear();
    return true;
  }
  // The first run date comes from the shared rules library, for the start date and the cycle just
  // built.
  FirstRunDate = rules::FirstRunDate(StartDateText(), CycleSpec);
  if (FirstRunDate.empty()) return false;
  // FirstRunDate is taken as 8 characters split at 4 and 6, so "yyyymmdd" becomes "yyyy/mm/dd".
  date_text =
      FirstRunDate.substr(0, 4) + "/" + FirstRunDate.substr(4, 2) + "/" + FirstRunDate.substr(6, 2);
  // The system page takes the periodic run time, and the seconds are always "00".
  edHour->SetText(sePeriodHour->Text());
  edMin->SetText(sePeriodMin->Text());
  edSec->SetText("00");
  return true;
}

// --- field checks
// ----------------------------------------------------------------------

void TfrmBaseOpt::meDayExit(qv::TObject* sender) {
  auto* edit = dynamic_cast<qv::TCustomEdit*>(sender);
  if (edit != nullptr && !IsCount(edit->Text())) edit->SetText("1");
}

void TfrmBaseOpt::meMonth_DExit(qv::TObject* sender) {
  auto* edit = dynamic_cast<qv::TCustomEdit*>(sender);
  if (edit == nullptr) return;
  // " 45" becomes "31", while "0" and an empty text become "1".
  if (!IsCount(edit->Text()))
    edit->SetText("1");
  else if (qv::StrToInt(qv::Trim(edit->Text())) >= 32)
    edit->SetText("31");
}

void TfrmBaseOpt::sePeriodHourExit(qv::TObject* sender) {
  auto* edit = dynamic_cast<qv::TCustomEdit*>(sender);
  if (edit != nullptr && !IsCount(edit->Text())) edit->SetText("0");
}

void TfrmBaseOpt::edEveryHourExit(qv::TObject* sender) {
  auto* edit = dynamic_cast<qv::TCustomEdit*>(sender);
  if (edit == nullptr) return;
  double hours = 0;
  // "0.0" and "abc" become "1", while "2.5" is kept.
  if (!qv::TryStrToFloat(qv::Trim(edit->Text()), hours) || hours == 0) edit->SetText("1");
}

void TfrmBaseOpt::edEveryHourKeyPress(qv::TObject* sender, char32_t& key) {
  auto* edit = dynamic_cast<qv::TCustomEdit*>(sender);
  // Backspace (8) and digits always pass.
  if (key == 8 || (key >= U'0' && key <= U'9')) return;
  // A dot passes only when the text is not empty and has no dot yet, so a leading dot is refused.
  // Setting key to 0 drops any other keystroke.
  if (key == U'.' && edit != nullptr && !edit->Text().empty() &&
      edit->Text().find('.') == std::string::npos)
    return;
  key = 0;
}

void TfrmBaseOpt::meEndDateExit(qv::TObject*) {
  // The flag is reset on every exit so that an earlier failure does not linger.
  ExitCheckFailed = false;
  if (!rbCycleRang_3->Checked()) return;
  const auto style = static_cast<TDateType>(DateStyle());
  const qv::TDateTime end = ParseDateByType(meEndDate->Text(), style, DateSeparator());
  const qv::TDateTime start = ParseDateByType(meStartDate->Text(), style, DateSeparator());
  // The check runs only for the end-date range. A date that does not parse (0) skips it, and an
  // end date equal to the start date is accepted.
  if (end == 0 || start == 0 || end >= start) return;
  ExitCheckFailed = true;
  ShowMessageCode("E;100082;" + rbCycleRang_3->Caption() + ";" + lblStartDate->Caption());
  if (meEndDate->CanFocus()) meEndDate->SetFocus();
}

// --- the page and the request
// -------------------------------------------------------

void TfrmBaseOpt::pgOptionChange(qv::TObject* sender) {
  // The base handler runs first; the periodic part only overwrites the system page fields.
  TfrmBaseGene::pgOptionChange(sender);
  if (!PeriodMode() || tsPeriodOption == nullptr) return;
  try {
    BuildCycleSpec();
    const std::string first = rules::FirstRunDate(StartDateText(), CycleSpec);
    PrepareDateField(edDate, true);
    const auto style = static_cast<TDateType>(DateStyle());
    // A daily, weekly or monthly job shows its first run and the periodic run time. An hourly job
    // shows today's date and the current hour and minute. A first run date that does not convert
    // leaves edDate as it was.
    if (qv::VarToStr(CycleSpec[0]) != "3") {
      const qv::TDateTime date = rules::TextToDate(first);
      if (date != 0) edDate->SetText(FormatDateByType(style, DateSeparator(), date).value_or(""));
      edHour->SetText(sePeriodHour->Text());
      edMin->SetText(sePeriodMin->Text());
    } else {
      const qv::TDateTime now = qv::Now();
      int hour = 0, minute = 0, second = 0, msec = 0;
      qv::DecodeTime(now, hour, minute, second, msec);
      edDate->SetText(FormatDateByType(style, DateSeparator(), qv::DateOf(now)).value_or(""));
      edHour->SetText(TwoDigits(hour));
      edMin->SetText(TwoDigits(minute));
    }
  } catch (const std::exception&) {
    // The system page keeps what it showed.
  }
}

void TfrmBaseOpt::tsPeriodOptionShow(qv::TObject*) {
  if (Width() < kMinPeriodWidth) SetWidth(kMinPeriodWidth);
  if (Height() < kMinPeriodHeight) SetHeight(kMinPeriodHeight);
}

bool TfrmBaseOpt::PreparePeriodicRequest() {
  // CycleSpec and FirstRunDate are used as last built, so they must match the current controls.
  // PeriodicRunDate builds both.
  try {
    qv::Variant range;
    const std::string start = StartDateText();
    // The range array starts with the start date and a kind: 0 for no end, 1 with the repeat
    // count, 2 with the end date.
    if (rbCycleRang_2->Checked())
      range =
          qv::VarArrayOf({qv::Variant(start), qv::Variant(1), qv::Variant(meCycleRang_2->Text())});
    else if (rbCycleRang_3->Checked())
      range = qv::VarArrayOf({qv::Variant(start), qv::Variant(2), qv::Variant(EndDateText())});
    else
      range = qv::VarArrayOf({qv::Variant(start), qv::Variant(0)});
    // The schedule array is "Y", the run time text, CycleSpec and the range array.
    ScheduleArray = qv::VarArrayOf(
        {qv::Variant("Y"),
         qv::Variant(rules::ScheduleTimeText(sePeriodHour->Value(), sePeriodMin->Value())),
         CycleSpec, range});

    // RequestData is read with element 1 as the labels and its last element as the values.
    const int high = qv::VarArrayHighBound(RequestData, 1);
    const qv::Variant& labels = RequestData[1];
    const int rule_count = DateRules ? DateRules->Count() : 0;
    for (int i = 0; i < rule_count; ++i) {
      std::string entry = DateRules->Strings(i);
      const std::string name = rules::RuleField(entry, 2);
      // Each entry gets the separator and the index of every label that names its field. A rule
      // for a field named by labels[3] ends in the separator and "3". The indices are written back
      // into DateRules, so they stay on the entries after the request.
      for (int j = qv::VarArrayLowBound(labels, 1); j <= qv::VarArrayHighBound(labels, 1); ++j) {
        const qv::Variant& label = labels[j];
        if (label.IsArray() && qv::VarToStr(label[qv::VarArrayLowBound(label, 1) + 1]) == name)
          entry += std::string(1, rules::kRuleSeparator) + std::to_string(j);
      }
      DateRules->SetString(i, entry);
    }
    // RuleArray is [count, entry 1, …]; with no rules it is just [0].
    RuleArray = qv::VarArrayCreate({0, rule_count});
    RuleArray[0] = qv::Variant(rule_count);
    for (int i = 0; i < rule_count; ++i) RuleArray[i + 1] = qv::Variant(DateRules->Strings(i));

    qv::Variant input = qv::VarArrayCreate({1, 3});
    input[1] = RequestData[high];
    input[2] = ScheduleArray;
    input[3] = RuleArray;
    // An hourly job's first run is on the day it is submitted.
    const std::string run_day = FirstRunDate.empty() ? rules::DateToText(qv::Date()) : FirstRunDate;
    const qv::Variant values = rules::EvaluateDateRules(input, run_day);
    // Anything other than an array from the rules stops the request.
    if (!values.IsArray()) return false;

    // The new request copies elements 0 to high - 1, puts the evaluated values at high, and adds
    // the schedule and rules after them. With high 5 the request runs from 0 to 7.
    qv::Variant request = qv::VarArrayCreate({0, high + 2});
    for (int i = 0; i < high; ++i) request[i] = RequestData[i];
    request[high] = values;
    request[high + 1] = ScheduleArray;
    request[high + 2] = RuleArray;
    RequestData = request;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace ravlet
