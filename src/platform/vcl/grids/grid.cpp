/*
 * Lays out, navigates, edits, paints and renders as HTML a grid whose column and row counts are
 * simply the sizes of the width and height vectors. The leading fixed_cols_ and fixed_rows_ always
 * show; the scrolling part starts at top_left_. CellRect and MouseCoord turn indexes into pixels
 * and back, and Paint, MakeVisible and the HTML helpers all rely on them. The current cell moves
 * only through FocusCell, which asks SelectCell first; ShowEditor opens the lazily created
 * TInplaceEdit on that cell, and HideEditor closes it and writes the text back through
 * SetEditText. Keys from the grid or its editor end in GridKey.
 */
#include "platform/vcl/grids/grid.h"

#include <algorithm>

#include "platform/vcl/html_view.h"
#include "platform/vcl/stdctrls/text_chars.h"

namespace qv {

namespace {

// Marked noreturn, so range checks can call it on a bad index and never fall through to the array
// access after it.
[[noreturn]] void IndexOutOfRange() {
  throw EInvalidGridOperation("Grid index out of range");
}

// Rotates the element at `from` to `to`, shifting those between.
template <typename T>
void MoveElement(std::vector<T>& items, int from, int to) {
  // Example with {a,b,c,d}: from 1 to 3 rotates [1,4) around 2, giving {a,c,d,b}; from 3 to 1
  // rotates [1,4) around 3, giving {a,d,b,c}. Both indexes must be valid; the callers check them.
  auto first = items.begin();
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
}

}  // namespace

// ------------------------------------------------------------ TInplaceEdit

QV_DEFINE_CLASS(TInplaceEdit, TCustomEdit, r) {}

// The editor starts hidden and outside the tab order; ShowEditor sizes it to the cell's rectangle,
// and AutoSize is off so those bounds hold.
TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomEdit(owner) {
  SetAutoSize(false);
  SetTabStop(false);
  SetCtl3D(false);
  InitVisible(false);
}

TCustomGrid* TInplaceEdit::Grid() const {
  return dynamic_cast<TCustomGrid*>(Owner());
}

// Return and Escape are always claimed so they reach KeyDown below; Tab is claimed only when the
// owning grid moves between cells with it.
bool TInplaceEdit::WantsKey(Word key, TShiftState shift) const {
  switch (key) {
    case VK_RETURN:
    case VK_ESCAPE:
      return true;
    case VK_TAB:
      return Grid() != nullptr && Grid()->Options().Contains(goTabs);
    default:
      return TCustomEdit::WantsKey(key, shift);
  }
}

// The edit sees the key first; a key it zeroes counts as used. Grid keys then go to the grid's
// KeyDown and GridKey, and key becomes 0 when GridKey handled it.
void TInplaceEdit::KeyDown(Word& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  TCustomGrid* grid = Grid();
  if (key == 0 || grid == nullptr) return;
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_TAB:
      grid->KeyDown(key, shift);
      if (key != 0 && grid->GridKey(key, shift)) key = 0;
      break;
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
      // With Ctrl these act on the grid's rows, not on the text.
      if (shift.Contains(ssCtrl)) {
        grid->KeyDown(key, shift);
        if (key != 0 && grid->GridKey(key, shift)) key = 0;
        // GridKey has no Delete case, so Ctrl+Delete is cleared here so the edit does not use it.
        if (key == VK_DELETE) key = 0;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      // An editor that stays open from cell to cell leaves its cell at the
      // text's edge, or with Ctrl.
      if (!grid->Options().Contains(goAlwaysShowEditor)) break;
      // The length is counted in characters, not UTF-8 bytes.
      const int length = static_cast<int>(Utf8ToChars(Text()).size());
      // Left is at the edge with the caret at 0 or the whole text selected; Right when the
      // selection ends at the text's end. After the SelectAll in ShowEditor on "abc" (start 0,
      // length 3), both hold, so an arrow leaves the cell at once.
      const bool at_edge = key == VK_LEFT
                               ? SelStart() == 0 && (SelLength() == 0 || SelLength() == length)
                               : SelStart() + SelLength() == length;
      if (shift.Contains(ssCtrl) || at_edge) {
        grid->KeyDown(key, shift);
        if (key != 0 && grid->GridKey(key, shift)) key = 0;
      }
      break;
    }
    default:
      break;
  }
}

