/*
 * Tests the string grid's in-place editor, keyboard and mouse navigation, the OnSelectCell veto,
 * bounds checks, row and column changes, scrolling, painting, and setting options by name. Each
 * cell starts with its own "col:row" text, so moves and deletions can be traced by content.
 * OnSetEditText appends "set c:r=value" to the journal, which shows exactly which edits were
 * stored. The tests expect one fixed row and one fixed column, so the current cell starts at 1, 1.
 * Press sends named keys, or types other text, to whatever control holds the focus.
 */
#include "platform/vcl/grids/string_grid.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/classes/type_info.h"
#include "platform/controls_fixture.h"

namespace qv::test {
namespace {

class StringGridTest : public ControlsTest {
 protected:
  StringGridTest() {
    grid = Place<TStringGrid>("sgUsers");
    // Each cell takes 64 + 1 = 65 pixels across and 24 + 1 = 25 down, so 5 x 65 = 325 and 5 x 25 =
    // 125.
    grid->SetBounds(0, 0, 325, 125);  // five columns and rows of 64 x 24, lines of 1
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r));
    // An edit that is abandoned, or that is typed into a grid that cannot edit, leaves no entry.
    grid->OnSetEditText = [this](TObject*, int c, int r, const std::string& value) {
      journal.push_back("set " + std::to_string(c) + ":" + std::to_string(r) + "=" + value);
    };
    form->Show();
    grid->SetFocus();
  }
  // Keys by name: a text is typed, "Enter", "Esc", "F2", "End", "Down", "Tab".
  void Press(const std::vector<std::string>& keys) {
    // The focused control is looked up again for every key, because F2, Enter and Esc can move the
    // focus between the grid and its editor.
    for (const std::string& key : keys) {
      auto* target = dynamic_cast<TWinControl*>(form->FocusedControl());
      ASSERT_NE(target, nullptr);
      // A name that is not in this list maps to 0 and is typed as text.
      const Word vk = key == "Enter"  ? VK_RETURN
                      : key == "Esc"  ? VK_ESCAPE
                      : key == "F2"   ? VK_F2
                      : key == "End"  ? VK_END
                      : key == "Down" ? VK_DOWN
                      : key == "Tab"  ? VK_TAB
                                      : 0;
      if (vk != 0)
        DeliverKeystroke(target, vk);
      else
        DeliverText(target, key);
    }
  }
  TStringGrid* grid;
};

TEST_F(StringGridTest, TheEditorStoresItsTextOnlyWhenTheEditIsAccepted) {
  // Each case adds its options to a base of fixed and vertical lines. It gives the keys to press,
  // the expected text of cell 1:1 afterwards, and the expected journal.
  struct Case {
    TGridOptions extra;
    std::vector<std::string> keys;
    const char* cell;  // 1:1 afterwards
    Journal stored;
  };
  // In the third case, F2 opens the editor holding "1:1", End moves to its end, and x makes
  // "1:1x", which Enter stores. Without goEditing, or with goRowSelect, no editor opens and
  // nothing is stored.
  const Case cases[] = {
      {{goEditing}, {"abc", "Enter"}, "abc", {"set 1:1=abc"}},
      {{goEditing}, {"abc", "Esc"}, "1:1", {}},
      {{goEditing}, {"F2", "End", "x", "Enter"}, "1:1x", {"set 1:1=1:1x"}},
      {{goEditing}, {"Enter", "z", "Enter"}, "z", {"set 1:1=z"}},
      {{goEditing}, {"a", "Down"}, "a", {"set 1:1=a"}},
      {{goEditing, goTabs}, {"b", "Tab"}, "b", {"set 1:1=b"}},
      {{}, {"abc", "Enter", "F2"}, "1:1", {}},
      {{goEditing, goRowSelect}, {"abc", "F2"}, "1:1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front() + "... " + c.cell);
    grid->SetOptions(TGridOptions{goFixedVertLine, goVertLine} + c.extra);
    // Each case resets the cell, the focus and the journal, so no case depends on the one before
    // it.
    grid->SetCells(1, 1, "1:1");
    grid->FocusCell(1, 1);
    grid->SetFocus();
    journal.clear();
    Press(c.keys);
    // Every key list must end with the editor closed.
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), c.cell);
    EXPECT_EQ(journal, c.stored);
  }
}

