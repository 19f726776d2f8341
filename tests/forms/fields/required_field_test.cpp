/*
 * Tests SetRequiredFields together with the button guard it installs. The list names controls,
 * each with optional flags separated by ";", and entries are separated by commas with blanks
 * trimmed. Each listed control is painted kRequired. A guarded button pressed while a required
 * field is empty shows the required-field message, sets ExitCheckFailed, switches to the field's
 * page, focuses the field and keeps the button's own handler from running. The window's journal
 * records the handlers that ran, and applying a new list first restores the colours kept in
 * SavedColours.
 */
#include <gtest/gtest.h>

#include <string>

#include "fields_fixture.h"
#include "platform/vcl/stdctrls/label.h"

namespace ravlet::testing {
namespace {

// The exact colour SetRequiredFields paints onto a marked control; the tests compare against it
// directly.
constexpr qv::TColor kRequired = 0x00AFFFFF;
const Texts kRequiredMessage{"必填字段不可空白!"};

class RequiredFieldTest : public FieldsTest {
 protected:
  // Records edName's colour before any list is applied, and clears the journal so Clicks sees only
  // what each test triggers.
  RequiredFieldTest() {
    original_ = window_->edName->Color();
    window_->journal.clear();
  }
  // The click handlers that ran (focus changes run exit handlers as well).
  Texts Clicks() const {
    Texts clicks;
    for (const std::string& entry : window_->journal)
      if (entry.ends_with("Click")) clicks.push_back(entry);
    return clicks;
  }

  qv::TColor original_ = 0;
};

TEST_F(RequiredFieldTest, AFlagThatOnlyMarksLetsTheActionRun) {
  // With the flag N, n or 2 the field is still painted but does not guard the button, so OK runs
  // even though edName is empty.
  for (const char* list : {"edName;N", "edName;n", "edName;2"}) {
    SCOPED_TRACE(list);
    window_->journal.clear();
    window_->SetRequiredFields(list);
    EXPECT_EQ(window_->edName->Color(), kRequired);
    window_->btnOk->Click();
    EXPECT_EQ(Clicks(), Texts{"btnOkClick"});
    EXPECT_TRUE(TakeDialogs().empty());
  }
}

TEST_F(RequiredFieldTest, AnEmptyFieldBlocksEveryGuardedButton) {
  // edNote carries N and only marks, so the empty edName is the field that blocks. Each pass
  // starts on the second page with focus elsewhere, to prove the guard moves both the page and the
  // focus back.
  window_->SetRequiredFields(" edNote;N , edName ");
  for (qv::TBitBtn* button : {window_->btnOk, window_->btnQuery}) {
    SCOPED_TRACE(button->Name());
    window_->pgOption->SetActivePage(window_->tsOption2);
    window_->edPrintDate->SetFocus();
    button->Click();
    EXPECT_EQ(TakeDialogs(), kRequiredMessage);
    EXPECT_TRUE(window_->ExitCheckFailed);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(window_->pgOption->ActivePage(), window_->tsOption1);
    EXPECT_EQ(window_->ActiveControl(), window_->edName);
  }

  // Blanks count as nothing typed.
  window_->edName->SetText("  ");
  window_->btnOk->Click();
  EXPECT_EQ(TakeDialogs(), kRequiredMessage);

  // Once the field has text, both guarded buttons pass and ExitCheckFailed is cleared again.
  window_->edName->SetText("D001");
  window_->btnOk->Click();
  window_->btnQuery->Click();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_FALSE(window_->ExitCheckFailed);
  EXPECT_EQ(Clicks(), (Texts{"btnOkClick", "btnQueryClick"}));
}

// A disabled control cannot take the focus, so the guard only turns to its page.
TEST_F(RequiredFieldTest, ADisabledFieldGetsItsPageButNotTheFocus) {
  window_->SetRequiredFields("edName");
  window_->edName->SetEnabled(false);
  window_->pgOption->SetActivePage(window_->tsOption2);
  window_->edPrintDate->SetFocus();
  window_->btnOk->Click();
  EXPECT_EQ(TakeDialogs(), kRequiredMessage);
  EXPECT_EQ(window_->pgOption->ActivePage(), window_->tsOption1);
  EXPECT_NE(window_->ActiveControl(), window_->edName);
}

// The extra part 2 paints only edFinal; begin and list keep their colours.
TEST_F(RequiredFieldTest, APanelPartIsMarkedButTheWholePanelIsTested) {
  TSelectPanel* panel = window_->spCode;
  const qv::TColor begin_colour = panel->edBegin()->Color();
  const qv::TColor list_colour = panel->ListBox()->Color();
  window_->SetRequiredFields("spCode;Y;2");
  EXPECT_EQ(panel->edFinal()->Color(), kRequired);
  EXPECT_EQ(panel->edBegin()->Color(), begin_colour);
  EXPECT_EQ(panel->ListBox()->Color(), list_colour);

  // Filling only the end still leaves the panel empty as a whole, and the focus goes to the empty
  // begin edit.
  panel->edFinal()->SetText("W002");
  window_->btnOk->Click();
  EXPECT_EQ(TakeDialogs(), kRequiredMessage);
  EXPECT_EQ(window_->ActiveControl(), panel->edBegin());

  panel->edBegin()->SetText("D001");
  window_->btnOk->Click();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Clicks(), Texts{"btnOkClick"});

