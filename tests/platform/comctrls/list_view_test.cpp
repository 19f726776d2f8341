/*
 * Tests TListView in report style on a shown form through the controls fixture. The tests cover
 * the item list under heavy insertion and deletion, sorting by text, by event and by custom
 * function, batched updates, single and multiple selection with their events, mouse and keyboard
 * selection, header and row geometry, column widths, caption editing, searches, insert and
 * deletion events, freed image lists and published properties. The helpers add rows by caption and
 * read captions back as text. They also find the middle of a row and send button presses with
 * shift flags, so clicks land where ItemRect says a row is.
 */
#include "platform/vcl/comctrls/list_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/classes/type_info.h"
#include "platform/controls_fixture.h"

namespace qv::test {
namespace {

class ListViewTest : public ControlsTest {
 protected:
  // Report style and a shown form, so rows and the header have real geometry and clicks can be
  // hit-tested.
  ListViewTest() {
    lv = Place<TListView>("lvRows");
    lv->SetBounds(0, 0, 300, 200);
    lv->SetViewStyle(vsReport);
    form->Show();
  }
  void AddRows(std::initializer_list<const char*> captions) {
    for (const char* caption : captions) lv->Items()->Add()->SetCaption(caption);
  }
  // Captions of all items in list order, joined with commas.
  std::string Captions() const {
    std::string text;
    for (int i = 0; i < lv->Items()->Count(); ++i) {
      if (i > 0) text += ",";
      text += lv->Items()->Item(i)->Caption();
    }
    return text;
  }
  // Captions of the selected items joined with no separator, so "bd" means items b and d.
  std::string SelectedCaptions() const {
    std::string text;
    for (TListItem* item : lv->SelectedItems()) text += item->Caption();
    return text;
  }
  // The point in the middle of a report row.
  LPARAM RowPoint(int index) const {
    const TRect r = lv->ItemRect(index);
    return MakeLParam(r.Left + 5, (r.Top + r.Bottom) / 2);
  }
  // The button-down message carries MK_LBUTTON and the button-up does not. The shift flags go on
  // both messages.
  void ClickRow(int index, TShiftState shift = {}) {
    const LPARAM at = RowPoint(index);
    lv->Perform(WM_LBUTTONDOWN, MouseFlagsFromShift(shift) | MK_LBUTTON, at);
    lv->Perform(WM_LBUTTONUP, MouseFlagsFromShift(shift), at);
  }