// Leaving the editor stores its text without handing focus back to the grid (refocus false), so
// focus stays where it went.
void TInplaceEdit::DoExit() {
  TCustomEdit::DoExit();
  if (TCustomGrid* grid = Grid()) grid->EditorExit();
}

// ------------------------------------------------------------- TCustomGrid

QV_DEFINE_CLASS(TCustomGrid, TCustomControl, r) {
  // Routes left button presses to WMLButtonDown.
  r.Message(WM_LBUTTONDOWN, &TCustomGrid::WMLButtonDown);
}

// Registers TDrawGrid's properties by name, getter and setter, plus its events; a fourth argument
// names the property's type.
QV_DEFINE_CLASS(TDrawGrid, TCustomGrid, r) {
  r.Property("Align", &TDrawGrid::Align, &TDrawGrid::SetAlign);
  r.Property("Color", &TDrawGrid::Color, &TDrawGrid::SetColor, "TColor");
  r.Property("ColCount", &TDrawGrid::ColCount, &TDrawGrid::SetColCount);
  r.Property("Ctl3D", &TDrawGrid::Ctl3D, &TDrawGrid::SetCtl3D);
  r.Property("DefaultColWidth", &TDrawGrid::DefaultColWidth, &TDrawGrid::SetDefaultColWidth);
  r.Property("DefaultDrawing", &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing);
  r.Property("DefaultRowHeight", &TDrawGrid::DefaultRowHeight, &TDrawGrid::SetDefaultRowHeight);
  r.Property("Enabled", &TDrawGrid::Enabled, &TDrawGrid::SetEnabled);
  r.Property("FixedColor", &TDrawGrid::FixedColor, &TDrawGrid::SetFixedColor, "TColor");
  r.Property("FixedCols", &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols);
  r.Property("FixedRows", &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows);
  r.Property("Font", &TDrawGrid::Font, &TDrawGrid::SetFont);
  r.Property("GridLineWidth", &TDrawGrid::GridLineWidth, &TDrawGrid::SetGridLineWidth);
  r.Property("Options", &TDrawGrid::Options, &TDrawGrid::SetOptions, "TGridOptions");
  r.Property("ParentColor", &TDrawGrid::ParentColor, &TDrawGrid::SetParentColor);
  r.Property("ParentCtl3D", &TDrawGrid::ParentCtl3D, &TDrawGrid::SetParentCtl3D);
  r.Property("ParentFont", &TDrawGrid::ParentFont, &TDrawGrid::SetParentFont);
  r.Property("ParentShowHint", &TDrawGrid::ParentShowHint, &TDrawGrid::SetParentShowHint);
  r.Property("RowCount", &TDrawGrid::RowCount, &TDrawGrid::SetRowCount);
  r.Property("ShowHint", &TDrawGrid::ShowHint, &TDrawGrid::SetShowHint);
  r.Property("TabOrder", &TDrawGrid::TabOrder, &TDrawGrid::SetTabOrder);
  r.Property("TabStop", &TDrawGrid::TabStop, &TDrawGrid::SetTabStop);
  r.Property("Visible", &TDrawGrid::Visible, &TDrawGrid::SetVisible);
  r.Event("OnClick", &TDrawGrid::OnClick);
  r.Event("OnDblClick", &TDrawGrid::OnDblClick);
  r.Event("OnDrawCell", &TDrawGrid::OnDrawCell);
  r.Event("OnEnter", &TDrawGrid::OnEnter);
  r.Event("OnExit", &TDrawGrid::OnExit);
  r.Event("OnGetEditText", &TDrawGrid::OnGetEditText);
  r.Event("OnKeyDown", &TDrawGrid::OnKeyDown);
  r.Event("OnKeyPress", &TDrawGrid::OnKeyPress);
  r.Event("OnKeyUp", &TDrawGrid::OnKeyUp);
  r.Event("OnMouseDown", &TDrawGrid::OnMouseDown);
  r.Event("OnMouseMove", &TDrawGrid::OnMouseMove);
  r.Event("OnMouseUp", &TDrawGrid::OnMouseUp);
  r.Event("OnSelectCell", &TDrawGrid::OnSelectCell);
  r.Event("OnSetEditText", &TDrawGrid::OnSetEditText);
  r.Event("OnTopLeftChanged", &TDrawGrid::OnTopLeftChanged);
}

