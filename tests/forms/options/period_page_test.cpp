/*
 * Tests the periodic page of a job window. They cover switching periodic mode with btnPeriod and
 * the starting values the page shows. They also cover the schedule, condition values and date
 * rules that a submission stores on the report server, the exit and key checks on the schedule
 * edits, how cycle changes rewrite RequiredFields, and the first-run date copied to tsOption2.
 * Each window goes through Init, which sets the module file and work center before InitModule. A
 * fixed clock in the fixture makes every expected date predictable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/bit_check_box.h"
#include "controls/qv_edit.h"
#include "controls/qv_radio_button.h"
#include "controls/qv_spin_edit.h"
#include "forms/base/forms_fixture.h"
#include "forms/options/opt_window.h"
#include "forms/options/period_window.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/group_box.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/panel.h"
#include "platform/vcl/stdctrls/speed_button.h"
#include "rules/date_rules.h"

namespace ravlet::testing {
namespace {

using Names = std::vector<std::string>;

// Five start values handed to InitModule. The tests only need the call to succeed with them.
qv::Variant StartParams() {
  return qv::VarArrayOf({qv::Variant("LIN"), qv::Variant("DEMO"), qv::Variant("ERPDB"),
                         qv::Variant(int32_t{0}), qv::Variant("extra")});
}

// Splits a comma list into bare names: blank entries are dropped, and anything after a ';' in an
// entry is cut. For example, "edCode;x, ,meDay" gives {"edCode", "meDay"}.
Names Entries(const std::string& list) {
  Names entries;
  for (const std::string& entry : qv::SplitString(list, ','))
    if (!qv::Trim(entry).empty()) entries.push_back(qv::Trim(qv::SplitString(entry, ';')[0]));
  return entries;
}

// A person's click on a toggle button: the button changes its state, then
// its click handler runs.
void Press(qv::TSpeedButton& button) {
  button.SetDown(!button.Down());
  button.Click();
}

// Counts exact matches, so a test can tell a name that is missing (0) from one listed twice (2).
int Count(const Names& names, const std::string& name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// The periodic page of a job window initialised against the stand-ins, on
// Friday 2024-03-15.
class PeriodPageTest : public ::testing::Test {
 protected:
  // Points the window at the installed module file and a work center object before InitModule. A
  // failed init only records a failure that shows ErrorTexts, and the window is still returned.
  template <typename Window>
  qv::TComponentPtr<Window> Init(qv::TComponentPtr<Window> window) {
    window->SetModuleFile(install_.Files().Path("Erp/RavletC.so").string());
    window->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    EXPECT_TRUE(window->InitModule(StartParams())) << window->ErrorTexts;
    return window;
  }
  // Gives each of the three conditions a valid value, so submissions in the tests below can be
  // stored.
  qv::TComponentPtr<TfrmRavPeriod> NewWindow() {
    auto window = Init(qv::CreateUnowned<TfrmRavPeriod>());
    window->edCode->SetText("A01");
    window->edFrom->SetText("2024/01/01");
    window->edMonth->SetText("2024/01");
    return window;
  }

  // Looks up the stored job by its number on the server and returns element 3. The tests index
  // that element as the request: environment at [0], condition values at [2], schedule at [3] and
  // rules at [4].
  static qv::Variant StoredRequest(const qv::Variant& server, const std::string& job_no) {
    return qv::OleCall(server, "GetJob", {qv::Variant(job_no)})[3];
  }

  // The 10:20 time matters as well as the day: the hourly test expects it as the submission time.
  qv::ScopedClock clock_{qv::EncodeDateTime(2024, 3, 15, 10, 20, 0, 0)};
  // Provides the installed Erp/RavletC.so that Init points each window at.
  FormsInstall install_;
  ScopedDialogAnswers answers_;
};

TEST_F(PeriodPageTest, SwitchingOnShowsThePageWithItsStartingValuesAndOffRestoresTheQueue) {
  auto window = NewWindow();
  // The page stays hidden until periodic mode is on.
  EXPECT_FALSE(window->tsPeriodOption->TabVisible());

  Press(*window->btnPeriod);

  // ASSERT rather than EXPECT: if the button did not go down, every check of the page below is
  // meaningless.
  ASSERT_TRUE(window->btnPeriod->Down());
  EXPECT_TRUE(window->tsPeriodOption->TabVisible());
  EXPECT_EQ(window->pgOption->ActivePage(), window->tsPeriodOption);
  EXPECT_FALSE(window->grpGenTime->Enabled());
  EXPECT_TRUE(window->rdoExceptTime->Checked());
  // Both the start date and the run date begin at the clock's day.
  EXPECT_EQ(window->meStartDate->Text(), "2024/03/15");
  EXPECT_EQ(window->edDate->Text(), "2024/03/15");
  EXPECT_TRUE(window->rdoEveryday->Checked());
  EXPECT_TRUE(window->rbCycleRang_1->Checked());
  EXPECT_TRUE(window->rdomonth_1->Checked());
  for (auto* spin : {window->meDay, window->meWeek, window->meMonth_M1, window->meMonth_D,
                     window->meMonth_M2, window->meCycleRang_2})
    EXPECT_EQ(spin->Text(), "1") << spin->Name();
  EXPECT_EQ(window->sePeriodHour->Text(), "0");
  EXPECT_EQ(window->cboDayofWeek->ItemIndex(), 0);
  EXPECT_TRUE(window->pnDay->Visible());
  EXPECT_FALSE(window->pnEveryHour->Visible());
  EXPECT_EQ(window->edEveryHour->MaxLength(), 6);

  // One rule per date and year-month condition, in the condition order.
  ASSERT_EQ(window->cbocondition->Items()->Count(), 2);
  EXPECT_EQ(window->cbocondition->Items()->Strings(0), "起始日期");
  EXPECT_EQ(window->cbocondition->Items()->Strings(1), "年月");
  // Each rule starts as the default entry for its field, formatted as the window stores it.
  // edFrom's entry uses "D" and edMonth's uses "M", matching the date and year-month lists set in
  // SetupOptions.
  EXPECT_EQ(window->DateRules->Strings(0),
            rules::FormatRuleEntry(rules::DefaultRuleEntry("edFrom", false, "D")));
  EXPECT_EQ(window->DateRules->Strings(1),
            rules::FormatRuleEntry(rules::DefaultRuleEntry("edMonth", false, "M")));
  EXPECT_TRUE(window->gbDynamicFields->Enabled());

  // A second press turns periodic mode off again.
  Press(*window->btnPeriod);

  EXPECT_FALSE(window->btnPeriod->Down());
  EXPECT_FALSE(window->tsPeriodOption->TabVisible());
  EXPECT_EQ(window->pgOption->ActivePage(), window->tsOption1);
  EXPECT_TRUE(window->grpGenTime->Enabled());
  EXPECT_TRUE(window->rdoQueue->Checked());
  // The schedule's fields must not stay in RequiredFields once the page is gone.
  EXPECT_EQ(Count(Entries(window->RequiredFields), "meDay"), 0);
  EXPECT_EQ(Count(Entries(window->RequiredFields), "edDate"), 0);
}

TEST_F(PeriodPageTest, APeriodicSubmissionCarriesTheScheduleAndTheRulesEvaluatedForTheFirstRun) {
  auto window = NewWindow();
  const qv::Variant server = window->AppServer;
  Press(*window->btnPeriod);
  // Every 2 weeks, on cboDayofWeek item 5, at 07:05, with an end date of 2027/06/30.
  window->rdoEveryWeek->SetChecked(true);
  window->meWeek->SetText("2");
  window->cboDayofWeek->SetItemIndex(5);
  window->sePeriodHour->SetText("7");
  window->sePeriodMin->SetText("5");
  window->meEndDate->SetText("2027/06/30");
  EXPECT_TRUE(window->rbCycleRang_3->Checked()) << "typing an end date chooses it";
  // The start date is the run day minus one, the month the one before the run's.
  const std::string from =
      "1\x03"
      "edFrom\x03Y\x03"
      "0\x03"
      "0\x03"
      "0\x03"
      "-1\x03"
      "D";
  const std::string month =
      "1\x03"
      "edMonth\x03Y\x03"
      "-1\x03"
      "1\x03"
      "0\x03"
      "0\x03"
      "M";
  // Set in the rule editors as a person does: choose the condition, enter
  // an editor, tick the check box, change the numbers.
  const auto edit_rule = [&](int item, const char* field, const char* text) {
    window->cbocondition->SetItemIndex(item);
    // The change handler is called right after setting ItemIndex, as a person's choice in the
    // combo box would trigger it.
    window->cboconditionChange(window->cbocondition);
    window->seDay1Enter(window->FindComponent("seDay1"));
    // Clicking edChangeDate ticks the rule's check box before the number is changed.
    dynamic_cast<TBitCheckBox*>(window->FindComponent("edChangeDate"))->Click();
    dynamic_cast<qv::TCustomEdit*>(window->FindComponent(field))->SetText(text);
  };
  // Condition 0 (edFrom) gets -1 in seDay2 and condition 1 (edMonth) gets -1 in seDay1. This is
  // why -1 sits at different places in from and month above.
  edit_rule(0, "seDay2", "-1");
  edit_rule(1, "seDay1", "-1");
  EXPECT_EQ(window->DateRules->Strings(0), from);
  EXPECT_EQ(window->DateRules->Strings(1), month);

  // Submitting stores the job on the server. ResultData then holds the number that StoredRequest
  // looks up.
  window->btnOk->Click();

  ASSERT_EQ(window->ResultCode, 1) << window->ErrorTexts;
  const qv::Variant request = StoredRequest(server, window->ResultData.AsString());
  // High bound 4 means five parts: environment, then the parts at 1 to 4.
  ASSERT_EQ(qv::VarArrayHighBound(request, 1), 4);
  const qv::Variant& env = request[0];
  EXPECT_EQ(env[9].AsString(), "r");
  EXPECT_EQ(env[10].AsInteger(), 2);
  // The first run is the expected day and time after the clock's 10:20 on Friday the 15th:
  // 2024-03-22 07:05, one week on, with cboDayofWeek item 5.
  EXPECT_EQ(qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", env[11].AsDateTime()), "2024-03-22 07:05:00");
  // Condition values are the rules applied to the first run, not to today. The run day 22 minus
  // one gives 20240321, and the month before the run's March gives 202402.
  EXPECT_EQ(request[2][2].AsString(), "20240321");
  EXPECT_EQ(request[2][3].AsString(), "202402");
  const qv::Variant& schedule = request[3];
  EXPECT_EQ(schedule[0].AsString(), "Y");
  EXPECT_EQ(schedule[1].AsString(), "07:05");
  // Schedule [2] holds the cycle kind 1 with its every-"2" and day index 5. Schedule [3] holds the
  // start date, the range choice 2 (rbCycleRang_3 was chosen) and the end date.
  EXPECT_EQ(schedule[2][0].AsInteger(), 1);
  EXPECT_EQ(schedule[2][1][0].AsString(), "2");
  EXPECT_EQ(schedule[2][1][1].AsInteger(), 5);
  EXPECT_EQ(schedule[3][0].AsString(), "20240315");
  EXPECT_EQ(schedule[3][1].AsInteger(), 2);
  EXPECT_EQ(schedule[3][2].AsString(), "20270630");
  const qv::Variant& rule_array = request[4];
  ASSERT_EQ(qv::VarArrayHighBound(rule_array, 1), 2);
  // Element 0 counts the rules that follow. Each rule is its entry with \x03 and a number
  // appended: 2 for edFrom and 3 for edMonth, the slots CollectConditionLabels gives them.
  EXPECT_EQ(rule_array[0].AsInteger(), 2);
  EXPECT_EQ(rule_array[1].AsString(), from +
                                          "\x03"
                                          "2");
  EXPECT_EQ(rule_array[2].AsString(), month +
                                          "\x03"
                                          "3");
  EXPECT_TRUE(window->btnPeriod->Down()) << "a submission leaves periodic mode on";
  // The stored DateRules entry keeps the appended slot number after the submission.
  EXPECT_EQ(window->DateRules->Strings(0), from +
                                               "\x03"
                                               "2");
}

TEST_F(PeriodPageTest, AnHourlyJobIsSubmittedAtTheSubmissionTime) {
  auto window = NewWindow();
  const qv::Variant server = window->AppServer;
  Press(*window->btnPeriod);
  window->rbEveryHour->SetChecked(true);
  EXPECT_TRUE(window->pnEveryHour->Visible());
  EXPECT_FALSE(window->pnDay->Visible());
  window->edEveryHour->SetText("3");

  window->btnOk->Click();

  ASSERT_EQ(window->ResultCode, 1) << window->ErrorTexts;
  const qv::Variant request = StoredRequest(server, window->ResultData.AsString());
  // An hourly job's first run is the submission time: the clock's 2024-03-15 10:20.
  EXPECT_EQ(qv::FormatDateTime("yyyy-mm-dd hh:nn", request[0][11].AsDateTime()),
            "2024-03-15 10:20");
  // Cycle kind 3, with the interval sent as a number. It is read as a double because edEveryHour
  // also accepts fractions such as 1.5.
  EXPECT_EQ(request[3][2][0].AsInteger(), 3);
  EXPECT_DOUBLE_EQ(request[3][2][1].AsDouble(), 3.0);

  // Back to every day: the hourly row goes.
  window->rdoEveryday->SetChecked(true);
  EXPECT_FALSE(window->pnEveryHour->Visible());
  EXPECT_TRUE(window->pnDay->Visible());
}

TEST_F(PeriodPageTest, FieldChecksPutWhatCannotBeUsedRight) {
  auto window = NewWindow();
  Press(*window->btnPeriod);
  struct Case {
    qv::TCustomEdit* edit;
    // A pointer to a base class handler, so one table can drive different exit checks. Each
    // handler is called with the edit as sender.
    void (TfrmBaseOpt::*check)(qv::TObject*);
    const char* typed;
    const char* kept;
  };
  // Each row pairs typed text with the text left after the exit handler. A 0 or blank count goes
  // back to 1, and a day of 40 is cut to 31 while 0 becomes 1. A blank hour becomes 0, and ".", 0
  // or blank hours become 1. The values 12, 31 and 1.5 are kept.
  const Case cases[] = {
      {window->meDay, &TfrmBaseOpt::meDayExit, "0", "1"},
      {window->meWeek, &TfrmBaseOpt::meDayExit, "", "1"},
      {window->meCycleRang_2, &TfrmBaseOpt::meDayExit, "12", "12"},
      {window->meMonth_D, &TfrmBaseOpt::meMonth_DExit, "40", "31"},
      {window->meMonth_D, &TfrmBaseOpt::meMonth_DExit, "0", "1"},
      {window->meMonth_D, &TfrmBaseOpt::meMonth_DExit, "31", "31"},
      {window->sePeriodHour, &TfrmBaseOpt::sePeriodHourExit, "", "0"},
      {window->edEveryHour, &TfrmBaseOpt::edEveryHourExit, "0", "1"},
      {window->edEveryHour, &TfrmBaseOpt::edEveryHourExit, ".", "1"},
      {window->edEveryHour, &TfrmBaseOpt::edEveryHourExit, "1.5", "1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit->Name()) + " \"" + c.typed + "\"");
    c.edit->SetText(c.typed);
    ((*window).*c.check)(c.edit);
    EXPECT_EQ(c.edit->Text(), c.kept);
  }

  struct Key {
    const char* text;
    char32_t key;
    bool taken;
  };
  // Key rows: digit 5 on empty text is taken. '.' is taken only after "1": it is refused on empty
  // text and after "1.5". 'a' is refused and backspace (8) is taken.
  const Key keys[] = {{"", U'5', true},     {"", U'.', false},  {"1", U'.', true},
                      {"1.5", U'.', false}, {"1", U'a', false}, {"1", 8, true}};
  for (const Key& k : keys) {
    SCOPED_TRACE(std::string(k.text) + " + " + std::to_string(static_cast<int>(k.key)));
    window->edEveryHour->SetText(k.text);
    char32_t key = k.key;
    // The handler refuses a key by setting it to 0, so a nonzero key afterwards means it was
    // taken.
    window->edEveryHourKeyPress(window->edEveryHour, key);
    EXPECT_EQ(key != 0, k.taken);
  }
}

TEST_F(PeriodPageTest, AnEndDateBeforeTheStartIsRefusedAndAnEqualOneAccepted) {
  auto window = NewWindow();
  Press(*window->btnPeriod);
  window->meEndDate->SetText("2024/03/14");
  window->meEndDateExit(window->meEndDate);
  // An end date one day before the start (the clock's 2024/03/15) fails the exit check. It also
  // adds an entry with code 100082 naming both date fields to ErrorCodes.
  EXPECT_TRUE(window->ExitCheckFailed);
  EXPECT_NE(window->ErrorCodes.find("E;100082;退出日期;开始日期"), std::string::npos)
      << window->ErrorCodes;

  // An end date equal to the start passes.
  window->meEndDate->SetText("2024/03/15");
  window->meEndDateExit(window->meEndDate);
  EXPECT_FALSE(window->ExitCheckFailed);
}

TEST_F(PeriodPageTest, CycleChangesComposeTheRequiredFieldsWithoutRepeats) {
  auto window = NewWindow();
  // edCode is required from the start, so each cycle change can be checked to keep it exactly
  // once.
  window->SetRequiredFields("edCode");
  Press(*window->btnPeriod);
  // Weekly appears twice, so switching back to a cycle already used is checked for repeats too.
  for (TQvRadioButton* cycle :
       {window->rdoEveryWeek, window->rdoEveryMonth, window->rdoEveryday, window->rdoEveryWeek}) {
    cycle->SetChecked(true);
    const Names required = Entries(window->RequiredFields);
    EXPECT_EQ(Count(required, "edCode"), 1) << window->RequiredFields;
    EXPECT_EQ(Count(required, "meStartDate"), 1) << window->RequiredFields;
  }
  // After the last switch to weekly, only the weekly count is required; the daily count meDay is
  // gone.
  EXPECT_EQ(Count(Entries(window->RequiredFields), "meWeek"), 1);
  EXPECT_EQ(Count(Entries(window->RequiredFields), "meDay"), 0);

  // A condition requirement dropped since the first switch stays dropped.
  window->SetRequiredFields("");
  // The next cycle change builds on the cleared list: it adds the monthly day field but does not
  // bring edCode back.
  window->rdoEveryMonth->SetChecked(true);
  EXPECT_EQ(Count(Entries(window->RequiredFields), "edCode"), 0) << window->RequiredFields;
  EXPECT_EQ(Count(Entries(window->RequiredFields), "meMonth_D"), 1);
}

TEST_F(PeriodPageTest, TheSystemPageShowsWhenTheFirstRunStarts) {
  auto window = NewWindow();
  Press(*window->btnPeriod);
  window->rdoEveryWeek->SetChecked(true);
  window->cboDayofWeek->SetItemIndex(1);
  window->sePeriodHour->SetText("7");
  window->pgOption->SetActivePage(window->tsOption2);
  // The page change handler copies the first run into edDate and edHour. Weekly on item 1 at hour
  // 7 gives Monday 2024/03/18, the first such day after Friday the 15th.
  window->pgOptionChange(window->pgOption);
  EXPECT_EQ(window->edDate->Text(), "2024/03/18");
  EXPECT_EQ(window->edHour->Text(), "7");
}

TEST_F(PeriodPageTest, AWindowWithoutDateConditionsSendsNoRules) {
  // TfrmRavOpt has only the code condition, so no date rule is built and the rule group is
  // disabled.
  auto window = Init(qv::CreateUnowned<TfrmRavOpt>(true));
  const qv::Variant server = window->AppServer;
  window->edCode->SetText("A01");
  Press(*window->btnPeriod);
  EXPECT_EQ(window->cbocondition->Items()->Count(), 0);
  EXPECT_FALSE(window->gbDynamicFields->Enabled());

  window->btnOk->Click();

  ASSERT_EQ(window->ResultCode, 1) << window->ErrorTexts;
  const qv::Variant rule_array = StoredRequest(server, window->ResultData.AsString())[4];
  // An empty rule set is still sent: a one-element array holding the count 0.
  EXPECT_EQ(qv::VarArrayHighBound(rule_array, 1), 0);
  EXPECT_EQ(rule_array[0].AsInteger(), 0);
}

TEST_F(PeriodPageTest, ARefusedRequiredCheckOffThePeriodicPageReleasesTheButton) {
  auto window = NewWindow();
  window->SetRequiredFields("edCode");
  window->edCode->SetText("");
  // With required edCode empty, the press is refused. The button comes back up, the page stays
  // hidden and grpGenTime keeps its enabled state.
  Press(*window->btnPeriod);
  EXPECT_FALSE(window->btnPeriod->Down());
  EXPECT_FALSE(window->tsPeriodOption->TabVisible());
  EXPECT_TRUE(window->grpGenTime->Enabled()) << "the periodic handler did not run";
}

}  // namespace
}  // namespace ravlet::testing
