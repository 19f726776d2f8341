/*
 * Extends the string grid with per-column behaviour. Each entry of columns_ holds a column kind
 * plus its drop-down items or check values, and SizeChanged and ColumnMoved keep that vector
 * aligned with the grid's columns. Keystrokes arrive through KeyDown then KeyPress, and clicks
 * through WMLButtonDown. Each of these checks CellsEditable, then acts on the current column's
 * kind: it toggles a check cell, steps a drop-down cell or raises OnEditButtonClick. Cell changes
 * made here go through SetCells, so the base grid stores the text and repaints. DrawCell paints
 * the button or mark over the base text, and the HTML renderer emits the same marks as spans.
 */
#include "platform/vcl/grids/string_align_grid.h"

#include <algorithm>

#include "platform/text/string_utils.h"
#include "platform/vcl/html_view.h"
#include "platform/vcl/stdctrls/text_chars.h"

namespace qv {

namespace {

// Shared by the column lookup and SetPickListItem, so both raise the same message as the base
// grid's cell lookup.
[[noreturn]] void IndexOutOfRange() {
  throw EInvalidGridOperation("Grid index out of range");
}

// A function-local static gives PickList a lasting empty vector to return by reference; a
// temporary would dangle once PickList returns.
const std::vector<std::string>& NoItems() {
  static const std::vector<std::string> kNone;
  return kNone;
}

}  // namespace

// The two events are registered by name, and WM_LBUTTONDOWN is routed to WMLButtonDown, which is
// not a virtual override.
QV_DEFINE_CLASS(TStringAlignGrid, TStringGrid, r) {
  r.Event("OnEditButtonClick", &TStringAlignGrid::OnEditButtonClick);
  r.Event("OnShowHintCell", &TStringAlignGrid::OnShowHintCell);
  r.Message(WM_LBUTTONDOWN, &TStringAlignGrid::WMLButtonDown);
}

// columns_ starts with one default text entry per column, sized from the base grid that is already
// constructed.
TStringAlignGrid::TStringAlignGrid(TComponent* owner)
    : TStringGrid(owner), columns_(static_cast<size_t>(ColCount())) {}

// Bounds are checked against columns_, not ColCount; the two agree only because SizeChanged
// resizes columns_ before the base grid reshapes.
const TStringAlignGrid::TColumn& TStringAlignGrid::Column(int col) const {
  if (col < 0 || col >= static_cast<int>(columns_.size())) IndexOutOfRange();
  return columns_[static_cast<size_t>(col)];
}

// Reuses the const lookup for its range check; the const_cast is sound because this object is
// non-const here.
TStringAlignGrid::TColumn& TStringAlignGrid::Column(int col) {
  return const_cast<TColumn&>(static_cast<const TStringAlignGrid*>(this)->Column(col));
}

TGridColumnKind TStringAlignGrid::ColumnKind(int col) const {
  return Column(col).kind;
}

// Assigning a fresh TColumn drops any list or check values the column had before.
void TStringAlignGrid::SetTextColumn(int col) {
  Column(col) = TColumn{};
  Invalidate();
}

void TStringAlignGrid::SetEditButton(int col) {
  Column(col) = TColumn{ckEditButton, {}, {}, {}};
  Invalidate();
}

// When the column holds the current cell, an open editor is closed, because CanEditShow now
// refuses text editing for this kind.
void TStringAlignGrid::SetPickList(int col, const std::vector<std::string>& items) {
  Column(col) = TColumn{ckPickList, items, {}, {}};
  if (col == Col()) SetEditorMode(false);
  Invalidate();
}

const std::vector<std::string>& TStringAlignGrid::PickList(int col) const {
  const TColumn& column = Column(col);
  return column.kind == ckPickList ? column.items : NoItems();
}

void TStringAlignGrid::SetCheckColumn(int col, const std::string& checked_value,
                                      const std::string& unchecked_value) {
  Column(col) = TColumn{ckCheck, {}, checked_value, unchecked_value};
  if (col == Col()) SetEditorMode(false);
  Invalidate();
}

const std::string& TStringAlignGrid::CheckedValue(int col) const {
  return Column(col).checked;
}

const std::string& TStringAlignGrid::UncheckedValue(int col) const {
  return Column(col).unchecked;
}

// A cell whose text matches neither value, an empty cell included, reads as unchecked; a column of
// another kind is always false whatever its text.
bool TStringAlignGrid::CellChecked(int col, int row) const {
  const TColumn& column = Column(col);
  return column.kind == ckCheck && Cells(col, row) == column.checked;
}

// Writes the column's stored value as cell text; with checked "Y" and unchecked "", clearing a
// cell empties it.
void TStringAlignGrid::SetCellChecked(int col, int row, bool checked) {
  const TColumn& column = Column(col);
  if (column.kind != ckCheck) throw EInvalidGridOperation("The column has no check cells");
  SetCells(col, row, checked ? column.checked : column.unchecked);
}

// The index is validated against the list before SetCells; a list {"A","B"} accepts only 0 and 1.
void TStringAlignGrid::SetPickListItem(int col, int row, int index) {
  const TColumn& column = Column(col);
  if (column.kind != ckPickList) throw EInvalidGridOperation("The column has no drop-down list");
  if (index < 0 || index >= static_cast<int>(column.items.size())) IndexOutOfRange();
  SetCells(col, row, column.items[static_cast<size_t>(index)]);
}

// The handler receives the empty string by reference and fills it in.
std::string TStringAlignGrid::CellHint(int col, int row) {
  std::string hint;
  OnShowHintCell(this, col, row, hint);
  return hint;
}

bool TStringAlignGrid::CellsEditable() const {
  return Options().Contains(goEditing) && !Options().Contains(goRowSelect) && Enabled();
}

// Both Ctrl+Enter and button clicks end here; it returns false without raising the event when
// cells are not editable or the current column has no button.
bool TStringAlignGrid::EditButtonClick() {
  if (!CellsEditable() || Column(Col()).kind != ckEditButton) return false;
  OnEditButtonClick(this);
  return true;
}

// Check and drop-down columns never open the text editor, so their cells change only through the
// key and click handling below.
bool TStringAlignGrid::CanEditShow() const {
  const TGridColumnKind kind = Column(Col()).kind;
  return kind != ckCheck && kind != ckPickList && TStringGrid::CanEditShow();
}

// The hint is refreshed only after the base grid accepts the move, so a refused selection keeps
// the old hint.
bool TStringAlignGrid::SelectCell(int col, int row) {
  if (!TStringGrid::SelectCell(col, row)) return false;
  SetHint(CellHint(col, row));
  return true;
}

// Reads then writes; an empty or unknown text counts as unchecked and so flips to the checked
// value.
void TStringAlignGrid::ToggleCheck(int col, int row) {
  SetCellChecked(col, row, !CellChecked(col, row));
}

// The search starts just past the item the cell holds, or at item 0 if its text is not listed, and
// wraps with modulo, trying each item once. An empty prefix takes the next item; otherwise the
// match is a case-insensitive prefix test via UpperCase and rfind at 0. Example: items
// {"Apple","Banana","Avocado"} with cell "Apple" and prefix "a" tries Banana, then Avocado, and
// picks Avocado. With no match the cell is unchanged.
void TStringAlignGrid::NextPickItem(int col, int row, const std::u32string& prefix) {
  const std::vector<std::string>& items = Column(col).items;
  if (items.empty()) return;
  const auto current = std::find(items.begin(), items.end(), Cells(col, row));
  const size_t start =
      current == items.end() ? 0 : static_cast<size_t>(current - items.begin()) + 1;
  const std::string wanted = UpperCase(CharsToUtf8(prefix));
  for (size_t step = 0; step < items.size(); ++step) {
    const std::string& item = items[(start + step) % items.size()];
    if (wanted.empty() || UpperCase(item).rfind(wanted, 0) == 0) {
      SetCells(col, row, item);
      return;
    }
  }
}

// Ctrl+Enter is claimed for the grid so KeyDown can turn it into an edit-button click; other keys
// follow the base rule.
bool TStringAlignGrid::WantsKey(Word key, TShiftState shift) const {
  if (key == VK_RETURN && shift.Contains(ssCtrl)) return true;
  return TStringGrid::WantsKey(key, shift);
}

// The base grid handles the key first; a key it consumed (set to 0) is ignored here. Each branch
// zeroes key before acting, so later handlers do not see it.
void TStringAlignGrid::KeyDown(Word& key, TShiftState shift) {
  TStringGrid::KeyDown(key, shift);
  if (key == 0 || !CellsEditable()) return;
  const int col = Col();
  const int row = Row();
  switch (Column(col).kind) {
    case ckEditButton:
      if (key == VK_RETURN && shift.Contains(ssCtrl)) {
        key = 0;
        EditButtonClick();
      }
      break;
    case ckCheck:
      // Space with Ctrl or Alt passes through; plain Space, Shift included, toggles the cell.
      if (key == VK_SPACE && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        key = 0;
        ToggleCheck(col, row);
      }
      break;
    case ckPickList:
      // Space, F4 and Alt+Down all step to the next item; no list window opens.
      if (key == VK_SPACE || key == VK_F4 || (key == VK_DOWN && shift.Contains(ssAlt))) {
        key = 0;
        NextPickItem(col, row, {});
      }
      break;
    default:
      break;
  }
}

// Runs after KeyDown for the same keystroke. Characters above space, except 127, search the
// drop-down list by first letter and are consumed.
void TStringAlignGrid::KeyPress(char32_t& key) {
  TStringGrid::KeyPress(key);
  if (key == 0 || !CellsEditable()) return;
  const int col = Col();
  const TGridColumnKind kind = Column(col).kind;
  if (kind == ckPickList && key > U' ' && key != 127) {
    NextPickItem(col, Row(), std::u32string(1, key));
    key = 0;
  } else if (kind == ckCheck && key == U' ') {
    key = 0;  // the key-down already switched the cell
  }
}

// The base text is drawn first; the overlays are skipped on fixed rows and when default drawing is
// off. The "..." button sits in the rightmost kButtonWidth pixels of the focused cell only. The
// check box is the 12-by-12 square at offset 2, showing "X" or blank.
void TStringAlignGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  TStringGrid::DrawCell(col, row, rect, state);
  if (row < FixedRows() || !DefaultDrawing()) return;
  const TColumn& column = Column(col);
  if (column.kind == ckEditButton && state.Contains(gdFocused) && CellsEditable()) {
    const TRect button{rect.Right - kButtonWidth, rect.Top, rect.Right, rect.Bottom};
    Canvas()->TextRect(button, button.Left + 3, button.Top + 2, "...");
  } else if (column.kind == ckCheck) {
    const TRect box{rect.Left + 2, rect.Top + 2, rect.Left + 14, rect.Top + 14};
    Canvas()->TextRect(box, box.Left + 1, box.Top, CellChecked(col, row) ? "X" : " ");
  }
}