// Starts as 5×5 cells of 64 by 24, matching the default width and height. The member defaults give
// one fixed column and row, with the current cell and top-left at (1,1).
TCustomGrid::TCustomGrid(TComponent* owner)
    : TCustomControl(owner), col_widths_(5, 64), row_heights_(5, 24) {
  // OnClick follows the current cell, not every press of the mouse.
  SetControlStyle({csCaptureMouse, csOpaque, csDoubleClicks});
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetColor(clWindow);
}

TCustomGrid::~TCustomGrid() = default;

// Rejects fixed cells as well as missing ones, so the current cell can never become a fixed cell.
void TCustomGrid::CheckCell(int col, int row) const {
  if (col < fixed_cols_ || col >= ColCount() || row < fixed_rows_ || row >= RowCount())
    IndexOutOfRange();
}

// Example: 5 columns, 1 fixed, current column 4. Asking for 3 gives current column clamp(4,1,2)=2.
// Asking for 0 gives 1 column, 0 fixed and current column 0. New columns take the default width.
void TCustomGrid::ChangeSize(int cols, int rows) {
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  const int old_cols = ColCount();
  const int old_rows = RowCount();
  // Nothing changes, so the editor stays open.
  if (cols == old_cols && rows == old_rows) return;
  // The editor closes before the resize, while its cell still exists, so its text is stored.
  HideEditor(false, true);
  col_widths_.resize(static_cast<size_t>(cols), default_col_width_);
  row_heights_.resize(static_cast<size_t>(rows), default_row_height_);
  fixed_cols_ = std::min(fixed_cols_, cols - 1);
  fixed_rows_ = std::min(fixed_rows_, rows - 1);
  current_.X = std::clamp(current_.X, fixed_cols_, cols - 1);
  current_.Y = std::clamp(current_.Y, fixed_rows_, rows - 1);
  top_left_.X = std::clamp(top_left_.X, fixed_cols_, cols - 1);
  top_left_.Y = std::clamp(top_left_.Y, fixed_rows_, rows - 1);
  // Subclasses see the new counts here and get the old ones as arguments.
  SizeChanged(old_cols, old_rows);
  Invalidate();
}

void TCustomGrid::SetColCount(int count) {
  ChangeSize(count, RowCount());
}

void TCustomGrid::SetRowCount(int count) {
  ChangeSize(ColCount(), count);
}

// Throws before changing anything. The current cell and left column are pushed out of the new
// fixed area, and the editor closes if its column became fixed; edit_col_ is -1 when not editing,
// and then HideEditor returns at once.
void TCustomGrid::SetFixedCols(int count) {
  if (count < 0 || count >= ColCount())
    throw EInvalidGridOperation("Fixed column count must be less than column count");
  fixed_cols_ = count;
  current_.X = std::max(current_.X, count);
  top_left_.X = std::max(top_left_.X, count);
  if (edit_col_ < count) HideEditor(false, true);
  Invalidate();
}

void TCustomGrid::SetFixedRows(int count) {
  if (count < 0 || count >= RowCount())
    throw EInvalidGridOperation("Fixed row count must be less than row count");
  fixed_rows_ = count;
  current_.Y = std::max(current_.Y, count);
  top_left_.Y = std::max(top_left_.Y, count);
  if (edit_row_ < count) HideEditor(false, true);
  Invalidate();
}

// Overwrites every width, including any set through SetColWidths; negative widths become 0.
void TCustomGrid::SetDefaultColWidth(int width) {
  default_col_width_ = std::max(width, 0);
  std::fill(col_widths_.begin(), col_widths_.end(), default_col_width_);
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
  default_row_height_ = std::max(height, 0);
  std::fill(row_heights_.begin(), row_heights_.end(), default_row_height_);
  Invalidate();
}

// Fixed columns count here, so any index from 0 to ColCount-1 is valid.
int TCustomGrid::ColWidths(int col) const {
  if (col < 0 || col >= ColCount()) IndexOutOfRange();
  return col_widths_[static_cast<size_t>(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount()) IndexOutOfRange();
  col_widths_[static_cast<size_t>(col)] = std::max(width, 0);
  Invalidate();
}

int TCustomGrid::RowHeights(int row) const {
  if (row < 0 || row >= RowCount()) IndexOutOfRange();
  return row_heights_[static_cast<size_t>(row)];
}

void TCustomGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount()) IndexOutOfRange();
  row_heights_[static_cast<size_t>(row)] = std::max(height, 0);
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int width) {
  grid_line_width_ = std::max(width, 0);
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor color) {
  if (color == fixed_color_) return;
  fixed_color_ = color;
  Invalidate();
}

