/*
 * Checks a spin edit whose range here is 0 to 23. On leaving, a typed number is limited to the
 * range after OnExit has seen it. Up, Down and the two halves of the right edge step by Increment
 * within the range. Only digits and signs can be typed, and setting Value limits it and raises
 * OnChange. A MinValue equal to MaxValue means no limits.
 */
#include "platform/vcl/stdctrls/spin_edit.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/classes/type_info.h"
#include "platform/controls_fixture.h"

namespace qv::test {
namespace {

class SpinEditTest : public ControlsTest {
 protected:
  SpinEditTest() {
    spin = Place<TSpinEdit>("seHour");
    spin->SetMaxValue(23);
    form->Show();
  }
  TSpinEdit* spin;
};

TEST_F(SpinEditTest, LeavingLimitsANumberToTheRange) {
  struct Case {
    int min;
    int max;
    const char* typed;
    const char* after_exit;
    int value;
  };
  // Text is limited on exit only when it reads as a number; " 30" still reads as 30. Text that is
  // no number in int range stays as typed, and Value then gives MinValue: 5 for "" and for
  // "99999999999", 0 for "abc".
  const Case cases[] = {
      {0, 23, "30", "23", 23},
      {0, 23, "-5", "0", 0},
      {0, 23, "12", "12", 12},
      {0, 23, " 30", "23", 23},
      {-99, 99, "-150", "-99", -99},
      {0, 0, "99999", "99999", 99999},
      {0, 23, "abc", "abc", 0},
      {5, 23, "", "", 5},
      {5, 23, "99999999999", "99999999999", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    spin->SetMinValue(c.min);
    spin->SetMaxValue(c.max);
    spin->SetFocus();
    spin->SetText(c.typed);
    // Moving the focus to the other control is what makes the spin edit leave and limit its text.
    other->SetFocus();
    EXPECT_EQ(spin->Text(), c.after_exit);
    EXPECT_EQ(spin->Value(), c.value);
  }
}

TEST_F(SpinEditTest, OnExitSeesTheTextBeforeItIsLimited) {
  std::string seen;
  spin->OnExit = [&](TObject*) { seen = spin->Text(); };
  spin->SetFocus();
  spin->SetText("40");
  other->SetFocus();
  EXPECT_EQ(seen, "40");
  EXPECT_EQ(spin->Text(), "23");
}

TEST_F(SpinEditTest, UpAndDownStepWithinTheRange) {
  spin->SetIncrement(5);
  spin->SetFocus();
  spin->OnChange = Note("change");
  struct Step {
    Word key;
    const char* text;
  };
  // With Increment 5 the value climbs 5, 10, 15, 20, then 25 is limited to 23. The next Up stays
  // at 23 and notes no change, so seven steps give six changes. Down gives 23 - 5 = 18.
  const Step steps[] = {{VK_UP, "5"},  {VK_UP, "10"}, {VK_UP, "15"},  {VK_UP, "20"},
                        {VK_UP, "23"}, {VK_UP, "23"}, {VK_DOWN, "18"}};
  for (const Step& s : steps) {
    DeliverKeystroke(spin, s.key);
    EXPECT_EQ(spin->Text(), s.text);
  }
  EXPECT_EQ(journal.size(), 6u);  // the step at the top changes nothing
  EXPECT_TRUE(spin->Focused());

  spin->SetText("x");  // no number: steps from MinValue
  DeliverKeystroke(spin, VK_DOWN);
  EXPECT_EQ(spin->Text(), "0");

  // Setting MaxValue to MinValue removes the limits, so Up from INT_MAX - 1 by 5 ends at INT_MAX.
  spin->SetMaxValue(spin->MinValue());  // no limits
  spin->SetText(std::to_string(INT_MAX - 1));
  DeliverKeystroke(spin, VK_UP);
  EXPECT_EQ(spin->Value(), INT_MAX);

  spin->SetReadOnly(true);
  spin->DownClick();
  EXPECT_EQ(spin->Value(), INT_MAX);
}

TEST_F(SpinEditTest, ThePersonTypesDigitsAndSignsOnly) {
  spin->SetFocus();
  spin->SelectAll();
  // Letters and "." are refused, but signs are kept anywhere, so the text need not be a number.
  DeliverText(spin, "1a2+-.");
  EXPECT_EQ(spin->Text(), "12+-");
  DeliverKeystroke(spin, VK_BACK);
  EXPECT_EQ(spin->Text(), "12+");

  spin->SetMaxLength(2);
  spin->SelectAll();
  DeliverText(spin, "123");
  EXPECT_EQ(spin->Text(), "12");

  // With the editor disabled, typing and Backspace change nothing, but the Up key still steps 12
  // to 13.
  spin->SetEditorEnabled(false);
  DeliverKeystroke(spin, VK_BACK);
  DeliverText(spin, "9");
  EXPECT_EQ(spin->Text(), "12");
  DeliverKeystroke(spin, VK_UP);  // the buttons still work
  EXPECT_EQ(spin->Text(), "13");
}

TEST_F(SpinEditTest, TheButtonsAreTheRightEdgesHalves) {
  spin->SetValue(10);
  auto press = [&](int x, int y) { spin->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y)); };
  // Near the right edge the top half steps up and the bottom half steps down. A press at x 10 is
  // in the edit part: it only takes the focus.
  press(spin->Width() - 5, 2);
  EXPECT_EQ(spin->Value(), 11);
  press(spin->Width() - 5, spin->Height() - 2);
  press(spin->Width() - 5, spin->Height() - 2);
  EXPECT_EQ(spin->Value(), 9);
  press(10, 2);  // the edit part
  EXPECT_EQ(spin->Value(), 9);
  EXPECT_TRUE(spin->Focused());
}

TEST_F(SpinEditTest, SettingTheValueLimitsItAndRaisesOnChange) {
  spin->OnChange = Note("change");
  // 99 is limited to 23 and -4 to 0; each notes a change. Changing MinValue notes none, so the
  // journal holds two.
  spin->SetValue(99);
  EXPECT_EQ(spin->Text(), "23");
  SetPropValue(spin, "Value", "-4");
  EXPECT_EQ(GetPropValue(spin, "Value"), "0");
  SetPropValue(spin, "MinValue", "-99");
  EXPECT_EQ(spin->MinValue(), -99);
  EXPECT_EQ(journal, (Journal{"change", "change"}));
}

}  // namespace
}  // namespace qv::test
