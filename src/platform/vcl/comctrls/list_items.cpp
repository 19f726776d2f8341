/*
 * Keeps a list view's items in order inside blocks of up to a few hundred owned items, with a
 * Fenwick tree over the block sizes that turns an index into a block and slot and back. Each item
 * records its block and a cached slot. InsertAt and Extract keep the blocks within their size
 * limits and mark the tree invalid whenever blocks are added or removed, so the next lookup
 * rebuilds it. Insert, Delete and Clear tell the owning TListView before or after the change,
 * while the item setters ask the view for leave, report the change, re-place the item when the
 * view sorts and request a repaint. Items outside a list (null block) change without any of this.
 */
#include "platform/vcl/comctrls/list_items.h"

#include <algorithm>

#include "platform/vcl/comctrls/list_view.h"

namespace qv {

// A run of consecutive items. Blocks split when they grow past kBlockMax
// and merge with a neighbour when they shrink below kBlockMin, so inserting
// or deleting moves at most a few hundred pointers; an item's index is its
// block's start (a prefix sum of block sizes in a Fenwick tree) plus its slot.
struct TListItem::TBlock {
  // The owned items in list order; an item's slot is its position here, which TListItem caches in
  // slot_.
  std::vector<std::unique_ptr<TListItem>> Items;
  // The block's position in blocks_.
  int Position = 0;
};

namespace {

// A block that grows past 512 items is split: 256 items stay and the rest move to a new block
// after it. PutAll also fills blocks with 256. A block below 64 is merged with a neighbour when
// the two together fit within 512.
constexpr size_t kBlockMax = 512;
constexpr size_t kBlockFill = 256;
constexpr size_t kBlockMin = 64;

}  // namespace

QV_DEFINE_CLASS(TListItem, TPersistent, r) {
  r.Property("Caption", &TListItem::Caption, &TListItem::SetCaption);
  r.Property("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex);
}

TListItem::TListItem(TListItems* owner) : owner_(owner) {}

TListItem::~TListItem() = default;

TListView* TListItem::ListView() const {
  return owner_ != nullptr ? owner_->list_view_ : nullptr;
}

// An item at slot 5 of the third block, after blocks of 256 and 300 items, has index 256 + 300 + 5
// = 561.
int TListItem::Index() const {
  if (block_ == nullptr) return -1;
  return owner_->BlockStart(block_->Position) + owner_->SlotOf(this);
}

// Only an item inside a list involves its view, which may veto through CanChange. The caption is
// stored before PlaceSorted runs because the sort compares the new caption.
void TListItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  TListView* view = block_ != nullptr ? ListView() : nullptr;
  if (view != nullptr && !view->CanChange(this, ctText)) return;
  caption_ = caption;
  if (view == nullptr) return;
  view->Change(this, ctText);
  if (view->sort_type_ == stText || view->sort_type_ == stBoth) view->PlaceSorted(this);
  view->RequestRepaint();
}

TStrings* TListItem::SubItems() const {
  // Created on first use; its change handler repaints the view only while the item is in a list.
  if (!sub_items_) {
    sub_items_ = std::make_unique<TStringList>();
    sub_items_->OnChange = [this](TStringList&) {
      if (TListView* view = block_ != nullptr ? ListView() : nullptr) view->RequestRepaint();
    };
  }
  return sub_items_.get();
}

void TListItem::SetSubItems(const TStrings& items) {
  SubItems()->Assign(items);
}

void TListItem::SetImageIndex(int index) {
  if (index == image_index_) return;
  TListView* view = block_ != nullptr ? ListView() : nullptr;
  if (view != nullptr && !view->CanChange(this, ctImage)) return;
  image_index_ = index;
  if (view == nullptr) return;
  view->Change(this, ctImage);
  view->RequestRepaint();
}

// Raises no changing or change event; it only re-places the item when the view sorts by data.
void TListItem::SetData(void* data) {
  if (data == data_) return;
  data_ = data;
  TListView* view = block_ != nullptr ? ListView() : nullptr;
  if (view != nullptr && (view->sort_type_ == stData || view->sort_type_ == stBoth))
    view->PlaceSorted(this);
}

// In a list, selection goes through the view, so events fire, a veto holds and single selection is
// kept; outside a list the flag is just stored.
void TListItem::SetSelected(bool selected) {
  if (TListView* view = block_ != nullptr ? ListView() : nullptr)
    view->ItemSelecting(this, selected);
  else
    selected_ = selected;
}

bool TListItem::Focused() const {
  const TListView* view = ListView();
  return view != nullptr && view->focused_ == this;
}

// Unfocusing clears the view's focus only when this item holds it.
void TListItem::SetFocused(bool focused) {
  TListView* view = block_ != nullptr ? ListView() : nullptr;
  if (view == nullptr) return;
  if (focused)
    view->SetItemFocused(this);
  else if (view->focused_ == this)
    view->SetItemFocused(nullptr);
}

void TListItem::Delete() {
  if (block_ != nullptr) owner_->Delete(Index());
}

// Ending a running edit calls OnEdited, whose handler may delete this item, so block_ is checked
// again before a new edit starts.
bool TListItem::EditCaption() {
  TListView* view = block_ != nullptr ? ListView() : nullptr;
  if (view == nullptr) return false;
  if (view->editing_ != nullptr) view->EndEdit(true);
  if (block_ == nullptr || !view->CanEdit(this)) return false;
  view->StartEdit(this);
  return true;
}

// Scrolls as little as possible. With top index 10 and 5 visible rows, index 20 becomes the last
// visible row (top 16), and index 4 becomes the top.
void TListItem::MakeVisible() {
  TListView* view = block_ != nullptr ? ListView() : nullptr;
  if (view == nullptr) return;
  const int index = Index();
  const int rows = std::max(view->VisibleRowCount(), 1);
  if (index < view->top_index_)
    view->SetTopIndex(index);
  else if (index >= view->top_index_ + rows)
    view->SetTopIndex(index - rows + 1);
}

TRect TListItem::DisplayRect() const {
  const TListView* view = ListView();
  return view != nullptr && block_ != nullptr ? view->ItemRect(Index()) : TRect{};
}

// Copies through the setters, so an item in a list raises the usual events and is re-placed by the
// sort; the selection and the view cache are not copied.
void TListItem::Assign(const TPersistent* source) {
  const auto* item = dynamic_cast<const TListItem*>(source);
  if (item == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  SetCaption(item->caption_);
  if (item->sub_items_)
    SubItems()->Assign(*item->sub_items_);
  else if (sub_items_)
    sub_items_->Clear();
  SetImageIndex(item->image_index_);
  SetData(item->data_);
}

QV_DEFINE_CLASS(TListItems, TPersistent, r) {}

TListItems::TListItems(TListView* owner) : list_view_(owner) {}

TListItems::~TListItems() = default;

// Builds the tree in linear time: each node adds its sum into its parent i + (i & -i), where ~i +
// 1 is -i. Block sizes 256, 256 and 300 give tree[1] = 256, tree[2] = 512 and tree[3] = 300.
void TListItems::RebuildTree() const {
  const size_t n = blocks_.size();
  tree_.assign(n + 1, 0);
  for (size_t i = 1; i <= n; ++i) {
    tree_[i] += static_cast<int>(blocks_[i - 1]->Items.size());
    const size_t parent = i + (i & (~i + 1));
    if (parent <= n) tree_[parent] += tree_[i];
  }
  tree_valid_ = true;
}

// While the tree is invalid the update is skipped, since the rebuild counts the sizes afresh.
void TListItems::BlockResized(int block, int delta) {
  if (!tree_valid_) return;
  for (size_t i = static_cast<size_t>(block) + 1; i < tree_.size(); i += i & (~i + 1))
    tree_[i] += delta;
}

// Sums the sizes of blocks 0 to block - 1, so block 0 starts at 0.
int TListItems::BlockStart(int block) const {
  if (!tree_valid_) RebuildTree();
  int start = 0;
  for (size_t i = static_cast<size_t>(block); i > 0; i -= i & (~i + 1)) start += tree_[i];
  return start;
}

void TListItems::Locate(int index, int& block, int& slot) const {
  if (!tree_valid_) RebuildTree();
  // The last block whose start is at most `index`, by descending the tree.
  const size_t n = blocks_.size();
  size_t step = 1;
  while (step * 2 <= n) step *= 2;
  size_t position = 0;
  int rest = index;
  // With sizes 256, 256 and 300 and index 600, step 2 takes tree[2] = 512 (position 2, rest 88)
  // and step 1 rejects tree[3] = 300, giving block 2, slot 88. An index equal to a block's start
  // lands at slot 0 of that block.
  for (; step > 0; step /= 2) {
    if (position + step <= n && tree_[position + step] <= rest) {
      position += step;
      rest -= tree_[position];
    }
  }
  block = static_cast<int>(position);
  slot = rest;
}

// A slot goes stale when an item is inserted or removed earlier in the same block. A stale slot is
// found again by a linear search within the block and cached. The item must sit in a block.
int TListItems::SlotOf(const TListItem* item) const {
  const auto& items = item->block_->Items;
  const auto slot = static_cast<size_t>(item->slot_);
  if (slot < items.size() && items[slot].get() == item) return item->slot_;
  const auto it = std::find_if(items.begin(), items.end(),
                               [item](const auto& owned) { return owned.get() == item; });
  item->slot_ = static_cast<int>(it - items.begin());
  return item->slot_;
}

void TListItems::Renumber(TBlock& block, int from) const {
  for (size_t i = static_cast<size_t>(from); i < block.Items.size(); ++i) {
    block.Items[i]->block_ = &block;
    block.Items[i]->slot_ = static_cast<int>(i);
  }
}

TListItem* TListItems::Item(int index) const {
  // Any index outside 0 to Count - 1 throws before Locate, which expects a valid index.
  if (index < 0 || index >= count_)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  int block = 0;
  int slot = 0;
  Locate(index, block, slot);
  return blocks_[static_cast<size_t>(block)]->Items[static_cast<size_t>(slot)].get();
}

TListItem* TListItems::InsertAt(int index, std::unique_ptr<TListItem> item) {
  if (blocks_.empty()) {
    blocks_.push_back(std::make_unique<TBlock>());
    tree_valid_ = false;
  }
  int b = 0;
  int slot = 0;
  // Appending goes to the end of the last block, since Locate finds no place past the last item.
  if (index == count_) {
    b = static_cast<int>(blocks_.size()) - 1;
    slot = static_cast<int>(blocks_.back()->Items.size());
  } else {
    Locate(index, b, slot);
  }
  TBlock& block = *blocks_[static_cast<size_t>(b)];
  TListItem* raw = item.get();
  // Items after the new one in this block keep their old slot_ until SlotOf corrects it.
  block.Items.insert(block.Items.begin() + slot, std::move(item));
  raw->block_ = &block;
  raw->slot_ = slot;
  ++count_;
  BlockResized(b, 1);
  // A block of 513 keeps its first 256 items and moves the other 257 to a new block placed after
  // it. The blocks after that get new positions, and the tree is rebuilt on its next use.
  if (block.Items.size() > kBlockMax) {
    auto fresh = std::make_unique<TBlock>();
    fresh->Items.assign(std::make_move_iterator(block.Items.begin() + kBlockFill),
                        std::make_move_iterator(block.Items.end()));
    block.Items.resize(kBlockFill);
    Renumber(*fresh, 0);
    blocks_.insert(blocks_.begin() + b + 1, std::move(fresh));
    for (size_t i = static_cast<size_t>(b) + 1; i < blocks_.size(); ++i)
      blocks_[i]->Position = static_cast<int>(i);
    tree_valid_ = false;
  }
  return raw;
}

void TListItems::RemoveBlock(int block) {
  blocks_.erase(blocks_.begin() + block);
  for (size_t i = static_cast<size_t>(block); i < blocks_.size(); ++i)
    blocks_[i]->Position = static_cast<int>(i);
  tree_valid_ = false;
}

// A block of 40 after a block of 500 cannot merge back (540 > 512), so it takes in the block after
// it if that one has at most 472 items; otherwise it stays small.
void TListItems::MergeIfSmall(int block) {
  if (blocks_[static_cast<size_t>(block)]->Items.size() >= kBlockMin) return;
  // Merge into the block before, or take in the block after.
  int into = block - 1;
  int from = block;
  if (into < 0 || blocks_[static_cast<size_t>(into)]->Items.size() +
                          blocks_[static_cast<size_t>(from)]->Items.size() >
                      kBlockMax) {
    into = block;
    from = block + 1;
    if (from >= static_cast<int>(blocks_.size()) ||
        blocks_[static_cast<size_t>(into)]->Items.size() +
                blocks_[static_cast<size_t>(from)]->Items.size() >
            kBlockMax)
      return;
  }
  TBlock& target = *blocks_[static_cast<size_t>(into)];
  TBlock& source = *blocks_[static_cast<size_t>(from)];
  const int first = static_cast<int>(target.Items.size());
  target.Items.insert(target.Items.end(), std::make_move_iterator(source.Items.begin()),
                      std::make_move_iterator(source.Items.end()));
  // Only the moved items need a new block and slot; the target's own items stay where they were.
  Renumber(target, first);
  RemoveBlock(from);
}

// Takes the item out without telling the view. Clearing block_ makes Index() give -1 and stops the
// setters from notifying. The tree is adjusted before RemoveBlock invalidates it, and an emptied
// block is removed rather than merged.
std::unique_ptr<TListItem> TListItems::Extract(TListItem* item) {
  TBlock* block = item->block_;
  const int b = block->Position;
  const int slot = SlotOf(item);
  std::unique_ptr<TListItem> owned = std::move(block->Items[static_cast<size_t>(slot)]);
  block->Items.erase(block->Items.begin() + slot);
  --count_;
  owned->block_ = nullptr;
  BlockResized(b, -1);
  if (block->Items.empty())
    RemoveBlock(b);
  else
    MergeIfSmall(b);
  return owned;
}

// Leaves the list empty and every item outside it (null block_) until PutAll.
std::vector<std::unique_ptr<TListItem>> TListItems::TakeAll() {
  std::vector<std::unique_ptr<TListItem>> all;
  all.reserve(static_cast<size_t>(count_));
  for (auto& block : blocks_)
    for (auto& item : block->Items) {
      item->block_ = nullptr;
      all.push_back(std::move(item));
    }
  blocks_.clear();
  count_ = 0;
  tree_valid_ = false;
  return all;
}

// Refills in blocks of 256: 600 items become blocks of 256, 256 and 88.
void TListItems::PutAll(std::vector<std::unique_ptr<TListItem>> items) {
  blocks_.clear();
  for (size_t i = 0; i < items.size(); i += kBlockFill) {
    auto block = std::make_unique<TBlock>();
    const size_t end = std::min(items.size(), i + kBlockFill);
    block->Items.assign(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(i)),
                        std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(end)));
    block->Position = static_cast<int>(blocks_.size());
    Renumber(*block, 0);
    blocks_.push_back(std::move(block));
  }
  count_ = static_cast<int>(items.size());
  tree_valid_ = false;
}

