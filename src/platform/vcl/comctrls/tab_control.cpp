/*
 * Implements tab controls: a caption list, a selected index kept in step with that list, the tab
 * geometry, and the ways the person changes tab. The caption list calls this control back as its
 * listener on inserts, deletes, clears and reorders, and those callbacks move tab_index_ so it
 * stays on the same tab. TabsChanged, reached on changes to size, style, font or captions,
 * realigns and repaints. Geometry is rebuilt by TabRects on every query, and its row count feeds
 * DisplayRect, which AdjustClientRect hands to child layout. Clicks, arrows and Ctrl+Tab go
 * through ChangeTab, which asks CanChange first and calls Change after.
 */
#include "platform/vcl/comctrls/tab_control.h"

#include <algorithm>

#include "platform/vcl/comctrls/tab_html.h"
#include "platform/vcl/form.h"
#include "platform/vcl/html_view.h"
#include "platform/vcl/stdctrls/label.h"

namespace qv {

QV_DEFINE_CLASS(TCustomTabControl, TWinControl, r) {
  r.Message(CM_DIALOGKEY, &TCustomTabControl::CMDialogKey);
  r.Message(CM_FONTCHANGED, &TCustomTabControl::CMFontChanged);
}

QV_DEFINE_CLASS(TTabControl, TCustomTabControl, r) {
  r.Property("Align", &TTabControl::Align, &TTabControl::SetAlign);
  r.Property("Color", &TTabControl::Color, &TTabControl::SetColor, "TColor");
  r.Property("Enabled", &TTabControl::Enabled, &TTabControl::SetEnabled);
  r.Property("Font", &TTabControl::Font, &TTabControl::SetFont);
  r.Property("HotTrack", &TTabControl::HotTrack, &TTabControl::SetHotTrack);
  r.Property("MultiLine", &TTabControl::MultiLine, &TTabControl::SetMultiLine);
  r.Property("ParentFont", &TTabControl::ParentFont, &TTabControl::SetParentFont);
  r.Property("ParentShowHint", &TTabControl::ParentShowHint, &TTabControl::SetParentShowHint);
  r.Property("ShowHint", &TTabControl::ShowHint, &TTabControl::SetShowHint);
  r.Property("Style", &TTabControl::Style, &TTabControl::SetStyle);
  r.Property("TabHeight", &TTabControl::TabHeight, &TTabControl::SetTabHeight);
  r.Property("TabOrder", &TTabControl::TabOrder, &TTabControl::SetTabOrder);
  r.Property("TabStop", &TTabControl::TabStop, &TTabControl::SetTabStop);
  r.Property("TabWidth", &TTabControl::TabWidth, &TTabControl::SetTabWidth);
  r.Property("Visible", &TTabControl::Visible, &TTabControl::SetVisible);
  // The tabs come before the index that selects among them.
  r.Property("Tabs", &TTabControl::Tabs, &TTabControl::SetTabs);
  r.Property("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex);
  r.Event("OnChange", &TTabControl::OnChange);
  r.Event("OnChanging", &TTabControl::OnChanging);
  r.Event("OnEnter", &TTabControl::OnEnter);
  r.Event("OnExit", &TTabControl::OnExit);
  r.Event("OnMouseDown", &TTabControl::OnMouseDown);
  r.Event("OnMouseMove", &TTabControl::OnMouseMove);
  r.Event("OnMouseUp", &TTabControl::OnMouseUp);
  r.Event("OnResize", &TTabControl::OnResize);
}

TCustomTabControl::TCustomTabControl(TComponent* owner)
    : TWinControl(owner), tabs_(std::make_unique<TControlStrings>(static_cast<TListener*>(this))) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls} - TControlStyle{csSetCaption});
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetColor(clBtnFace);
}

TCustomTabControl::~TCustomTabControl() = default;

void TCustomTabControl::SetTabIndex(int index) {
  // Any index outside 0..Count-1 becomes -1; with 3 tabs, SetTabIndex(5) selects none and raises
  // neither OnChanging nor OnChange.
  if (index < 0 || index >= tabs_->Count()) index = -1;
  if (index == tab_index_) return;
  tab_index_ = index;
  Invalidate();
}

