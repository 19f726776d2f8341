/*
 * Tests a tab set that asks OnChange before every selection change. OnChange may refuse the
 * change, and OnClick follows only when the change goes through. The tests also cover side-by-side
 * layout with margins and scrolling, and a selection that follows its text silently. The set is
 * 100 pixels wide with four tabs, and OnChange refuses the index held in refused.
 */
#include "platform/vcl/comctrls/tab_set.h"

#include <gtest/gtest.h>

#include "platform/classes/type_info.h"
#include "platform/controls_fixture.h"

namespace qv::test {
namespace {

class TabSetTest : public ControlsTest {
 protected:
  TabSetTest() {
    tabs = Place<TTabSet>("tsSheets");
    tabs->SetWidth(100);
    tabs->Tabs()->SetCommaText("ab,cd,ef,gh");  // 12 + 18 = 30 pixels each
    tabs->OnChange = [this](TObject*, int next, bool& allow) {
      journal.push_back("change to " + std::to_string(next));
      allow = next != refused;
    };
    tabs->OnClick = Note("click");
  }
  TTabSet* tabs;
  // No tab has index -2, so nothing is refused until a test sets a value.
  int refused = -2;
};

TEST_F(TabSetTest, EveryChangeAsksAndThenClicks) {
  tabs->SetTabIndex(1);
  // Selecting the same index again raises nothing.
  tabs->SetTabIndex(1);
  refused = 3;
  tabs->SetTabIndex(3);
  // The backward step moves 1 to 0. The next step wraps to 3, which is refused, so the index stays
  // 0.
  tabs->SelectNext(false);
  tabs->SelectNext(false);  // goes round
  EXPECT_EQ(tabs->TabIndex(), 0);
  const Journal expected = {"change to 1", "click", "change to 3",
                            "change to 0", "click", "change to 3"};
  EXPECT_EQ(journal, expected);
  // Index 4 is past the end, and -2 is below the -1 that clears the selection.
  EXPECT_THROW(tabs->SetTabIndex(4), EInvalidOperation);
  EXPECT_THROW(tabs->SetTabIndex(-2), EInvalidOperation);
  tabs->SetTabIndex(-1);
  EXPECT_EQ(tabs->TabIndex(), -1);
}

TEST_F(TabSetTest, TabsStandSideBySideAndScrollIntoView) {
  // Tabs start at the left margin 5, so tab 2 is at 5 + 2 x 30 = 65.
  EXPECT_EQ(tabs->ItemRect(0), Bounds(5, 0, 30, 20));
  EXPECT_EQ(tabs->ItemRect(2), Bounds(65, 0, 30, 20));
  EXPECT_TRUE(tabs->ItemRect(3).IsEmpty());  // past the end margin
  EXPECT_EQ(tabs->VisibleTabs(), 3);         // the third ends at the end margin
  EXPECT_EQ(tabs->ItemAtPos({40, 5}), 1);
  // x 2 lies in the left margin.
  EXPECT_EQ(tabs->ItemAtPos({2, 5}), -1);

  tabs->SetTabIndex(3);
  // Selecting tab 3 scrolls the first shown index to 1, which puts tab 3 in the third place at 65.
  EXPECT_EQ(tabs->FirstIndex(), 1);
  EXPECT_EQ(tabs->ItemRect(3), Bounds(65, 0, 30, 20));
  tabs->SetTabIndex(0);
  EXPECT_EQ(tabs->FirstIndex(), 0);

  // With the first index back at 0, x 66 hits tab 2.
  tabs->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(66, 5));
  tabs->Perform(WM_LBUTTONUP, 0, MakeLParam(66, 5));
  EXPECT_EQ(tabs->TabIndex(), 2);
}

TEST_F(TabSetTest, TheSelectedTabStaysWithItsTextSilently) {
  tabs->SetTabIndex(2);
  journal.clear();
  tabs->Tabs()->Insert(0, "new");
  EXPECT_EQ(tabs->TabIndex(), 3);
  tabs->Tabs()->Delete(3);
  // Deleting the selected tab, now at index 3, leaves no selection.
  EXPECT_EQ(tabs->TabIndex(), -1);
  tabs->SetTabIndex(1);
  journal.clear();
  const std::string text = tabs->Tabs()->Text();
  tabs->Tabs()->SetText(text);  // replaced as a whole: nothing selected
  EXPECT_EQ(tabs->TabIndex(), -1);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(PropType(tabs, "Tabs"), tkStrings);
}

}  // namespace
}  // namespace qv::test