  TListView* lv;
};

TEST_F(ListViewTest, NamingAListViewGivesItNoText) {
  EXPECT_EQ(lv->Text(), "");
  lv->SetName("ListBox");
  EXPECT_EQ(lv->Text(), "");
}

// Insertions and deletions at every kind of position, checked against a
// plain vector: positions, Index and access by index must agree as blocks
// split and merge.
TEST_F(ListViewTest, IndexesStayRightThroughManyInsertionsAndDeletions) {
  // A fixed seed makes the sequence of positions the same on every run.
  std::mt19937 random(7);
  std::vector<TListItem*> model;
  auto check = [&] {
    // Checks the item count, access by index, and each item's own Index against the model. Each
    // ASSERT only ends the lambda, so a failure stops that check.
    ASSERT_EQ(lv->Items()->Count(), static_cast<int>(model.size()));
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(lv->Items()->Item(static_cast<int>(i)), model[i]) << i;
      ASSERT_EQ(model[i]->Index(), static_cast<int>(i)) << i;
    }
  };
  for (int round = 0; round < 6; ++round) {
    for (int n = 0; n < 1500; ++n) {
      // Rounds 0 and 3 append at the end. The other rounds insert at random positions, including
      // the end.
      const int at = round % 3 == 0 ? static_cast<int>(model.size())
                                    : static_cast<int>(random() % (model.size() + 1));
      TListItem* item = lv->Items()->Insert(at);
      model.insert(model.begin() + at, item);
    }
    check();
    // Even rounds delete nine tenths of the items, odd rounds a third. Round 4 always deletes the
    // first item, which shifts every later index.
    const size_t deletions = round % 2 == 0 ? model.size() * 9 / 10 : model.size() / 3;
    for (size_t n = 0; n < deletions; ++n) {
      const int at = round == 4 ? 0 : static_cast<int>(random() % model.size());
      lv->Items()->Delete(at);
      model.erase(model.begin() + at);
    }
    check();
  }
  // An item can also delete itself.
  model.back()->Delete();
  model.pop_back();
  check();
  lv->Items()->Clear();
  model.clear();
  check();
}

TEST_F(ListViewTest, BadIndexesRaiseListErrors) {
  AddRows({"a", "b"});
  EXPECT_THROW(lv->Items()->Item(2), EListError);
  EXPECT_THROW(lv->Items()->Item(-1), EListError);
  EXPECT_THROW(lv->Items()->Insert(3), EListError);
  EXPECT_THROW(lv->Items()->Delete(5), EListError);
  EXPECT_EQ(Captions(), "a,b");
  // An out-of-range item index leaves no item chosen instead of raising.
  lv->SetItemIndex(9);
  EXPECT_EQ(lv->ItemIndex(), -1);
}

TEST_F(ListViewTest, KeptOrderFollowsAddedItemsAndCaptionChanges) {
  lv->SetSortType(stText);
  AddRows({"pear", "Apple", "fig", "apple", "Fig"});
  // Sorting by text ignores case. Captions that are equal apart from case put the lowercase one
  // first, as expected here.
  EXPECT_EQ(Captions(), "apple,Apple,fig,Fig,pear");
  lv->Items()->Item(0)->SetCaption("zucchini");
  // Changing a caption moves the item to its sorted place.
  EXPECT_EQ(Captions(), "Apple,fig,Fig,pear,zucchini");
  // Turning sorting off keeps the order; new items go to the end.
  lv->SetSortType(stNone);
  AddRows({"banana"});
  EXPECT_EQ(Captions(), "Apple,fig,Fig,pear,zucchini,banana");
  lv->SetSortType(stBoth);
  // stBoth sorts the existing items again at once, banana included.
  EXPECT_EQ(Captions(), "Apple,banana,fig,Fig,pear,zucchini");
}

// The OnCompare result decides the order, and items that compare equal keep their relative order.
TEST_F(ListViewTest, CompareEventDecidesTheOrderAndEqualItemsKeepTheirs) {
  // By the length of the caption, longest first.
  lv->OnCompare = [](TObject*, TListItem* a, TListItem* b, std::intptr_t, int& result) {
    result = static_cast<int>(b->Caption().size()) - static_cast<int>(a->Caption().size());
  };
  AddRows({"bb", "a", "ccc", "dd", "e"});
  EXPECT_TRUE(lv->AlphaSort());
  // Sorted by length, longest first. bb and dd, and a and e, keep the order they were added in.
  EXPECT_EQ(Captions(), "ccc,bb,dd,a,e");
  lv->SetSortType(stText);
  lv->Items()->Add()->SetCaption("ff");
  // With sorting on, a new item is placed by OnCompare after the items of equal length already
  // there.
  EXPECT_EQ(Captions(), "ccc,bb,dd,ff,a,e");
  lv->CustomSort(
      [](TListItem* a, TListItem* b, std::intptr_t data) {
        // data is -1, which turns the comparison round, so the captions end in descending text
        // order.
        return static_cast<int>(data) * a->Caption().compare(b->Caption());
      },
      -1);
  EXPECT_EQ(Captions(), "ff,e,dd,ccc,bb,a");
  lv->Items()->Clear();
  // An empty list gives false.
  EXPECT_FALSE(lv->AlphaSort());
}

TEST_F(ListViewTest, ACompareHandlerThatRaisesLosesNoItems) {
  lv->SetSortType(stData);
  AddRows({"b", "a", "c"});
  lv->OnCompare = [](TObject*, TListItem*, TListItem*, std::intptr_t, int&) {
    throw EInvalidOperation("compare failed");
  };
  // An exception from OnCompare passes out of AlphaSort and leaves the items in their original
  // order.
  EXPECT_THROW(lv->AlphaSort(), EInvalidOperation);
  EXPECT_EQ(Captions(), "b,a,c");
  // Changing data re-sorts under stData. The raising handler refuses it, and no item is lost.
  EXPECT_THROW(lv->Items()->Item(0)->SetData(lv), EInvalidOperation);
  EXPECT_EQ(lv->Items()->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lv->Items()->Item(i)->Index(), i);
}

// Within BeginUpdate new items stay where they were added. EndUpdate sorts once and repaints once.
TEST_F(ListViewTest, UpdateBatchesSortingAndRepaints) {
  lv->SetSortType(stText);
  const int repaints = lv->InvalidateCount();
  lv->BeginUpdate();
  for (int i = 0; i < 300; ++i) lv->Items()->Add()->SetCaption(std::to_string(299 - i));
  EXPECT_EQ(lv->Items()->Item(0)->Caption(), "299");
  lv->EndUpdate();
  EXPECT_EQ(lv->InvalidateCount(), repaints + 1);
  // Captions sort as text, not as numbers, so 10 comes before 2.
  EXPECT_EQ(lv->Items()->Item(0)->Caption(), "0");
  EXPECT_EQ(lv->Items()->Item(1)->Caption(), "1");
  EXPECT_EQ(lv->Items()->Item(2)->Caption(), "10");
}

TEST_F(ListViewTest, SelectionInSingleAndMultiSelectLists) {
  struct Case {
    bool multi;
    std::vector<int> select;
    std::string selected;
    int item_index;
  };
  // Single select keeps only the last item selected. In multi select both stay selected, and
  // ItemIndex here is 1. Each case starts from a cleared selection.
  const Case cases[] = {
      {false, {1, 3}, "d", 3},
      {true, {3, 1}, "bd", 1},
      {true, {}, "", -1},
      {false, {0}, "a", 0},
  };
  AddRows({"a", "b", "c", "d"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    lv->ClearSelection();
    lv->SetMultiSelect(c.multi);
    for (int i : c.select) lv->Items()->Item(i)->SetSelected(true);
    EXPECT_EQ(SelectedCaptions(), c.selected);
    EXPECT_EQ(lv->SelCount(), static_cast<int>(c.selected.size()));
    EXPECT_EQ(lv->ItemIndex(), c.item_index);
    EXPECT_EQ(lv->Selected(), c.item_index < 0 ? nullptr : lv->Items()->Item(c.item_index));
  }
  // Turning multi-select off keeps the first selected item only.
  lv->SetMultiSelect(true);
  lv->Items()->Item(2)->SetSelected(true);
  lv->Items()->Item(3)->SetSelected(true);
  lv->SetMultiSelect(false);
  // The preceding case left a selected, so a is the first selected item and the only one kept.
  EXPECT_EQ(SelectedCaptions(), "a");
  // Deleting a selected item takes it out of the selection.
  lv->Items()->Delete(0);
  EXPECT_EQ(lv->SelCount(), 0);
  EXPECT_EQ(lv->Selected(), nullptr);
}

TEST_F(ListViewTest, SelectionEventsAndRefusal) {
  AddRows({"a", "b"});
  Journal events;
  bool allow = true;
  lv->OnChanging = [&](TObject*, TListItem* item, TItemChange change, bool& ok) {
    events.push_back("changing " + item->Caption() + " " + std::to_string(change));
    ok = allow;
  };
  lv->OnChange = [&](TObject*, TListItem* item, TItemChange change) {
    events.push_back("change " + item->Caption() + " " + std::to_string(change));
  };
  lv->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    events.push_back(std::string(selected ? "select " : "deselect ") + item->Caption());
  };
  lv->Items()->Item(0)->SetSelected(true);
  lv->Items()->Item(1)->SetSelected(true);
  // In single select, selecting b first deselects a, with its own changing and change pair and
  // then a deselect event.
  EXPECT_EQ(events, (Journal{"changing a 2", "change a 2", "select a", "changing a 2", "change a 2",
                             "deselect a", "changing b 2", "change b 2", "select b"}));
  events.clear();
  allow = false;
  lv->Items()->Item(0)->SetSelected(true);
  lv->Items()->Item(1)->SetCaption("c");
  EXPECT_EQ(SelectedCaptions(), "b");
  EXPECT_EQ(lv->Items()->Item(1)->Caption(), "b");
  // With allow false, selecting a is refused when b's deselection is refused, so a gets no event
  // of its own. The caption change of b is refused as well.
  EXPECT_EQ(events, (Journal{"changing b 2", "changing b 0"}));
}

TEST_F(ListViewTest, ClicksAndKeysSelectRows) {
  lv->SetMultiSelect(true);
  AddRows({"a", "b", "c", "d", "e"});
  struct Step {
    const char* action;
    std::function<void()> act;
    const char* selected;
  };
  // The steps build on one another, each starting from the selection the previous step left.
  const Step steps[] = {
      {"click c", [&] { ClickRow(2); }, "c"},
      {"ctrl-click e", [&] { ClickRow(4, {ssCtrl}); }, "ce"},
      {"ctrl-click c again", [&] { ClickRow(2, {ssCtrl}); }, "e"},
      {"shift-click b", [&] { ClickRow(1, {ssShift}); }, "bc"},
      {"click below the rows",
       [&] {
         // The point is below the three rows, so the click hits no item and clears the selection.
         lv->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 190));
         lv->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 190));
       },
       ""},
      {"click a then Down",
       [&] {
         ClickRow(0);
         DeliverKeystroke(lv, VK_DOWN);
       },
       "b"},
      {"End", [&] { DeliverKeystroke(lv, VK_END); }, "e"},
      {"Ctrl+A", [&] { DeliverKeystroke(lv, 'A', {ssCtrl}); }, "abcde"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    step.act();
    EXPECT_EQ(SelectedCaptions(), step.selected);
  }
  EXPECT_TRUE(lv->Focused());
  // The End key left the focus on the last item.
  EXPECT_EQ(lv->ItemFocused(), lv->Items()->Item(4));
  // A double click selects like a click and raises OnDblClick.
  lv->OnDblClick = Note("double click");
  // Unlike the earlier steps, the double click is not sent to a row; e stays selected.
  DeliverDoubleClick(lv);
  EXPECT_EQ(journal, Journal{"double click"});
  EXPECT_EQ(SelectedCaptions(), "e");
}

