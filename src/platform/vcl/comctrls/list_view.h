#pragma once
// List views: items with a caption, sub-items, an image and a data pointer,
// shown as large icons, small icons, a list, or a report with columns. The
// items (list_items.h) and the columns (list_columns.h) have files of their
// own; this header includes both.
//
// Items live in TListItems, which owns them. Adding, inserting and deleting
// at any position, Count, access by index and an item's Index cost O(log n)
// or a short move inside a block of a few hundred items, so lists of
// hundreds of thousands of items stay fast; a change only asks for a repaint
// (one per BeginUpdate/EndUpdate batch) and never walks the items.
//
// Events follow the original control: a change of an item's caption, image
// or selection asks OnChanging (a refusal keeps the old value) and then
// raises OnChange; a change of selection also raises OnSelectItem. OnInsert
// follows each insertion and OnDeletion precedes each removal. Changes made
// by code raise them too.
//
// Sorting: SortType other than stNone keeps the items in order — at once
// when it is set, and an item whose caption (stText, stBoth) or data
// (stData, stBoth) changes is moved to its place (after equal items); a new
// item stays where it was added until then. Inside BeginUpdate / EndUpdate
// the order is restored once at the end. The order is that of
// OnCompare when it is assigned, else of the captions without regard to case
// (then with it). AlphaSort and CustomSort sort once; sorting is stable.
//
// Selection: with MultiSelect off, selecting an item releases the other
// one. A click selects the item under the mouse alone (Ctrl toggles it and
// Shift selects the range from the focused item, with MultiSelect); a click
// on no item clears the selection. Up, Down, Home, End, PageUp and PageDown
// move the focus and select that item alone; Ctrl+A selects all (MultiSelect).
//
// Caption editing (ReadOnly off): EditCaption asks OnEditing, then shows an
// edit over the item's caption. Enter or leaving the edit ends the edit:
// OnEdited gets the text (and may change it), which becomes the caption.
// Esc, or deleting the item, cancels without OnEdited. F2 edits the focused
// item.
//
// Geometry of the headless model, with R = the font's character height + 4
// (at least the small images' height + 1): report view rows are R high
// below a header of the character height + 6 (when ShowColumnHeaders), the
// first visible row being TopIndex; an item's row spans the first column, or
// all columns with RowSelect. The list and small-icon views place items R
// high in cells as wide as the widest caption + 4 (+ the small image width +
// 2 with SmallImages): the list view down the columns, small icons along the
// rows. Icons take cells 75 wide and (large image height + 4 + R) high,
// along the rows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/classes/alignment.h"
#include "platform/classes/collection.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/graphic_control.h"
#include "platform/graphics/image_list.h"
#include "platform/vcl/win_control.h"
#include "platform/vcl/comctrls/list_columns.h"
#include "platform/vcl/comctrls/list_items.h"

namespace qv {

QV_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport);
QV_ENUM(TSortType, stNone, stData, stText, stBoth);
QV_ENUM(TItemChange, ctText, ctImage, ctState);

class TListView;
class TListItems;
class TListItem;
class TListColumn;

QV_EVENT_TYPE(TLVChangeEvent, TObject*, TListItem*, TItemChange);
QV_EVENT_TYPE(TLVChangingEvent, TObject*, TListItem*, TItemChange, bool&);
QV_EVENT_TYPE(TLVSelectItemEvent, TObject*, TListItem*, bool);
QV_EVENT_TYPE(TLVDeletedEvent, TObject*, TListItem*);
QV_EVENT_TYPE(TLVCompareEvent, TObject*, TListItem*, TListItem*, std::intptr_t, int&);
QV_EVENT_TYPE(TLVEditingEvent, TObject*, TListItem*, bool&);
QV_EVENT_TYPE(TLVEditedEvent, TObject*, TListItem*, std::string&);
QV_EVENT_TYPE(TLVColumnClickEvent, TObject*, TListColumn*);

// The edit that appears over an item while its caption is edited.
class TListViewEditor : public TEdit {
  QV_DECLARE_CLASS(TListViewEditor)
  using TEdit::TEdit;

 protected:
  bool WantsKey(Word key, TShiftState shift) const override;
  void KeyDown(Word& key, TShiftState shift) override;
  void DoExit() override;
};

class TListView : public TWinControl {
  QV_DECLARE_CLASS(TListView)

  explicit TListView(TComponent* owner);
  ~TListView() override;
  void BeforeDestruction() override;

  TListItems* Items() const { return items_.get(); }
  void SetItems(TListItems* items);
  TListColumns* Columns() const { return columns_.get(); }
  void SetColumns(TListColumns* columns);
  TListColumn* Column(int index) const { return columns_->Items(index); }

  TViewStyle ViewStyle() const { return view_style_; }
  void SetViewStyle(TViewStyle style);
  TSortType SortType() const { return sort_type_; }
  void SetSortType(TSortType sort_type);
  bool MultiSelect() const { return multi_select_; }
  void SetMultiSelect(bool multi_select);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool RowSelect() const { return row_select_; }
  void SetRowSelect(bool row_select);
  bool GridLines() const { return grid_lines_; }
  void SetGridLines(bool grid_lines);
  bool HideSelection() const { return hide_selection_; }
  void SetHideSelection(bool hide_selection);
  bool ShowColumnHeaders() const { return show_column_headers_; }
  void SetShowColumnHeaders(bool show);
  // Header clicks raise OnColumnClick.
  bool ColumnClick() const { return column_click_; }
  void SetColumnClick(bool column_click) { column_click_ = column_click; }
  bool HotTrack() const { return hot_track_; }
  void SetHotTrack(bool hot_track) { hot_track_ = hot_track; }
  TImageList* LargeImages() const { return large_images_; }
  void SetLargeImages(TImageList* images);
  TImageList* SmallImages() const { return small_images_; }
  void SetSmallImages(TImageList* images);