// Resized before the base grid reshapes its cells: new columns get text settings, and removed
// columns lose theirs.
void TStringAlignGrid::SizeChanged(int old_col_count, int old_row_count) {
  columns_.resize(static_cast<size_t>(ColCount()));
  TStringGrid::SizeChanged(old_col_count, old_row_count);
}

// Uses the same rotation the base grid applies per row, so settings travel with their column.
// Example: from 1 to 3 rotates entries 1..3 left by one, giving 2,3,1.
void TStringAlignGrid::ColumnMoved(int from, int to) {
  auto first = columns_.begin();
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
  TStringGrid::ColumnMoved(from, to);
}

// The hit cell and whether it was already current are read before Inherited moves the selection.
// Handling continues only if the click hit a non-fixed cell that is now current. A check cell
// toggles on the first click. The button fires only if the cell was current beforehand, because
// DrawCell shows the button on the focused cell only.
void TStringAlignGrid::WMLButtonDown(TMessage& message) {
  const TGridCoord cell = MouseCoord(LParamX(message.LParam), LParamY(message.LParam));
  const bool was_current = cell.X == Col() && cell.Y == Row();
  Inherited(message);  // the grid moves the current cell
  if (cell.X < FixedCols() || cell.Y < FixedRows() || cell.X != Col() || cell.Y != Row()) return;
  if (!CellsEditable()) return;
  switch (Column(cell.X).kind) {
    case ckCheck:
      ToggleCheck(cell.X, cell.Y);
      break;
    case ckEditButton:
      if (was_current) {
        const TRect rect = CellRect(cell.X, cell.Y);
        // The click's client x is compared with the same right-hand strip that DrawCell paints.
        if (LParamX(message.LParam) >= rect.Right - kButtonWidth) EditButtonClick();
      }
      break;
    default:
      break;
  }
}

