/*
 * Tests a tab control. When the tab list changes, the selection follows its text, and changes made
 * from code raise no events. Clicks and keys ask OnChanging first, which may refuse, and raise
 * OnChange after the change. Tab and display rectangles depend on the style and on multi-line
 * wrapping. Tab widths follow their texts and the font. The fixture holds four tabs in a 200 x 120
 * control, with an edit placed inside it.
 */
#include "platform/vcl/comctrls/tab_control.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/vcl/stdctrls/panel.h"
#include "platform/classes/type_info.h"
#include "platform/controls_fixture.h"

namespace qv::test {
namespace {

class TabControlTest : public ControlsTest {
 protected:
  TabControlTest() {
    tabs = Place<TTabControl>("tcPeriod");
    tabs->SetBounds(0, 0, 200, 120);
    tabs->Tabs()->SetCommaText("day,week,month,hour");
    inside = Place<TEdit>("edInside", tabs);
  }
  // Logs the index before and after each change. OnChanging allows the change unless refuse is
  // set.
  void Record() {
    tabs->OnChanging = [this](TObject*, bool& allow) {
      journal.push_back("changing " + std::to_string(tabs->TabIndex()));
      allow = !refuse;
    };
    tabs->OnChange = [this](TObject*) {
      journal.push_back("change " + std::to_string(tabs->TabIndex()));
    };
  }
  // Presses 3 pixels inside the top-left corner of the tab's rectangle.
  void ClickTab(int index) {
    const TRect r = tabs->TabRect(index);
    tabs->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(r.Left + 3, r.Top + 3));
    tabs->Perform(WM_LBUTTONUP, 0, MakeLParam(r.Left + 3, r.Top + 3));
  }
  TTabControl* tabs;
  TEdit* inside;
  bool refuse = false;
};

TEST_F(TabControlTest, TheSelectedTabStaysWithItsTextAndCodeRaisesNothing) {
  Record();
  struct Case {
    std::function<void(TStrings&)> change;
    int index;
  };
  const Case cases[] = {
      {[](TStrings& t) { t.Insert(0, "year"); }, 3},
      {[](TStrings& t) { t.Delete(2); }, -1},
      {[](TStrings& t) { t.Delete(3); }, 2},
      {[](TStrings& t) { t.Delete(0); }, 1},
      {[](TStrings& t) { t.SetString(2, "MONTH"); }, 2},
      {[](TStrings& t) { t.SetText("a\nb\nc"); }, -1},
  };
  for (const Case& c : cases) {
    tabs->Tabs()->SetCommaText("day,week,month,hour");
    tabs->SetTabIndex(2);
    c.change(*tabs->Tabs());
    EXPECT_EQ(tabs->TabIndex(), c.index);
  }
  // The last case left three tabs, so index 3 is out of range as well.
  for (int bad : {-2, 3, 99}) {
    tabs->SetTabIndex(1);
    tabs->SetTabIndex(bad);
    EXPECT_EQ(tabs->TabIndex(), -1) << bad;
  }
  // None of these code changes reached either handler.
  EXPECT_TRUE(journal.empty());
}

TEST_F(TabControlTest, ThePersonsChangesAskFirst) {
  form->Show();
  Record();
  ClickTab(2);
  ClickTab(2);  // already selected
  EXPECT_TRUE(tabs->Focused());
  DeliverKeystroke(tabs, VK_RIGHT);
  DeliverKeystroke(tabs, VK_RIGHT);  // the last tab
  inside->SetFocus();
  DeliverKeystroke(inside, VK_TAB, {ssCtrl});  // goes round
  DeliverKeystroke(inside, VK_TAB, {ssCtrl, ssShift});
  refuse = true;
  ClickTab(1);
  EXPECT_EQ(tabs->TabIndex(), 3);
  // Clicking tab 2 logs a change from -1, and the repeat click logs nothing. Right moves 2 to 3,
  // and Right at the last tab logs nothing. Ctrl+Tab from the inner edit wraps from 3 to 0, and
  // Ctrl+Shift+Tab wraps from 0 back to 3. The refused click logs only its question and leaves the
  // index at 3.
  const Journal expected = {"changing -1", "change 2",   "changing 2", "change 3",  "changing 3",
                            "change 0",    "changing 0", "change 3",   "changing 3"};
  EXPECT_EQ(journal, expected);
}

TEST_F(TabControlTest, TabsWrapIntoRowsAndTheDisplayAreaFollows) {
  struct Case {
    TTabStyle style;
    bool multi_line;
    TRect last_tab;
    TRect display;
  };
  // Tabs 60 x 19 (the font's 13 + 6); four of them in 200 pixels.
  const Case cases[] = {
      {tsTabs, false, Bounds(182, 2, 60, 19), Rect(4, 25, 196, 116)},
      {tsTabs, true, Bounds(2, 21, 60, 19), Rect(4, 44, 196, 116)},
      {tsButtons, true, Bounds(0, 22, 60, 19), Rect(0, 44, 200, 120)},
      {tsFlatButtons, false, Bounds(189, 0, 60, 19), Rect(0, 22, 200, 120)},
  };
  // A single row keeps all four tabs, so the last starts at 2 + 3 x 60 = 182 even though it passes
  // the width. With multi-line, the fourth tab moves to a second row 19 pixels lower. The page
  // aligned to the client must follow DisplayRect.
  tabs->SetTabWidth(60);
  TPanel* page = Place<TPanel>("pnlPage", tabs);
  page->SetAlign(alClient);
  for (const Case& c : cases) {
    // Labels each case by its style and multi-line flag.
    SCOPED_TRACE(static_cast<int>(c.style) * 2 + c.multi_line);
    tabs->SetStyle(c.style);
    tabs->SetMultiLine(c.multi_line);
    EXPECT_EQ(tabs->TabRect(3), c.last_tab);
    EXPECT_EQ(tabs->DisplayRect(), c.display);
    EXPECT_EQ(page->BoundsRect(), c.display);
  }
  // Under the last style, x 70 falls in the second tab and y 30 lies below the tab row.
  EXPECT_EQ(tabs->IndexOfTabAt(70, 10), 1);
  EXPECT_EQ(tabs->IndexOfTabAt(70, 30), -1);
  // There is no fifth tab, so its rectangle is empty.
  EXPECT_TRUE(tabs->TabRect(4).IsEmpty());
}

TEST_F(TabControlTest, TabWidthsFollowTheirTexts) {
  tabs->Tabs()->SetCommaText("ab,日期");
  EXPECT_EQ(tabs->TabRect(0), Bounds(2, 2, 24, 19));   // 2 x 6 + 12
  EXPECT_EQ(tabs->TabRect(1), Bounds(26, 2, 38, 19));  // 2 x 13 + 12
  // The wider tab's left edge and size change with the font height.
  tabs->Font()->SetHeight(-20);
  EXPECT_EQ(tabs->TabRect(1), Bounds(34, 2, 52, 26));  // 2 x 10 + 12, then 2 x 20 + 12
  EXPECT_EQ(GetPropInfo(tabs, "Style")->TypeName(), "TTabStyle");
  // The Tabs property takes CR LF separated text.
  SetPropValue(tabs, "Tabs", "一\r\n二");
  SetPropValue(tabs, "TabIndex", "1");
  EXPECT_EQ(tabs->TabIndex(), 1);
}

}  // namespace
}  // namespace qv::test