// When the new options stop editing (goEditing cleared or goRowSelect set), an open editor closes
// and stores its text.
void TCustomGrid::SetOptions(TGridOptions options) {
  if (options == options_) return;
  options_ = options;
  if (!CanEditShow()) HideEditor(false, true);
  Invalidate();
}

// Checked against the current row first; FocusCell checks again.
void TCustomGrid::SetCol(int col) {
  CheckCell(col, current_.Y);
  FocusCell(col, current_.Y);
}

void TCustomGrid::SetRow(int row) {
  CheckCell(current_.X, row);
  FocusCell(current_.X, row);
}

bool TCustomGrid::FocusCell(int col, int row) {
  CheckCell(col, row);
  // No move means no OnSelectCell and no OnClick.
  if (TGridCoord{col, row} == current_) return true;
  if (!SelectCell(col, row)) return false;
  MoveCurrent(col, row);
  return true;
}

void TCustomGrid::MoveCurrent(int col, int row) {
  // Read before HideEditor, which can move focus off the editor.
  const bool had_focus = Focused() || (editor_ != nullptr && editor_->Focused());
  HideEditor(false, true);
  current_ = {col, row};
  MakeVisible(col, row);
  Invalidate();
  // Click comes after current_ and scrolling are updated, so handlers see the new Col and Row.
  Click();
  // With goAlwaysShowEditor the editor follows to the new cell, but only if the grid or its editor
  // had focus.
  if (options_.Contains(goAlwaysShowEditor) && had_focus) ShowEditor(nullptr);
}

bool TCustomGrid::SelectCell(int col, int row) {
  // Starts true; an OnSelectCell handler refuses the move by clearing it.
  bool can_select = true;
  OnSelectCell(this, col, row, can_select);
  return can_select;
}

TGridRect TCustomGrid::Selection() const {
  // Row selection spans from the first scrolling column to the last column of the current row.
  if (options_.Contains(goRowSelect)) return {fixed_cols_, current_.Y, ColCount() - 1, current_.Y};
  return {current_.X, current_.Y, current_.X, current_.Y};
}

void TCustomGrid::TopLeftChanged() {
  OnTopLeftChanged(this);
}

void TCustomGrid::SetTopRow(int row) {
  // Clamped into the scrolling rows: with 1 fixed row and 5 rows, 0 becomes 1 and 9 becomes 4.
  // TopLeftChanged fires only on a real change.
  row = std::clamp(row, fixed_rows_, RowCount() - 1);
  if (row == top_left_.Y) return;
  top_left_.Y = row;
  Invalidate();
  TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int col) {
  col = std::clamp(col, fixed_cols_, ColCount() - 1);
  if (col == top_left_.X) return;
  top_left_.X = col;
  Invalidate();
  TopLeftChanged();
}

// Fixed widths (each plus a grid line) come first, then scrolling columns from LeftCol are counted
// while their far edge fits. Example: width 200, all 64 wide with 1-pixel lines, 1 fixed: 65, then
// 130 (1), 195 (2), 260 is too far, giving 2.
int TCustomGrid::VisibleColCount() const {
  int x = 0;
  for (int c = 0; c < fixed_cols_; ++c) x += col_widths_[static_cast<size_t>(c)] + grid_line_width_;
  int count = 0;
  for (int c = top_left_.X; c < ColCount(); ++c) {
    x += col_widths_[static_cast<size_t>(c)] + grid_line_width_;
    if (x > ClientWidth()) break;
    ++count;
  }
  // At least 1, so Page Up and Page Down always move.
  return std::max(count, 1);
}

int TCustomGrid::VisibleRowCount() const {
  int y = 0;
  for (int r = 0; r < fixed_rows_; ++r)
    y += row_heights_[static_cast<size_t>(r)] + grid_line_width_;
  int count = 0;
  for (int r = top_left_.Y; r < RowCount(); ++r) {
    y += row_heights_[static_cast<size_t>(r)] + grid_line_width_;
    if (y > ClientHeight()) break;
    ++count;
  }
  return std::max(count, 1);
}

