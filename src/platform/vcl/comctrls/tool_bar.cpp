/*
 * Implements tool buttons and the bar that places them. Any change that affects layout on a button
 * (bounds, parent, style, wrap, visibility) goes through Rearrange into TToolBar::ArrangeButtons,
 * which sets the bounds of every visible button; the bar's arranging_ flag stops the SetBounds
 * calls made during that pass from starting another. Check buttons keep their down state through
 * SetDown and Click, with Group finding the adjacent grouped check buttons that must not be down
 * together. Image lists and dropdown menus are held as plain pointers that free notifications
 * clear. Both classes also render themselves to HTML through the view writer.
 */
#include "platform/vcl/comctrls/tool_bar.h"

#include <algorithm>

#include "platform/core/exception.h"
#include "platform/vcl/html_view.h"

namespace qv {

namespace {

// Width a button takes when its style changes into a separator or divider outside loading; the bar
// lays separators out at their own width rather than at ButtonWidth.
constexpr int kSeparatorWidth = 8;

}  // namespace

// ------------------------------------------------------------- TToolButton

QV_DEFINE_CLASS(TToolButton, TGraphicControl, r) {
  r.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp);
  r.Property("Caption", &TToolButton::Caption, &TToolButton::SetCaption);
  r.Property("Down", &TToolButton::Down, &TToolButton::SetDown);
  r.Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
  r.Property("Enabled", &TToolButton::Enabled, &TToolButton::SetEnabled);
  r.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped);
  r.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex);
  r.Property("Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate);
  r.Property("Marked", &TToolButton::Marked, &TToolButton::SetMarked);
  r.Property("ParentShowHint", &TToolButton::ParentShowHint, &TToolButton::SetParentShowHint);
  r.Property("ShowHint", &TToolButton::ShowHint, &TToolButton::SetShowHint);
  r.Property("Style", &TToolButton::Style, &TToolButton::SetStyle);
  r.Property("Visible", &TToolButton::Visible, &TToolButton::SetVisible);
  r.Property("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap);
  r.Event("OnClick", &TToolButton::OnClick);
  r.Event("OnMouseDown", &TToolButton::OnMouseDown);
  r.Event("OnMouseMove", &TToolButton::OnMouseMove);
  r.Event("OnMouseUp", &TToolButton::OnMouseUp);
  // Visibility changes reflow the bar and text changes repaint the caption; see the two handlers
  // below.
  r.Message(CM_VISIBLECHANGED, &TToolButton::CMVisibleChanged);
  r.Message(CM_TEXTCHANGED, &TToolButton::CMTextChanged);
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
  // Matches the bar's default ButtonWidth x ButtonHeight; there is no parent yet, so the Rearrange
  // inside SetBounds finds no bar and does nothing.
  SetBounds(0, 0, 23, 22);
}

void TToolButton::BeforeDestruction() {
  // The bar is looked up before the base call and reflowed after it so the other buttons are
  // placed again; a bar that is itself being destroyed is skipped.
  TToolBar* bar = ToolBar();
  TGraphicControl::BeforeDestruction();
  if (bar != nullptr && !bar->IsDestroying()) bar->ArrangeButtons();
}

TToolBar* TToolButton::ToolBar() const {
  return dynamic_cast<TToolBar*>(Parent());
}

// Counts over TToolButton children only. Each Buttons(i) call rescans the bar's children, so this
// lookup is quadratic in the child count; -1 when the button is not found.
int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (bar == nullptr) return -1;
  for (int i = 0; i < bar->ButtonCount(); ++i)
    if (bar->Buttons(i) == this) return i;
  return -1;
}

void TToolButton::SetParent(TWinControl* parent) {
  TToolBar* old_bar = ToolBar();
  TGraphicControl::SetParent(parent);
  // The bar being left is arranged again so its remaining buttons close up; it is skipped when it
  // is also the new parent, which Rearrange then arranges once.
  if (old_bar != nullptr && old_bar != parent) old_bar->ArrangeButtons();
  Rearrange();
}

void TToolButton::SetBounds(int left, int top, int width, int height) {
  TGraphicControl::SetBounds(left, top, width, height);
  // Every move or resize of a button asks its bar to lay out again; ArrangeButtons itself resizes
  // buttons, and its arranging_ flag makes those calls return without recursing.
  Rearrange();
}

void TToolButton::Rearrange() {
  TToolBar* bar = ToolBar();
  // Reads the bar's private arranging_ flag through friendship, so a layout pass in progress is
  // never restarted from inside.
  if (bar != nullptr && !bar->arranging_) bar->ArrangeButtons();
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // Pairs with FreeNotification in SetDropdownMenu: a freed menu is forgotten, so MouseDown never
  // drops it.
  if (operation == opRemove && component == dropdown_menu_) dropdown_menu_ = nullptr;
}

