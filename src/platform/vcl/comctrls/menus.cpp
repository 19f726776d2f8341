/*
 * Builds menu trees: each TMenuItem keeps an ordered vector of child items and a parent pointer,
 * and the root item of a tree is created by a TMenu, which it points back to through menu_. Any
 * change to an item's shown state calls Changed, which climbs to the root and calls the menu's
 * ItemChanged; that counts the change and raises OnChange. Radio items that share a parent and
 * group index uncheck each other, and only one item per level stays Default. Menus drop their
 * pointers to freed image lists, root items and popup components when Notification reports the
 * removal.
 */
#include "platform/vcl/comctrls/menus.h"

#include <algorithm>

#include "platform/text/string_utils.h"
#include "platform/vcl/stdctrls/label.h"

namespace qv {

namespace {

// Shared by Items and Insert, so every out-of-range index raises the same EMenuError.
[[noreturn]] void IndexError() {
  throw EMenuError("Menu index out of range");
}

}  // namespace

// --------------------------------------------------------------- TMenuItem

QV_DEFINE_CLASS(TMenuItem, TComponent, r) {
  r.Property("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck);
  r.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  r.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
  r.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault);
  r.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
  r.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex);
  r.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  r.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex);
  r.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem);
  r.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, "TShortCut");
  r.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
  r.Event("OnClick", &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

void TMenuItem::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // The items below go with this one; those already on their way out (freed
  // with a common owner) are only let go.
  while (!items_.empty()) {
    TMenuItem* child = items_.back();
    if (child->IsDestroying()) {
      child->parent_ = nullptr;
      items_.pop_back();
    } else {
      // Freeing a child runs its own BeforeDestruction, which removes it from this items_ through
      // Remove, so the vector shrinks and the loop ends.
      child->Free();
    }
  }
  // Detaches from the parent so the parent's vector holds no pointer to a freed item; Remove goes
  // through Delete, which raises the parent's Changed.
  if (parent_ != nullptr) parent_->Remove(this);
}

// An item not under a TMenu's root has no parent menu, so its changes raise nothing.
void TMenuItem::Changed() {
  if (TMenu* menu = GetParentMenu()) menu->ItemChanged();
}

void TMenuItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed();
}

void TMenuItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (checked_ && radio_item_) TurnSiblingsOff();
  Changed();
}

void TMenuItem::SetRadioItem(bool radio_item) {
  if (radio_item == radio_item_) return;
  radio_item_ = radio_item;
  if (checked_ && radio_item_) TurnSiblingsOff();
  Changed();
}

void TMenuItem::SetGroupIndex(uint8_t group_index) {
  if (group_index == group_index_) return;
  group_index_ = group_index;
  if (checked_ && radio_item_) TurnSiblingsOff();
  Changed();
}

// Unchecks each other radio item under the same parent with the same group index. It writes
// checked_ directly, so no group logic runs again, but each unchecked sibling still raises
// Changed. For example, with three radio items in group 1, checking the second unchecks the first
// and the third.
void TMenuItem::TurnSiblingsOff() {
  if (parent_ == nullptr) return;
  for (TMenuItem* sibling : parent_->items_) {
    if (sibling != this && sibling->radio_item_ && sibling->group_index_ == group_index_ &&
        sibling->checked_) {
      sibling->checked_ = false;
      sibling->Changed();
    }
  }
}

void TMenuItem::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void TMenuItem::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed();
}

void TMenuItem::SetDefault(bool value) {
  if (value == default_) return;
  // One default item per level.
  if (value && parent_ != nullptr)
    for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
  default_ = value;
  Changed();
}