  // In its list part the panel needs a row.
  panel->SetStyle(sp_Discrete);
  // In the discrete style the range texts no longer count: an empty list blocks the button and
  // takes the focus until a row is added.
  window_->btnOk->Click();
  EXPECT_EQ(TakeDialogs(), kRequiredMessage);
  EXPECT_EQ(window_->ActiveControl(), panel->ListBox());
  ASSERT_TRUE(panel->ListBox()->AddRow({"D001", "每日"}));
  window_->btnOk->Click();
  EXPECT_TRUE(TakeDialogs().empty());
  // The journal is not cleared here, so the earlier btnOkClick is still counted.
  EXPECT_EQ(Clicks(), (Texts{"btnOkClick", "btnOkClick"}));
}

// SavedColours holds entries such as "spCode.edFinal=<colour>", written before any list is
// applied. A panel named without a part paints all three of its sub-controls.
TEST_F(RequiredFieldTest, ANewListPutsBackTheColoursOfThePreviousOne) {
  TSelectPanel* panel = window_->spCode;
  const qv::TColor final_colour = panel->edFinal()->Color();
  EXPECT_NE(window_->SavedColours->IndexOf("spCode.edFinal=" + std::to_string(final_colour)), -1);

  window_->SetRequiredFields("edName,spCode");
  EXPECT_EQ(window_->edName->Color(), kRequired);
  EXPECT_EQ(panel->edBegin()->Color(), kRequired);
  EXPECT_EQ(panel->edFinal()->Color(), kRequired);
  EXPECT_EQ(panel->ListBox()->Color(), kRequired);

  // The new list first puts back edName's and edFinal's saved colours, then paints edNote.
  window_->SetRequiredFields("edNote");
  EXPECT_EQ(window_->edName->Color(), original_);
  EXPECT_EQ(panel->edFinal()->Color(), final_colour);
  EXPECT_EQ(window_->edNote->Color(), kRequired);

  // Guarded twice, the button still runs its own handler once.
  window_->edNote->SetText("x");
  window_->btnOk->Click();
  // The button is guarded by both lists, yet only one btnOkClick appears, so the guards do not
  // stack into repeated handler calls.
  EXPECT_EQ(Clicks(), Texts{"btnOkClick"});
}

// Turning the periodic mode on while an empty field sits on another page undoes the switch: Down
// goes back to false, the periodic tab is hidden and btnPeriodClick does not run.
TEST_F(RequiredFieldTest, PeriodicModeIsSwitchedOffUnlessItsPageHasTheEmptyField) {
  window_->SetRequiredFields("edName");
  qv::TSpeedButton* period = window_->btnPeriod;

  // Switched on with an empty field elsewhere: off again, its tab hidden.
  period->SetDown(true);
  period->Click();
  EXPECT_EQ(TakeDialogs(), kRequiredMessage);
  EXPECT_FALSE(period->Down());
  EXPECT_FALSE(window_->tsPeriodOption->TabVisible());
  EXPECT_TRUE(Clicks().empty());

  // Switching off is never checked.
  window_->tsPeriodOption->SetTabVisible(true);
  // The button is already up, so this click switches the mode off, and that path is never checked.
  period->Click();
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_EQ(Clicks(), Texts{"btnPeriodClick"});

  // The empty field on the periodic page keeps the mode and the page.
  window_->journal.clear();
  // edCycle lies on the periodic page, so the blocked OK turns to that page and leaves the mode on
  // and its tab visible.
  window_->SetRequiredFields("edCycle");
  period->SetDown(true);
  window_->btnOk->Click();
  EXPECT_EQ(TakeDialogs(), kRequiredMessage);
  EXPECT_EQ(window_->pgOption->ActivePage(), window_->tsPeriodOption);
  EXPECT_TRUE(period->Down());
  EXPECT_TRUE(window_->tsPeriodOption->TabVisible());
  EXPECT_TRUE(Clicks().empty());
}

// A text counts as empty when nothing beyond the mask's literals and blanks remains, whatever the
// mask's save and blank-character sections are. Without a mask, blanks alone are empty. Text is
// compared before and after to prove IsEmptyText leaves it unchanged.
TEST_F(RequiredFieldTest, EmptyMeansNothingBeyondWhatTheMaskShows) {
  struct Case {
    const char* mask;
    const char* typed;
    bool empty;
  } const cases[] = {
      {"9999/99/99;1; ", "", true}, {"9999/99/99;1; ", "2026", false}, {"9999/99/99;1;_", "", true},
      {"9999/99/99;0; ", "", true}, {"9999/99/99", "", true},          {"", "  ", true},
      {"", " x ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " / " + c.typed);
    window_->meMonth->SetEditMask(c.mask);
    window_->meMonth->SetText(c.typed);
    const std::string before = window_->meMonth->Text();
    EXPECT_EQ(window_->IsEmptyText(window_->meMonth), c.empty);
    EXPECT_EQ(window_->meMonth->Text(), before);
  }
  EXPECT_TRUE(window_->IsEmptyText(window_->edName));
  // A control that is not an edit, and a null pointer, are both reported as not empty.
  EXPECT_FALSE(window_->IsEmptyText(qv::Create<qv::TLabel>(window_.get())));
  EXPECT_FALSE(window_->IsEmptyText(nullptr));
}

}  // namespace
}  // namespace ravlet::testing