void TToolButton::SetStyle(TToolButtonStyle style) {
  if (style == style_) return;
  const bool was_separator = IsSeparator();
  style_ = style;
  // Only a change into a separator style sets the width, and not while loading, where the stored
  // width is kept. E.g. tbsButton to tbsDivider gives width 8; tbsSeparator to tbsDivider keeps
  // the current width.
  if (IsSeparator() && !was_separator && !IsLoading()) SetWidth(kSeparatorWidth);
  Rearrange();
  Invalidate();
}

std::vector<TToolButton*> TToolButton::Group() const {
  TToolBar* bar = ToolBar();
  auto* self = const_cast<TToolButton*>(this);
  // A button outside a bar, ungrouped, or not tbsCheck forms a group of just itself.
  if (bar == nullptr || !grouped_ || style_ != tbsCheck) return {self};
  auto member = [](const TToolButton* b) { return b->grouped_ && b->style_ == tbsCheck; };
  const int index = Index();
  int first = index;
  // Widens outward while neighbours are grouped check buttons; any other style, a separator
  // included, ends the group. E.g. styles [button, check, check, check, separator] all grouped,
  // this at index 2: first 1, last 3. Hidden buttons count, since member ignores Visible.
  int last = index;
  while (first > 0 && member(bar->Buttons(first - 1))) --first;
  while (last + 1 < bar->ButtonCount() && member(bar->Buttons(last + 1))) ++last;
  std::vector<TToolButton*> group;
  for (int i = first; i <= last; ++i) group.push_back(bar->Buttons(i));
  return group;
}

void TToolButton::SetDown(bool down) {
  if (down == down_) return;
  const bool grouped_check = grouped_ && style_ == tbsCheck;
  // The down button of a group rises only with AllowAllUp; ungrouped or non-check buttons accept
  // either value.
  if (!down && grouped_check && !allow_all_up_) return;
  down_ = down;
  if (down_ && grouped_check) {
    // Other members are raised by writing down_ directly, because SetDown(false) on them would be
    // refused when AllowAllUp is off.
    for (TToolButton* other : Group()) {
      if (other != this && other->down_) {
        other->down_ = false;
        other->Invalidate();
      }
    }
  }
  Invalidate();
}

void TToolButton::SetGrouped(bool grouped) {
  if (grouped == grouped_) return;
  grouped_ = grouped;
  // Joining a group with a down button of its own leaves one down.
  if (grouped_ && down_ && style_ == tbsCheck) {
    // down_ is cleared first so SetDown(true) passes its equality check and raises the other
    // members of the new group.
    down_ = false;
    SetDown(true);
  }
}

void TToolButton::SetIndeterminate(bool value) {
  if (value == indeterminate_) return;
  indeterminate_ = value;
  Invalidate();
}

void TToolButton::SetMarked(bool value) {
  if (value == marked_) return;
  marked_ = value;
  Invalidate();
}

void TToolButton::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  // Wrap ends the row after this button, so the bar must be arranged again.
  Rearrange();
}

void TToolButton::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
  if (menu == dropdown_menu_) return;
  if (dropdown_menu_ != nullptr) dropdown_menu_->RemoveFreeNotification(this);
  dropdown_menu_ = menu;
  if (dropdown_menu_ != nullptr) dropdown_menu_->FreeNotification(this);
}

bool TToolButton::CheckMenuDropdown() {
  if (dropdown_menu_ == nullptr || !Enabled()) return false;
  // The menu opens at the screen position of the button's bottom-left corner, with this button
  // recorded as the component that dropped it.
  const TPoint below = ClientToScreen({0, Height()});
  dropdown_menu_->SetPopupComponent(this);
  dropdown_menu_->Popup(below.X, below.Y);
  return true;
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Reset on every press so an earlier drop cannot swallow a later click; the base handler runs
  // before any menu drops.
  menu_dropped_ = false;
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || dropdown_menu_ == nullptr || IsSeparator()) return;
  // A tbsDropDown button drops only from its arrow strip: with width 23 and arrow 12, x of 11 or
  // more. Any other style with a menu drops from anywhere.
  const bool on_menu = style_ != tbsDropDown || x >= Width() - kDropDownArrowWidth;
  if (on_menu) menu_dropped_ = CheckMenuDropdown();
}