void TCustomTabControl::TabsChanged() {
  // Realign is needed because the display area, and so where children sit, depends on the row
  // count and the tab height.
  Realign();
  Invalidate();
}

void TCustomTabControl::SetTabHeight(int height) {
  height = std::max(height, 0);
  if (height == tab_height_) return;
  tab_height_ = height;
  TabsChanged();
}

void TCustomTabControl::SetTabWidth(int width) {
  width = std::max(width, 0);
  if (width == tab_width_) return;
  tab_width_ = width;
  TabsChanged();
}

void TCustomTabControl::SetMultiLine(bool multi_line) {
  if (multi_line == multi_line_) return;
  multi_line_ = multi_line;
  TabsChanged();
}

void TCustomTabControl::SetStyle(TTabStyle style) {
  if (style == style_) return;
  style_ = style;
  TabsChanged();
}

std::vector<TRect> TCustomTabControl::TabRects() const {
  const bool buttons = style_ != tsTabs;
  const int origin = buttons ? 0 : 2;
  const int gap = buttons ? 3 : 0;
  const int right = buttons ? Width() : Width() - 2;
  const int height = tab_height_ > 0 ? tab_height_ : Font()->Em() + 6;
  std::vector<TRect> rects;
  int x = origin;
  int y = origin;
  for (int i = 0; i < tabs_->Count(); ++i) {
    const int width =
        tab_width_ > 0 ? tab_width_ : Font()->TextWidth(StripAccelChars(tabs_->Strings(i))) + 12;
    // The x != origin test keeps a tab wider than the row on the current row instead of starting
    // an empty row. Example in tabs style with Width 100 (right 98) and TabWidth 40: tabs 0 and 1
    // sit at x 2 and 42, and tab 2 would end at 122, so it moves to x 2 on the next row at y 2 +
    // H.
    if (multi_line_ && x != origin && x + width > right) {
      x = origin;
      y += height + gap;
    }
    rects.push_back(Bounds(x, y, width, height));
    x += width + gap;
  }
  return rects;
}

TRect TCustomTabControl::TabRect(int index) const {
  // Every call rebuilds the full list, so looping over TabRect costs one layout per index.
  const std::vector<TRect> rects = TabRects();
  if (index < 0 || index >= static_cast<int>(rects.size())) return {};
  return rects[static_cast<size_t>(index)];
}

int TCustomTabControl::IndexOfTabAt(int x, int y) const {
  const std::vector<TRect> rects = TabRects();
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains({x, y})) return static_cast<int>(i);
  return -1;
}

int TCustomTabControl::RowCount() const {
  const std::vector<TRect> rects = TabRects();
  // Rows are counted as changes of Top between neighbours; zero tabs still count as one row, so
  // the display area keeps room for a row.
  int rows = 1;
  for (size_t i = 1; i < rects.size(); ++i)
    if (rects[i].Top != rects[i - 1].Top) ++rows;
  return rows;
}

TRect TCustomTabControl::DisplayRect() const {
  const bool buttons = style_ != tsTabs;
  const int height = tab_height_ > 0 ? tab_height_ : Font()->Em() + 6;
  const int rows = RowCount();
  TRect r;
  // Example with H 19 and two rows: buttons give top 2*19 + 3 + 3 = 44, and tabs give 2 + 38 + 4 =
  // 44.
  if (buttons)
    r = Rect(0, rows * height + (rows - 1) * 3 + 3, Width(), Height());
  else
    r = Rect(4, 2 + rows * height + 4, Width() - 4, Height() - 4);
  // On a control too small for its tabs, the clamps turn a negative width or height into an empty
  // rect at the same corner.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

void TCustomTabControl::AdjustClientRect(TRect& rect) const {
  rect = DisplayRect();
}

bool TCustomTabControl::CanChange() {
  // allow starts true, so the change goes ahead unless the OnChanging handler sets it false.
  bool allow = true;
  OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  OnChange(this);
}

bool TCustomTabControl::ChangeTab(int index) {
  // Rejects -1 from a missed click, any index past the tabs, and the tab already selected, all
  // before OnChanging is asked.
  if (index < 0 || index >= tabs_->Count() || index == tab_index_) return false;
  if (!CanChange()) return false;
  // The field is set directly rather than through SetTabIndex, and OnChange runs only after the
  // new index and the repaint request are in place.
  tab_index_ = index;
  Invalidate();
  Change();
  return true;
}

bool TCustomTabControl::WantsKey(Word key, TShiftState shift) const {
  // Claiming the four arrow keys lets them reach DefaultHandler below, which steps between tabs.
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) return true;
  return TWinControl::WantsKey(key, shift);
}

