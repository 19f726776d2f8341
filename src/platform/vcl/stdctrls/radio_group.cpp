/*
 * A group box that keeps one TGroupButton per line of Items. A change to Items rebuilds the
 * buttons through UpdateButtons; this is deferred while loading and done in Loaded. UpdateButtons
 * then lays the buttons out with ArrangeButtons, which also runs again on a font change, a resize
 * or a new Columns value. A button click reaches ButtonClicked, which records ItemIndex and raises
 * the group's Click; updating_ blocks that path while the group checks its own buttons.
 * Notification erases freed buttons from buttons_.
 */
#include "platform/vcl/stdctrls/radio_group.h"

#include <algorithm>

namespace qv {

QV_DEFINE_CLASS(TGroupButton, TRadioButton, r) {}

// The button handles the key first, so the group receives the key as the button's handler left it,
// possibly zeroed.
void TGroupButton::KeyDown(Word& key, TShiftState shift) {
  TRadioButton::KeyDown(key, shift);
  if (auto* group = dynamic_cast<TCustomRadioGroup*>(Parent())) group->KeyDown(key, shift);
}

void TGroupButton::KeyPress(char32_t& key) {
  TRadioButton::KeyPress(key);
  if (auto* group = dynamic_cast<TCustomRadioGroup*>(Parent())) group->KeyPress(key);
}

QV_DEFINE_CLASS(TCustomRadioGroup, TCustomGroupBox, r) {
  r.Message(CM_FONTCHANGED, &TCustomRadioGroup::CMFontChanged);
}

QV_DEFINE_CLASS(TRadioGroup, TCustomRadioGroup, r) {
  r.Property("Align", &TRadioGroup::Align, &TRadioGroup::SetAlign);
  r.Property("Caption", &TRadioGroup::Caption, &TRadioGroup::SetCaption);
  r.Property("Color", &TRadioGroup::Color, &TRadioGroup::SetColor, "TColor");
  r.Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns);
  r.Property("Ctl3D", &TRadioGroup::Ctl3D, &TRadioGroup::SetCtl3D);
  r.Property("Enabled", &TRadioGroup::Enabled, &TRadioGroup::SetEnabled);
  r.Property("Font", &TRadioGroup::Font, &TRadioGroup::SetFont);
  r.Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex);
  r.Property("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
  r.Property("ParentColor", &TRadioGroup::ParentColor, &TRadioGroup::SetParentColor);
  r.Property("ParentFont", &TRadioGroup::ParentFont, &TRadioGroup::SetParentFont);
  r.Property("ParentShowHint", &TRadioGroup::ParentShowHint, &TRadioGroup::SetParentShowHint);
  r.Property("ShowHint", &TRadioGroup::ShowHint, &TRadioGroup::SetShowHint);
  r.Property("TabOrder", &TRadioGroup::TabOrder, &TRadioGroup::SetTabOrder);
  r.Property("TabStop", &TRadioGroup::TabStop, &TRadioGroup::SetTabStop);
  r.Property("Visible", &TRadioGroup::Visible, &TRadioGroup::SetVisible);
  r.Event("OnClick", &TRadioGroup::OnClick);
  r.Event("OnEnter", &TRadioGroup::OnEnter);
  r.Event("OnExit", &TRadioGroup::OnExit);
  r.Event("OnKeyDown", &TRadioGroup::OnKeyDown);
  r.Event("OnKeyPress", &TRadioGroup::OnKeyPress);
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
  // While loading, item changes are ignored; Loaded builds the buttons once.
  items_->OnChange = [this](TStringList&) {
    if (!IsLoading()) UpdateButtons();
  };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The callback is cleared so that changes raised while items_ is torn down do not call back into
  // the group.
  items_->OnChange = nullptr;
}

TGroupButton* TCustomRadioGroup::Buttons(int index) const {
  // Out-of-range indices throw EListError naming the index, for example "List index out of bounds
  // (5)".
  if (index < 0 || index >= ButtonCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return buttons_[static_cast<size_t>(index)];
}

TGroupButton* TCustomRadioGroup::CreateButton() {
  return Create<TGroupButton>(this);
}

void TCustomRadioGroup::Notification(TComponent* component, TOperation operation) {
  TCustomGroupBox::Notification(component, operation);
  // Any removed component is erased from buttons_; components that are not buttons match nothing.
  if (operation == opRemove)
    buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), component), buttons_.end());
}