TEST_F(StringGridTest, TheEditorOpensOnTheCurrentCellAndLeavingTheGridStoresIt) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->FocusCell(2, 3);
  Press({"new"});
  ASSERT_TRUE(grid->EditorMode());
  TInplaceEdit* editor = grid->InplaceEditor();
  EXPECT_TRUE(editor->Focused());
  // The editor covers exactly the cell's rectangle.
  EXPECT_EQ(editor->BoundsRect(), grid->CellRect(2, 3));
  EXPECT_EQ(grid->Cells(2, 3), "2:3");  // not yet stored
  // Moving the focus to another control closes the editor and stores its text.
  other->SetFocus();
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(2, 3), "new");
  EXPECT_TRUE(other->Focused());
}

TEST_F(StringGridTest, TheFormMayCloseWhileACellIsEdited) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  Press({"unsaved"});
  ASSERT_TRUE(grid->EditorMode());
  // Destroying the form while a cell is being edited must not store the edit.
  form.reset();
  EXPECT_TRUE(journal.empty());  // nothing stored into a grid on its way out
}

TEST_F(StringGridTest, KeysMoveTheCurrentCellWithinTheScrollingCells) {
  grid->SetOptions(grid->Options() + TGridOptions{goTabs});
  struct Step {
    Word key;
    TShiftState shift;
    int col;
    int row;
  };
  // Up and Left stay at 1, 1 because row 0 and column 0 are fixed. Tab at the last column wraps to
  // column 1 of the next row, and Shift+Tab wraps back the same way. Ctrl+End goes to the last row
  // and keeps the column. Tab at the last cell wraps to 1, 1, and PageDown reaches row 4.
  const Step steps[] = {
      {VK_UP, {}, 1, 1},         {VK_LEFT, {}, 1, 1},       {VK_RIGHT, {}, 2, 1},
      {VK_END, {}, 4, 1},        {VK_TAB, {}, 1, 2},        {VK_TAB, {ssShift}, 4, 1},
      {VK_TAB, {ssShift}, 3, 1}, {VK_END, {ssCtrl}, 3, 4},  {VK_TAB, {}, 4, 4},
      {VK_TAB, {}, 1, 1},        {VK_HOME, {ssCtrl}, 1, 1}, {VK_NEXT, {}, 1, 4},
  };
  for (const Step& s : steps) {
    DeliverKeystroke(grid, s.key, s.shift);
    EXPECT_EQ(grid->Col(), s.col) << "key " << s.key;
    EXPECT_EQ(grid->Row(), s.row) << "key " << s.key;
  }
  EXPECT_TRUE(grid->Focused());
}

TEST_F(StringGridTest, SelectCellCanRefuseAMoveAndMovesRaiseOnClick) {
  grid->OnClick = Note("click");
  grid->OnSelectCell = [this](TObject*, int c, int r, bool& can_select) {
    journal.push_back("select " + std::to_string(c) + ":" + std::to_string(r));
    // Refuses any move into column 3.
    can_select = c != 3;
  };
  grid->SetCol(2);
  grid->SetCol(2);  // no move
  DeliverKeystroke(grid, VK_RIGHT);
  EXPECT_EQ(grid->Col(), 2);
  grid->SetRow(4);
  // The first SetCol(2) asks and clicks. The repeat does nothing. Right asks for 3:1, is refused
  // and raises no click. SetRow(4) asks for 2:4 and clicks.
  EXPECT_EQ(journal, (Journal{"select 2:1", "click", "select 3:1", "select 2:4", "click"}));
}

TEST_F(StringGridTest, FixedAndMissingCellsCannotBeCurrent) {
  // Each call names a fixed cell, a missing cell or a count out of range. Column 0 and row 0 are
  // fixed, and index 5 is past the five columns and rows.
  const std::function<void()> bad[] = {
      [&] { grid->SetCol(0); },       [&] { grid->SetRow(0); },
      [&] { grid->SetCol(5); },       [&] { grid->FocusCell(1, -1); },
      [&] { grid->Cells(5, 0); },     [&] { grid->SetCells(0, 7, "x"); },
      [&] { grid->SetFixedCols(5); }, [&] { grid->SetFixedRows(-1); },
      [&] { grid->ColWidths(9); },    [&] { grid->MoveRow(0, 5); },
  };
  for (const auto& call : bad) EXPECT_THROW(call(), EInvalidGridOperation);
  // The failed calls leave the current cell where it was.
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
}

