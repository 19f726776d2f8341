/*
 * Implements a single scrolling row of tabs named by the control's own string list. first_index_
 * is the first tab drawn; ItemRect lays tabs out from start_margin_ and returns empty once a tab
 * would start inside the end margin. ItemAtPos, VisibleTabs, Paint and the HTML renderer all walk
 * ItemRect. SetTabIndex carries both code and mouse selections: it checks the range, lets OnChange
 * veto, scrolls when AutoScroll is set, repaints and calls Click. The list's listener callbacks
 * keep tab_index_ and first_index_ on valid tabs.
 */
#include "platform/vcl/comctrls/tab_set.h"

#include <algorithm>

#include "platform/vcl/html_view.h"

namespace qv {

QV_DEFINE_CLASS(TTabSet, TCustomControl, r) {
  r.Property("Align", &TTabSet::Align, &TTabSet::SetAlign);
  r.Property("AutoScroll", &TTabSet::AutoScroll, &TTabSet::SetAutoScroll);
  r.Property("Color", &TTabSet::Color, &TTabSet::SetColor, "TColor");
  r.Property("Enabled", &TTabSet::Enabled, &TTabSet::SetEnabled);
  r.Property("EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin);
  r.Property("Font", &TTabSet::Font, &TTabSet::SetFont);
  r.Property("ParentFont", &TTabSet::ParentFont, &TTabSet::SetParentFont);
  r.Property("ParentShowHint", &TTabSet::ParentShowHint, &TTabSet::SetParentShowHint);
  r.Property("SelectedColor", &TTabSet::SelectedColor, &TTabSet::SetSelectedColor, "TColor");
  r.Property("ShowHint", &TTabSet::ShowHint, &TTabSet::SetShowHint);
  r.Property("StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin);
  r.Property("TabHeight", &TTabSet::TabHeight, &TTabSet::SetTabHeight);
  r.Property("UnselectedColor", &TTabSet::UnselectedColor, &TTabSet::SetUnselectedColor, "TColor");
  r.Property("Visible", &TTabSet::Visible, &TTabSet::SetVisible);
  // The tabs come before the index that selects among them.
  r.Property("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs);
  r.Property("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex);
  r.Event("OnChange", &TTabSet::OnChange);
  r.Event("OnClick", &TTabSet::OnClick);
  r.Event("OnMouseDown", &TTabSet::OnMouseDown);
  r.Event("OnMouseMove", &TTabSet::OnMouseMove);
  r.Event("OnMouseUp", &TTabSet::OnMouseUp);
}

TTabSet::TTabSet(TComponent* owner)
    : TCustomControl(owner),
      tabs_(std::make_unique<TControlStrings>(static_cast<TListener*>(this))) {
  // OnClick follows the selected tab, not every press of the mouse.
  SetControlStyle({csCaptureMouse, csOpaque, csDoubleClicks});
  SetBounds(0, 0, 185, 21);
  SetColor(clBtnFace);
}

TTabSet::~TTabSet() = default;

bool TTabSet::CanChange(int new_tab) {
  bool allow = true;
  // OnChange receives the proposed tab and may veto it by clearing allow.
  OnChange(this, new_tab, allow);
  return allow;
}

void TTabSet::SetTabIndex(int index) {
  // The same index returns before validation; unlike the tab control, a bad index throws rather
  // than selecting none, and -1 is accepted.
  if (index == tab_index_) return;
  if (index < -1 || index >= tabs_->Count()) throw EInvalidOperation("Tab index out of bounds");
  // A veto leaves the index, the scroll position and the display untouched; Click comes last, once
  // the new tab is in place.
  if (!CanChange(index)) return;
  tab_index_ = index;
  if (auto_scroll_) MakeVisible(index);
  Invalidate();
  Click();
}

void TTabSet::SelectNext(bool go_forward) {
  const int count = tabs_->Count();
  if (count == 0) return;
  // No selection counts as tab 0, so with 3 tabs forward goes to 1 and back goes to 2; forward
  // from 2 wraps to 0.
  const int current = std::max(tab_index_, 0);
  SetTabIndex(go_forward ? (current + 1) % count : (current + count - 1) % count);
}

void TTabSet::SetFirstIndex(int index) {
  index = std::clamp(index, 0, std::max(tabs_->Count() - 1, 0));
  if (index == first_index_) return;
  first_index_ = index;
  Invalidate();
}

void TTabSet::SetStartMargin(int margin) {
  start_margin_ = std::max(margin, 0);
  Invalidate();
}

void TTabSet::SetEndMargin(int margin) {
  end_margin_ = std::max(margin, 0);
  Invalidate();
}

void TTabSet::SetTabHeight(int height) {
  tab_height_ = std::max(height, 0);
  Invalidate();
}

void TTabSet::SetSelectedColor(TColor color) {
  selected_color_ = color;
  Invalidate();
}

void TTabSet::SetUnselectedColor(TColor color) {
  unselected_color_ = color;
  Invalidate();
}

int TTabSet::TabWidth(int index) const {
  // Text width plus kEdgeWidth on each side; Paint starts the text kEdgeWidth in from the left.
  return Font()->TextWidth(tabs_->Strings(index)) + 2 * kEdgeWidth;
}

TRect TTabSet::ItemRect(int index) const {
  if (index < first_index_ || index >= tabs_->Count()) return {};
  int x = start_margin_;
  for (int i = first_index_; i < index; ++i) x += TabWidth(i);
  // Only the start is tested: with start margin 5, end margin 0, width 185 and 60-pixel tabs, tabs
  // start at 5, 65 and 125, the third ending at 185, and a fourth tab starting at 185 comes back
  // empty.
  if (x >= ClientWidth() - end_margin_) return {};
  return Bounds(x, 0, TabWidth(index), tab_height_);
}

int TTabSet::ItemAtPos(TPoint pos) const {
  for (int i = first_index_; i < tabs_->Count(); ++i) {
    const TRect r = ItemRect(i);
    // Later tabs only start further right, so the first empty rect ends the search.
    if (r.IsEmpty()) break;
    if (r.Contains(pos)) return i;
  }
  return -1;
}

int TTabSet::VisibleTabs() const {
  int x = start_margin_;
  int count = 0;
  for (int i = first_index_; i < tabs_->Count(); ++i) {
    x += TabWidth(i);
    // Counts only tabs that end within the limit, 3 in the example above; the minimum of 1 counts
    // a lone tab too wide for the area as visible.
    if (x > ClientWidth() - end_margin_) break;
    ++count;
  }
  return tabs_->Count() > 0 ? std::max(count, 1) : 0;
}

void TTabSet::MakeVisible(int index) {
  if (index < 0) return;
  if (index < first_index_) {
    SetFirstIndex(index);
    return;
  }
  // Scrolls right one tab at a time, never past index itself; with 3 tabs visible and first_index_
  // 0, index 5 moves first_index_ to 3.
  while (first_index_ < index && index >= first_index_ + VisibleTabs())
    SetFirstIndex(first_index_ + 1);
}

void TTabSet::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    const int index = ItemAtPos({x, y});
    // Only a press on a drawn tab selects it; the base handler runs afterwards.
    if (index >= 0) SetTabIndex(index);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TTabSet::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
  for (int i = first_index_; i < tabs_->Count(); ++i) {
    const TRect r = ItemRect(i);
    if (r.IsEmpty()) break;
    Canvas()->Brush()->SetColor(i == tab_index_ ? selected_color_ : unselected_color_);
    // The text is centred vertically: a 21-pixel tab with 13-pixel text starts it 4 pixels down,
    // and the brush colour depends on selection.
    Canvas()->TextRect(r, r.Left + kEdgeWidth, r.Top + (r.Height() - Canvas()->TextHeight("0")) / 2,
                       tabs_->Strings(i));
  }
}

void TTabSet::ItemInserted(int index) {
  // Inserting at or before the selection moves it one place on, so it stays on the same tab.
  if (tab_index_ >= 0 && index <= tab_index_) ++tab_index_;
}

void TTabSet::ItemDeleted(int index) {
  if (tab_index_ < 0) return;
  if (index == tab_index_)
    tab_index_ = -1;
  else if (index < tab_index_)
    --tab_index_;
}

void TTabSet::ItemsCleared() {
  // Clearing also scrolls back to the start.
  tab_index_ = -1;
  first_index_ = 0;
}

void TTabSet::ItemsReordered(const std::vector<int>& new_index) {
  if (tab_index_ >= 0 && tab_index_ < static_cast<int>(new_index.size()))
    tab_index_ = new_index[static_cast<size_t>(tab_index_)];
}

void TTabSet::ItemsChanged() {
  // Pulls first_index_ back so it never points past the last tab after deletions; it is 0 when the
  // list is empty.
  first_index_ = std::min(first_index_, std::max(tabs_->Count() - 1, 0));
  Invalidate();
}

QV_DEFINE_HTML(TTabSet, tabs, view) {
  view.Open(tabs, "qv-tabset");
  for (int i = tabs.FirstIndex(); i < tabs.Tabs()->Count(); ++i) {
    const TRect rect = tabs.ItemRect(i);
    // Tabs outside the drawn range come back empty and are skipped.
    if (rect.Width() <= 0) continue;
    view.OpenTag(
        "div", i == tabs.TabIndex() ? "qv-tab qv-selected" : "qv-tab",
        "left:" + std::to_string(rect.Left) + "px;top:" + std::to_string(rect.Top) +
            "px;width:" + std::to_string(rect.Width()) +
            "px;height:" + std::to_string(rect.Height()) + "px;background:" +
            CssColor(i == tabs.TabIndex() ? tabs.SelectedColor() : tabs.UnselectedColor()));
    view.Text(tabs.Tabs()->Strings(i));
    view.Close();
  }
  view.Close();
}

}  // namespace qv