void TCustomRadioGroup::UpdateButtons() {
  // Nothing is rebuilt while the group is being destroyed.
  if (IsDestroying()) return;
  updating_ = true;
  const int wanted = items_->Count();
  while (ButtonCount() > wanted) buttons_.back()->Free();
  while (ButtonCount() < wanted) {
    TGroupButton* button = CreateButton();
    // The button is listed before it gets a parent, and its OnClick is routed to ButtonClicked.
    buttons_.push_back(button);
    button->SetParentShowHint(false);
    button->SetEnabled(Enabled());
    button->OnClick = TNotifyEvent(this, [this](TObject* sender) { ButtonClicked(sender); });
    button->SetParent(this);
  }
  for (int i = 0; i < wanted; ++i) {
    buttons_[static_cast<size_t>(i)]->SetCaption(items_->Strings(i));
    // updating_ is set, so Clicks raised by checking a button here do not change ItemIndex.
    // Checking one button unchecks its siblings.
    buttons_[static_cast<size_t>(i)]->SetChecked(i == item_index_);
  }
  // Keeps ItemIndex inside the items: an index of 4 with 3 items becomes 2, and no items give -1.
  if (item_index_ >= wanted) item_index_ = wanted - 1;
  updating_ = false;
  ArrangeButtons();
}

// Example: 5 buttons in 2 columns, width 185, height 105, text height 13. That gives 3 rows,
// column width 87, room 87, row height 29 and top margin 14. Item 4 lands in column 1, row 1, at
// left 95 and top 43.
void TCustomRadioGroup::ArrangeButtons() {
  const int count = ButtonCount();
  // Without buttons there would be zero rows to divide by.
  if (count == 0) return;
  const int text_height = Font()->TextHeight("0");
  const int rows = (count + columns_ - 1) / columns_;
  const int column_width = (Width() - 10) / columns_;
  const int room = Height() - text_height - 5;
  const int row_height = room / rows;
  const int top_margin = text_height + 1 + (room % rows) / 2;
  for (int i = 0; i < count; ++i) {
    TGroupButton* button = buttons_[static_cast<size_t>(i)];
    button->SetBounds(8 + (i / rows) * column_width, top_margin + (i % rows) * row_height,
                      column_width, row_height);
    button->Show();
  }
}

void TCustomRadioGroup::ButtonClicked(TObject* sender) {
  // Checks made by the group itself must not overwrite ItemIndex or raise OnClick.
  if (updating_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), sender);
  if (it == buttons_.end()) return;
  item_index_ = static_cast<int>(it - buttons_.begin());
  Click();
}

void TCustomRadioGroup::SetItemIndex(int index) {
  // While loading the raw value is only stored; Loaded applies it once the buttons exist.
  if (IsLoading()) {
    item_index_ = index;
    return;
  }
  // The clamp uses the current button count, for example 7 with 3 buttons gives 2.
  index = std::clamp(index, -1, ButtonCount() - 1);
  if (index == item_index_) return;
  // Blocks ButtonClicked, so setting ItemIndex does not raise the group's OnClick.
  updating_ = true;
  if (item_index_ >= 0 && item_index_ < ButtonCount())
    buttons_[static_cast<size_t>(item_index_)]->SetChecked(false);
  item_index_ = index;
  if (item_index_ >= 0) buttons_[static_cast<size_t>(item_index_)]->SetChecked(true);
  updating_ = false;
}

void TCustomRadioGroup::SetColumns(int columns) {
  columns = std::clamp(columns, 1, 16);
  if (columns == columns_) return;
  columns_ = columns;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::SetEnabled(bool enabled) {
  TCustomGroupBox::SetEnabled(enabled);
  // Each button follows the group's enabled state.
  for (TGroupButton* button : buttons_) button->SetEnabled(enabled);
}

// ItemIndex is reset to -1 so that UpdateButtons checks no button, and so that SetItemIndex sees a
// change and checks the stored index through the clamped path.
void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  const int index = item_index_;
  item_index_ = -1;
  UpdateButtons();
  SetItemIndex(index);
}

void TCustomRadioGroup::CMFontChanged(TMessage& message) {
  Inherited(message);
  ArrangeButtons();
}

void TCustomRadioGroup::BoundsChanged(bool moved, bool resized) {
  TCustomGroupBox::BoundsChanged(moved, resized);
  // Only a size change needs a new layout; a pure move does not.
  if (resized) ArrangeButtons();
}

}  // namespace qv