// Check cells show their mark, the current cell of an edit-button column its
// button and drop-down cells their arrow, where a click at that point does in
// the model what it does on the desktop.
QV_DEFINE_HTML(TStringAlignGrid, grid, view) {
  view.Open(grid, "qv-grid");
  HtmlGridCells(grid, view, [](const TCustomGrid& any, THtmlView& out, int col, int row) {
    // The static_cast relies on HtmlGridCells passing back the grid it was given.
    const auto& align_grid = static_cast<const TStringAlignGrid&>(any);
    if (row < align_grid.FixedRows()) {
      out.Text(align_grid.Cells(col, row));
      return;
    }
    switch (align_grid.ColumnKind(col)) {
      case ckCheck:
        // Cell text goes through Text, which escapes it, while the marks are fixed markup added
        // with Raw.
        out.Raw(align_grid.CellChecked(col, row) ? "<span class=\"qv-gmark qv-checked\"></span>"
                                                 : "<span class=\"qv-gmark\"></span>");
        return;
      case ckEditButton:
        out.Text(align_grid.Cells(col, row));
        if (col == align_grid.Col() && row == align_grid.Row() && align_grid.CellsEditable())
          out.Raw("<span class=\"qv-gbutton\">...</span>");
        return;
      case ckPickList:
        out.Text(align_grid.Cells(col, row));
        out.Raw("<span class=\"qv-gdrop\"></span>");
        return;
      default:
        out.Text(align_grid.Cells(col, row));
    }
  });
  // Child controls are rendered after the cells, then the div that Open started is closed.
  view.Children(grid);
  view.Close();
}

}  // namespace qv