void TMenuItem::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  Changed();
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError();
  return items_[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TMenuItem::MenuIndex() const {
  return parent_ ? parent_->IndexOf(this) : -1;
}

// A target outside 0..Count()-1 is clamped: with 3 items, index 7 becomes 2 and the item moves to
// the end. Clamping before the erase keeps the insert position valid, because the vector is then
// one shorter.
void TMenuItem::SetMenuIndex(int index) {
  if (parent_ == nullptr) return;
  TMenuItem* parent = parent_;
  const int current = parent->IndexOf(this);
  index = std::clamp(index, 0, parent->Count() - 1);
  if (index == current) return;
  parent->items_.erase(parent->items_.begin() + current);
  parent->items_.insert(parent->items_.begin() + index, this);
  Changed();
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

// Rejects a null item, an item already under a parent or already the root of a menu, and any item
// that is this one or one of its ancestors, since that would make a cycle. The index may equal
// Count(), which appends.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item == nullptr) throw EMenuError("No menu item to insert");
  if (item->parent_ != nullptr || item->menu_ != nullptr) throw EMenuError("Menu inserted twice");
  for (const TMenuItem* above = this; above != nullptr; above = above->parent_)
    if (above == item) throw EMenuError("A menu item cannot go below itself");
  if (index < 0 || index > Count()) IndexError();
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  // A checked radio item arriving in a new parent wins over the checked siblings in its group.
  if (item->checked_ && item->radio_item_) item->TurnSiblingsOff();
  Changed();
}

// Only unlinks the item and raises Changed; the item is not freed.
void TMenuItem::Delete(int index) {
  TMenuItem* item = Items(index);
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  const int index = IndexOf(item);
  if (index < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(index);
}

// Each Free removes the child from items_ through its BeforeDestruction, which is what ends the
// loop.
void TMenuItem::Clear() {
  while (!items_.empty()) items_.back()->Free();
}

// Returns the first child whose caption matches case-insensitively (SameText) after
// StripAccelChars is applied to both strings; returns null when none matches.
TMenuItem* TMenuItem::Find(std::string_view caption) const {
  const std::string wanted = StripAccelChars(caption);
  for (TMenuItem* item : items_)
    if (SameText(StripAccelChars(item->caption_), wanted)) return item;
  return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  return top->menu_;
}

// Disabled items ignore clicks. With AutoCheck a plain item toggles, while a radio item always
// ends checked, because !checked_ || radio_item_ is true for it.
void TMenuItem::Click() {
  if (!enabled_) return;
  if (auto_check_) SetChecked(!checked_ || radio_item_);
  OnClick(this);
}

// ------------------------------------------------------------------- TMenu

QV_DEFINE_CLASS(TMenu, TComponent, r) {}

QV_DEFINE_CLASS(TMainMenu, TMenu, r) {
  r.Property("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge);
  r.Property("Images", &TMainMenu::Images, &TMainMenu::SetImages);
  r.Property("Items", &TMainMenu::Items);
  r.Property("OwnerDraw", &TMainMenu::OwnerDraw, &TMainMenu::SetOwnerDraw);
  r.Event("OnChange", &TMainMenu::OnChange);
}

QV_DEFINE_CLASS(TPopupMenu, TMenu, r) {
  r.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment);
  r.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup);
  r.Property("Images", &TPopupMenu::Images, &TPopupMenu::SetImages);
  r.Property("Items", &TPopupMenu::Items);
  r.Property("OwnerDraw", &TPopupMenu::OwnerDraw, &TPopupMenu::SetOwnerDraw);
  r.Event("OnChange", &TPopupMenu::OnChange);
  r.Event("OnPopup", &TPopupMenu::OnPopup);
}

// The root item is owned by the menu, and menu_ lets GetParentMenu reach the menu from any
// descendant.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(Create<TMenuItem>(this)) {
  items_->menu_ = this;
}

void TMenu::SetOwnerDraw(bool owner_draw) {
  if (owner_draw == owner_draw_) return;
  owner_draw_ = owner_draw;
  ItemChanged();
}

void TMenu::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_ != nullptr) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images_ != nullptr) images_->FreeNotification(this);
  ItemChanged();
}

// If the root item itself is freed, items_ becomes null.
void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == images_) images_ = nullptr;
  if (component == items_) items_ = nullptr;
}

void TMenu::ItemChanged() {
  ++change_count_;
  OnChange(this);
}

// -------------------------------------------------------------- TPopupMenu

void TPopupMenu::SetPopupComponent(TComponent* component) {
  // Registering for free notification lets Notification null the pointer when the component is
  // destroyed.
  if (component == popup_component_) return;
  if (popup_component_ != nullptr) popup_component_->RemoveFreeNotification(this);
  popup_component_ = component;
  if (popup_component_ != nullptr) popup_component_->FreeNotification(this);
}

// OnPopup runs before the point and the count are recorded.
void TPopupMenu::Popup(int x, int y) {
  OnPopup(this);
  popup_point_ = {x, y};
  ++popup_count_;
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation == opRemove && component == popup_component_) popup_component_ = nullptr;
}

}  // namespace qv