TListItem* TListItems::Add() {
  return Insert(count_);
}

// The view hears of the item after it is in place, so OnInsert sees its index.
TListItem* TListItems::Insert(int index) {
  if (index < 0 || index > count_)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  TListItem* item = InsertAt(index, std::make_unique<TListItem>(this));
  if (list_view_ != nullptr) list_view_->ItemInserted(item);
  return item;
}

// The view is told first, while the item still has its index. The item is freed when the extracted
// pointer goes out of scope.
void TListItems::Delete(int index) {
  TListItem* item = Item(index);
  if (list_view_ != nullptr) list_view_->ItemRemoving(item);
  Extract(item);
}

// ItemsCleared runs while the items still exist, so deletion handlers see them; an empty list
// raises nothing.
void TListItems::Clear() {
  if (count_ == 0) return;
  if (list_view_ != nullptr) list_view_->ItemsCleared();
  blocks_.clear();
  count_ = 0;
  tree_valid_ = false;
  if (list_view_ != nullptr) list_view_->RequestRepaint();
}

int TListItems::IndexOf(const TListItem* item) const {
  if (item == nullptr || item->owner_ != this || item->block_ == nullptr) return -1;
  return item->Index();
}

void TListItems::BeginUpdate() {
  ++update_count_;
}

// Unmatched calls are ignored. Only the outermost EndUpdate lets the view run a deferred sort and
// repaint.
void TListItems::EndUpdate() {
  if (update_count_ == 0) return;
  if (--update_count_ == 0 && list_view_ != nullptr) list_view_->UpdateEnded();
}

void TListItems::Assign(const TPersistent* source) {
  const auto* items = dynamic_cast<const TListItems*>(source);
  if (items == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning a list to itself would clear the source first, so it does nothing.
  if (items == this) return;
  // Within the update, the sort and the repaint wait until the copy is complete.
  BeginUpdate();
  Clear();
  for (int i = 0; i < items->Count(); ++i) Add()->Assign(items->Item(i));
  EndUpdate();
}

}  // namespace qv
