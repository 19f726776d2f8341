#pragma once
// The columns of a list view's report view: a caption, a width (fixed,
// sized to the texts, or a share of the room left with AutoSize, within
// MinWidth and MaxWidth) and an alignment. TListColumns belongs to its list
// view and frees its columns; a change repaints the view.

#include <memory>
#include <string>

#include "platform/classes/alignment.h"
#include "platform/classes/collection.h"

namespace qv {

class TListView;

// Widths a column can be set to: as wide as its texts, or as its texts and
// its caption.
constexpr int ColumnTextWidth = -1;
constexpr int ColumnHeaderWidth = -2;

class TListColumn : public TCollectionItem {
  QV_DECLARE_CLASS(TListColumn)

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // With AutoSize, the share of the room the fixed columns leave.
  int Width() const;
  // ColumnTextWidth and ColumnHeaderWidth size the column to its texts;
  // other values are limited by MinWidth and MaxWidth (0: no limit).
  void SetWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  int MinWidth() const { return min_width_; }
  void SetMinWidth(int width);
  int MaxWidth() const { return max_width_; }
  void SetMaxWidth(int width);

  std::string DisplayName() const override;
  void Assign(const TPersistent* source) override;

 private:
  friend class TListView;
  TListView* ListView() const;
  int Limited(int width) const;

  std::string caption_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  bool auto_size_ = false;
  int min_width_ = 0;
  int max_width_ = 0;
};

class TListColumns : public TCollection {
  QV_DECLARE_CLASS(TListColumns)

  explicit TListColumns(TListView* owner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int index) const {
    return static_cast<TListColumn*>(TCollection::Items(index));
  }
  TListView* Owner() const { return list_view_; }

 protected:
  std::unique_ptr<TCollectionItem> NewItem() override;
  void Update(TCollectionItem* item) override;

 private:
  TListView* list_view_;
};

}  // namespace qv