TEST_F(ListViewTest, ReportRowsAndHeaderGeometry) {
  lv->Columns()->Add()->SetCaption("Code");
  lv->Columns()->Add()->SetCaption("Name");
  lv->Column(0)->SetWidth(80);
  lv->Column(1)->SetWidth(100);
  AddRows({"a", "b", "c"});
  // 13-pixel font: a 19-pixel header, rows 17 high.
  EXPECT_EQ(lv->ItemRect(1), Rect(0, 36, 80, 53));
  EXPECT_EQ(lv->GetItemAt(10, 40), lv->Items()->Item(1));
  // Without RowSelect only the first column hits an item. With it, the whole row does.
  EXPECT_EQ(lv->GetItemAt(120, 40), nullptr);
  lv->SetRowSelect(true);
  EXPECT_EQ(lv->GetItemAt(120, 40), lv->Items()->Item(1));
  // y = 10 is inside the header, so no item is there.
  EXPECT_EQ(lv->GetItemAt(10, 10), nullptr);
  lv->SetTopIndex(1);
  // With the top index at 1, item 1 is the first visible row, just under the header.
  EXPECT_EQ(lv->GetItemAt(10, 20), lv->Items()->Item(1));
  std::vector<std::string> clicked;
  lv->OnColumnClick = [&](TObject*, TListColumn* column) { clicked.push_back(column->Caption()); };
  // x = 90 lies past the first column's 80 pixels, inside the Name header.
  lv->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(90, 5));
  lv->Perform(WM_LBUTTONUP, 0, MakeLParam(90, 5));
  EXPECT_EQ(clicked, std::vector<std::string>{"Name"});
  lv->SetShowColumnHeaders(false);
  // Without headers, item 1 is now at the top, and the row spans both columns, 80 + 100 = 180.
  EXPECT_EQ(lv->ItemRect(1), Rect(0, 0, 180, 17));
}