TRect TCustomGrid::CellRect(int col, int row) const {
  // The offset is the fixed items before index plus the scrolled items from first up to index.
  // Items scrolled out (fixed <= index < first) have no place.
  auto edge = [this](const std::vector<int>& sizes, int fixed, int first, int index, int& start) {
    if (index < 0 || index >= static_cast<int>(sizes.size())) return false;
    if (index >= fixed && index < first) return false;
    start = 0;
    for (int i = 0; i < std::min(index, fixed); ++i)
      start += sizes[static_cast<size_t>(i)] + grid_line_width_;
    for (int i = first; i < index; ++i) start += sizes[static_cast<size_t>(i)] + grid_line_width_;
    return true;
  };
  int left = 0;
  int top = 0;
  if (!edge(col_widths_, fixed_cols_, top_left_.X, col, left) ||
      !edge(row_heights_, fixed_rows_, top_left_.Y, row, top) || left >= ClientWidth() ||
      top >= ClientHeight())
    return {};
  return Bounds(left, top, col_widths_[static_cast<size_t>(col)],
                row_heights_[static_cast<size_t>(row)]);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  // Walks the fixed items, then jumps to the first scrolled one; the grid line after a cell counts
  // as that cell. Example: same layout, x=70: column 0 ends at 65, the walk jumps to 3, which ends
  // at 130, giving column 3.
  auto find = [this](const std::vector<int>& sizes, int fixed, int first, int pos) {
    if (pos < 0) return -1;
    int start = 0;
    const int count = static_cast<int>(sizes.size());
    for (int i = 0; i < count; ++i) {
      if (i == fixed) i = first;
      if (i >= count) break;
      start += sizes[static_cast<size_t>(i)] + grid_line_width_;
      if (pos < start) return i;
    }
    return -1;
  };
  // Points beyond the client area hit no cell; negative ones are caught in find.
  if (x >= ClientWidth() || y >= ClientHeight()) return {-1, -1};
  const int col = find(col_widths_, fixed_cols_, top_left_.X, x);
  const int row = find(row_heights_, fixed_rows_, top_left_.Y, y);
  if (col < 0 || row < 0) return {-1, -1};
  return {col, row};
}

// Above the top row, the grid scrolls straight to it. Otherwise it scrolls one row at a time,
// first until the cell has a rectangle, then until its bottom fits; it stops once the row is at
// the top, so a cell taller than the client ends at the top. Columns work the same way.
void TCustomGrid::MakeVisible(int col, int row) {
  if (row < top_left_.Y) {
    SetTopRow(row);
  } else {
    while (top_left_.Y < row && CellRect(col, row).IsEmpty()) SetTopRow(top_left_.Y + 1);
    while (top_left_.Y < row && CellRect(col, row).Bottom > ClientHeight())
      SetTopRow(top_left_.Y + 1);
  }
  if (col < top_left_.X) {
    SetLeftCol(col);
  } else {
    while (top_left_.X < col && CellRect(col, row).IsEmpty()) SetLeftCol(top_left_.X + 1);
    while (top_left_.X < col && CellRect(col, row).Right > ClientWidth())
      SetLeftCol(top_left_.X + 1);
  }
}

// Editing needs goEditing, no row selection and an enabled grid.
bool TCustomGrid::CanEditShow() const {
  return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && Enabled();
}

bool TCustomGrid::EditorMode() const {
  return editing_;
}

void TCustomGrid::SetEditorMode(bool editing) {
  if (editing)
    ShowEditor(nullptr);
  else
    HideEditor(false, true);
}

std::string TCustomGrid::GetEditText(int col, int row) {
  std::string text;
  OnGetEditText(this, col, row, text);
  return text;
}

void TCustomGrid::SetEditText(int col, int row, const std::string& value) {
  OnSetEditText(this, col, row, value);
}

