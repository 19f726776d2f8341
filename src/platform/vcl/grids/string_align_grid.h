#pragma once
// TStringAlignGrid: a string grid whose columns may carry an edit button,
// a drop-down list or check cells.
//
// - Edit button: the column's cells are edited as text; Ctrl+Enter (in the
//   grid or its editor) or a click on the button (the right kButtonWidth
//   pixels of the current cell) raises OnEditButtonClick.
// - Drop-down list: the cell takes only the texts of the list. Space, F4 or
//   Alt+Down shows the next item (after the last, the first again); a typed
//   character shows the next item that starts with it. No text editor opens.
// - Check cells: a cell is checked when it holds the checked value. Space,
//   or a click on the cell, switches between the checked and unchecked
//   values (an empty cell counts as unchecked). No text editor opens.
//
// OnShowHintCell gives a cell's hint; the grid's Hint follows the current
// cell. The accessors below (cell texts, check states, lists, widths) are
// what a view needs to draw the grid.

#include <string>
#include <vector>

#include "platform/vcl/grids/string_grid.h"

namespace qv {

// Hint: starts empty; the handler sets the cell's hint.
QV_EVENT_TYPE(TShowHintCellEvent, TObject*, int, int, std::string&);

QV_ENUM(TGridColumnKind, ckText, ckEditButton, ckPickList, ckCheck);

class TStringAlignGrid : public TStringGrid {
  QV_DECLARE_CLASS(TStringAlignGrid)

 public:
  // Width of the edit button at the right of a cell.
  static constexpr int kButtonWidth = 16;

  explicit TStringAlignGrid(TComponent* owner);

  // Column settings. A column index out of range raises EInvalidGridOperation
  // "Grid index out of range". Setting one kind replaces the other.
  TGridColumnKind ColumnKind(int col) const;
  void SetTextColumn(int col);
  void SetEditButton(int col);
  void SetPickList(int col, const std::vector<std::string>& items);
  // The list of a drop-down column; empty for other columns.
  const std::vector<std::string>& PickList(int col) const;
  void SetCheckColumn(int col, const std::string& checked_value,
                      const std::string& unchecked_value);
  const std::string& CheckedValue(int col) const;
  const std::string& UncheckedValue(int col) const;

  // Check cells: checked when the cell holds the column's checked value.
  // SetCellChecked raises EInvalidGridOperation for a column without check
  // cells.
  bool CellChecked(int col, int row) const;
  // Whether a click or key changes the cells: editing on, not whole-row
  // selection, enabled.
  bool CellsEditable() const;
  void SetCellChecked(int col, int row, bool checked);
  // A drop-down cell takes the item of that index; raises
  // EInvalidGridOperation for another column or an index out of range.
  void SetPickListItem(int col, int row, int index);

  // The hint OnShowHintCell gives for the cell; empty without a handler.
  std::string CellHint(int col, int row);
  // Raises OnEditButtonClick when the current cell's column has an edit
  // button and editing is on; false otherwise.
  bool EditButtonClick();

  TNotifyEvent OnEditButtonClick;
  TShowHintCellEvent OnShowHintCell;

 protected:
  bool CanEditShow() const override;
  bool SelectCell(int col, int row) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  bool WantsKey(Word key, TShiftState shift) const override;
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  void SizeChanged(int old_col_count, int old_row_count) override;
  void ColumnMoved(int from, int to) override;
  void WMLButtonDown(TMessage& message);

 private:
  struct TColumn {
    TGridColumnKind kind = ckText;
    std::vector<std::string> items;
    std::string checked;
    std::string unchecked;
  };
  const TColumn& Column(int col) const;
  TColumn& Column(int col);
  void ToggleCheck(int col, int row);
  // Moves a drop-down cell to the next item, or the next starting with prefix.
  void NextPickItem(int col, int row, const std::u32string& prefix);

  std::vector<TColumn> columns_;
};

}  // namespace qv
