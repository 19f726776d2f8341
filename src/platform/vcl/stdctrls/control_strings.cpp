/*
 * Holds a control's item texts as text and object pairs and tells one listener of each change.
 * Every change first reports a specific event (inserted, deleted, changed, cleared, reordered) and
 * then calls Changed. While an update is open, Changed only records that something happened, and
 * SetUpdateState(false) sends a single ItemsChanged. A sorted list puts each Add at its place in
 * order, and turning sorting on reorders the items present and reports where each item moved.
 */
#include "platform/vcl/stdctrls/control_strings.h"

#include <algorithm>
#include <numeric>

#include "platform/core/exception.h"

namespace qv {

TControlStrings::~TControlStrings() = default;

void TControlStrings::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) ErrorIndex(index);
}

int TControlStrings::SortedPosition(std::string_view text) const {
  // upper_bound places a new text after the equal ones, so duplicates keep the order they were
  // added in. Adding "b" to a, b, b, c returns 3.
  auto it = std::upper_bound(
      items_.begin(), items_.end(), text,
      [this](std::string_view t, const TItem& item) { return CompareStrings(t, item.Text) < 0; });
  return static_cast<int>(it - items_.begin());
}

int TControlStrings::Add(const std::string& text) {
  return AddObject(text, nullptr);
}

int TControlStrings::AddObject(const std::string& text, void* object) {
  // Only Add and AddObject follow the sort order; Insert puts a text at the index it is given,
  // even when the list is sorted.
  const int index = sorted_ ? SortedPosition(text) : Count();
  InsertObject(index, text, object);
  return index;
}

void TControlStrings::Insert(int index, const std::string& text) {
  InsertObject(index, text, nullptr);
}

void TControlStrings::InsertObject(int index, const std::string& text, void* object) {
  // Count itself is a valid position and appends.
  if (index < 0 || index > Count()) ErrorIndex(index);
  items_.insert(items_.begin() + index, TItem{text, object});
  if (listener_) listener_->ItemInserted(index);
  Changed();
}

void TControlStrings::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
  if (listener_) listener_->ItemDeleted(index);
  Changed();
}

void TControlStrings::Clear() {
  // Clearing an empty list reports nothing.
  if (items_.empty()) return;
  items_.clear();
  if (listener_) listener_->ItemsCleared();
  Changed();
}

std::string TControlStrings::Get(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Text;
}

void TControlStrings::Put(int index, const std::string& text) {
  CheckIndex(index);
  std::string& slot = items_[static_cast<size_t>(index)].Text;
  // Writing the same text again reports nothing.
  if (slot == text) return;
  slot = text;
  if (listener_) listener_->ItemChanged(index);
  Changed();
}

void* TControlStrings::GetObject(int index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Object;
}

void TControlStrings::PutObject(int index, void* object) {
  CheckIndex(index);
  // Changing the attached object sends no notification.
  items_[static_cast<size_t>(index)].Object = object;
}

void TControlStrings::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  // Turning sorting off leaves the present order as it is.
  if (!sorted_ || items_.size() < 2) return;
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // A stable sort of the indexes keeps equal texts in their old order. For c, a, b the order is 1,
  // 2, 0 and new_index is 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return CompareStrings(items_[static_cast<size_t>(a)].Text,
                          items_[static_cast<size_t>(b)].Text) < 0;
  });
  std::vector<TItem> sorted_items;
  sorted_items.reserve(items_.size());
  std::vector<int> new_index(items_.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sorted_items.push_back(std::move(items_[static_cast<size_t>(order[i])]));
    new_index[static_cast<size_t>(order[i])] = static_cast<int>(i);
  }
  items_ = std::move(sorted_items);
  if (listener_) listener_->ItemsReordered(new_index);
  Changed();
}

void TControlStrings::SetUpdateState(bool updating) {
  updating_ = updating;
  // Ending an update sends ItemsChanged once, and only when something changed during it.
  if (!updating_ && changed_while_updating_) {
    changed_while_updating_ = false;
    if (listener_) listener_->ItemsChanged();
  }
}

void TControlStrings::Changed() {
  if (updating_) {
    changed_while_updating_ = true;
    return;
  }
  if (listener_) listener_->ItemsChanged();
}

}  // namespace qv
