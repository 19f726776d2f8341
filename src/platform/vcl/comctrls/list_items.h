#pragma once
// The items of a list view: a caption, sub-items, an image, a data pointer
// and a selection. TListItems owns its items and keeps them in blocks of a
// few hundred, so adding, inserting, deleting and finding an item's index
// cost O(log n) or a short move; the list view that owns TListItems is told
// of every change (see list_view.h for the events and the sorting).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/geometry.h"
#include "platform/classes/persistent.h"
#include "platform/text/string_list.h"

namespace qv {

class TListView;
class TListItems;

// What a list view keeps with each of its items for its own use (sort keys,
// for instance), freed with the item and never copied by Assign.
class TListItemCache {
 public:
  virtual ~TListItemCache() = default;
};

class TListItem : public TPersistent {
  QV_DECLARE_CLASS(TListItem)

  explicit TListItem(TListItems* owner);
  ~TListItem() override;

  TListItems* Owner() const { return owner_; }
  TListView* ListView() const;
  // The position in the list; -1 once the item has left it.
  int Index() const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The texts of the columns after the first; created when first asked for.
  TStrings* SubItems() const;
  void SetSubItems(const TStrings& items);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);
  void* Data() const { return data_; }
  void SetData(void* data);
  // The list view's own cache of this item; null until it sets one. A cache
  // changes nothing the item shows, so a const item takes one too.
  TListItemCache* ViewCache() const { return view_cache_.get(); }
  void SetViewCache(std::unique_ptr<TListItemCache> cache) const { view_cache_ = std::move(cache); }
  bool Selected() const { return selected_; }
  void SetSelected(bool selected);
  bool Focused() const;
  void SetFocused(bool focused);

  // Removes the item from its list and frees it.
  void Delete();
  // Starts editing the caption; false when the list view does not allow it.
  bool EditCaption();
  void MakeVisible();
  TRect DisplayRect() const;

  void Assign(const TPersistent* source) override;

 private:
  friend class TListItems;
  friend class TListView;
  struct TBlock;

  TListItems* owner_;
  std::string caption_;
  mutable std::unique_ptr<TStringList> sub_items_;
  int image_index_ = -1;
  void* data_ = nullptr;
  mutable std::unique_ptr<TListItemCache> view_cache_;
  bool selected_ = false;
  // Where the item sits: its block, and its slot in it as last known (a
  // change earlier in the block leaves it stale until it is looked up).
  TBlock* block_ = nullptr;
  mutable int slot_ = 0;
};

class TListItems : public TPersistent {
  QV_DECLARE_CLASS(TListItems)

  explicit TListItems(TListView* owner);
  ~TListItems() override;

  TListView* Owner() const { return list_view_; }
  int Count() const { return count_; }
  // Raise EListError "List index out of bounds (<index>)".
  TListItem* Item(int index) const;
  TListItem* operator[](int index) const { return Item(index); }
  TListItem* Add();
  // Inserts before `index` (0 to Count).
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  // The position of an item of this list; -1 for any other.
  int IndexOf(const TListItem* item) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return update_count_; }

  void Assign(const TPersistent* source) override;

 private:
  friend class TListItem;
  friend class TListView;
  using TBlock = TListItem::TBlock;

  TListItem* InsertAt(int index, std::unique_ptr<TListItem> item);
  std::unique_ptr<TListItem> Extract(TListItem* item);
  // The index of a block's first item.
  int BlockStart(int block) const;
  // A block's size changed by `delta`.
  void BlockResized(int block, int delta);
  void RebuildTree() const;
  void Locate(int index, int& block, int& slot) const;
  // Gives the items of a block from `from` on their block and slot.
  void Renumber(TBlock& block, int from) const;
  // The item's slot in its block, checked and refreshed when stale.
  int SlotOf(const TListItem* item) const;
  void RemoveBlock(int block);
  void MergeIfSmall(int block);
  // Every item in order, taken out of the blocks; then put back.
  std::vector<std::unique_ptr<TListItem>> TakeAll();
  void PutAll(std::vector<std::unique_ptr<TListItem>> items);

  TListView* list_view_;
  std::vector<std::unique_ptr<TBlock>> blocks_;
  int count_ = 0;
  // A Fenwick tree over the block sizes (1-based), rebuilt when blocks
  // are added or removed.
  mutable std::vector<int> tree_;
  mutable bool tree_valid_ = false;
  int update_count_ = 0;
};

}  // namespace qv
