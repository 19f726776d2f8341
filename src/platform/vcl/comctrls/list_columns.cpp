/*
 * Defines list-view columns and their collection. Each column finds its list view through the
 * collection's owner. Width is clamped by MinWidth and MaxWidth, and auto-size columns share the
 * client width that fixed columns leave over. Each change calls Changed, which reaches Update and
 * asks the list view to repaint.
 */
#include "platform/vcl/comctrls/list_columns.h"

#include <algorithm>

#include "platform/vcl/comctrls/list_view.h"

namespace qv {

QV_DEFINE_CLASS(TListColumn, TCollectionItem, r) {
  r.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment);
  r.Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize);
  r.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  r.Property("MaxWidth", &TListColumn::MaxWidth, &TListColumn::SetMaxWidth);
  r.Property("MinWidth", &TListColumn::MinWidth, &TListColumn::SetMinWidth);
  r.Property("Width", &TListColumn::Width, &TListColumn::SetWidth);
}

TListView* TListColumn::ListView() const {
  const auto* columns = dynamic_cast<const TListColumns*>(Collection());
  return columns != nullptr ? columns->Owner() : nullptr;
}

void TListColumn::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed();
}

int TListColumn::Limited(int width) const {
  // A limit of 0 means there is no limit. For example, with MinWidth 50 and MaxWidth 200, a width
  // of 30 becomes 50 and a width of 300 becomes 200.
  if (min_width_ > 0) width = std::max(width, min_width_);
  if (max_width_ > 0) width = std::min(width, max_width_);
  return std::max(width, 0);
}

int TListColumn::Width() const {
  const TListView* view = ListView();
  if (!auto_size_ || view == nullptr) return width_;
  int fixed = 0;
  int autos = 0;
  for (int i = 0; i < view->Columns()->Count(); ++i) {
    const TListColumn* column = view->Column(i);
    if (column->auto_size_)
      ++autos;
    else
      fixed += column->width_;
  }
  // For example, with a client width of 400, fixed columns of 100 and 60, and two auto-size
  // columns, each auto-size column is (400-160)/2 = 120 before the limits apply.
  return Limited((view->ClientWidth() - fixed) / std::max(autos, 1));
}

void TListColumn::SetWidth(int width) {
  // These two values are requests for a size rather than sizes. The width becomes the content
  // width, or at least the caption's text width plus 12 for the header variant. Without a list
  // view, the content width is 0.
  if (width == ColumnTextWidth || width == ColumnHeaderWidth) {
    const TListView* view = ListView();
    int content = view != nullptr ? view->ContentWidth(Index()) : 0;
    if (width == ColumnHeaderWidth && view != nullptr)
      content = std::max(content, view->Font()->TextWidth(caption_) + 12);
    width = content;
  }
  width = Limited(width);
  if (width == width_) return;
  width_ = width;
  Changed();
}

void TListColumn::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Changed();
}

void TListColumn::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  Changed(true);
}

void TListColumn::SetMinWidth(int width) {
  min_width_ = std::max(width, 0);
  // The stored width is clamped again under the new limit, and Changed is called even when nothing
  // moved.
  width_ = Limited(width_);
  Changed();
}

void TListColumn::SetMaxWidth(int width) {
  max_width_ = std::max(width, 0);
  width_ = Limited(width_);
  Changed();
}

std::string TListColumn::DisplayName() const {
  return caption_.empty() ? TCollectionItem::DisplayName() : caption_;
}

void TListColumn::Assign(const TPersistent* source) {
  const auto* column = dynamic_cast<const TListColumn*>(source);
  if (column == nullptr) {
    TCollectionItem::Assign(source);
    return;
  }
  // The fields are copied directly instead of through the setters, so the copy raises a single
  // Changed instead of one per property.
  caption_ = column->caption_;
  width_ = column->width_;
  alignment_ = column->alignment_;
  auto_size_ = column->auto_size_;
  min_width_ = column->min_width_;
  max_width_ = column->max_width_;
  Changed();
}

QV_DEFINE_CLASS(TListColumns, TCollection, r) {}

TListColumns::TListColumns(TListView* owner) : TCollection(owner, "Columns"), list_view_(owner) {}

std::unique_ptr<TCollectionItem> TListColumns::NewItem() {
  return std::make_unique<TListColumn>();
}

void TListColumns::Update(TCollectionItem* item) {
  TCollection::Update(item);
  // The owner may be null, in which case only the base collection is updated.
  if (list_view_ != nullptr) list_view_->RequestRepaint();
}

}  // namespace qv