void TCustomTabControl::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_KEYDOWN && tabs_->Count() > 0) {
    const bool back = message.WParam == VK_LEFT || message.WParam == VK_UP;
    const bool ahead = message.WParam == VK_RIGHT || message.WParam == VK_DOWN;
    if (back || ahead) {
      const int last = tabs_->Count() - 1;
      // Arrows stop at the ends rather than wrap; with no selection, both directions give tab 0,
      // since max(-2, 0) and min(0, last) are both 0. Arrows handled here skip the base handler.
      ChangeTab(back ? std::max(tab_index_ - 1, 0) : std::min(tab_index_ + 1, last));
      return;
    }
  }
  TWinControl::DefaultHandler(message);
}

void TCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A miss yields -1, which ChangeTab rejects; the tab changes before the base MouseDown runs.
  if (button == mbLeft) ChangeTab(IndexOfTabAt(x, y));
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomTabControl::CMDialogKey(TMessage& message) {
  const TShiftState shift = KeyDataToShiftState(message.LParam);
  if (message.WParam == VK_TAB && shift.Contains(ssCtrl) && !shift.Contains(ssAlt) &&
      tabs_->Count() > 0) {
    const TCustomForm* form = GetParentForm(this);
    if (form != nullptr && ContainsControl(form->FocusedControl())) {
      const int count = tabs_->Count();
      // A step of count - 1 moves back one place modulo count: with 4 tabs, Ctrl+Shift+Tab from 0
      // gives 3 and Ctrl+Tab from 3 gives 0; with none selected, both give 0.
      const int step = shift.Contains(ssShift) ? count - 1 : 1;
      ChangeTab(tab_index_ < 0 ? 0 : (tab_index_ + step) % count);
      // Result 1 marks the key as handled even when OnChanging refused the change.
      message.Result = 1;
      return;
    }
  }
  Inherited(message);
}

void TCustomTabControl::CMFontChanged(TMessage& message) {
  Inherited(message);
  // With TabHeight or TabWidth at 0 the sizes come from the font, so layout is redone after the
  // inherited handling.
  TabsChanged();
}

void TCustomTabControl::ItemInserted(int index) {
  // Inserting at or before the selection shifts it: with tab 2 selected, an insert at 1 makes the
  // selection 3.
  if (tab_index_ >= 0 && index <= tab_index_) ++tab_index_;
}

void TCustomTabControl::ItemDeleted(int index) {
  if (tab_index_ < 0) return;
  // Deleting a tab before the selection moves the selection down by one.
  if (index == tab_index_)
    tab_index_ = -1;
  else if (index < tab_index_)
    --tab_index_;
}

void TCustomTabControl::ItemsCleared() {
  tab_index_ = -1;
}

void TCustomTabControl::ItemsReordered(const std::vector<int>& new_index) {
  // new_index maps each old position to its new one: with {2, 0, 1}, a selection at 0 moves to 2;
  // an index outside the map is left as it was.
  if (tab_index_ >= 0 && tab_index_ < static_cast<int>(new_index.size()))
    tab_index_ = new_index[static_cast<size_t>(tab_index_)];
}

void TCustomTabControl::ItemsChanged() {
  TabsChanged();
}

QV_DEFINE_HTML(TCustomTabControl, tabs, view) {
  // Draws the frame first, then the tabs, then the child controls.
  view.Open(tabs, "qv-pages", false);
  const TRect display = tabs.DisplayRect();
  HtmlTabFrame(view, display);
  for (int i = 0; i < tabs.Tabs()->Count(); ++i)
    HtmlTab(view, tabs.TabRect(i), i == tabs.TabIndex(), tabs.Tabs()->Strings(i));
  view.Children(tabs);
  view.Close();
}

}  // namespace qv