void TCustomGrid::ShowEditor(const std::u32string* typed) {
  // hiding_editor_ blocks reopening while HideEditor runs, including from SetEditText handlers.
  if (hiding_editor_ || !CanEditShow()) return;
  if (!editing_) {
    if (editor_ == nullptr) {
      // Created on first use, owned and parented by the grid.
      editor_ = Create<TInplaceEdit>(this);
      editor_->SetParent(this);
    }
    edit_col_ = current_.X;
    edit_row_ = current_.Y;
    const std::string text = GetEditText(edit_col_, edit_row_);
    // Scrolls before taking CellRect, so the editor gets a non-empty rectangle.
    MakeVisible(edit_col_, edit_row_);
    editor_->SetBoundsRect(CellRect(edit_col_, edit_row_));
    editor_->SetText(text);
    editing_ = true;
    editor_->Show();
    // The editor takes focus only from a focused grid.
    if (Focused() && editor_->CanFocus()) editor_->SetFocus();
    // Selecting everything lets a typed character replace the old text; with the editor already
    // open, only the typed text is inserted.
    editor_->SelectAll();
  }
  if (typed != nullptr) editor_->SetSelText(CharsToUtf8(*typed));
}

void TCustomGrid::HideEditor(bool cancel, bool refocus) {
  if (!editing_ || hiding_editor_) return;
  // While the grid is being destroyed or has no editor, only the flag clears and no text is
  // stored.
  if (IsDestroying() || editor_ == nullptr) {
    editing_ = false;
    return;
  }
  hiding_editor_ = true;
  // Clears hiding_editor_ on every exit, even when SetEditText throws.
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{hiding_editor_};
  // Text and cell are copied and the state cleared before SetEditText, so EditorMode is false
  // inside the handler.
  const std::string text = editor_->Text();
  const int col = edit_col_;
  const int row = edit_row_;
  editing_ = false;
  edit_col_ = edit_row_ = -1;
  // The grid takes focus back before the editor hides, so focus does not leave the grid;
  // EditorExit passes false since focus is already moving.
  if (refocus && editor_->Focused() && CanFocus()) SetFocus();
  editor_->Hide();
  Invalidate();
  // Stores only while the cell still lies inside the current counts.
  if (!cancel && col < ColCount() && row < RowCount()) SetEditText(col, row, text);
}

void TCustomGrid::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // An editor freed elsewhere is forgotten, and ShowEditor later makes a new one.
  if (operation == opRemove && component == editor_) {
    editor_ = nullptr;
    editing_ = false;
  }
}

void TCustomGrid::EditorExit() {
  HideEditor(false, false);
}

// Targets are clamped to the scrolling cells and reached through FocusCell; moving keys return
// true even if nothing moved or the move was refused.
bool TCustomGrid::GridKey(Word key, TShiftState shift) {
  const int first_col = fixed_cols_;
  const int first_row = fixed_rows_;
  const int last_col = ColCount() - 1;
  const int last_row = RowCount() - 1;
  int col = current_.X;
  int row = current_.Y;
  const bool row_select = options_.Contains(goRowSelect);
  switch (key) {
    case VK_UP:
      row = std::max(row - 1, first_row);
      break;
    case VK_DOWN:
      row = std::min(row + 1, last_row);
      break;
    case VK_LEFT:
      if (!row_select) col = std::max(col - 1, first_col);
      break;
    case VK_RIGHT:
      if (!row_select) col = std::min(col + 1, last_col);
      break;
    case VK_HOME:
      // With row selection the column cannot change, so Home and End act on rows.
      if (shift.Contains(ssCtrl) || row_select)
        row = first_row;
      else
        col = first_col;
      break;
    case VK_END:
      if (shift.Contains(ssCtrl) || row_select)
        row = last_row;
      else
        col = last_col;
      break;
    case VK_PRIOR:
      // Example: row 2 with 10 rows in view and 30 rows: Page Down goes to 12, Page Up to the
      // first scrolling row.
      row = std::max(row - VisibleRowCount(), first_row);
      break;
    case VK_NEXT:
      row = std::min(row + VisibleRowCount(), last_row);
      break;
    case VK_TAB:
      if (!options_.Contains(goTabs)) return false;
      // Tab wraps: from (4,4) in a 5×5 grid with 1 fixed, column 5 and row 5 wrap to (1,1);
      // Shift+Tab from (1,1) goes to (4,4).
      if (shift.Contains(ssShift)) {
        if (--col < first_col) {
          col = last_col;
          if (--row < first_row) row = last_row;
        }
      } else if (++col > last_col) {
        col = first_col;
        if (++row > last_row) row = first_row;
      }
      break;
    case VK_F2:
      ShowEditor(nullptr);
      return true;
    case VK_RETURN:
      // Return and Escape count only while editing; Return stores, and with goAlwaysShowEditor
      // reopens on the same cell.
      if (!editing_) return false;
      HideEditor(false, true);
      if (options_.Contains(goAlwaysShowEditor)) ShowEditor(nullptr);
      return true;
    case VK_ESCAPE:
      if (!editing_) return false;
      HideEditor(true, true);
      return true;
    default:
      return false;
  }
  FocusCell(col, row);
  return true;
}

