/*
 * Implements TLumListView's ordering, duplicate removal, column sizing and incremental row adding.
 * Rows are compared through collation keys cached in each item's view cache and tagged with a
 * generation, so a code-page change makes them stale lazily. AddRow binary-searches the new row's
 * place and checks only its neighbours, while per-column length histograms give the longest text
 * without a scan. known_count_ against Items()->Count(), or forced to -1 by Change, tells
 * CheckOutsideChanges that Items was edited from outside, which rebuilds lengths and schedules a
 * full duplicate walk; changing_rows_ marks the list's own edits.
 */
#include "controls/lum_list_view.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "platform/text/code_page.h"
#include "platform/text/string_utils.h"

namespace ravlet {

namespace {

// The text of a column of an item: the caption for 0, else a sub-item ("" when
// missing). `buffer` holds the text when the sub-items keep no string of it.
std::string_view ItemCell(const qv::TListItem* item, int column, std::string& buffer) {
  if (column == 0) return item->Caption();
  const qv::TStrings* sub_items = item->SubItems();
  // A negative column, or one past the sub-items, reads as empty.
  if (column < 1 || column > sub_items->Count()) return {};
  // A TStringList is read through StringRef; other lists are copied into `buffer`, so the returned
  // view lives no longer than `buffer`.
  if (const auto* list = dynamic_cast<const qv::TStringList*>(sub_items))
    return list->StringRef(column - 1);
  buffer = sub_items->Strings(column - 1);
  return buffer;
}

// Sets the flag for its scope and restores the value it had, so an exception caught in AddRow or a
// nested guard leaves the flag as it was.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = saved_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

int CodePageTextLength(std::string_view text) {
  // Text of 7-bit bytes only is counted by its size without converting: "abc" gives 3.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return static_cast<int>(text.size());
  std::string encoded;
  // Otherwise the UTF-8 text is converted and the converted bytes counted, so a character of 3
  // UTF-8 bytes counts 2 in a double-byte code page.
  if (qv::TryUtf8ToCodePage(text, qv::GetAnsiCodePage(), encoded))
    return static_cast<int>(encoded.size());
  // A code page the platform cannot convert to: count as a double-byte one.
  return qv::TextDisplayWidth(text);
}

QV_DEFINE_CLASS(TLumListView, qv::TListView, r) {
  r.Property("ColumnsAutoSize", &TLumListView::ColumnsAutoSize, &TLumListView::SetColumnsAutoSize);
  r.Message(qv::WM_LBUTTONDOWN, &TLumListView::WMLButtonDown);
}

TLumListView::TLumListView(qv::TComponent* owner)
    : qv::TListView(owner), length_code_page_(qv::GetAnsiCodePage()) {
  SetViewStyle(qv::vsReport);
  SetReadOnly(true);
  SetMultiSelect(true);
  SetRowSelect(true);
  SetShowColumnHeaders(false);
  SetHideSelection(false);
  SetCursor(qv::crHandPoint);
}

TLumListView::~TLumListView() = default;

// --- order ------------------------------------------------------------------------

// The keys of a row in the list.
class TLumListView::TItemKeys {
 public:
  // Reads each key through CellKey, so a row's cached key is reused or refreshed cell by cell.
  TItemKeys(const TLumListView& list, const qv::TListItem* item) : list_(list), item_(item) {}
  const TCellKey& operator()(int column) const { return list_.CellKey(item_, column); }

 private:
  const TLumListView& list_;
  const qv::TListItem* item_;
};

// The keys of a row not yet added, kept in `keys` for the row once it is.
class TLumListView::TValueKeys {
 public:
  // Only the columns actually compared get keys, collated once and kept in `keys`, which AddRow
  // then moves into the new row's cache instead of collating again.
  TValueKeys(const qv::TCollation& collation, const std::vector<std::string>& values,
             TRowKeys& keys)
      : collation_(collation), values_(values), keys_(keys) {}
  const TCellKey& operator()(int column) const {
    // Asking for column 1 of an empty `keys` makes 2 entries; column 0 stays unknown until asked.
    if (static_cast<int>(keys_.size()) <= column) keys_.resize(column + 1);
    TCellKey& cell = keys_[column];
    if (!cell.known) {
      const std::string_view text =
          column < static_cast<int>(values_.size()) ? std::string_view(values_[column]) : "";
      cell.Set(text, collation_.SortKey(text));
    }
    return cell;
  }

