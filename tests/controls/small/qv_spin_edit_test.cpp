/*
 * Tests TQvSpinEdit's filter on typed text: a '+' or '-' is kept only as the first character. A
 * dropped sign still raises OnChange, which the fixture records as the text at that moment. SetUp
 * clears the text and the journal after focusing, so the tests see only their own changes.
 */
#include "controls/qv_spin_edit.h"

#include <gtest/gtest.h>

#include "controls/small/small_fixture.h"
#include "platform/classes/keys.h"

namespace ravlet::test {
namespace {

class QvSpinEditTest : public SmallControlsTest {
 protected:
  QvSpinEditTest() {
    spin = Place<TQvSpinEdit>("seDay1");
    spin->SetMinValue(-99);
    spin->SetMaxValue(99);
    spin->OnChange = [this](qv::TObject*) { journal.push_back(spin->Text()); };
  }
  // This runs after the base SetUp has installed the scripted input, which the shown and focused
  // edit then receives.
  void SetUp() override {
    SmallControlsTest::SetUp();
    form->Show();
    spin->SetFocus();
    spin->SetText("");
    journal.clear();
  }
  TQvSpinEdit* spin;
};

TEST_F(QvSpinEditTest, ASignTypedAfterTheFirstCharacterIsDropped) {
  struct Case {
    const char* typed;
    const char* text;
    Journal changes;
  };
  // A dropped sign still logs the unchanged text: "12+" records "12" twice, and in "3-+4" each
  // dropped sign records "3".
  const Case cases[] = {
      {"12+", "12", {"1", "12", "12"}},
      {"12-", "12", {"1", "12", "12"}},
      {"-5", "-5", {"-", "-5"}},
      {"+7-", "+7", {"+", "+7", "+7"}},
      {"3-+4", "34", {"3", "3", "3", "34"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    spin->SetText("");
    journal.clear();
    qv::DeliverText(spin, c.typed);
    EXPECT_EQ(spin->Text(), c.text);
    EXPECT_EQ(journal, c.changes);
  }
}

TEST_F(QvSpinEditTest, ASignTypedInTheMiddleLeavesTheDigitsAndTheCaret) {
  spin->SetText("12");
  // The '+' typed at caret 1 is dropped without moving the caret, so the '3' goes in at 1 and the
  // caret ends at 2.
  spin->SetSelStart(1);
  qv::DeliverText(spin, "+3");
  EXPECT_EQ(spin->Text(), "132");
  EXPECT_EQ(spin->SelStart(), 2);
}

TEST_F(QvSpinEditTest, AnEmptiedTextRaisesNoChange) {
  qv::DeliverText(spin, "7");
  // Backspace empties the text without logging a change, and "  " logs none either. Text set by
  // code also loses a trailing sign and logs "12" once.
  qv::DeliverKeystroke(spin, qv::VK_BACK);
  EXPECT_EQ(spin->Text(), "");
  spin->SetText("  ");
  EXPECT_EQ(journal, Journal{"7"});
  spin->SetText("12+");
  EXPECT_EQ(spin->Text(), "12");
  EXPECT_EQ(journal, (Journal{"7", "12"}));
}

}  // namespace
}  // namespace ravlet::test