// Arrows are always claimed; Return only with goEditing, Tab only with goTabs.
bool TCustomGrid::WantsKey(Word key, TShiftState) const {
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      return true;
    case VK_RETURN:
      return options_.Contains(goEditing);
    case VK_TAB:
      return options_.Contains(goTabs);
    default:
      return false;
  }
}

void TCustomGrid::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_KEYDOWN) {
    // Unhandled key-downs go to GridKey instead of the base handler.
    GridKey(static_cast<Word>(message.WParam), KeyDataToShiftState(message.LParam));
    return;
  }
  if (message.Msg == WM_CHAR) {
    const auto ch = static_cast<char32_t>(message.WParam);
    // Enter toggles the editor, so Enter opens it here even though GridKey ignores Return when not
    // editing.
    if (ch == U'\r' && options_.Contains(goEditing)) {
      if (editing_)
        HideEditor(false, true);
      else
        ShowEditor(nullptr);
      return;
    }
    // Printable characters (32 and up, except 127) open the editor starting with that character.
    if (ch >= 32 && ch != 127 && CanEditShow()) {
      const std::u32string typed(1, ch);
      ShowEditor(&typed);
      return;
    }
  }
  TCustomControl::DefaultHandler(message);
}

void TCustomGrid::WMLButtonDown(TMessage& message) {
  Inherited(message);
  const TGridCoord cell = MouseCoord(LParamX(message.LParam), LParamY(message.LParam));
  // Points outside every cell give -1, which is below any fixed count, so they return here with
  // fixed cells.
  if (cell.X < fixed_cols_ || cell.Y < fixed_rows_) return;
  // A click on the current cell opens the editor when the grid may edit and has focus; a click
  // elsewhere tries to move there.
  if (cell == current_) {
    if (CanEditShow() && Focused()) ShowEditor(nullptr);
    return;
  }
  FocusCell(cell.X, cell.Y);
}

// Moves the column to the end, then drops the last one. With one column SetColCount(0) clamps back
// to 1, so nothing is removed.
void TCustomGrid::DeleteColumn(int col) {
  MoveColumn(col, ColCount() - 1);
  SetColCount(ColCount() - 1);
}

void TCustomGrid::DeleteRow(int row) {
  MoveRow(row, RowCount() - 1);
  SetRowCount(RowCount() - 1);
}

// The editor closes first, since its index would name another column after the move; ColumnMoved
// lets subclasses move their data the same way.
void TCustomGrid::MoveColumn(int from, int to) {
  if (from < 0 || from >= ColCount() || to < 0 || to >= ColCount()) IndexOutOfRange();
  if (from == to) return;
  HideEditor(false, true);
  MoveElement(col_widths_, from, to);
  ColumnMoved(from, to);
  Invalidate();
}

void TCustomGrid::MoveRow(int from, int to) {
  if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount()) IndexOutOfRange();
  if (from == to) return;
  HideEditor(false, true);
  MoveElement(row_heights_, from, to);
  RowMoved(from, to);
  Invalidate();
}

// The grid keeps no cell data, so these hooks do nothing.
void TCustomGrid::SizeChanged(int, int) {}

void TCustomGrid::ColumnMoved(int, int) {}

void TCustomGrid::RowMoved(int, int) {}

