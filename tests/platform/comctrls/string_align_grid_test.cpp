/*
 * Tests a string grid in which each column has a kind: text with an edit button, a drop-down pick
 * list, or a check column that switches between two stored values. The fixture builds a 3 x 3 grid
 * with one fixed row and an editor that is always shown. It shows the form and focuses the grid,
 * so keys go to whichever control has focus: the grid or its in-place editor. The tests cover
 * check toggling, stepping and prefix typing in pick lists, the edit button and per-column hints,
 * column kinds that follow column moves, and a Ctrl+Delete from the editor reaching the grid's
 * OnKeyDown.
 */
#include "platform/vcl/grids/string_align_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls_fixture.h"
#include "platform/vcl/application.h"

namespace qv::test {
namespace {

// Columns: 0 text with an edit button, 1 drop-down list, 2 check cells.
class StringAlignGridTest : public ControlsTest {
 protected:
  StringAlignGridTest() {
    grid = Place<TStringAlignGrid>("grPeople");
    grid->SetBounds(0, 0, 300, 120);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetOptions({goVertLine, goHorzLine, goEditing, goAlwaysShowEditor});
    grid->SetEditButton(0);
    grid->SetPickList(1, {"1.System", "5.Portal"});
    // Column 2 stores "Y" when checked and "N" when unchecked.
    grid->SetCheckColumn(2, "Y", "N");
    grid->OnEditButtonClick = [this](TObject*) { ++button_clicks; };
    // Only column 0 gets a hint. Other columns keep an empty hint, as CellHint(1, 2) shows.
    grid->OnShowHintCell = [](TObject*, int col, int row, std::string& hint) {
      if (col == 0) hint = "[F2] row " + std::to_string(row);
    };
    form->Show();
    grid->SetFocus();
  }
  // Returns the form's focused control as a window control, so that Key and DeliverText reach the
  // editor whenever it holds the focus.
  TWinControl* Focused() const { return dynamic_cast<TWinControl*>(form->FocusedControl()); }
  void Key(Word key, TShiftState shift = {}) { DeliverKeystroke(Focused(), key, shift); }

  TStringAlignGrid* grid;
  int button_clicks = 0;
};

TEST_F(StringAlignGridTest, CheckCellsSwitchBetweenTheirValuesByKeyAndClick) {
  grid->FocusCell(2, 1);
  EXPECT_FALSE(grid->EditorMode()) << "no text editor on a check cell";
  EXPECT_FALSE(grid->CellChecked(2, 1));
  // Space on an empty cell stores the checked value "Y", and a second Space goes back to "N".
  Key(VK_SPACE);
  EXPECT_EQ(grid->Cells(2, 1), "Y");
  EXPECT_TRUE(grid->CellChecked(2, 1));
  Key(VK_SPACE);
  EXPECT_EQ(grid->Cells(2, 1), "N");
  grid->SetCells(2, 2, "x");
  EXPECT_FALSE(grid->CellChecked(2, 2)) << "only the checked value counts";
  grid->SetCellChecked(2, 2, true);
  EXPECT_EQ(grid->Cells(2, 2), "Y");
  // Column 0 is not a check column, so SetCellChecked throws.
  EXPECT_THROW(grid->SetCellChecked(0, 1, true), EInvalidGridOperation);
  EXPECT_EQ(grid->CheckedValue(2), "Y");
  EXPECT_EQ(grid->UncheckedValue(2), "N");
}

TEST_F(StringAlignGridTest, DropDownCellsTakeOnlyTheirItems) {
  grid->FocusCell(1, 1);
  EXPECT_FALSE(grid->EditorMode());
  // F4 on an empty drop-down cell picks the first item. Alt+Down and Space each step to the next
  // item and wrap after the last.
  Key(VK_F4);
  EXPECT_EQ(grid->Cells(1, 1), "1.System");
  Key(VK_DOWN, {ssAlt});
  EXPECT_EQ(grid->Cells(1, 1), "5.Portal");
  Key(VK_SPACE);
  EXPECT_EQ(grid->Cells(1, 1), "1.System") << "after the last item the first";
  // Typed text selects the first item starting with it, so "5" picks "5.Portal".
  DeliverText(Focused(), "5");
  EXPECT_EQ(grid->Cells(1, 1), "5.Portal");
  DeliverText(Focused(), "z");
  EXPECT_EQ(grid->Cells(1, 1), "5.Portal") << "no item starts with z";
  grid->SetPickListItem(1, 2, 0);
  EXPECT_EQ(grid->Cells(1, 2), "1.System");
  // Item index 2 is past the two items.
  EXPECT_THROW(grid->SetPickListItem(1, 2, 2), EInvalidGridOperation);
  EXPECT_TRUE(grid->PickList(0).empty());
}

TEST_F(StringAlignGridTest, TheEditButtonAndHintsBelongToTheirColumn) {
  grid->FocusCell(0, 1);
  ASSERT_TRUE(grid->EditorMode()) << "text cells keep their editor";
  DeliverText(Focused(), "LIN");
  // Ctrl+Enter in the editor clicks the edit button of column 0.
  Key(VK_RETURN, {ssCtrl});
  EXPECT_EQ(button_clicks, 1);
  // The grid hint comes from OnShowHintCell for the current cell (0, 1).
  EXPECT_EQ(grid->Hint(), "[F2] row 1");
  EXPECT_EQ(grid->CellHint(1, 2), "");

  grid->FocusCell(2, 1);
  EXPECT_FALSE(grid->EditButtonClick()) << "no button in this column";
  EXPECT_EQ(button_clicks, 1);
  EXPECT_EQ(grid->Cells(0, 1), "LIN") << "leaving the cell stored the text";

  grid->SetOptions({goVertLine, goHorzLine});
  grid->FocusCell(0, 2);
  EXPECT_FALSE(grid->EditButtonClick()) << "not while the grid is not editable";
}

TEST_F(StringAlignGridTest, ColumnKindsMoveWithTheirColumnsAndGrow) {
  // Moving column 2 to the front shifts the others right. The kinds travel with their columns,
  // giving check, edit button, pick list.
  grid->MoveColumn(2, 0);
  EXPECT_EQ(grid->ColumnKind(0), ckCheck);
  EXPECT_EQ(grid->ColumnKind(1), ckEditButton);
  EXPECT_EQ(grid->ColumnKind(2), ckPickList);
  // New columns 3 and 4 are plain text. Index 5 equals ColCount, so asking for its kind throws.
  grid->SetColCount(5);
  EXPECT_EQ(grid->ColumnKind(4), ckText);
  EXPECT_THROW(grid->ColumnKind(5), EInvalidGridOperation);
}

TEST_F(StringAlignGridTest, CtrlDeleteInTheEditorReachesTheGrid) {
  std::vector<std::string> keys;
  grid->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
    if (key == VK_DELETE && shift.Contains(ssCtrl)) {
      keys.push_back("ctrl+delete");
      // Setting the key to 0 consumes it.
      key = 0;
    }
  };
  grid->FocusCell(0, 1);
  DeliverText(Focused(), "abc");
  // The editor holds the focus, yet the grid's OnKeyDown must see Ctrl+Delete exactly once.
  Key(VK_DELETE, {ssCtrl});
  EXPECT_EQ(keys, std::vector<std::string>{"ctrl+delete"});
}

}  // namespace
}  // namespace qv::test