void TToolButton::Click() {
  // The press that dropped the menu clicks nothing.
  if (menu_dropped_) {
    menu_dropped_ = false;
    return;
  }
  if (IsSeparator()) return;
  if (style_ == tbsCheck) {
    // An ungrouped check toggles directly; a grouped one goes through SetDown so the rest of its
    // group is raised, and an already down grouped button rises only with AllowAllUp.
    if (!grouped_)
      down_ = !down_;
    else if (!down_)
      SetDown(true);
    else if (allow_all_up_)
      SetDown(false);
    Invalidate();
  }
  // The base Click runs after Down has changed, so whatever it triggers sees the new state;
  // separators returned above and never reach it.
  TGraphicControl::Click();
}

void TToolButton::Paint() {
  TToolBar* bar = ToolBar();
  if (bar == nullptr || IsSeparator()) return;
  TImageList* images = bar->Images();
  // The disabled list replaces the normal one only when the button is disabled and the bar has
  // such a list.
  if (!Enabled() && bar->DisabledImages() != nullptr) images = bar->DisabledImages();
  if (images != nullptr && image_index_ >= 0 && image_index_ < images->Count()) {
    // Centred in the button: a 16x16 image in a 23x22 button draws at (3, 3). An index outside the
    // list draws no image.
    const int x = (Width() - images->Width()) / 2;
    const int y = (Height() - images->Height()) / 2;
    // The enabled argument is true when drawing from the disabled list, so only the normal list is
    // drawn in its disabled form.
    images->Draw(Canvas(), x, y, image_index_, Enabled() || images == bar->DisabledImages());
  }
  if (bar->ShowCaptions()) {
    const int x = (Width() - Canvas()->TextWidth(Caption())) / 2;
    // Caption centred horizontally, its top placed so the text ends 2 pixels above the bottom
    // edge.
    Canvas()->TextOut(x, Height() - Canvas()->TextHeight(Caption()) - 2, Caption());
  }
}

void TToolButton::CMVisibleChanged(TMessage& message) {
  Inherited(message);
  // ArrangeButtons skips hidden buttons, so showing or hiding one reflows the bar.
  Rearrange();
}

void TToolButton::CMTextChanged(TMessage& message) {
  Inherited(message);
  Invalidate();
}

// ---------------------------------------------------------------- TToolBar

QV_DEFINE_CLASS(TToolBar, TWinControl, r) {
  r.Property("Align", &TToolBar::Align, &TToolBar::SetAlign);
  r.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight);
  r.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth);
  r.Property("Caption", &TToolBar::Caption, &TToolBar::SetCaption);
  r.Property("Color", &TToolBar::Color, &TToolBar::SetColor, "TColor");
  r.Property("DisabledImages", &TToolBar::DisabledImages, &TToolBar::SetDisabledImages);
  r.Property("Enabled", &TToolBar::Enabled, &TToolBar::SetEnabled);
  r.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat);
  r.Property("Font", &TToolBar::Font, &TToolBar::SetFont);
  r.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
  r.Property("Indent", &TToolBar::Indent, &TToolBar::SetIndent);
  r.Property("ParentColor", &TToolBar::ParentColor, &TToolBar::SetParentColor);
  r.Property("ParentFont", &TToolBar::ParentFont, &TToolBar::SetParentFont);
  r.Property("ParentShowHint", &TToolBar::ParentShowHint, &TToolBar::SetParentShowHint);
  r.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions);
  r.Property("ShowHint", &TToolBar::ShowHint, &TToolBar::SetShowHint);
  r.Property("TabOrder", &TToolBar::TabOrder, &TToolBar::SetTabOrder);
  r.Property("TabStop", &TToolBar::TabStop, &TToolBar::SetTabStop);
  r.Property("Visible", &TToolBar::Visible, &TToolBar::SetVisible);
  r.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable);
  r.Event("OnClick", &TToolBar::OnClick);
  r.Event("OnDblClick", &TToolBar::OnDblClick);
  r.Event("OnResize", &TToolBar::OnResize);
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  // csAcceptsControls lets buttons be placed as children; the bar starts aligned to the top of its
  // parent.
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csSetCaption});
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  SetColor(clBtnFace);
}

int TToolBar::ButtonCount() const {
  int count = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i)) != nullptr) ++count;
  return count;
}