TEST_F(StringGridTest, ClicksMoveToScrollingCellsAndASecondClickEdits) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  other->SetFocus();
  auto click = [&](int x, int y) {
    grid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y));
    grid->Perform(WM_LBUTTONUP, 0, MakeLParam(x, y));
  };
  // x 64, y 24 is the grid line after cell 0, 0 and still counts as that cell. Cell 1, 1 begins at
  // 65, 25.
  EXPECT_EQ(grid->MouseCoord(64, 24), (TGridCoord{0, 0}));  // the grid line
  EXPECT_EQ(grid->MouseCoord(65, 25), (TGridCoord{1, 1}));
  EXPECT_EQ(grid->MouseCoord(400, 10), (TGridCoord{-1, -1}));
  click(10, 60);  // a fixed cell takes the focus but is no current cell
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  // x 200 lies in column 3 (195 to 259) and y 60 in row 2 (50 to 74). The first click only moves
  // the current cell there.
  click(200, 60);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_FALSE(grid->EditorMode());
  // A second click on the current cell opens the editor.
  click(200, 60);
  EXPECT_TRUE(grid->EditorMode());
}

TEST_F(StringGridTest, TheEditorStaysOpenFromCellToCellWhenAlwaysShown) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
  // Down stores "one" and moves to 1:2. With the editor always shown, it reopens holding the new
  // cell's text.
  Press({"F2", "one", "Down"});
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->Text(), "1:2");
  // Enter stores "two" but leaves the always-shown editor open.
  Press({"two", "Enter"});
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "one");
  EXPECT_EQ(grid->Cells(1, 2), "two");
}

TEST_F(StringGridTest, CellsFollowTheirRowsAndColumns) {
  // Shrinking to three columns keeps columns 0 to 2, and growing to six rows adds an empty row 5.
  grid->SetColCount(3);
  grid->SetRowCount(6);
  EXPECT_EQ(grid->Cells(2, 4), "2:4");
  EXPECT_EQ(grid->Cells(2, 5), "");
  // Moving row 1 to index 3 shifts the former rows 2 and 3 up by one.
  grid->MoveRow(1, 3);
  EXPECT_EQ(grid->Cells(0, 1), "0:2");
  EXPECT_EQ(grid->Cells(0, 3), "0:1");
  grid->DeleteColumn(0);
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->Cells(0, 0), "1:0");
  grid->FocusCell(1, 5);
  // Current row 5 is beyond the new count of three rows, so it falls back to the last row, 2.
  grid->SetRowCount(3);
  EXPECT_EQ(grid->Row(), 2);
  grid->SetColCount(1);  // the fixed column makes room for a scrolling one
  EXPECT_EQ(grid->FixedCols(), 0);
  EXPECT_EQ(grid->Col(), 0);
}

TEST_F(StringGridTest, TheCurrentRowIsScrolledIntoView) {
  grid->SetRowCount(20);
  grid->OnTopLeftChanged = Note("scrolled");
  // The fixed row takes 25 of the 125 pixels, which leaves 100 for four scrolling rows.
  EXPECT_EQ(grid->VisibleRowCount(), 4);
  // Row 10 becomes the bottom visible row, so the top row is 10 - 4 + 1 = 7.
  grid->SetRow(10);
  EXPECT_EQ(grid->TopRow(), 7);
  // Row 2 is scrolled out, so its rectangle is empty.
  EXPECT_TRUE(grid->CellRect(1, 2).IsEmpty());
  // Row 10 is the fourth visible row, at 25 + 3 x 25 = 100, and column 1 starts at x 65.
  EXPECT_EQ(grid->CellRect(1, 10), Bounds(65, 100, 64, 24));
  grid->SetRow(3);
  // Moving up to row 3 puts it at the top.
  EXPECT_EQ(grid->TopRow(), 3);
  EXPECT_FALSE(journal.empty());
}

TEST_F(StringGridTest, PaintingWritesEveryShownCell) {
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->Update();
  std::vector<std::string> texts;
  for (const TCanvasText& t : grid->Canvas()->TextLog()) texts.push_back(t.Text);
  // Cells are painted row by row, left to right.
  EXPECT_EQ(texts, (std::vector<std::string>{"0:0", "1:0", "0:1", "1:1"}));
  // The text of cell 1:1 starts 2 pixels inside the cell's left edge at 65.
  EXPECT_EQ(grid->Canvas()->TextLog()[3].X, 67);
}

TEST_F(StringGridTest, OptionsAreASetByName) {
  EXPECT_EQ(GetPropInfo(grid, "Options")->TypeName(), "TGridOptions");
  // A set is written as bracketed option names.
  SetPropValue(grid, "Options", "[goEditing, goTabs]");
  EXPECT_EQ(grid->Options(), (TGridOptions{goEditing, goTabs}));
  SetPropValue(grid, "FixedRows", "0");
  EXPECT_EQ(grid->FixedRows(), 0);
  // Nine fixed columns is more than the five columns, and the grid itself throws.
  EXPECT_THROW(SetPropValue(grid, "FixedCols", "9"), EInvalidGridOperation);
}

}  // namespace
}  // namespace qv::test
