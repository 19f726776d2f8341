/*
 * Tests of how the base window treats registered date fields: masks and empty texts derived from
 * the date settings, masks put on entering a field, the check run when focus leaves one, and
 * registration of exit handlers through SetDateFields. Each test starts from the FieldsTest window
 * with meDate, edNote and spCode registered and an empty journal. Leave moves the focus, and the
 * assertions then read ExitCheckFailed, ActiveControl, the dialogs and the journal together. A
 * failed check shows one dialog, puts the focus back and keeps the field's own exit handler from
 * running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fields_fixture.h"
#include "platform/vcl/stdctrls/label.h"
#include "runtime/property_access.h"

namespace ravlet::testing {
namespace {

class DateFieldTest : public FieldsTest {
 protected:
  DateFieldTest() {
    // A new list goes in front of the fixture's edPrintDate, giving DateFields
    // "meDate,edNote,spCode,edPrintDate", as the registration test expects.
    window_->SetDateFields("meDate,edNote,spCode");
    // Cleared so that each test's journal holds only the events its own steps cause.
    window_->journal.clear();
  }

  // Focus on `from`, then on `to`: the way a person leaves a field.
  void Leave(qv::TWinControl* from, qv::TWinControl* to) {
    from->SetFocus();
    // Clearing the journal and the dialogs after reaching `from` drops whatever arriving there
    // caused, so only the departure to `to` is recorded.
    window_->journal.clear();
    TakeDialogs();
    to->SetFocus();
  }
};

TEST_F(DateFieldTest, TheDateStyleOfTheSettingsDrivesMasksAndDates) {
  // Style 2 puts month and day before a four-digit year, so the masks and empty texts begin with
  // two-digit groups.
  window_->SetDateSettings(2, "-");
  EXPECT_EQ(window_->GetDateMask(), "99-99-9999;1; ");
  EXPECT_EQ(window_->GetYearMonthMask(), "99-9999;1; ");
  EXPECT_EQ(window_->GetEmptyDateText(), "  -  -    ");
  EXPECT_EQ(window_->GetEmptyYearMonthText(), "  -    ");
  // Under style 2, "12-31-2026" is read as month 12, day 31, year 2026, giving "20261231".
  EXPECT_EQ(window_->DisplayToDateText("12-31-2026", 0, ""), "20261231");
  EXPECT_EQ(window_->DisplayToYearMonth("7-2026"), "202607");
  // Blank text in mode 1 with the default "-1" gives the day after the clock's date: the fixture
  // clock stands at 2026-01-05, so the result is "20260106".
  EXPECT_EQ(window_->DisplayToDateText("", 1, "-1"), "20260106");

  window_->SetDateSettings(5, "/");
  // Style 5 reads a three-digit year: 115 + 1911 = 2026, so "115/01/05" becomes "20260105".
  EXPECT_EQ(window_->DisplayToDateText("115/01/05", 0, ""), "20260105");
  // A panel registered as date field reads its dates in the user's order.
  window_->SetDateFields("spCode");
  // Registered after the switch to style 5, the panel reports a date value type, the
  // three-digit-year order and the "/" separator.
  EXPECT_EQ(window_->spCode->ValueType(), vt_Date);
  EXPECT_EQ(window_->spCode->DateType(), dt_YYYMMDD);
  EXPECT_EQ(window_->spCode->DateSign(), "/");
}

TEST_F(DateFieldTest, EnteringAFieldGivesItTheDateMask) {
  window_->edName->SetFocus();
  window_->journal.clear();
  // The window's own enter handling still lets meDateEnter run, and it runs after edName's exit.
  window_->meDate->SetFocus();
  EXPECT_EQ(window_->meDate->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(window_->journal, (Texts{"edNameExit", "meDateEnter"}));

  // Entering one end of the panel puts the date mask on the panel and on both of its ends.
  window_->spCode->edBegin()->SetFocus();
  EXPECT_EQ(window_->spCode->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(window_->spCode->edFinal()->EditMask(), "9999/99/99;1; ");

  // A plain edit shows the empty date to type into, and keeps a typed one.
  window_->edNote->SetFocus();
  // Style 1 with "/" shows four blanks for the year and two for the month and the day.
  EXPECT_EQ(window_->edNote->Text(), "    /  /  ");
  window_->edName->SetFocus();
  window_->edNote->SetText("2026/01/05");
  // Entering again does not overwrite a date that was already typed.
  window_->edNote->SetFocus();
  EXPECT_EQ(window_->edNote->Text(), "2026/01/05");
}

TEST_F(DateFieldTest, LeavingAWrongDateKeepsTheFocusThere) {
  window_->meDate->SetEditMask(window_->GetDateMask());
  // Month 13 keeps the text from reading as a date.
  window_->meDate->SetText("2026/13/01");
  Leave(window_->meDate, window_->edName);
  EXPECT_EQ(TakeDialogs(), Texts{"日期输入错误! "});
  // The failure leaves its code in ErrorCodes as well as showing the dialog.
  EXPECT_EQ(window_->ErrorCodes, "E;000005; ");
  EXPECT_EQ(window_->ActiveControl(), window_->meDate);
  EXPECT_TRUE(window_->ExitCheckFailed);
  // The field's own exit handler does not run for a wrong date.
  EXPECT_EQ(std::count(window_->journal.begin(), window_->journal.end(), "meDateExit"), 0);

  // A readable date lets the focus leave, clears ExitCheckFailed and runs meDateExit exactly once.
  window_->meDate->SetText("2026/12/01");
  Leave(window_->meDate, window_->edName);
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(window_->ActiveControl(), window_->edName);
  EXPECT_FALSE(window_->ExitCheckFailed);
  EXPECT_EQ(window_->journal, Texts{"meDateExit"});
}

// A person types a wrong date and clicks a button: the check on leaving the
// field reports it, and the click goes no further.
TEST_F(DateFieldTest, AWrongDateLeftForAButtonStopsItsClick) {
  // With no required fields, only the date check is left to stop the click.
  window_->SetRequiredFields("");
  window_->meDate->SetEditMask(window_->GetDateMask());
  window_->meDate->SetText("2026/13/40");
  for (qv::TBitBtn* button : {window_->btnOk, window_->btnQuery}) {
    SCOPED_TRACE(button->Name());
    // The same unreadable text is used for both buttons, because a failed check leaves it in
    // place.
    Leave(window_->meDate, button);
    button->Click();
    // One dialog per button for the move and the click together.
    EXPECT_EQ(TakeDialogs(), Texts{"日期输入错误! "});
    // No journal entry ends in "Click", so neither button's click handler ran.
    EXPECT_EQ(std::count_if(window_->journal.begin(), window_->journal.end(),
                            [](const std::string& e) { return e.ends_with("Click"); }),
              0);
  }
  // Mended, the date lets the next click through.
  window_->meDate->SetText("2026/12/31");
  Leave(window_->meDate, window_->btnOk);
  window_->btnOk->Click();
  EXPECT_TRUE(TakeDialogs().empty());
  // The click handler runs last, after the date has passed its check.
  EXPECT_EQ(window_->journal.back(), "btnOkClick");
}

TEST_F(DateFieldTest, EachEndOfAPanelRangeIsChecked) {
  TSelectPanel* panel = window_->spCode;
  panel->SetEditMask(window_->GetDateMask());
  // The panel puts a range in order first: a date it cannot read comes first.
  panel->edBegin()->SetText("2026/03/01");
  // February 30 does not exist, so this end cannot be read as a date.
  panel->edFinal()->SetText("2026/02/30");
  Leave(panel->edFinal(), window_->edName);
  EXPECT_EQ(TakeDialogs(), Texts{"日期输入错误! "});
  // After ordering, the earlier text "2026/02/30" sits in edBegin, and the check puts the focus
  // there.
  EXPECT_EQ(panel->edBegin()->Text(), "2026/02/30");
  EXPECT_EQ(window_->ActiveControl(), panel->edBegin());
  EXPECT_TRUE(window_->ExitCheckFailed);
  // Neither spCodeExit nor any other handler ran while the range failed.
  EXPECT_TRUE(window_->journal.empty());

  panel->edBegin()->SetText("2026/02/28");
  Leave(panel->edBegin(), window_->edName);
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(window_->ActiveControl(), window_->edName);
  // With both ends readable, the panel's own OnExit runs once.
  EXPECT_EQ(window_->journal, Texts{"spCodeExit"});
}

TEST_F(DateFieldTest, ATextThatIsNoDateInTheStyleFailsTheCheck) {
  // Style 5 cases: "" passes as no date, "ab/01/05" is not digits, and 115/02/29 fails because
  // 2026 has no 29 February.
  window_->SetDateSettings(5, "/");
  struct Case {
    const char* typed;
    bool passes;
  } const cases[] = {
      {"115/01/05", true},
      {"ab/01/05", false},
      {"", true},
      {"115/02/29", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TakeDialogs();
    window_->edNote->SetText(c.typed);
    EXPECT_EQ(window_->PrepareDateField(window_->edNote, false), c.passes);
    // Each failing text shows exactly one date-error dialog, and each passing one shows none.
    EXPECT_EQ(TakeDialogs(), c.passes ? Texts{} : Texts{"日期输入错误! "});
  }
}

TEST_F(DateFieldTest, YearMonthFieldsAcceptAYearAndAMonth) {
  struct Case {
    const char* typed;
    bool passes;
  } const cases[] = {
      {"2026/7", true}, {"2026/xx", false}, {"2026/13", false}, {"/", true}, {"  ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TakeDialogs();
    window_->edNote->SetText(c.typed);
    EXPECT_EQ(window_->PrepareYearMonthField(window_->edNote, false), c.passes);
    EXPECT_EQ(TakeDialogs(), c.passes ? Texts{} : Texts{"日期输入错误! "});
  }
  // Called with true on meMonth, it leaves the style 1 year-month mask on the control.
  EXPECT_TRUE(window_->PrepareYearMonthField(window_->meMonth, true));
  EXPECT_EQ(window_->meMonth->EditMask(), "9999/99;1; ");
}

TEST_F(DateFieldTest, AControlOfAnotherKindIsRefusedWithAPlainMessage) {
  qv::TLabel* label = qv::Create<qv::TLabel>(window_.get());
  EXPECT_FALSE(window_->PrepareDateField(label, true));
  EXPECT_FALSE(window_->PrepareYearMonthField(window_->btnQuery, false));
  // Both refusals show a dialog, and the first is of kind mtCustom; the messages name the three
  // accepted kinds.
  ASSERT_EQ(answers_->Seen.size(), 2u);
  EXPECT_EQ(answers_->Seen[0].Kind, qv::mtCustom);
  EXPECT_EQ(TakeDialogs(), (Texts{"判断日期的函数第一个参数错误, 只能传下列三种物件:\n"
                                  "TSelectPanel, TMaskedit, TEdit",
                                  "判断年月的函数第一个参数错误, 只能传下列三种物件:\n"
                                  "TSelectPanel, TMaskedit, TEdit"}));
}

TEST_F(DateFieldTest, NothingIsCheckedOnTheWayToCancel) {
  window_->meDate->SetEditMask(window_->GetDateMask());
  window_->meDate->SetText("2026/13/01");
  // Moving toward btnCancel skips the check, so the unreadable date neither holds the focus nor
  // shows a dialog.
  Leave(window_->meDate, window_->btnCancel);
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(window_->ActiveControl(), window_->btnCancel);
  // An empty journal shows that meDateExit does not run on the way to Cancel either.
  EXPECT_TRUE(window_->journal.empty());
}

TEST_F(DateFieldTest, RegisteringAgainGivesTheControlsTheirOwnHandlersBack) {
  // Built directly from meDateExit, so it can be compared with the handler meDate gets back later.
  const qv::TMethod own_exit =
      qv::TNotifyEvent(window_.get(), &TfrmFieldsTest::meDateExit).Method();
  EXPECT_EQ(window_->DateFields, "meDate,edNote,spCode,edPrintDate");
  // While registered, meDate's OnExit is the window's OnDateFieldExit rather than its own handler.
  EXPECT_EQ(GetMethodPropByName(window_->meDate, "OnExit"), window_->OnDateFieldExit.Method());

  window_->SetDateFields("edName");
  EXPECT_EQ(window_->DateFields, "edName,meDate,edNote,spCode,edPrintDate");
  // Listed again, meDate still chains to its own handler.
  window_->SetDateFields("edNote");
  // Names already listed are kept twice, so edNote appears at both ends of the list.
  EXPECT_EQ(window_->DateFields, "edNote,edName,meDate,edNote,spCode,edPrintDate");
  window_->meDate->SetText("2026/01/05");
  Leave(window_->meDate, window_->edName);
  EXPECT_EQ(window_->journal, Texts{"meDateExit"});

  // A list that names the print date replaces the previous one.
  window_->SetDateFields("edPrintDate");
  // The earlier names are dropped, leaving only edPrintDate.
  EXPECT_EQ(window_->DateFields, "edPrintDate");
  // Unlisted controls get their own handlers back: meDate its meDateExit, and edNote and spCode
  // nothing, since they had no such handler.
  EXPECT_EQ(GetMethodPropByName(window_->meDate, "OnExit"), own_exit);
  EXPECT_FALSE(GetMethodPropByName(window_->edNote, "OnExit").Assigned());
  EXPECT_FALSE(GetMethodPropByName(window_->spCode, "OnEnter").Assigned());
  EXPECT_EQ(GetMethodPropByName(window_->edPrintDate, "OnExit"), window_->OnDateFieldExit.Method());
  // Only the listed controls keep a replaced handler.
  for (const TStoredHandler& stored : window_->DateHandlers)
    EXPECT_TRUE(stored.Key.starts_with("edPrintDate.")) << stored.Key;
}

TEST_F(DateFieldTest, ARunEventRunsThePanelsHandlerForItsChildren) {
  // Set beforehand so that a passing run can be seen clearing it.
  window_->ExitCheckFailed = true;
  // An event run on the panel's begin edit reaches spCodeExit with the panel as sender; otherwise
  // the journal would read "from another sender".
  window_->RunControlEvent(window_->spCode->edBegin(), "OnExit");
  EXPECT_EQ(window_->journal, Texts{"spCodeExit"});
  window_->RunControlEvent(window_->edName, "OnExit");
  // edName has no OnChange, so running it adds nothing to the journal.
  window_->RunControlEvent(window_->edName, "OnChange");
  EXPECT_EQ(window_->journal, (Texts{"spCodeExit", "edNameExit"}));
  EXPECT_FALSE(window_->ExitCheckFailed);

  // Through the date check: a wrong date sets the flag again.
  window_->meDate->SetText("2026/13/01");
  // meDate is registered, so its OnExit goes through the date check, and month 13 sets the flag.
  window_->RunControlEvent(window_->meDate, "OnExit");
  EXPECT_TRUE(window_->ExitCheckFailed);
}

TEST_F(DateFieldTest, ConditionControlsIncludeThePartsThatEndThem) {
  window_->ConditionControls = {window_->spCode, window_->rgKind};
  TSelectPanel* panel = window_->spCode;
  EXPECT_TRUE(window_->IsConditionControl(panel));
  // Membership reaches the final edit and the list box of a listed panel, but not its begin edit.
  EXPECT_TRUE(window_->IsConditionControl(panel->edFinal()));
  EXPECT_TRUE(window_->IsConditionControl(panel->ListBox()));
  EXPECT_FALSE(window_->IsConditionControl(panel->edBegin()));
  // A button of a listed radio group counts as part of it.
  EXPECT_TRUE(window_->IsConditionControl(window_->rgKind->Buttons(1)));
  EXPECT_FALSE(window_->IsConditionControl(window_->edName));
  window_->ConditionControls = {window_->edName};
  // Once the panel and the group are unlisted, none of their parts count.
  EXPECT_FALSE(window_->IsConditionControl(panel->edFinal()));
  EXPECT_FALSE(window_->IsConditionControl(window_->rgKind->Buttons(0)));
}

}  // namespace
}  // namespace ravlet::testing