TEST_F(ListViewTest, ColumnWidthsFromTextsAndRoom) {
  TListColumn* code = lv->Columns()->Add();
  code->SetCaption("Code");
  TListColumn* name = lv->Columns()->Add();
  name->SetCaption("A long caption");
  AddRows({"abcdef"});
  lv->Items()->Item(0)->SubItems()->Add("xy");
  code->SetWidth(ColumnTextWidth);
  // ColumnTextWidth sizes the column to its widest text: 6 characters of 6 pixels plus 12, giving
  // 48.
  EXPECT_EQ(code->Width(), 6 * 6 + 12);
  name->SetWidth(ColumnHeaderWidth);
  // ColumnHeaderWidth sizes the column to the caption: 14 characters, 14 * 6 + 12 = 96.
  EXPECT_EQ(name->Width(), 14 * 6 + 12);
  name->SetAutoSize(true);
  // An auto-sized column takes the client width left after the other column's 48 pixels.
  EXPECT_EQ(name->Width(), lv->ClientWidth() - 48);
  code->SetMaxWidth(40);
  EXPECT_EQ(code->Width(), 40);
  code->SetWidth(5);
  code->SetMinWidth(10);
  // Raising the minimum above the current width of 5 widens the column to 10.
  EXPECT_EQ(code->Width(), 10);
  EXPECT_EQ(GetPropValue(code, "Caption"), "Code");
}