// Runs after any default fill, so handlers paint over the cell's background.
void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::Paint() {
  const TGridRect selection = Selection();
  // Each row paints fixed columns, then columns from LeftCol; rows go fixed first, then from
  // TopRow. Cells past the client edge have empty rectangles and are skipped.
  auto paint_row = [&](int row) {
    auto paint_cell = [&](int col) {
      const TRect rect = CellRect(col, row);
      if (rect.IsEmpty()) return;
      TGridDrawState state;
      const bool fixed = col < fixed_cols_ || row < fixed_rows_;
      if (fixed) state.Include(gdFixed);
      if (!fixed && col >= selection.Left && col <= selection.Right && row >= selection.Top &&
          row <= selection.Bottom)
        state.Include(gdSelected);
      if (!fixed && TGridCoord{col, row} == current_ && Focused()) state.Include(gdFocused);
      if (default_drawing_) {
        // Fixed cells take the fixed colour. Selected cells are highlighted, except the focused
        // current cell without goDrawFocusSelected. With DefaultDrawing off, nothing is filled and
        // only DrawCell paints.
        TColor fill = Color();
        if (fixed)
          fill = fixed_color_;
        else if (state.Contains(gdSelected) &&
                 (!state.Contains(gdFocused) || options_.Contains(goDrawFocusSelected)))
          fill = clHighlight;
        Canvas()->Brush()->SetColor(fill);
        Canvas()->FillRect(rect);
      }
      DrawCell(col, row, rect, state);
    };
    for (int col = 0; col < fixed_cols_; ++col) paint_cell(col);
    for (int col = top_left_.X; col < ColCount(); ++col) paint_cell(col);
  };
  for (int row = 0; row < fixed_rows_; ++row) paint_row(row);
  for (int row = top_left_.Y; row < RowCount(); ++row) paint_row(row);
}

namespace {

template <typename Content>
void HtmlGridCellsOf(const TCustomGrid& grid, THtmlView& view, const Content& content) {
  // One more than the visible count, to include a partly shown last row or column. Example: TopRow
  // 1, 3 visible, 10 rows: min(10,5)=5, so rows 1 to 4.
  const int last_row = std::min(grid.RowCount(), grid.TopRow() + grid.VisibleRowCount() + 1);
  const int last_col = std::min(grid.ColCount(), grid.LeftCol() + grid.VisibleColCount() + 1);
  auto cell = [&](int col, int row) {
    const TRect rect = grid.CellRect(col, row);
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    const bool fixed = col < grid.FixedCols() || row < grid.FixedRows();
    const bool current = col == grid.Col() && row == grid.Row();
    // Each cell is a div placed at the pixel rectangle CellRect gives, with a class that marks
    // fixed or current cells.
    std::string style = "left:" + std::to_string(rect.Left) + "px;top:" + std::to_string(rect.Top) +
                        "px;width:" + std::to_string(rect.Width()) +
                        "px;height:" + std::to_string(rect.Height()) + "px";
    if (fixed) style += ";background:" + CssColor(grid.FixedColor());
    view.Raw("<div");
    view.Attribute("class",
                   fixed ? "qv-gcell qv-fixed" : (current ? "qv-gcell qv-current" : "qv-gcell"));
    view.Attribute("style", style);
    view.Raw(">");
    content(col, row);
    view.Close();
  };
  auto rows = [&](int from, int to) {
    for (int row = from; row < to; ++row) {
      for (int col = 0; col < grid.FixedCols(); ++col) cell(col, row);
      for (int col = grid.LeftCol(); col < last_col; ++col) cell(col, row);
    }
  };
  rows(0, std::min(grid.FixedRows(), grid.RowCount()));
  rows(grid.TopRow(), last_row);
}

}  // namespace

// A null text function leaves every cell empty.
void HtmlGridCells(const TCustomGrid& grid, THtmlView& view,
                   std::string (*text)(const TCustomGrid&, int col, int row)) {
  HtmlGridCellsOf(grid, view, [&](int col, int row) {
    if (text != nullptr) view.Text(text(grid, col, row));
  });
}

void HtmlGridCells(const TCustomGrid& grid, THtmlView& view,
                   void (*content)(const TCustomGrid&, THtmlView&, int col, int row)) {
  HtmlGridCellsOf(grid, view, [&](int col, int row) { content(grid, view, col, row); });
}

QV_DEFINE_HTML(TCustomGrid, grid, view) {
  view.Open(grid, "qv-grid");
  // The cast picks the text overload; the grid's child controls, such as an opened editor, follow
  // the cells.
  HtmlGridCells(grid, view, static_cast<std::string (*)(const TCustomGrid&, int, int)>(nullptr));
  view.Children(grid);
  view.Close();
}

}  // namespace qv
