/*
 * Keeps an ordered list of owned items for a persistent owner and reports every change to one
 * Update hook. Items are made only by the subclass's NewItem inside Insert, which links the item
 * back to the collection and gives it the next ID. Items reach the collection through the friend
 * calls Index, SetIndex and Changed. Changed calls Update at once, unless BeginUpdate is open;
 * then it only sets a flag, and the last EndUpdate turns that flag into a single Update(nullptr).
 */
#include "platform/classes/collection.h"

#include <algorithm>

#include "platform/core/exception.h"

namespace qv {

QV_DEFINE_CLASS(TCollectionItem, TPersistent, r) {}

QV_DEFINE_CLASS(TCollection, TPersistent, r) {}

TCollectionItem::~TCollectionItem() = default;

int TCollectionItem::Index() const {
  // Found by a linear scan of the list, so the cost grows with Count.
  return collection_ ? collection_->IndexOfItem(this) : -1;
}

void TCollectionItem::SetIndex(int index) {
  if (collection_ != nullptr) collection_->MoveItem(this, index);
}

std::string TCollectionItem::DisplayName() const {
  return ClassName();
}

std::string TCollectionItem::GetNamePath() const {
  if (collection_ == nullptr) return ClassName();
  return collection_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool all_items) {
  // Null is the signal Update reads as "the whole list changed".
  if (collection_ != nullptr) collection_->Changed(all_items ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const {
  return collection_;
}

TCollection::TCollection(TPersistent* owner, std::string property_name)
    : owner_(owner), property_name_(std::move(property_name)) {}

TCollection::~TCollection() = default;

void TCollection::IndexError(int index) const {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TCollection::IndexOfItem(const TCollectionItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<size_t>(index)].get();
}

TCollectionItem* TCollection::Add() {
  return Insert(Count());
}

TCollectionItem* TCollection::Insert(int index) {
  // Count is allowed and appends; Add relies on this.
  if (index < 0 || index > Count()) IndexError(index);
  std::unique_ptr<TCollectionItem> item = NewItem();
  TCollectionItem* raw = item.get();
  raw->collection_ = this;
  // IDs are never reused: after deleting the item with ID 2 from IDs 0 to 3, the next item still
  // gets 4.
  raw->id_ = next_id_++;
  items_.insert(items_.begin() + index, std::move(item));
  // Added sees the item already in place, before the Update for the insertion.
  Added(raw);
  Changed(nullptr);
  return raw;
}

void TCollection::Delete(int index) {
  Remove(Items(index));
}

void TCollection::Remove(TCollectionItem* item) {
  const int index = IndexOfItem(item);
  if (index < 0) throw EListError("Item does not belong to this collection");
  // Deleting runs while the item is still listed and still linked to this collection.
  Deleting(item);
  // The item leaves the list before it is freed, so that nothing reaches it
  // through the collection while it goes.
  std::unique_ptr<TCollectionItem> owned = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  // From here on, Index on the item returns -1, including during its destructor.
  owned->collection_ = nullptr;
  owned.reset();
  Changed(nullptr);
}

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) Remove(items_.back().get());
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (const auto& item : items_)
    if (item->id_ == id) return item.get();
  return nullptr;
}

void TCollection::MoveItem(TCollectionItem* item, int index) {
  const int current = IndexOfItem(item);
  if (current < 0) return;
  // The item was found, so Count is at least 1 and the range is valid. With 3 items, 7 becomes 2
  // and -1 becomes 0.
  index = std::clamp(index, 0, Count() - 1);
  if (index == current) return;
  std::unique_ptr<TCollectionItem> owned = std::move(items_[static_cast<size_t>(current)]);
  items_.erase(items_.begin() + current);
  items_.insert(items_.begin() + index, std::move(owned));
  // A move keeps the item's ID and calls neither Added nor Deleting.
  Changed(nullptr);
}

void TCollection::BeginUpdate() {
  ++update_count_;
}

void TCollection::EndUpdate() {
  // An EndUpdate with no BeginUpdate open is ignored, so the count never goes negative.
  if (update_count_ == 0) return;
  if (--update_count_ == 0 && changed_while_updating_) {
    changed_while_updating_ = false;
    Update(nullptr);
  }
}

void TCollection::Changed(TCollectionItem* item) {
  if (update_count_ > 0) {
    changed_while_updating_ = true;
    return;
  }
  Update(item);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Added(TCollectionItem*) {}

void TCollection::Deleting(TCollectionItem*) {}

std::string TCollection::GetNamePath() const {
  if (owner_ == nullptr) return ClassName();
  const std::string owner_path = owner_->GetNamePath();
  // Without a full owner path and property name, the path falls back to the class name.
  if (owner_path.empty() || property_name_.empty()) return ClassName();
  return owner_path + "." + property_name_;
}

void TCollection::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TCollection*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Without this check, Clear would empty the source before copying it.
  if (other == this) return;
  BeginUpdate();
  try {
    // Clear's own BeginUpdate raises the count to 2, so its EndUpdate sends nothing; the outer
    // EndUpdate sends the one Update.
    Clear();
    // The copies get fresh IDs from this collection, not the source's IDs.
    for (const auto& item : other->items_) Add()->Assign(item.get());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

}  // namespace qv