  // The first selected item (the lowest index); null when none.
  TListItem* Selected() const;
  // Selects the item (null clears the selection).
  void SetSelected(TListItem* item);
  int SelCount() const { return static_cast<int>(selected_.size()); }
  // The index of Selected; -1 when none. Setting -1 (or an index outside the
  // items) clears the selection.
  int ItemIndex() const;
  void SetItemIndex(int index);
  TListItem* ItemFocused() const { return focused_; }
  void SetItemFocused(TListItem* item);
  void ClearSelection();
  void SelectAll();
  // Selected items in index order.
  std::vector<TListItem*> SelectedItems() const;

  void BeginUpdate() { items_->BeginUpdate(); }
  void EndUpdate() { items_->EndUpdate(); }
  void Clear() { items_->Clear(); }

  // Sorts by OnCompare (or captions); false when there is nothing to sort.
  bool AlphaSort();
  // Sorts by `compare` (null: as AlphaSort), which gets `data` along.
  bool CustomSort(const std::function<int(TListItem*, TListItem*, std::intptr_t)>& compare,
                  std::intptr_t data = 0);

  // The first item from `start` (or after it unless inclusive) whose caption
  // equals `value` (starts with it when partial), without regard to case;
  // with wrap the search goes on from the top. Null when none.
  TListItem* FindCaption(int start, const std::string& value, bool partial, bool inclusive,
                         bool wrap) const;
  TListItem* FindData(int start, const void* value, bool inclusive, bool wrap) const;

  // Caption editing.
  bool IsEditing() const { return editing_ != nullptr; }
  TListItem* EditingItem() const { return editing_; }
  TEdit* Editor() const { return editor_; }
  // Ends the edit: with accept, OnEdited and the new caption; else cancelled.
  void EndEdit(bool accept);

  // Geometry (see the top of this file).
  int RowHeight() const;
  int HeaderHeight() const;
  int TopIndex() const { return top_index_; }
  void SetTopIndex(int index);
  // The number of items that fit into the client area.
  int VisibleRowCount() const;
  TRect ItemRect(int index) const;
  TListItem* GetItemAt(int x, int y) const;
  // The column whose header holds the point; -1 when none.
  int ColumnAtHeader(int x, int y) const;

  TCanvas* Canvas() const { return canvas_.Canvas(); }
  void Update() override;
  void Notification(TComponent* component, TOperation operation) override;

  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVSelectItemEvent OnSelectItem;
  TLVDeletedEvent OnInsert;
  TLVDeletedEvent OnDeletion;
  TLVCompareEvent OnCompare;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVColumnClickEvent OnColumnClick;

 protected:
  virtual bool CanChange(TListItem* item, TItemChange change);
  virtual void Change(TListItem* item, TItemChange change);
  virtual void DoSelectItem(TListItem* item, bool selected);
  virtual void ColClick(TListColumn* column);
  virtual bool CanEdit(TListItem* item);
  virtual void Paint();
  bool FocusOnClick() const override { return true; }
  bool WantsKey(Word key, TShiftState shift) const override;
  void DefaultHandler(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  friend class TListViewEditor;

  // Compares for the kept order and for AlphaSort.
  int CompareItems(TListItem* a, TListItem* b) const;
  bool KeepsOrder() const { return sort_type_ != stNone; }
  // Moves an item whose sort key changed to its place.
  void PlaceSorted(TListItem* item);
  void SortAll(const std::function<int(TListItem*, TListItem*)>& compare);
  void ItemSelecting(TListItem* item, bool selected);
  void ItemInserted(TListItem* item);
  void ItemRemoving(TListItem* item);
  void ItemsCleared();
  void UpdateEnded();
  // A repaint now, or at the end of the update batch.
  void RequestRepaint();
  void SelectOnly(TListItem* item);
  void StartEdit(TListItem* item);
  void FinishEdit(bool accept, bool refocus);
  void MoveFocusTo(int index, TShiftState shift);
  void PaintItem(int index, const TRect& rect);
  int ListCellWidth() const;
  // Sum of the column widths.
  int ColumnsWidth() const;
  int ContentWidth(int column) const;

  std::unique_ptr<TListItems> items_;
  std::unique_ptr<TListColumns> columns_;
  TViewStyle view_style_ = vsIcon;
  TSortType sort_type_ = stNone;
  bool multi_select_ = false;
  bool read_only_ = false;
  bool row_select_ = false;
  bool grid_lines_ = false;
  bool hide_selection_ = true;
  bool show_column_headers_ = true;
  bool column_click_ = true;
  bool hot_track_ = false;
  TImageList* large_images_ = nullptr;
  TImageList* small_images_ = nullptr;
  std::unordered_set<TListItem*> selected_;
  TListItem* focused_ = nullptr;
  TListItem* editing_ = nullptr;
  // The item whose edit is being ended; null once it is deleted.
  TListItem* ending_edit_ = nullptr;
  TListViewEditor* editor_ = nullptr;
  int top_index_ = 0;
  bool needs_sort_ = false;
  bool repaint_pending_ = false;
  TControlCanvas canvas_;
};

}  // namespace qv