TToolButton* TToolBar::Buttons(int index) const {
  int seen = 0;
  // The index is counted over TToolButton children; a negative index skips the loop and throws, as
  // does one at or past ButtonCount.
  for (int i = 0; i < ControlCount() && index >= 0; ++i) {
    if (auto* button = dynamic_cast<TToolButton*>(Controls(i))) {
      if (seen == index) return button;
      ++seen;
    }
  }
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TToolBar::ArrangeButtons() {
  // Returns at once when already arranging, which is how the SetBounds calls below avoid recursing
  // into a new pass.
  if (arranging_ || IsDestroying()) return;
  arranging_ = true;
  // TReset clears arranging_ on every exit from this method, including an exception thrown from a
  // button's SetBounds.
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{arranging_};
  int x = indent_;
  int y = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    auto* button = dynamic_cast<TToolButton*>(Controls(i));
    if (button == nullptr || !button->Visible()) continue;
    const bool separator = button->Style() == tbsSeparator || button->Style() == tbsDivider;
    const int width = separator ? button->Width() : button_width_;
    // A new row starts only when wrapping, not at the row's start and the button would pass the
    // client width. E.g. width 150, indent 0, buttons 23: six fit at x 0 to 115; the seventh at
    // 138 would end at 161, so it goes to (0, 22). A button wider than the bar stays alone on its
    // row.
    if (wrapable_ && x > indent_ && x + width > ClientWidth()) {
      x = indent_;
      y += button_height_;
    }
    button->SetBounds(x, y, width, button_height_);
    x += width;
    // Wrap forces a new row after this button even when Wrapable is off.
    if (button->Wrap()) {
      x = indent_;
      y += button_height_;
    }
  }
  Invalidate();
}

void TToolBar::SetButtonWidth(int width) {
  // Negative sizes are clamped to 0, and an unchanged value skips the layout pass.
  width = std::max(width, 0);
  if (width == button_width_) return;
  button_width_ = width;
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(int height) {
  height = std::max(height, 0);
  if (height == button_height_) return;
  button_height_ = height;
  ArrangeButtons();
}

void TToolBar::SetIndent(int indent) {
  indent = std::max(indent, 0);
  if (indent == indent_) return;
  indent_ = indent;
  ArrangeButtons();
}

void TToolBar::SetWrapable(bool wrapable) {
  if (wrapable == wrapable_) return;
  wrapable_ = wrapable;
  ArrangeButtons();
}

void TToolBar::SetFlat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  Invalidate();
}

void TToolBar::SetShowCaptions(bool show) {
  if (show == show_captions_) return;
  show_captions_ = show;
  Invalidate();
}

void TToolBar::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_ != nullptr) images_->RemoveFreeNotification(this);
  images_ = images;
  // Registered so Notification can clear the pointer when the list is freed; the old list is
  // deregistered first.
  if (images_ != nullptr) images_->FreeNotification(this);
  Invalidate();
}

void TToolBar::SetDisabledImages(TImageList* images) {
  if (images == disabled_images_) return;
  if (disabled_images_ != nullptr) disabled_images_->RemoveFreeNotification(this);
  disabled_images_ = images;
  if (disabled_images_ != nullptr) disabled_images_->FreeNotification(this);
  Invalidate();
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  // Both pointers are checked, since one list may serve as normal and disabled images at once.
  if (component == images_) images_ = nullptr;
  if (component == disabled_images_) disabled_images_ = nullptr;
}

void TToolBar::BoundsChanged(bool moved, bool resized) {
  TWinControl::BoundsChanged(moved, resized);
  // Wrapping depends on ClientWidth, so only a resize reflows; a move keeps the layout.
  if (resized) ArrangeButtons();
}

QV_DEFINE_HTML(TToolBar, bar, view) {
  view.Open(bar, bar.Flat() ? "qv-toolbar qv-flat" : "qv-toolbar");
  view.Children(bar);
  view.Close();
}

QV_DEFINE_HTML(TToolButton, button, view) {
  // Separators render as an empty element; other buttons get the button classes plus qv-down while
  // down.
  std::string extra = (button.Style() == tbsSeparator || button.Style() == tbsDivider)
                          ? "qv-separator"
                          : "qv-button qv-flat";
  if (button.Down()) extra += " qv-down";
  view.Open(button, extra, false);
  if (!(button.Style() == tbsSeparator || button.Style() == tbsDivider)) {
    view.OpenTag("span", "qv-button-text");
    if (const TToolBar* bar = button.ToolBar()) {
      // Uses the disabled list under the same condition as Paint; the caption appears only when
      // the bar shows captions.
      view.ListImage(
          !button.Enabled() && bar->DisabledImages() ? bar->DisabledImages() : bar->Images(),
          button.ImageIndex());
      if (bar->ShowCaptions()) view.Caption(button.Caption());
    }
    view.Close("span");
  }
  view.Close();
}

}  // namespace qv
