/*
 * Implements a list view control that shows its items as icons, small icons, a list or a report,
 * with an inline edit box for captions. TListItems calls back into the view on insertion, removal,
 * clearing and the end of an update. The view keeps its selected set, focused item and edited item
 * as raw pointers, which ItemRemoving and ItemsCleared drop. Sorting either re-places one changed
 * item by binary search or rebuilds the whole order stably; re-placing or a sort-type change
 * during an update waits for its end. One geometry, measured from the top index, serves painting,
 * hit testing, keys and the HTML output.
 */
#include "platform/vcl/comctrls/list_view.h"

#include <algorithm>

#include "platform/vcl/form.h"
#include "platform/vcl/html_view.h"

namespace qv {

namespace {

// Folds only A to Z; other bytes, non-ASCII ones included, compare as they are.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Without regard to ASCII case first; texts that differ only in case put
// the lower-case letter first.
int CompareCaptions(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Length decides only after the folded common prefix matches, so "ab" comes before "ABC".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Reached only for texts that are equal without case, so the first differing byte is one letter
  // in two cases: "apple" against "Apple" returns -1.
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] >= 'a' && a[i] <= 'z' ? -1 : 1;
  return 0;
}

// With prefix, a must start with b ignoring case, so an empty b matches every a; without it, both
// must have the same length.
bool SameText(const std::string& a, const std::string& b, bool prefix) {
  if (prefix ? a.size() < b.size() : a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Draws one-pixel edges, top and left in the first colour and bottom and right in the second, and
// leaves the brush set to the second.
void FrameEdges(TCanvas* canvas, const TRect& r, TColor top_left, TColor bottom_right) {
  canvas->Brush()->SetColor(top_left);
  canvas->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
  canvas->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
  canvas->Brush()->SetColor(bottom_right);
  canvas->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
  canvas->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

}  // namespace

// ---- Caption editor ----

QV_DEFINE_CLASS(TListViewEditor, TEdit, r) {}

// Return and Escape are claimed so that they reach KeyDown below.
bool TListViewEditor::WantsKey(Word key, TShiftState shift) const {
  return key == VK_RETURN || key == VK_ESCAPE || TEdit::WantsKey(key, shift);
}

void TListViewEditor::KeyDown(Word& key, TShiftState shift) {
  TEdit::KeyDown(key, shift);
  auto* view = dynamic_cast<TListView*>(Parent());
  if (view == nullptr || view->editing_ == nullptr) return;
  // Return accepts and Escape drops the text. The key is zeroed so nothing after this handles it,
  // and EndEdit gives the focus back to the view.
  if (key == VK_RETURN || key == VK_ESCAPE) {
    const bool accept = key == VK_RETURN;
    key = 0;
    view->EndEdit(accept);
  }
}

void TListViewEditor::DoExit() {
  TEdit::DoExit();
  auto* view = dynamic_cast<TListView*>(Parent());
  // Leaving the edit ends it where the focus went.
  if (view != nullptr && view->editing_ != nullptr) view->FinishEdit(true, false);
}

// ---- List view ----

QV_DEFINE_CLASS(TListView, TWinControl, r) {
  r.Property("Align", &TListView::Align, &TListView::SetAlign);
  r.Property("Color", &TListView::Color, &TListView::SetColor, "TColor");
  r.Property("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick);
  r.Property("Columns", &TListView::Columns, &TListView::SetColumns);
  r.Property("Ctl3D", &TListView::Ctl3D, &TListView::SetCtl3D);
  r.Property("Enabled", &TListView::Enabled, &TListView::SetEnabled);
  r.Property("Font", &TListView::Font, &TListView::SetFont);
  r.Property("GridLines", &TListView::GridLines, &TListView::SetGridLines);
  r.Property("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection);
  r.Property("HotTrack", &TListView::HotTrack, &TListView::SetHotTrack);
  r.Property("Items", &TListView::Items, &TListView::SetItems);
  r.Property("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
  r.Property("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect);
  r.Property("ParentColor", &TListView::ParentColor, &TListView::SetParentColor);
  r.Property("ParentFont", &TListView::ParentFont, &TListView::SetParentFont);
  r.Property("ParentShowHint", &TListView::ParentShowHint, &TListView::SetParentShowHint);
  r.Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly);
  r.Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect);
  r.Property("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders);
  r.Property("ShowHint", &TListView::ShowHint, &TListView::SetShowHint);
  r.Property("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
  r.Property("SortType", &TListView::SortType, &TListView::SetSortType);
  r.Property("TabOrder", &TListView::TabOrder, &TListView::SetTabOrder);
  r.Property("TabStop", &TListView::TabStop, &TListView::SetTabStop);
  r.Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle);
  r.Property("Visible", &TListView::Visible, &TListView::SetVisible);
  r.Event("OnChange", &TListView::OnChange);
  r.Event("OnChanging", &TListView::OnChanging);
  r.Event("OnClick", &TListView::OnClick);
  r.Event("OnColumnClick", &TListView::OnColumnClick);
  r.Event("OnCompare", &TListView::OnCompare);
  r.Event("OnDblClick", &TListView::OnDblClick);
  r.Event("OnDeletion", &TListView::OnDeletion);
  r.Event("OnEdited", &TListView::OnEdited);
  r.Event("OnEditing", &TListView::OnEditing);
  r.Event("OnEnter", &TListView::OnEnter);
  r.Event("OnExit", &TListView::OnExit);
  r.Event("OnInsert", &TListView::OnInsert);
  r.Event("OnKeyDown", &TListView::OnKeyDown);
  r.Event("OnKeyPress", &TListView::OnKeyPress);
  r.Event("OnKeyUp", &TListView::OnKeyUp);
  r.Event("OnMouseDown", &TListView::OnMouseDown);
  r.Event("OnMouseMove", &TListView::OnMouseMove);
  r.Event("OnMouseUp", &TListView::OnMouseUp);
  r.Event("OnResize", &TListView::OnResize);
  r.Event("OnSelectItem", &TListView::OnSelectItem);
}

TListView::TListView(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TListItems>(this)),
      columns_(std::make_unique<TListColumns>(this)) {
  // A list view shows no text of its own: naming it does not give it one,
  // so a lookup started from it begins with an empty text.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
}

TListView::~TListView() = default;

// With editing_ cleared, the editor finds no edit to finish while the view is torn down.
void TListView::BeforeDestruction() {
  editing_ = nullptr;
  TWinControl::BeforeDestruction();
}

// Drops the pointers to image lists and to the editor when they are freed; losing the editor
// abandons an edit without OnEdited.
void TListView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == large_images_) large_images_ = nullptr;
  if (component == small_images_) small_images_ = nullptr;
  if (component == editor_) {
    editor_ = nullptr;
    editing_ = nullptr;
  }
}

// Copies the given items into the view's own list; a null argument is ignored, and SetColumns does
// the same.
void TListView::SetItems(TListItems* items) {
  if (items != nullptr) items_->Assign(items);
}

void TListView::SetColumns(TListColumns* columns) {
  if (columns != nullptr) columns_->Assign(columns);
}

void TListView::SetViewStyle(TViewStyle style) {
  if (style == view_style_) return;
  view_style_ = style;
  RequestRepaint();
}

// Switching to a sort type for which KeepsOrder then holds sorts at once, or at the end of the
// open update.
void TListView::SetSortType(TSortType sort_type) {
  if (sort_type == sort_type_) return;
  sort_type_ = sort_type;
  if (!KeepsOrder()) return;
  if (items_->UpdateCount() > 0)
    needs_sort_ = true;
  else
    AlphaSort();
}

void TListView::SetMultiSelect(bool multi_select) {
  if (multi_select == multi_select_) return;
  multi_select_ = multi_select;
  // Keeps the selected item with the lowest index and deselects the rest through ItemSelecting. It
  // works on a copy, since each call changes selected_. A vetoed deselection leaves that item
  // selected.
  if (!multi_select_ && selected_.size() > 1) {
    std::vector<TListItem*> selected = SelectedItems();
    for (size_t i = 1; i < selected.size(); ++i) ItemSelecting(selected[i], false);
  }
}

void TListView::SetRowSelect(bool row_select) {
  if (row_select == row_select_) return;
  row_select_ = row_select;
  RequestRepaint();
}

void TListView::SetGridLines(bool grid_lines) {
  if (grid_lines == grid_lines_) return;
  grid_lines_ = grid_lines;
  RequestRepaint();
}

void TListView::SetHideSelection(bool hide_selection) {
  if (hide_selection == hide_selection_) return;
  hide_selection_ = hide_selection;
  RequestRepaint();
}

void TListView::SetShowColumnHeaders(bool show) {
  if (show == show_column_headers_) return;
  show_column_headers_ = show;
  RequestRepaint();
}

void TListView::SetLargeImages(TImageList* images) {
  if (images == large_images_) return;
  // The old list keeps its free notification while it is still the small image list, which needs
  // it too.
  if (large_images_ != nullptr && large_images_ != small_images_)
    large_images_->RemoveFreeNotification(this);
  large_images_ = images;
  if (images != nullptr) images->FreeNotification(this);
  RequestRepaint();
}

void TListView::SetSmallImages(TImageList* images) {
  if (images == small_images_) return;
  if (small_images_ != nullptr && small_images_ != large_images_)
    small_images_->RemoveFreeNotification(this);
  small_images_ = images;
  if (images != nullptr) images->FreeNotification(this);
  RequestRepaint();
}

void TListView::RequestRepaint() {
  // While any update is open the repaint is only noted, and UpdateEnded invalidates once.
  if (items_ && items_->UpdateCount() > 0)
    repaint_pending_ = true;
  else
    Invalidate();
}

// Called when the outermost EndUpdate closes. A deferred sort runs once with the full comparison,
// and it is dropped if the sort type no longer keeps an order.
void TListView::UpdateEnded() {
  bool repaint = repaint_pending_;
  repaint_pending_ = false;
  if (needs_sort_) {
    needs_sort_ = false;
    if (KeepsOrder()) {
      SortAll([this](TListItem* a, TListItem* b) { return CompareItems(a, b); });
      repaint = true;
    }
  }
  if (repaint) Invalidate();
}

// ---- Events ----

bool TListView::CanChange(TListItem* item, TItemChange change) {
  // allow starts true, and a changing handler may set it false to veto.
  bool allow = true;
  OnChanging(this, item, change, allow);
  return allow;
}

void TListView::Change(TListItem* item, TItemChange change) {
  OnChange(this, item, change);
}

void TListView::DoSelectItem(TListItem* item, bool selected) {
  OnSelectItem(this, item, selected);
}

void TListView::ColClick(TListColumn* column) {
  OnColumnClick(this, column);
}

// A new item is not placed in sort order here; SetCaption re-places it once its caption is set.
void TListView::ItemInserted(TListItem* item) {
  OnInsert(this, item);
  RequestRepaint();
}

// Runs before the item is taken out, so OnDeletion sees it in place. An edit of the item is
// dropped without OnEdited, and ending_edit_ is cleared so FinishEdit does not touch the item
// afterwards. The selection and the focus lose the item without selection events.
void TListView::ItemRemoving(TListItem* item) {
  OnDeletion(this, item);
  if (editing_ == item) FinishEdit(false, true);
  if (ending_edit_ == item) ending_edit_ = nullptr;
  selected_.erase(item);
  if (focused_ == item) focused_ = nullptr;
  RequestRepaint();
}

// Runs before the blocks are freed: OnDeletion sees each item in order, any edit is dropped, and
// the selection, focus and scroll position are reset without events.
void TListView::ItemsCleared() {
  if (OnDeletion)
    for (int i = 0; i < items_->Count(); ++i) OnDeletion(this, items_->Item(i));
  if (editing_ != nullptr) FinishEdit(false, true);
  ending_edit_ = nullptr;
  selected_.clear();
  focused_ = nullptr;
  top_index_ = 0;
}

// ---- Sorting ----

int TListView::CompareItems(TListItem* a, TListItem* b) const {
  // A compare handler gets 0 as its data and decides alone; otherwise the captions are compared
  // with CompareCaptions.
  if (OnCompare) {
    int result = 0;
    OnCompare(const_cast<TListView*>(this), a, b, 0, result);
    return result;
  }
  return CompareCaptions(a->caption_, b->caption_);
}

// Moves one changed item to its sorted place; inside an update, the whole list is sorted at the
// update's end instead.
void TListView::PlaceSorted(TListItem* item) {
  const int count = items_->Count();
  if (count < 2) return;
  if (items_->UpdateCount() > 0) {
    needs_sort_ = true;
    return;
  }
  const int index = item->Index();
  const bool left_ok = index == 0 || CompareItems(items_->Item(index - 1), item) <= 0;
  // The right neighbour must be strictly greater, so an item equal to the next one moves after the
  // run of equal items.
  const bool right_ok = index == count - 1 || CompareItems(item, items_->Item(index + 1)) < 0;
  if (left_ok && right_ok) return;
  // The place after the equal items among the others, found before the item
  // is taken out, so a compare handler that raises leaves the list whole.
  int low = 0;
  int high = count - 1;
  // Searches the other count - 1 items, skipping the item's own index: a middle below index maps
  // to itself, and from index on it maps to middle + 1. For a, c, d, e, b with b at index 4, the
  // search visits d, c and a and ends at low 1, so b goes between a and c.
  while (low < high) {
    const int middle = low + (high - low) / 2;
    TListItem* other = items_->Item(middle < index ? middle : middle + 1);
    if (CompareItems(item, other) < 0)
      high = middle;
    else
      low = middle + 1;
  }
  // Extract and InsertAt are called directly, so moving the item raises no insert or deletion
  // events.
  std::unique_ptr<TListItem> owned = items_->Extract(item);
  items_->InsertAt(low, std::move(owned));
}

// Sorts raw pointers while the list is empty. During the sort every item is outside the list, so a
// comparison that asks Index() gets -1. The stable sort keeps equal items in their old order.
void TListView::SortAll(const std::function<int(TListItem*, TListItem*)>& compare) {
  if (items_->Count() < 2) return;
  std::vector<std::unique_ptr<TListItem>> owned = items_->TakeAll();
  std::vector<TListItem*> order;
  order.reserve(owned.size());
  for (const auto& item : owned) order.push_back(item.get());
  try {
    std::stable_sort(order.begin(), order.end(),
                     [&](TListItem* a, TListItem* b) { return compare(a, b) < 0; });
  } catch (...) {
    // A failing comparison puts the items back in their old order and passes the exception on.
    items_->PutAll(std::move(owned));
    throw;
  }
  // The old owners let go before the new vector takes the pointers, so each item has exactly one
  // owner.
  for (auto& item : owned) item.release();
  std::vector<std::unique_ptr<TListItem>> sorted;
  sorted.reserve(order.size());
  for (TListItem* item : order) sorted.emplace_back(item);
  items_->PutAll(std::move(sorted));
}

// Returns false only for an empty list; a list of one item is reported as sorted, though nothing
// moves.
bool TListView::AlphaSort() {
  if (items_->Count() == 0) return false;
  SortAll([this](TListItem* a, TListItem* b) { return CompareItems(a, b); });
  RequestRepaint();
  return true;
}

bool TListView::CustomSort(const std::function<int(TListItem*, TListItem*, std::intptr_t)>& compare,
                           std::intptr_t data) {
  // Without a comparison this is AlphaSort; otherwise data is handed to every call.
  if (!compare) return AlphaSort();
  if (items_->Count() == 0) return false;
  SortAll([&](TListItem* a, TListItem* b) { return compare(a, b, data); });
  RequestRepaint();
  return true;
}

// ---- Selection ----

void TListView::ItemSelecting(TListItem* item, bool selected) {
  // With single selection, the others are deselected first. If any of them stays selected because
  // its change was vetoed, the new selection is abandoned. The set is copied since the recursive
  // calls erase from it.
  if (item->selected_ == selected) return;
  if (selected && !multi_select_) {
    const std::vector<TListItem*> others(selected_.begin(), selected_.end());
    for (TListItem* other : others) {
      ItemSelecting(other, false);
      if (other->selected_) return;
    }
  }
  // Events come in this order: OnChanging (which can veto), the stored state, OnChange,
  // OnSelectItem, then a repaint.
  if (!CanChange(item, ctState)) return;
  item->selected_ = selected;
  if (selected)
    selected_.insert(item);
  else
    selected_.erase(item);
  Change(item, ctState);
  DoSelectItem(item, selected);
  RequestRepaint();
}

std::vector<TListItem*> TListView::SelectedItems() const {
  // selected_ is not kept in list order, so its items are paired with their indexes and sorted.
  std::vector<std::pair<int, TListItem*>> indexed;
  indexed.reserve(selected_.size());
  for (TListItem* item : selected_) indexed.emplace_back(item->Index(), item);
  std::sort(indexed.begin(), indexed.end());
  std::vector<TListItem*> items;
  items.reserve(indexed.size());
  for (const auto& entry : indexed) items.push_back(entry.second);
  return items;
}

TListItem* TListView::Selected() const {
  // Finds the selected item with the lowest index, or null, by a linear scan instead of sorting.
  TListItem* first = nullptr;
  int first_index = 0;
  for (TListItem* item : selected_) {
    const int index = item->Index();
    if (first == nullptr || index < first_index) {
      first = item;
      first_index = index;
    }
  }
  return first;
}

void TListView::SetSelected(TListItem* item) {
  // In multi-select mode this adds to the selection; an item of another view is ignored.
  if (item == nullptr)
    ClearSelection();
  else if (item->ListView() == this)
    item->SetSelected(true);
}

int TListView::ItemIndex() const {
  const TListItem* item = Selected();
  return item != nullptr ? item->Index() : -1;
}

void TListView::SetItemIndex(int index) {
  // Any index outside the list, -1 included, clears the selection. Otherwise the focus moves to
  // the item even if its selection was vetoed, and in multi-select mode other selected items stay
  // selected.
  if (index < 0 || index >= items_->Count()) {
    ClearSelection();
    return;
  }
  TListItem* item = items_->Item(index);
  item->SetSelected(true);
  focused_ = item;
}

void TListView::SetItemFocused(TListItem* item) {
  if (item != nullptr && item->ListView() != this) return;
  focused_ = item;
  RequestRepaint();
}

void TListView::ClearSelection() {
  for (TListItem* item : SelectedItems()) ItemSelecting(item, false);
}

void TListView::SelectAll() {
  // Only in multi-select mode. Each item passes through ItemSelecting, so a vetoed item is
  // skipped.
  if (!multi_select_) return;
  for (int i = 0; i < items_->Count(); ++i) ItemSelecting(items_->Item(i), true);
}

void TListView::SelectOnly(TListItem* item) {
  // The others are deselected before the item is selected; a veto can leave some of them selected.
  for (TListItem* other : SelectedItems())
    if (other != item) ItemSelecting(other, false);
  ItemSelecting(item, true);
}

// ---- Finding ----

TListItem* TListView::FindCaption(int start, const std::string& value, bool partial, bool inclusive,
                                  bool wrap) const {
  const int count = items_->Count();
  if (count == 0) return nullptr;
  // The search starts at start, or after it when not inclusive, and a negative start begins at 0.
  // With wrap it goes on from 0 up to the first searched index: for 10 items, start 7 and not
  // inclusive, it checks 8 and 9, then 0 to 7, so the start item comes last.
  int first = std::max(inclusive ? start : start + 1, 0);
  for (int i = first; i < count; ++i)
    if (SameText(items_->Item(i)->caption_, value, partial)) return items_->Item(i);
  if (wrap)
    for (int i = 0; i < std::min(first, count); ++i)
      if (SameText(items_->Item(i)->caption_, value, partial)) return items_->Item(i);
  return nullptr;
}

TListItem* TListView::FindData(int start, const void* value, bool inclusive, bool wrap) const {
  const int count = items_->Count();
  if (count == 0) return nullptr;
  // Searches in the same order as FindCaption, matching the data pointer exactly.
  int first = std::max(inclusive ? start : start + 1, 0);
  for (int i = first; i < count; ++i)
    if (items_->Item(i)->data_ == value) return items_->Item(i);
  if (wrap)
    for (int i = 0; i < std::min(first, count); ++i)
      if (items_->Item(i)->data_ == value) return items_->Item(i);
  return nullptr;
}

// ---- Caption editing ----

bool TListView::CanEdit(TListItem* item) {
  // ReadOnly refuses before the editing handler is asked.
  if (read_only_) return false;
  bool allow = true;
  OnEditing(this, item, allow);
  return allow;
}

void TListView::StartEdit(TListItem* item) {
  // The editor is made once, kept hidden until it is placed, and reused for later edits.
  if (editor_ == nullptr) {
    editor_ = Create<TListViewEditor>(this);
    editor_->Hide();
    editor_->SetParent(this);
  }
  editing_ = item;
  // The item is scrolled into view first, since ItemRect is measured from the top index.
  item->MakeVisible();
  const TRect r = ItemRect(item->Index());
  // In a report the box spans the first column, and it is never narrower than 20 pixels.
  const int label_width =
      view_style_ == vsReport && columns_->Count() > 0 ? Column(0)->Width() : r.Width();
  editor_->SetBounds(r.Left, r.Top, std::max(label_width, 20), r.Height());
  editor_->SetText(item->caption_);
  editor_->Show();
  if (editor_->CanFocus()) {
    editor_->SetFocus();
    editor_->SelectAll();
  }
}

void TListView::EndEdit(bool accept) {
  FinishEdit(accept, true);
}

void TListView::FinishEdit(bool accept, bool refocus) {
  // editing_ is cleared first, so a DoExit of the editor that follows the focus change finds no
  // edit to finish.
  if (editing_ == nullptr || editor_ == nullptr) return;
  TListItem* item = editing_;
  editing_ = nullptr;
  // The text is read before the editor is hidden. A rejected edit leaves the caption as it was and
  // raises no OnEdited.
  std::string text = editor_->Text();
  if (refocus && editor_->Focused() && CanFocus()) SetFocus();
  editor_->Hide();
  if (!accept) return;
  // ItemRemoving clears ending_edit_ if the handler deletes the item, which is what the check
  // below tests.
  ending_edit_ = item;
  OnEdited(this, item, text);
  // The handler may have deleted the item.
  if (ending_edit_ == item) item->SetCaption(text);
  ending_edit_ = nullptr;
}

// ---- Geometry ----

int TListView::RowHeight() const {
  // Em + 4, raised to fit a small image: an Em of 13 gives 17, and 20-pixel images make it 21.
  int height = Font()->Em() + 4;
  if (small_images_ != nullptr) height = std::max(height, small_images_->Height() + 1);
  return height;
}

int TListView::HeaderHeight() const {
  // Only a report with its headers shown has a header, Em + 6 high.
  return view_style_ == vsReport && show_column_headers_ ? Font()->Em() + 6 : 0;
}

int TListView::ColumnsWidth() const {
  int width = 0;
  for (int i = 0; i < columns_->Count(); ++i) width += Column(i)->Width();
  return width;
}

int TListView::ContentWidth(int column) const {
  // Takes the widest caption (column 0 or below) or the widest sub-item column - 1 text, plus 12;
  // a missing sub-item counts as empty.
  int width = 0;
  for (int i = 0; i < items_->Count(); ++i) {
    const TListItem* item = items_->Item(i);
    std::string text;
    if (column <= 0)
      text = item->caption_;
    else if (item->sub_items_ && column - 1 < item->sub_items_->Count())
      text = item->sub_items_->StringRef(column - 1);
    width = std::max(width, Font()->TextWidth(text));
  }
  return width + 12;
}

int TListView::ListCellWidth() const {
  // The cell width shared by the list and small icon styles: the widest caption plus 4, plus the
  // small image width and 2 when small images are set.
  int width = 0;
  for (int i = 0; i < items_->Count(); ++i)
    width = std::max(width, Font()->TextWidth(items_->Item(i)->caption_));
  width += 4;
  if (small_images_ != nullptr) width += small_images_->Width() + 2;
  return width;
}

int TListView::VisibleRowCount() const {
  // Counts the items that fit, not rows. A report can give 0 on a short client, while the other
  // styles give at least 1. A 200 by 100 list with rows of 17 and cells of 60 holds 5 per column
  // in 3 columns, 15 items.
  const int row = RowHeight();
  switch (view_style_) {
    case vsReport:
      return std::max((ClientHeight() - HeaderHeight()) / row, 0);
    case vsList: {
      const int per_column = std::max(ClientHeight() / row, 1);
      return per_column * std::max(ClientWidth() / std::max(ListCellWidth(), 1), 1);
    }
    case vsSmallIcon:
      return std::max(ClientHeight() / row, 1) *
             std::max(ClientWidth() / std::max(ListCellWidth(), 1), 1);
    case vsIcon: {
      // Icon cells are 75 pixels wide and as high as the large image (32 without one) plus 4 plus
      // a text row.
      const int cell = (large_images_ != nullptr ? large_images_->Height() : 32) + 4 + row;
      return std::max(ClientHeight() / cell, 1) * std::max(ClientWidth() / 75, 1);
    }
  }
  return 0;
}

TRect TListView::ItemRect(int index) const {
  if (index < 0 || index >= items_->Count()) return {};
  const int row = RowHeight();
  // Positions are relative to the top index, so items above it get negative coordinates.
  const int offset = index - top_index_;
  switch (view_style_) {
    case vsReport: {
      // A report row spans the client when there are no columns, every column with RowSelect, and
      // otherwise only the first column.
      const int width = columns_->Count() == 0
                            ? ClientWidth()
                            : (row_select_ ? ColumnsWidth() : Column(0)->Width());
      return Bounds(0, HeaderHeight() + offset * row, width, row);
    }
    case vsList: {
      const int cell = ListCellWidth();
      const int per_column = std::max(ClientHeight() / row, 1);
      // The list style fills columns top to bottom: with 5 per column, offset 7 is column 1, row
      // 2.
      return Bounds((offset / per_column) * cell, (offset % per_column) * row, cell, row);
    }
    case vsSmallIcon: {
      const int cell = ListCellWidth();
      const int per_row = std::max(ClientWidth() / std::max(cell, 1), 1);
      // Small icons fill rows left to right: with 3 per row, offset 7 is row 2, cell 1.
      return Bounds((offset % per_row) * cell, (offset / per_row) * row, cell, row);
    }
    case vsIcon: {
      const int height = (large_images_ != nullptr ? large_images_->Height() : 32) + 4 + row;
      const int per_row = std::max(ClientWidth() / 75, 1);
      return Bounds((offset % per_row) * 75, (offset / per_row) * height, 75, height);
    }
  }
  return {};
}

TListItem* TListView::GetItemAt(int x, int y) const {
  // Undoes ItemRect. Points left of 0 or on the header hit nothing, and so does any point when the
  // list is empty.
  if (x < 0 || y < HeaderHeight() || items_->Count() == 0) return nullptr;
  const int row = RowHeight();
  int offset = -1;
  switch (view_style_) {
    case vsReport: {
      const int width = columns_->Count() == 0
                            ? ClientWidth()
                            : (row_select_ ? ColumnsWidth() : Column(0)->Width());
      if (x >= width) return nullptr;
      offset = (y - HeaderHeight()) / row;
      break;
    }
    case vsList: {
      const int per_column = std::max(ClientHeight() / row, 1);
      // A point under the last whole row of a column hits nothing.
      if (y / row >= per_column) return nullptr;
      offset = (x / std::max(ListCellWidth(), 1)) * per_column + y / row;
      break;
    }
    case vsSmallIcon: {
      const int cell = std::max(ListCellWidth(), 1);
      const int per_row = std::max(ClientWidth() / cell, 1);
      if (x / cell >= per_row) return nullptr;
      offset = (y / row) * per_row + x / cell;
      break;
    }
    case vsIcon: {
      const int height = (large_images_ != nullptr ? large_images_->Height() : 32) + 4 + row;
      const int per_row = std::max(ClientWidth() / 75, 1);
      if (x / 75 >= per_row) return nullptr;
      offset = (y / height) * per_row + x / 75;
      break;
    }
  }
  const int index = top_index_ + offset;
  // Offsets before the first item or past the last return null.
  return index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr;
}

int TListView::ColumnAtHeader(int x, int y) const {
  // Walks the cumulative column widths; a point right of the last column gives -1.
  if (HeaderHeight() == 0 || y < 0 || y >= HeaderHeight() || x < 0) return -1;
  int left = 0;
  for (int i = 0; i < columns_->Count(); ++i) {
    left += Column(i)->Width();
    if (x < left) return i;
  }
  return -1;
}

void TListView::SetTopIndex(int index) {
  // Kept between 0 and the last item; an empty list scrolls to 0.
  index = std::clamp(index, 0, std::max(items_->Count() - 1, 0));
  if (index == top_index_) return;
  top_index_ = index;
  RequestRepaint();
}

// ---- Input ----

bool TListView::WantsKey(Word key, TShiftState shift) const {
  // Claims the arrow keys, which DefaultHandler turns into moves.
  if (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT) return true;
  return TWinControl::WantsKey(key, shift);
}

void TListView::MoveFocusTo(int index, TShiftState shift) {
  const int count = items_->Count();
  if (count == 0) return;
  // The target is clamped, so PageDown past the end stops at the last item; an empty list does
  // nothing.
  index = std::clamp(index, 0, count - 1);
  TListItem* item = items_->Item(index);
  // Ctrl in multi-select mode moves only the focus; otherwise the target becomes the only selected
  // item.
  if (multi_select_ && shift.Contains(ssCtrl)) {
    focused_ = item;
  } else {
    SelectOnly(item);
    // Focus and scrolling follow only if the item is still in this view's list after the selection
    // events.
    if (item->ListView() == this && item->block_ != nullptr) focused_ = item;
  }
  if (item->block_ != nullptr) item->MakeVisible();
  RequestRepaint();
}

void TListView::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_KEYDOWN) {
    const TShiftState shift = KeyDataToShiftState(message.LParam);
    // With no focused item, current is -1, so Down goes to 0 and Up goes to 0 as well.
    const int current = focused_ != nullptr ? focused_->Index() : -1;
    // Page keys move by the number of items that fit: from 3 with 10 fitting, PageDown goes to 13,
    // clamped to the last item.
    const int page = std::max(VisibleRowCount(), 1);
    switch (message.WParam) {
      // Left and Right move like Up and Down in every style.
      case VK_UP:
      case VK_LEFT:
        MoveFocusTo(current < 0 ? 0 : current - 1, shift);
        return;
      case VK_DOWN:
      case VK_RIGHT:
        MoveFocusTo(current + 1, shift);
        return;
      case VK_HOME:
        MoveFocusTo(0, shift);
        return;
      case VK_END:
        MoveFocusTo(items_->Count() - 1, shift);
        return;
      case VK_PRIOR:
        MoveFocusTo(current < 0 ? 0 : current - page, shift);
        return;
      case VK_NEXT:
        MoveFocusTo(current + page, shift);
        return;
      case VK_F2:
        if (focused_ != nullptr) focused_->EditCaption();
        return;
      case 'A':
        if (shift.Contains(ssCtrl)) {
          SelectAll();
          return;
        }
        break;
      default:
        break;
    }
  }
  TWinControl::DefaultHandler(message);
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only a single left press selects; double clicks and other buttons go straight to the base
  // handler.
  if (button == mbLeft && !shift.Contains(ssDouble)) {
    if (HeaderHeight() > 0 && y < HeaderHeight()) {
      const int column = ColumnAtHeader(x, y);
      if (column >= 0 && column_click_) ColClick(Column(column));
    } else if (TListItem* item = GetItemAt(x, y)) {
      // Ctrl toggles the item and moves the focus to it.
      if (multi_select_ && shift.Contains(ssCtrl)) {
        item->SetSelected(!item->selected_);
        if (item->block_ != nullptr) focused_ = item;
      } else if (multi_select_ && shift.Contains(ssShift) && focused_ != nullptr) {
        const int from = focused_->Index();
        const int to = item->Index();
        for (TListItem* other : SelectedItems()) {
          const int at = other->Index();
          if (at < std::min(from, to) || at > std::max(from, to)) ItemSelecting(other, false);
        }
        for (int i = std::min(from, to); i <= std::max(from, to) && i < items_->Count(); ++i)
          ItemSelecting(items_->Item(i), true);
      } else {
        SelectOnly(item);
        if (item->block_ != nullptr) focused_ = item;
      }
    } else if (!shift.Contains(ssCtrl)) {
      ClearSelection();
    }
  }
  // The base handler runs after the selection has changed.
  TWinControl::MouseDown(button, shift, x, y);
}

// ---- Painting ----

void TListView::Update() {
  // The canvas is prepared before Paint draws on it.
  canvas_.Prepare(*this);
  Paint();
}

void TListView::PaintItem(int index, const TRect& rect) {
  TCanvas* canvas = Canvas();
  const TListItem* item = items_->Item(index);
  const bool focused = Focused();
  // The selection shows while the view has focus, or always when HideSelection is off. Without
  // focus the fill is button face and the text colour stays as it was.
  const bool highlight = item->selected_ && (focused || !hide_selection_);
  const TColor text_color = canvas->Font()->Color();
  // The icon style uses the large images, and every other style the small ones.
  TImageList* images = view_style_ == vsIcon ? large_images_ : small_images_;
  if (highlight) {
    canvas->Brush()->SetColor(focused ? clHighlight : clBtnFace);
    canvas->FillRect(rect);
    if (focused) canvas->Font()->SetColor(clHighlightText);
  }
  canvas->Brush()->SetStyle(bsClear);
  // Text starts 2 pixels in. When the item has a valid image, the text moves past it by a further
  // 2 pixels, except in the icon style, where the image is centred above the text.
  int text_left = rect.Left + 2;
  if (images != nullptr && item->image_index_ >= 0 && item->image_index_ < images->Count()) {
    if (view_style_ == vsIcon) {
      images->Draw(canvas, rect.Left + (rect.Width() - images->Width()) / 2, rect.Top + 2,
                   item->image_index_, Enabled());
    } else {
      images->Draw(canvas, rect.Left + 2, rect.Top, item->image_index_, Enabled());
      text_left += images->Width() + 2;
    }
  }
  if (view_style_ == vsReport && columns_->Count() > 0) {
    int left = 0;
    for (int c = 0; c < columns_->Count(); ++c) {
      const TListColumn* column = Column(c);
      const int width = column->Width();
      std::string text;
      if (c == 0)
        text = item->caption_;
      else if (item->sub_items_ && c - 1 < item->sub_items_->Count())
        text = item->sub_items_->StringRef(c - 1);
      // The first cell starts after the image; the others are indented 6 pixels from their column
      // and stop 4 pixels short of its right edge.
      TRect cell = Rect(c == 0 ? text_left : left + 6, rect.Top, left + width - 4, rect.Bottom);
      // Without RowSelect the highlight fills only the first column, so the later cells go back to
      // the normal text colour.
      if (c > 0 && highlight && !row_select_) canvas->Font()->SetColor(text_color);
      unsigned format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
      if (column->Alignment() == taRightJustify) format |= DT_RIGHT;
      if (column->Alignment() == taCenter) format |= DT_CENTER;
      if (!cell.IsEmpty()) canvas->DrawText(text, cell, format);
      left += width;
    }
  } else {
    TRect cell = Rect(text_left, rect.Top, rect.Right, rect.Bottom);
    unsigned format = DT_SINGLELINE | DT_NOPREFIX;
    if (view_style_ == vsIcon) {
      // An icon's caption is centred in the last row height of its cell.
      cell.Top = rect.Bottom - RowHeight();
      cell.Left = rect.Left;
      format |= DT_CENTER;
    } else {
      format |= DT_VCENTER;
    }
    canvas->DrawText(item->caption_, cell, format);
  }
  // The brush style and the font colour are restored for the next item.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Font()->SetColor(text_color);
  // The focus rectangle shows only while the view itself has focus.
  if (focused && focused_ == item) canvas->DrawFocusRect(rect);
}

void TListView::Paint() {
  TCanvas* canvas = Canvas();
  const int header = HeaderHeight();
  if (header > 0) {
    int left = 0;
    for (int c = 0; c < columns_->Count(); ++c) {
      const TListColumn* column = Column(c);
      const TRect cell = Rect(left, 0, left + column->Width(), header);
      canvas->Brush()->SetColor(clBtnFace);
      canvas->FillRect(cell);
      FrameEdges(canvas, cell, clBtnHighlight, clBtnShadow);
      canvas->Brush()->SetStyle(bsClear);
      TRect text = Rect(cell.Left + 6, cell.Top, cell.Right - 6, cell.Bottom);
      if (!text.IsEmpty())
        canvas->DrawText(column->Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      canvas->Brush()->SetStyle(bsSolid);
      left += column->Width();
    }
  }
  // Paints the visible items plus one more, which may be cut off: top 0 with 5 fitting paints
  // items 0 to 5.
  const int last = std::min(items_->Count(), top_index_ + VisibleRowCount() + 1);
  for (int i = top_index_; i < last; ++i) PaintItem(i, ItemRect(i));
  if (grid_lines_ && view_style_ == vsReport) {
    canvas->Pen()->SetColor(clBtnFace);
    const int row = RowHeight();
    // Grid lines cover the client height below the header, whether or not the rows hold items.
    // Each column line sits on that column's last pixel.
    for (int y = header + row - 1; y < ClientHeight(); y += row) {
      canvas->MoveTo(0, y);
      canvas->LineTo(ClientWidth(), y);
    }
    int left = 0;
    for (int c = 0; c < columns_->Count(); ++c) {
      left += Column(c)->Width();
      canvas->MoveTo(left - 1, header);
      canvas->LineTo(left - 1, ClientHeight());
    }
  }
}

namespace {

void HtmlListItem(const TListView& list, const TListItem& item, THtmlView& view) {
  // An item is marked selected by the same rule as in painting, using the focus as the HTML view
  // sees it.
  view.Raw(item.Selected() && (!list.HideSelection() || view.IsFocused(list))
               ? "<div class=\"qv-item qv-selected\""
               : "<div class=\"qv-item\"");
  view.Attribute("data-index", std::to_string(item.Index()));
  // Each item is placed absolutely at its DisplayRect, which is relative to the top index.
  const TRect rect = item.DisplayRect();
  view.Attribute("style", "left:" + std::to_string(rect.Left) +
                              "px;top:" + std::to_string(rect.Top) +
                              "px;width:" + std::to_string(rect.Width()) +
                              "px;height:" + std::to_string(rect.Height()) + "px");
  view.Raw(">");
  const bool large = list.ViewStyle() == vsIcon;
  view.ListImage(large ? list.LargeImages() : list.SmallImages(), item.ImageIndex());
  if (list.ViewStyle() == vsReport) {
    // One cell per column: the caption, then the sub-items.
    for (int c = 0; c < list.Columns()->Count(); ++c) {
      const TListColumn* column = list.Column(c);
      // Indexed by the alignment's value, in the order left, right justified, centred.
      static constexpr const char* kAlign[] = {"qv-cell", "qv-cell qv-right", "qv-cell qv-center"};
      view.OpenTag("span", kAlign[static_cast<int>(column->Alignment())],
                   "width:" + std::to_string(column->Width()) + "px");
      if (c == 0) {
        // The caption of the item being edited is left out, since the editor shows it.
        if (&item != list.EditingItem()) view.Text(item.Caption());
      } else if (c - 1 < item.SubItems()->Count()) {
        view.Text(item.SubItems()->Strings(c - 1));
      }
      view.Close("span");
    }
  } else if (&item != list.EditingItem()) {
    view.OpenTag("span", "qv-item-text");
    view.Text(item.Caption());
    view.Close("span");
  }
  view.Close();
}

}  // namespace

// Items where the list view puts them in its view style, the column headers
// of a report, and the caption editor while a caption is edited.
QV_DEFINE_HTML(TListView, list, view) {
  // Indexed by the view style's value, in the order icon, small icon, list, report.
  static constexpr const char* kStyles[] = {"qv-listview qv-icon", "qv-listview qv-smallicon",
                                            "qv-listview qv-liststyle", "qv-listview qv-report"};
  std::string extra = kStyles[static_cast<int>(list.ViewStyle())];
  if (list.GridLines()) extra += " qv-gridlines";
  view.Open(list, extra);
  if (list.ViewStyle() == vsReport && list.ShowColumnHeaders()) {
    view.OpenTag("div", "qv-header", "height:" + std::to_string(list.HeaderHeight()) + "px");
    for (int c = 0; c < list.Columns()->Count(); ++c) {
      view.OpenTag("span", "qv-cell", "width:" + std::to_string(list.Column(c)->Width()) + "px");
      view.Text(list.Column(c)->Caption());
      view.Close("span");
    }
    view.Close();
  }
  const int count = list.Items()->Count();
  // A report writes only the visible rows plus one; the other styles write every item.
  const int first = list.ViewStyle() == vsReport ? list.TopIndex() : 0;
  const int last =
      list.ViewStyle() == vsReport ? std::min(count, first + list.VisibleRowCount() + 1) : count;
  for (int i = first; i < last; ++i) HtmlListItem(list, *list.Items()->Item(i), view);
  view.Children(list);
  view.Close();
}

}  // namespace qv