TEST_F(ListViewTest, CaptionEditing) {
  AddRows({"old", "other"});
  TListItem* item = lv->Items()->Item(0);
  Journal events;
  bool allow = true;
  lv->OnEditing = [&](TObject*, TListItem* edited, bool& ok) {
    events.push_back("editing " + edited->Caption());
    ok = allow;
  };
  lv->OnEdited = [&](TObject*, TListItem*, std::string& text) {
    events.push_back("edited " + text);
    if (text == "shout") text = "SHOUT";
  };
  struct Case {
    const char* name;
    bool read_only;
    bool allow;
    const char* typed;
    std::function<void()> finish;
    const char* caption;
    Journal events;
  };
  // Each case starts a caption edit on the item. typed is null when no edit should start. OnEdited
  // may rewrite the text, and Esc ends the edit without calling OnEdited.
  const Case cases[] = {
      {"Enter accepts",
       false,
       true,
       "new",
       [&] { DeliverKeystroke(lv->Editor(), VK_RETURN); },
       "new",
       {"editing old", "edited new"}},
      {"the handler changes the text",
       false,
       true,
       "shout",
       [&] { DeliverKeystroke(lv->Editor(), VK_RETURN); },
       "SHOUT",
       {"editing old", "edited shout"}},
      {"Esc cancels",
       false,
       true,
       "new",
       [&] { DeliverKeystroke(lv->Editor(), VK_ESCAPE); },
       "old",
       {"editing old"}},
      {"leaving accepts",
       false,
       true,
       "left",
       [&] { other->SetFocus(); },
       "left",
       {"editing old", "edited left"}},
      {"refused", false, false, nullptr, nullptr, "old", {"editing old"}},
      {"read-only", true, true, nullptr, nullptr, "old", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item->SetCaption("old");
    lv->SetReadOnly(c.read_only);
    allow = c.allow;
    events.clear();
    lv->SetFocus();
    // EditCaption reports whether the editor opened. OnEditing can refuse it, and a read-only list
    // does not even ask.
    const bool started = item->EditCaption();
    EXPECT_EQ(started, c.typed != nullptr);
    if (started) {
      EXPECT_TRUE(lv->IsEditing());
      EXPECT_TRUE(lv->Editor()->Focused());
      EXPECT_EQ(lv->Editor()->Text(), "old");
      DeliverText(lv->Editor(), c.typed);
      c.finish();
    }
    EXPECT_FALSE(lv->IsEditing());
    EXPECT_EQ(item->Caption(), c.caption);
    EXPECT_EQ(events, c.events);
  }
  // F2 edits the focused item; deleting it cancels the edit.
  lv->SetReadOnly(false);
  allow = true;
  lv->SetFocus();
  ClickRow(1);
  DeliverKeystroke(lv, VK_F2);
  ASSERT_TRUE(lv->IsEditing());
  EXPECT_EQ(lv->EditingItem(), lv->Items()->Item(1));
  events.clear();
  // Deleting the item being edited ends the edit without OnEdited and leaves the focus on the
  // list.
  lv->Items()->Delete(1);
  EXPECT_FALSE(lv->IsEditing());
  EXPECT_EQ(events, Journal{});
  EXPECT_TRUE(lv->Focused());
}

TEST_F(ListViewTest, FindCaption) {
  AddRows({"Alpha", "beta", "alphabet", "Gamma"});
  struct Case {
    int start;
    const char* value;
    bool partial;
    bool inclusive;
    bool wrap;
    int found;
  };
  // inclusive decides whether the start item itself is tested, and partial matches a prefix
  // ignoring case. wrap continues from the first item after the last. A negative start searches
  // from the first item, and a start past the end finds an item only with wrap. An empty prefix
  // matches the first item.
  const Case cases[] = {
      {0, "ALPHA", false, true, false, 0}, {0, "alpha", false, false, false, -1},
      {0, "alpha", true, false, false, 2}, {3, "beta", false, true, true, 1},
      {3, "beta", false, true, false, -1}, {-5, "gamma", false, true, false, 3},
      {9, "Alpha", false, true, true, 0},  {0, "", true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " from " + std::to_string(c.start));
    TListItem* found = lv->FindCaption(c.start, c.value, c.partial, c.inclusive, c.wrap);
    EXPECT_EQ(found ? found->Index() : -1, c.found);
  }
  int marker = 0;
  lv->Items()->Item(2)->SetData(&marker);
  EXPECT_EQ(lv->FindData(0, &marker, true, false), lv->Items()->Item(2));
  // The search starts at index 3, after the only match, and does not wrap, so nothing is found.
  EXPECT_EQ(lv->FindData(3, &marker, true, false), nullptr);
}

TEST_F(ListViewTest, InsertAndDeletionEvents) {
  Journal events;
  lv->OnInsert = [&](TObject*, TListItem* item) {
    events.push_back("insert " + std::to_string(item->Index()));
  };
  lv->OnDeletion = [&](TObject*, TListItem* item) {
    events.push_back("delete " + item->Caption());
  };
  AddRows({"a", "b"});
  lv->Items()->Insert(1)->SetCaption("x");
  lv->Items()->Delete(0);
  lv->Items()->Clear();
  // OnInsert sees the new item's index before its caption is set. Clear reports the remaining
  // items in list order.
  EXPECT_EQ(events,
            (Journal{"insert 0", "insert 1", "insert 1", "delete a", "delete x", "delete b"}));
}

TEST_F(ListViewTest, ImageListsAreForgottenWhenFreed) {
  auto* images = Create<TImageList>(form.get());
  lv->SetSmallImages(images);
  lv->SetLargeImages(images);
  // Freeing the image list sends a notice that clears both references in the list view.
  images->Free();
  EXPECT_EQ(lv->SmallImages(), nullptr);
  EXPECT_EQ(lv->LargeImages(), nullptr);
  AddRows({"a"});
  lv->Items()->Item(0)->SetImageIndex(3);
  lv->Update();
  // With no image list, painting a row that has an image index still draws its text.
  EXPECT_FALSE(lv->Canvas()->TextLog().empty());
}

TEST_F(ListViewTest, PublishedProperties) {
  SetPropValue(lv, "ViewStyle", "vsList");
  SetPropValue(lv, "SortType", "stText");
  SetPropValue(lv, "MultiSelect", "True");
  EXPECT_EQ(lv->ViewStyle(), vsList);
  EXPECT_EQ(lv->SortType(), stText);
  EXPECT_TRUE(lv->MultiSelect());
  EXPECT_EQ(GetObjectProp(lv, "Columns"), lv->Columns());
  lv->Columns()->Add()->SetCaption("Code");
  // The name path joins the control's name, the property name and the item index.
  EXPECT_EQ(lv->Columns()->Items(0)->GetNamePath(), "lvRows.Columns[0]");
}

}  // namespace
}  // namespace qv::test
