/*
 * Tests the list box on the shared form with eight items a to h, in a box five 13-pixel lines
 * high. ClickItem sends a left button down and up just inside an item's rectangle, Selection shows
 * the selected state as a string of 0 and 1, and the Step tables replay clicks or keys and check
 * the selection, ItemIndex and the number of OnClick calls after each step. Further tests cover
 * the selection following edits and sorting, scrolling, owner-drawn items of varying height and
 * properties reached by name.
 */
#include "platform/vcl/stdctrls/list_box.h"

#include <gtest/gtest.h>

#include "platform/classes/type_info.h"
#include "platform/controls_fixture.h"

namespace qv::test {
namespace {

class ListBoxTest : public ControlsTest {
 protected:
  ListBoxTest() {
    list = Place<TListBox>("lbUsers");
    list->Items()->SetCommaText("a,b,c,d,e,f,g,h");
    list->SetBounds(10, 10, 120, 65);  // five lines of 13 pixels
    list->OnClick = Note("click");
    form->Show();
  }
  void ClickItem(int index, TShiftState shift = {}) {
    const TRect r = list->ItemRect(index);
    const LPARAM pos = MakeLParam(r.Left + 2, r.Top + 2);
    // The shift state becomes mouse flags on both messages, and MK_LBUTTON is set only on the down
    // message, while the button is held.
    list->Perform(WM_LBUTTONDOWN, MouseFlagsFromShift(shift) | MK_LBUTTON, pos);
    list->Perform(WM_LBUTTONUP, MouseFlagsFromShift(shift), pos);
  }
  // The selection as a string of 0 and 1, one per item.
  std::string Selection() const {
    std::string marks;
    for (int i = 0; i < list->Items()->Count(); ++i) marks += list->Selected(i) ? '1' : '0';
    return marks;
  }
  TListBox* list;
};

struct Step {
  int click;  // an item to click, or -1
  Word key;   // else a key
  TShiftState shift;
  const char* selection;
  int item_index;
  int clicks;  // OnClick raised by the step
};

TEST_F(ListBoxTest, OneItemIsSelectedByClicksAndKeys) {
  // Clicking the selected item again, Up at the top and Down at the end change nothing and raise
  // no OnClick; Page Down from 0 goes to 4, the last visible line, and Page Up from 7 goes back
  // four lines to 3.
  const Step steps[] = {
      {2, 0, {}, "00100000", 2, 1},         {2, 0, {}, "00100000", 2, 0},
      {-1, VK_DOWN, {}, "00010000", 3, 1},  {-1, VK_HOME, {}, "10000000", 0, 1},
      {-1, VK_UP, {}, "10000000", 0, 0},    {-1, VK_NEXT, {}, "00001000", 4, 1},
      {-1, VK_END, {}, "00000001", 7, 1},   {-1, VK_DOWN, {}, "00000001", 7, 0},
      {-1, VK_PRIOR, {}, "00010000", 3, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.selection);
    journal.clear();
    if (s.click >= 0)
      ClickItem(s.click, s.shift);
    else
      DeliverKeystroke(list, s.key, s.shift);
    EXPECT_EQ(Selection(), s.selection);
    EXPECT_EQ(list->ItemIndex(), s.item_index);
    EXPECT_EQ(journal.size(), static_cast<size_t>(s.clicks));
  }
  EXPECT_TRUE(list->Focused());
}

TEST_F(ListBoxTest, MultiSelectExtendsWithShiftAndTogglesWithCtrl) {
  list->SetMultiSelect(true);
  // 104 pixels is eight lines of 13.
  list->SetHeight(104);  // all eight items in view
  // Ctrl toggles one item and leaves the rest; Shift selects from the anchor, here 3 from the Ctrl
  // click, to the clicked item and drops the others; Space toggles the focused item, and a Shift
  // click that repeats the current range raises no OnClick.
  const Step steps[] = {
      {1, 0, {}, "01000000", 1, 1},
      {3, 0, {ssCtrl}, "01010000", 3, 1},
      {5, 0, {ssShift}, "00011100", 5, 1},
      {4, 0, {ssCtrl}, "00010100", 4, 1},
      {-1, VK_DOWN, {}, "00000100", 5, 1},
      {-1, VK_SPACE, {}, "00000000", 5, 1},
      {-1, VK_DOWN, {ssShift}, "00000110", 6, 1},
      {6, 0, {ssShift}, "00000110", 6, 0},
      {6, 0, {}, "00000010", 6, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.selection);
    journal.clear();
    if (s.click >= 0)
      ClickItem(s.click, s.shift);
    else
      DeliverKeystroke(list, s.key, s.shift);
    EXPECT_EQ(Selection(), s.selection);
    EXPECT_EQ(list->ItemIndex(), s.item_index);
    EXPECT_EQ(journal.size(), static_cast<size_t>(s.clicks));
  }
  EXPECT_EQ(list->SelCount(), 1);

  // Without ExtendedSelect every click toggles and keys only move the focus.
  list->SetExtendedSelect(false);
  ClickItem(0);
  ClickItem(2, {ssShift});
  DeliverKeystroke(list, VK_DOWN);
  // Item 6 remains from before, the clicks on 0 and 2 toggle them on whether or not Shift is held,
  // and Down only moves the focus from 2 to 3.
  EXPECT_EQ(Selection(), "10100010");
  EXPECT_EQ(list->ItemIndex(), 3);
}

TEST_F(ListBoxTest, TheSelectionFollowsItsItemsWhenTheListChanges) {
  list->SetMultiSelect(true);
  list->Items()->SetCommaText("delta,alpha,charlie,bravo");
  list->SetSelected(0, true);
  list->SetSelected(2, true);
  // Inserting at 1 moves charlie from 2 to 3, deleting delta moves it back to 2, and sorting keeps
  // it selected at 2.
  list->Items()->Insert(1, "echo");
  EXPECT_EQ(Selection(), "10010");
  list->Items()->Delete(0);
  EXPECT_EQ(Selection(), "0010");
  list->SetSorted(true);
  EXPECT_EQ(list->Items()->CommaText(), "alpha,bravo,charlie,echo");
  EXPECT_EQ(Selection(), "0010");
  list->Items()->Clear();
  EXPECT_EQ(list->SelCount(), 0);
  EXPECT_TRUE(journal.empty());  // code raises no events
}

TEST_F(ListBoxTest, KeysScrollTheFocusedItemIntoView) {
  // 65 pixels over 13-pixel lines gives five lines.
  EXPECT_EQ(list->VisibleItemCount(), 5);
  DeliverKeystroke(list, VK_END);
  // End focuses item 7, which scrolls the top to 3 so that items 3 to 7 fill the five lines; y 64
  // falls in the fifth line, 3 + 4 = 7.
  EXPECT_EQ(list->TopIndex(), 3);
  EXPECT_EQ(list->ItemAtPos({5, 0}, true), 3);
  EXPECT_EQ(list->ItemAtPos({5, 64}, true), 7);
  list->SetItemIndex(1);
  EXPECT_EQ(list->TopIndex(), 1);
  list->SetTopIndex(100);
  // The top index is clamped to the last item, 7.
  EXPECT_EQ(list->TopIndex(), 7);
  // With 7 on top, y 20 is the second line, past the last item: -1 when only existing items count,
  // otherwise 8.
  EXPECT_EQ(list->ItemAtPos({5, 20}, true), -1);
  EXPECT_EQ(list->ItemAtPos({5, 20}, false), 8);
}

TEST_F(ListBoxTest, VariableItemsTakeTheHeightTheirHandlerGives) {
  list->SetStyle(lbOwnerDrawVariable);
  // Item heights come out as 10, 11, 12, and so on.
  list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + index; };
  struct Case {
    int y;
    int item;
  };
  // Items 0, 1, 2 end at 10, 21, 33.
  for (const Case& c : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{20, 1}, Case{21, 2}, Case{33, 3}})
    EXPECT_EQ(list->ItemAtPos({5, c.y}, true), c.item) << "y " << c.y;
  // Item 3 starts at 33, and the handler gives it 10 + 3 = 13 pixels.
  EXPECT_EQ(list->ItemRect(3), Bounds(0, 33, 120, 13));
}

TEST_F(ListBoxTest, BadIndexesAndPropertiesByName) {
  // 8 is one past the last index.
  EXPECT_THROW(list->Selected(8), EListError);
  EXPECT_THROW(list->SetSelected(-1, true), EListError);
  // An ItemIndex out of range selects nothing instead of raising.
  list->SetItemIndex(99);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(GetPropInfo(list, "Style")->TypeName(), "TListBoxStyle");
  SetPropValue(list, "Style", "lbOwnerDrawFixed");
  SetPropValue(list, "ItemHeight", "20");
  EXPECT_EQ(list->ItemHeight(), 20);
  SetPropValue(list, "Style", "lbStandard");
  EXPECT_EQ(list->ItemHeight(), 13);  // the font's line height
  SetPropValue(list, "MultiSelect", "True");
  EXPECT_TRUE(list->MultiSelect());
}

}  // namespace
}  // namespace qv::test
