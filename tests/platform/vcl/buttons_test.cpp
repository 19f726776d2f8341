/*
 * Checks check boxes, radio buttons and radio groups on an unowned form. The fixture's Add helper
 * creates each control owned by the form and parented to the form or to a given container. Tests
 * drive the controls through Application->DispatchInput and the Deliver helpers, and then read
 * back state, click counts and layout.
 */
#include <gtest/gtest.h>

#include "platform/vcl/stdctrls/check_box.h"
#include "platform/vcl/stdctrls/radio_group.h"
#include "platform/classes/type_info.h"
#include "platform/vcl/vcl_fixture.h"

namespace qv::test {
namespace {

class ButtonsTest : public VclTest {
 protected:
  // The form is named, and the controls created by Add are named too, so TInputEvent::Click can
  // find a control by its name.
  ButtonsTest() {
    form = CreateUnowned<TForm>();
    form->SetName("frmButtons");
  }
  template <typename T>
  T* Add(const char* name, TWinControl* parent = nullptr) {
    // The form owns the control and frees it. The parent defaults to the form itself.
    T* control = Create<T>(form.get());
    control->SetName(name);
    control->SetParent(parent ? parent : form.get());
    return control;
  }
  TComponentPtr<TForm> form;
};

TEST_F(ButtonsTest, CheckBoxClicksCycleThroughItsStates) {
  auto* check = Add<TCheckBox>("chkNotify");
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  struct Case {
    bool allow_grayed;
    TCheckBoxState after[3];
  };
  // Without AllowGrayed a click toggles between checked and unchecked. With AllowGrayed the states
  // cycle unchecked, grayed, checked, then back to unchecked.
  const Case cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}},
                        {true, {cbGrayed, cbChecked, cbUnchecked}}};
  for (const Case& c : cases) {
    // Each case starts from cbUnchecked with a zero click count, so the expected sequences do not
    // depend on the case before.
    check->SetState(cbUnchecked);
    check->SetAllowGrayed(c.allow_grayed);
    clicks = 0;
    for (TCheckBoxState expected : c.after) {
      ASSERT_TRUE(Application->DispatchInput(TInputEvent::Click("chkNotify")));
      EXPECT_EQ(check->State(), expected);
    }
    // OnClick fires once per click in both modes.
    EXPECT_EQ(clicks, 3);
  }
  // The clicks gave the box focus, so the space keystroke below reaches it. The last case left it
  // unchecked, and space turns it checked.
  EXPECT_TRUE(check->Focused());
  check->SetAllowGrayed(false);
  DeliverKeystroke(check, VK_SPACE);
  EXPECT_EQ(check->State(), cbChecked);
  EXPECT_TRUE(check->Checked());
  check->SetState(cbGrayed);
  // Grayed does not count as Checked.
  EXPECT_FALSE(check->Checked());
  // The property is set by name from text; State reads back as its enum name.
  SetPropValue(check, "Checked", "True");
  EXPECT_EQ(GetPropValue(check, "State"), "cbChecked");
}

// "now" and "queue" share the panel while "elsewhere" sits on the form. Checking "now" therefore
// leaves "elsewhere" checked.
TEST_F(ButtonsTest, CheckingARadioButtonUnchecksItsSiblingsOnly) {
  auto* panel = Add<TPanel>("pnlTiming");
  auto* now = Add<TRadioButton>("rdoNow", panel);
  auto* queue = Add<TRadioButton>("rdoQueue", panel);
  auto* elsewhere = Add<TRadioButton>("rdoElsewhere");
  elsewhere->SetChecked(true);
  now->SetChecked(true);
  std::vector<std::string> clicks;
  queue->OnClick = [&](TObject*) { clicks.push_back("queue"); };
  form->Show();
  Application->DispatchInput(TInputEvent::Click("rdoQueue"));
  // The second click hits a button that is already checked and does not fire OnClick again, so
  // "clicks" holds one entry.
  Application->DispatchInput(TInputEvent::Click("rdoQueue"));
  EXPECT_TRUE(queue->Checked());
  EXPECT_FALSE(now->Checked());
  EXPECT_TRUE(elsewhere->Checked());
  EXPECT_EQ(clicks, std::vector<std::string>{"queue"});
}

TEST_F(ButtonsTest, RadioGroupArrangesItsItemsInColumns) {
  auto* group = Add<TRadioGroup>("grpKind");
  group->SetBounds(0, 0, 210, 100);
  group->SetColumns(2);
  for (const char* item : {"A", "B", "C", "D", "E"}) group->Items()->Add(item);
  ASSERT_EQ(group->ButtonCount(), 5);
  // T = 13, R = 3, column width 100, H = 82, row height 27, top 13 + 1 + 0.
  struct Case {
    int index;
    TRect bounds;
  };
  // Five items in two columns make three rows, and the first column fills top to bottom. Index 2
  // is the third row of column 0 at 14 + 2 × 27 = 68. Index 3 starts column 1 at x 108.
  const Case cases[] = {{0, Bounds(8, 14, 100, 27)},
                        {2, Bounds(8, 68, 100, 27)},
                        {3, Bounds(108, 14, 100, 27)},
                        {4, Bounds(108, 41, 100, 27)}};
  for (const Case& c : cases) EXPECT_EQ(group->Buttons(c.index)->BoundsRect(), c.bounds) << c.index;
  EXPECT_EQ(group->Buttons(1)->Caption(), "B");

  // An index past the end clamps to the last item (9 becomes 4); a negative index becomes -1.
  group->SetItemIndex(9);
  EXPECT_EQ(group->ItemIndex(), 4);
  group->SetItemIndex(-5);
  EXPECT_EQ(group->ItemIndex(), -1);
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  // Clicking a button selects its index and fires the group's OnClick once.
  DeliverClick(group->Buttons(3));
  EXPECT_EQ(group->ItemIndex(), 3);
  EXPECT_EQ(clicks, 1);
  std::vector<Word> keys;
  group->OnKeyDown = [&](TObject*, Word& key, TShiftState) { keys.push_back(key); };
  // A key pressed on one of the buttons reaches the group's OnKeyDown.
  DeliverKeystroke(group->Buttons(3), VK_F2);
  EXPECT_EQ(keys, std::vector<Word>{VK_F2});

  group->Items()->Delete(4);
  group->Items()->Delete(3);
  EXPECT_EQ(group->ButtonCount(), 3);
  // With the selected item 3 deleted, the index falls to 2, the last remaining item.
  EXPECT_EQ(group->ItemIndex(), 2);
  group->SetEnabled(false);
  // Disabling the group disables its buttons.
  EXPECT_FALSE(group->Buttons(0)->Enabled());
  group->SetColumns(40);
  // The column count is clamped to 16.
  EXPECT_EQ(group->Columns(), 16);
}

}  // namespace
}  // namespace qv::test