 private:
  const qv::TCollation& collation_;
  const std::vector<std::string>& values_;
  TRowKeys& keys_;
};

const qv::TCollation& TLumListView::SyncCollation() const {
  // Must run before CellKey, which dereferences `collation_`; a new generation makes RowKeys clear
  // every older cache when next reached.
  if (collation_ == nullptr || collation_->CodePage() != qv::GetAnsiCodePage()) {
    collation_ = &qv::TCollation::Workstation();
    ++collation_generation_;
  }
  return *collation_;
}

TLumListView::TRowKeys& TLumListView::RowKeys(const qv::TListItem* item) const {
  // Only this view puts a cache on its items.
  auto* cache = static_cast<TRowKeyCache*>(item->ViewCache());
  if (cache == nullptr) {
    auto made = std::make_unique<TRowKeyCache>();
    // A comparison reads at most three cells of a row: key column, 0 and 1.
    made->keys.reserve(3);
    cache = made.get();
    item->SetViewCache(std::move(made));
    cache->generation = collation_generation_;
  } else if (cache->generation != collation_generation_) {
    cache->keys.clear();
    cache->generation = collation_generation_;
  }
  return cache->keys;
}

void TLumListView::TCellKey::Set(std::string_view cell_text, std::string cell_key) {
  text = cell_text;
  key = std::move(cell_key);
  head = 0;
  // The first 8 key bytes packed high byte first and padded with zeros: key bytes 05 07 give head
  // 0x0507000000000000.
  for (size_t i = 0; i < 8; ++i)
    head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  known = true;
}

// Heads order like the keys they begin (a shorter key is padded with zero
// bytes, and orders first); equal heads leave it to the keys.
int TLumListView::CompareKeys(const TCellKey& a, const TCellKey& b) {
  if (a.head != b.head) return a.head < b.head ? -1 : 1;
  // std::string compares bytes as unsigned char, like the bytes packed into `head`, so both stages
  // give the same order.
  const int c = a.key.compare(b.key);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const TLumListView::TCellKey& TLumListView::CellKey(const qv::TListItem* item, int column) const {
  std::string buffer;
  const std::string_view text = ItemCell(item, column, buffer);
  TRowKeys& keys = RowKeys(item);
  if (static_cast<int>(keys.size()) <= column) keys.resize(column + 1);
  TCellKey& cell = keys[column];
  // The cached key is redone only when the cell's text differs from the text it was made from, so
  // edited captions are picked up here.
  if (!cell.known || cell.text != text) cell.Set(text, collation_->SortKey(text));
  return cell;
}

template <typename A, typename B>
int TLumListView::CompareCells(A a, B b) const {
  // Columns compared in turn: key 2 gives {2, 0, 1}, key 1 gives {1, 0}, key 0 gives {0, 1}. The
  // first difference decides, flipped when descending; rows equal in all return 0.
  int columns[3] = {sort_column_, 0, 0};
  int count = 1;
  if (sort_column_ != 0) columns[count++] = 0;
  if (sort_column_ != 1) columns[count++] = 1;
  for (int i = 0; i < count; ++i) {
    const int c = CompareKeys(a(columns[i]), b(columns[i]));
    if (c != 0) return (c < 0) == sort_ascending_ ? -1 : 1;
  }
  return 0;
}

int TLumListView::CompareRows(const qv::TListItem* a, const qv::TListItem* b) const {
  SyncCollation();
  return CompareCells(TItemKeys(*this, a), TItemKeys(*this, b));
}

void TLumListView::SetSortRows(bool sort_rows) {
  // Turning sorting off leaves the rows in their present order.
  if (sort_rows == sort_rows_) return;
  sort_rows_ = sort_rows;
  if (!sort_rows_) return;
  // The count is reconciled before sorting; a sort can make equal captions neighbours, so the next
  // AddRow walks the whole list.
  CheckOutsideChanges();
  CustomSort(
      [this](qv::TListItem* a, qv::TListItem* b, std::intptr_t) { return CompareRows(a, b); });
  duplicates_walked_ = false;
}

void TLumListView::SetSortKey(int column, bool ascending) {
  // A negative column becomes 0; an unsorted list only stores the key.
  column = std::max(column, 0);
  if (column == sort_column_ && ascending == sort_ascending_) return;
  sort_column_ = column;
  sort_ascending_ = ascending;
  if (!sort_rows_) return;
  CheckOutsideChanges();
  CustomSort(
      [this](qv::TListItem* a, qv::TListItem* b, std::intptr_t) { return CompareRows(a, b); });
  duplicates_walked_ = false;
}

void TLumListView::SortByColumn(int column) {
  if (column < 0) return;
  // Key 2 ascending: clicking 2 gives 2 descending, clicking 3 gives 3 ascending. The rows are
  // sorted even when SortRows is off.
  const bool ascending = column == sort_column_ ? !sort_ascending_ : true;
  CheckOutsideChanges();
  sort_column_ = column;
  sort_ascending_ = ascending;
  CustomSort(
      [this](qv::TListItem* a, qv::TListItem* b, std::intptr_t) { return CompareRows(a, b); });
  duplicates_walked_ = false;
}

void TLumListView::ColClick(qv::TListColumn* column) {
  // Sorted before the inherited handler, which then sees the new order.
  SortByColumn(column->Index());
  qv::TListView::ColClick(column);
}

// --- duplicates -----------------------------------------------------------------

bool TLumListView::SameCaption(const qv::TListItem* a, const qv::TListItem* b) const {
  // Any rule other than cd_CaseInsensitive compares captions byte for byte; callers screen out
  // cd_None first.
  return duplicate_check_ == cd_CaseInsensitive ? qv::SameText(a->Caption(), b->Caption())
                                                : a->Caption() == b->Caption();
}

void TLumListView::SetDuplicateCheck(TCheckDuplicate check) {
  if (check == duplicate_check_) return;
  duplicate_check_ = check;
  duplicates_walked_ = false;
}

void TLumListView::RemoveRow(qv::TListItem* item) {
  // Lengths are uncounted while the item can still be read; the lowered known_count_ keeps
  // CheckOutsideChanges from taking the deletion as an outside change.
  CountLengths(item, -1);
  item->Delete();
  --known_count_;
  // With the last row gone the next AddRow sets the sub-item count afresh.
  if (known_count_ == 0) sub_item_count_ = 0;
}

int TLumListView::WalkDuplicates() {
  int removed = 0;
  // Each row is compared with the one before it, so in a run of equal captions only the first row
  // stays: A, A, A loses rows 2 and 1 and returns 2, while A, B, A keeps all three.
  for (int i = Items()->Count() - 1; i >= 1; --i) {
    qv::TListItem* row = Items()->Item(i);
    if (SameCaption(row, Items()->Item(i - 1))) {
      RemoveRow(row);
      ++removed;
    }
  }
  return removed;
}

int TLumListView::RemoveDuplicates() {
  // With no rule there is nothing to walk and the flag is left unchanged.
  if (duplicate_check_ == cd_None) return 0;
  CheckOutsideChanges();
  FlagGuard guard(changing_rows_);
  const int removed = WalkDuplicates();
  duplicates_walked_ = true;
  return removed;
}

int TLumListView::DeleteSelectedRows() {
  CheckOutsideChanges();
  FlagGuard guard(changing_rows_);
  // The selection is copied first, since deleting rows changes it.
  const std::vector<qv::TListItem*> selected = SelectedItems();
  for (qv::TListItem* item : selected) RemoveRow(item);
  // Rows that were apart may now be neighbours, so the next AddRow walks the whole list.
  if (!selected.empty()) duplicates_walked_ = false;
  return static_cast<int>(selected.size());
}

// --- column sizes ---------------------------------------------------------------

void TLumListView::CountLengths(const qv::TListItem* item, int delta) {
  // Column 0 is the caption, then one per sub-item. Empty texts are not counted, and a count
  // reaching 0 is erased so the map's last key is the longest text present: removing the only
  // 7-byte row from {3: 2, 7: 1} leaves a longest of 3.
  const int columns = 1 + item->SubItems()->Count();
  if (static_cast<int>(length_counts_.size()) < columns) length_counts_.resize(columns);
  std::string buffer;
  for (int c = 0; c < columns; ++c) {
    const int length = CodePageTextLength(ItemCell(item, c, buffer));
    if (length == 0) continue;
    auto& counts = length_counts_[c];
    if ((counts[length] += delta) <= 0) counts.erase(length);
  }
}

void TLumListView::RebuildLengths() {
  length_counts_.clear();
  length_code_page_ = qv::GetAnsiCodePage();
  for (int i = 0; i < Items()->Count(); ++i) CountLengths(Items()->Item(i), +1);
}

int TLumListView::MaxTextLength(int column) const {
  // 0 for a column beyond the counts or with only empty texts.
  if (column >= static_cast<int>(length_counts_.size()) || length_counts_[column].empty()) return 0;
  return length_counts_[column].rbegin()->first;
}

void TLumListView::AutoSizeColumns() {
  CheckOutsideChanges();
  // Byte lengths depend on the code page, so a changed code page recounts every row.
  if (qv::GetAnsiCodePage() != length_code_page_) RebuildLengths();
  const int letter = Font()->TextWidth("W");
  for (int c = 0; c < Columns()->Count(); ++c) {
    qv::TListColumn* column = Columns()->Items(c);
    // With a "W" 8 pixels wide, a 4-byte caption and a longest cell of 10 bytes give 80 pixels.
    column->SetWidth(letter * std::max(CodePageTextLength(column->Caption()), MaxTextLength(c)));
  }
}

void TLumListView::SetColumnCaptions(const std::vector<std::string>& captions) {
  Columns()->BeginUpdate();
  Columns()->Clear();
  for (const std::string& caption : captions) Columns()->Add()->SetCaption(caption);
  Columns()->EndUpdate();
  // Widths are set after EndUpdate, once the columns exist.
  for (int c = 0; c < Columns()->Count(); ++c) Columns()->Items(c)->SetWidth(qv::ColumnTextWidth);
}

// --- rows -------------------------------------------------------------------------

void TLumListView::CheckOutsideChanges() {
  // Only a differing row count triggers the rebuild; Change forces one by setting the count to -1.
  if (Items()->Count() == known_count_) return;
  known_count_ = Items()->Count();
  sub_item_count_ = 0;
  for (int i = 0; i < known_count_; ++i)
    sub_item_count_ = std::max(sub_item_count_, Items()->Item(i)->SubItems()->Count());
  RebuildLengths();
  duplicates_walked_ = false;
}

void TLumListView::Change(qv::TListItem* item, qv::TItemChange change) {
  if (change == qv::ctText && !changing_rows_) {
    // A caption changed from outside: lengths and neighbours are looked at again.
    known_count_ = -1;
  }
  qv::TListView::Change(item, change);
}

void TLumListView::PadRows(int sub_items) {
  // Appends empty sub-items: with a count of 3, a row holding 1 gets 2 more.
  for (int i = 0; i < Items()->Count(); ++i) {
    qv::TStrings* row = Items()->Item(i)->SubItems();
    while (row->Count() < sub_items) row->Add("");
  }
}

void TLumListView::ClearRows() {
  Items()->Clear();
  known_count_ = 0;
  sub_item_count_ = 0;
  length_counts_.clear();
  // An empty list has no neighbouring duplicates, so the next AddRow needs no full walk.
  duplicates_walked_ = true;
}

bool TLumListView::AddRow(const std::vector<std::string>& values) {
  if (values.empty()) return false;
  try {
    CheckOutsideChanges();
    FlagGuard guard(changing_rows_);
    // Missing columns are named by their index: 1 column and 3 values add "Data1" and "Data2".
    while (Columns()->Count() < static_cast<int>(values.size()))
      Columns()->Add()->SetCaption("Data" + qv::IntToStr(Columns()->Count()));

    int place = Items()->Count();
    TRowKeys keys;
    if (sort_rows_) {
      // After the rows that compare equal to it.
      const TValueKeys value_keys(SyncCollation(), values, keys);
      int low = 0;
      while (low < place) {
        // An upper bound: `place` moves left only when the new row is strictly less, so for row
        // keys a, b, b, c a new b goes to place 3.
        const int middle = low + (place - low) / 2;
        if (CompareCells(value_keys, TItemKeys(*this, Items()->Item(middle))) < 0)
          place = middle;
        else
          low = middle + 1;
      }
    }
    qv::TListItem* row = Items()->Insert(place);
    // The keys made while searching were computed under the current generation, which a new cache
    // for `row` also gets.
    if (!keys.empty()) RowKeys(row) = std::move(keys);
    // Counted right after the insert, so the count still matches Items.
    ++known_count_;
    const int sub_items = static_cast<int>(values.size()) - 1;
    row->SubItems()->AddStrings(std::vector<std::string>(values.begin() + 1, values.end()));
    row->SetCaption(values.front());

    // The first row sets the width, a longer row pads all the others, and a shorter row is padded
    // itself.
    if (known_count_ == 1) {
      sub_item_count_ = sub_items;
    } else if (sub_items > sub_item_count_) {
      sub_item_count_ = sub_items;
      PadRows(sub_item_count_);
    } else {
      while (row->SubItems()->Count() < sub_item_count_) row->SubItems()->Add("");
    }
    // Counted after padding; the empty padding adds no lengths.
    CountLengths(row, +1);

    if (duplicate_check_ != cd_None) {
      if (!duplicates_walked_) {
        WalkDuplicates();
        duplicates_walked_ = true;
      } else {
        // The rest of the list has no neighbouring duplicates, so the walk
        // could only remove the row after the new one (met first, walking
        // down) or the new row itself.
        const int at = row->Index();
        if (at + 1 < Items()->Count() && SameCaption(Items()->Item(at + 1), row))
          RemoveRow(Items()->Item(at + 1));
        // Reached after the row below was checked; if `row` matches the row above it, `row` itself
        // goes.
        if (at > 0 && SameCaption(row, Items()->Item(at - 1))) RemoveRow(row);
      }
    }
    if (columns_auto_size_) AutoSizeColumns();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TLumListView::WMLButtonDown(qv::TMessage& message) {
  // Inherited handling runs only if the list has the focus after trying to take it.
  if (!Focused() && CanFocus()) SetFocus();
  if (Focused()) Inherited(message);
}

}  // namespace ravlet
