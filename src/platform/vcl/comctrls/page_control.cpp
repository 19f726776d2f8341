/*
 * Implements the tab sheets and the page control that holds them, with tab layout, hit testing,
 * painting and an HTML view all computed on demand. A sheet joins through SetParent, which calls
 * InsertPage, and leaves through RemovePage; the control's pages_ vector and each sheet's
 * page_control_ pointer are kept in step by these two calls. Changes a person makes (click, arrow
 * keys, Ctrl+Tab) go through ChangePage, which asks CanChange, calls SetActivePage and raises
 * Change only if the switch took place. Code that sets ActivePage directly calls SetActivePage and
 * raises no events. TabRects is the single source of tab geometry, and RowCount, DisplayRect,
 * IndexOfTabAt, Paint and the HTML view all build on it.
 */
#include "platform/vcl/comctrls/page_control.h"

#include <algorithm>

#include "platform/vcl/comctrls/tab_html.h"
#include "platform/vcl/form.h"
#include "platform/vcl/html_view.h"
#include "platform/vcl/stdctrls/label.h"

namespace qv {

namespace {

// Fills four one-pixel strips: the top and left edges in top_left, then the bottom and right edges
// in bottom_right. Because the second pair is painted last, it wins at the corners. For r =
// (0,0,10,5), the pixels (0,4) and (9,0) end up in bottom_right.
void Frame3D(TCanvas* canvas, const TRect& r, TColor top_left, TColor bottom_right) {
  canvas->Brush()->SetColor(top_left);
  canvas->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
  canvas->FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
  canvas->Brush()->SetColor(bottom_right);
  canvas->FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
  canvas->FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

}  // namespace

QV_DEFINE_CLASS(TTabSheet, TWinControl, r) {
  r.Property("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption);
  r.Property("Color", &TTabSheet::Color, &TTabSheet::SetColor, "TColor");
  r.Property("Enabled", &TTabSheet::Enabled, &TTabSheet::SetEnabled);
  r.Property("Font", &TTabSheet::Font, &TTabSheet::SetFont);
  r.Property("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted);
  r.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex);
  r.Property("ParentFont", &TTabSheet::ParentFont, &TTabSheet::SetParentFont);
  r.Property("ParentShowHint", &TTabSheet::ParentShowHint, &TTabSheet::SetParentShowHint);
  r.Property("ShowHint", &TTabSheet::ShowHint, &TTabSheet::SetShowHint);
  r.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible);
  r.Property("Visible", &TTabSheet::Visible, &TTabSheet::SetVisible);
  r.Event("OnEnter", &TTabSheet::OnEnter);
  r.Event("OnExit", &TTabSheet::OnExit);
  r.Event("OnHide", &TTabSheet::OnHide);
  r.Event("OnMouseDown", &TTabSheet::OnMouseDown);
  r.Event("OnMouseMove", &TTabSheet::OnMouseMove);
  r.Event("OnMouseUp", &TTabSheet::OnMouseUp);
  r.Event("OnResize", &TTabSheet::OnResize);
  r.Event("OnShow", &TTabSheet::OnShow);
  r.Message(CM_TEXTCHANGED, &TTabSheet::CMTextChanged);
  r.Message(CM_VISIBLECHANGED, &TTabSheet::CMVisibleChanged);
}

// The sheet starts hidden so that only the page InsertPage makes active becomes visible. alClient
// makes it fill the rectangle the control's AdjustClientRect returns, which is DisplayRect.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  SetColor(clBtnFace);
  InitVisible(false);
  SetAlign(alClient);
}

// Unregisters before the base teardown so pages_ and active_page_ drop the sheet. When the control
// is freed first, its BeforeDestruction has already nulled page_control_, so this call is skipped.
void TTabSheet::BeforeDestruction() {
  if (page_control_ != nullptr) page_control_->RemovePage(this);
  TWinControl::BeforeDestruction();
}

void TTabSheet::SetPageControl(TPageControl* page_control) {
  SetParent(page_control);
}

// The old control is remembered before the base reparents the sheet. After reparenting, the sheet
// is removed from the old control and added to the new one if that is a page control. Any other
// parent leaves the sheet with no page control at all.
void TTabSheet::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  TPageControl* old = page_control_;
  TWinControl::SetParent(parent);
  if (old != nullptr) old->RemovePage(this);
  if (auto* page_control = dynamic_cast<TPageControl*>(parent)) page_control->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (page_control_ == nullptr) return -1;
  const auto& pages = page_control_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
  if (page_control_ != nullptr) page_control_->MovePage(this, index);
}

// Counts the visible tabs that come before this sheet. With pages A (shown), B (hidden) and C
// (shown), C gets tab index 1.
int TTabSheet::TabIndex() const {
  if (page_control_ == nullptr || !tab_visible_) return -1;
  int index = 0;
  for (const TTabSheet* page : page_control_->pages_) {
    if (page == this) return index;
    if (page->tab_visible_) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool visible) {
  if (visible == tab_visible_) return;
  // This must be read before the flag flips, because a hidden tab reports -1. TabVisibilityChanged
  // needs the old position to pick the replacement page.
  const int old_tab_index = TabIndex();
  tab_visible_ = visible;
  if (page_control_ != nullptr) page_control_->TabVisibilityChanged(this, visible, old_tab_index);
}

void TTabSheet::SetHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  // Only a repaint is needed, since the highlight changes nothing but the caption's font colour in
  // Paint.
  if (page_control_ != nullptr) page_control_->Invalidate();
}

void TTabSheet::CMTextChanged(TMessage& message) {
  Inherited(message);
  // A new caption changes the tab's width when TabWidth is 0, so the tabs are laid out again.
  if (page_control_ != nullptr) page_control_->TabsChanged();
}

void TTabSheet::CMVisibleChanged(TMessage& message) {
  Inherited(message);
  // No OnShow or OnHide is raised while the sheet is loading or being destroyed. Otherwise these
  // fire from the SetVisible calls made by SetActivePage and RemovePage.
  if (IsLoading() || IsDestroying()) return;
  if (Visible())
    OnShow(this);
  else
    OnHide(this);
}

QV_DEFINE_CLASS(TPageControl, TWinControl, r) {
  r.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  r.Property("Align", &TPageControl::Align, &TPageControl::SetAlign);
  r.Property("Enabled", &TPageControl::Enabled, &TPageControl::SetEnabled);
  r.Property("Font", &TPageControl::Font, &TPageControl::SetFont);
  r.Property("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack);
  r.Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine);
  r.Property("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw);
  r.Property("ParentFont", &TPageControl::ParentFont, &TPageControl::SetParentFont);
  r.Property("ParentShowHint", &TPageControl::ParentShowHint, &TPageControl::SetParentShowHint);
  r.Property("ShowHint", &TPageControl::ShowHint, &TPageControl::SetShowHint);
  r.Property("Style", &TPageControl::Style, &TPageControl::SetStyle);
  r.Property("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight);
  r.Property("TabOrder", &TPageControl::TabOrder, &TPageControl::SetTabOrder);
  r.Property("TabStop", &TPageControl::TabStop, &TPageControl::SetTabStop);
  r.Property("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth);
  r.Property("Visible", &TPageControl::Visible, &TPageControl::SetVisible);
  r.Event("OnChange", &TPageControl::OnChange);
  r.Event("OnChanging", &TPageControl::OnChanging);
  r.Event("OnEnter", &TPageControl::OnEnter);
  r.Event("OnExit", &TPageControl::OnExit);
  r.Event("OnKeyDown", &TPageControl::OnKeyDown);
  r.Event("OnKeyPress", &TPageControl::OnKeyPress);
  r.Event("OnKeyUp", &TPageControl::OnKeyUp);
  r.Event("OnMouseDown", &TPageControl::OnMouseDown);
  r.Event("OnMouseMove", &TPageControl::OnMouseMove);
  r.Event("OnMouseUp", &TPageControl::OnMouseUp);
  r.Event("OnResize", &TPageControl::OnResize);
  r.Message(CM_DIALOGKEY, &TPageControl::CMDialogKey);
  r.Message(CM_FONTCHANGED, &TPageControl::CMFontChanged);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  // Default size is 289 x 193 pixels.
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetColor(clBtnFace);
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
}

TPageControl::~TPageControl() = default;

void TPageControl::BeforeDestruction() {
  // The pages go with the control; they no longer need to tell it.
  for (TTabSheet* page : pages_) page->page_control_ = nullptr;
  // With pages_ and active_page_ cleared, RemovePage and TabsChanged have nothing left to act on
  // during the rest of the teardown.
  pages_.clear();
  active_page_ = nullptr;
  TWinControl::BeforeDestruction();
}

TTabSheet* TPageControl::Pages(int index) const {
  // The index goes into the message; for example, Pages(5) with three pages raises "List index out
  // of bounds (5)".
  if (index < 0 || index >= PageCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return pages_[static_cast<size_t>(index)];
}

// Builds a fresh list on each call. Tab index i always means element i of this list, which is why
// TabRects, PageForTab and Paint all walk it in the same order.
std::vector<TTabSheet*> TPageControl::VisiblePages() const {
  std::vector<TTabSheet*> visible;
  for (TTabSheet* page : pages_)
    if (page->tab_visible_) visible.push_back(page);
  return visible;
}

int TPageControl::ActivePageIndex() const {
  return active_page_ != nullptr ? active_page_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
  // An out-of-range index passes null, which hides the current page and leaves none active.
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

int TPageControl::TabIndex() const {
  return active_page_ != nullptr ? active_page_->TabIndex() : -1;
}

TTabSheet* TPageControl::PageForTab(int tab_index) const {
  const std::vector<TTabSheet*> visible = VisiblePages();
  if (tab_index < 0 || tab_index >= static_cast<int>(visible.size())) return nullptr;
  return visible[static_cast<size_t>(tab_index)];
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page owned by another control is ignored, and re-setting the active page is a no-op, so
  // OnShow and OnHide are not raised again.
  if (page != nullptr && page->page_control_ != this) return;
  if (page == active_page_) return;
  TTabSheet* old = active_page_;
  // The focus leaves the old page for the control first, so its exit
  // handlers run while the page is still shown; a handler that keeps the
  // focus elsewhere keeps the page as well.
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && old != nullptr && !old->IsDestroying() &&
      old->ContainsControl(form->ActiveControl()) && CanFocus()) {
    form->SetActiveControl(this);
    // If the form could not move the focus to this control, nothing changes and the old page stays
    // active. ChangePage sees this and raises no OnChange.
    if (form->ActiveControl() != this) return;
  }
  active_page_ = page;
  if (page != nullptr) {
    // The new page is brought to the front and shown before the old one is hidden.
    page->BringToFront();
    page->SetVisible(true);
  }
  if (old != nullptr && !old->IsDestroying()) old->SetVisible(false);
  // Realign resizes the new page to DisplayRect through AdjustClientRect.
  Realign();
  Invalidate();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool go_forward,
                                      bool check_tab_visible) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  int start = current != nullptr ? current->PageIndex() : -1;
  // With no usable current page, the start is placed so that the first step lands on an end. For
  // count 3 and null, going forward starts at 2 and steps to 0 (the first page); going back starts
  // at 0 and steps to 2 (the last page).
  if (start < 0 || start >= count) start = go_forward ? count - 1 : 0;
  int i = start;
  do {
    i = go_forward ? (i + 1) % count : (i + count - 1) % count;
    TTabSheet* page = pages_[static_cast<size_t>(i)];
    // The loop stops after testing index start itself. So current is returned when it is the only
    // page that qualifies, which RemovePage has to check for.
    if (!check_tab_visible || page->tab_visible_) return page;
  } while (i != start);
  return nullptr;
}

bool TPageControl::CanChange() {
  // allow starts true, and an OnChanging handler can set it false to keep the current page.
  bool allow = true;
  OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  OnChange(this);
}

bool TPageControl::ChangePage(TTabSheet* page) {
  if (page == nullptr || page == active_page_ || !CanChange()) return false;
  SetActivePage(page);
  // SetActivePage may decline when the focus cannot leave the old page. In that case no OnChange
  // is raised and false is returned.
  if (active_page_ != page) return false;
  Change();
  return true;
}

void TPageControl::SelectNextPage(bool go_forward, bool check_tab_visible) {
  // When the active tab is the only visible one, FindNextPage returns it again and ChangePage does
  // nothing.
  ChangePage(FindNextPage(active_page_, go_forward, check_tab_visible));
}

void TPageControl::InsertPage(TTabSheet* page) {
  // Inserting the same sheet twice is ignored.
  if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
  pages_.push_back(page);
  page->page_control_ = this;
  // The first page with a visible tab becomes active when none is active yet. Every other page
  // added is hidden.
  if (active_page_ == nullptr && page->tab_visible_)
    SetActivePage(page);
  else
    page->SetVisible(false);
  TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  TTabSheet* next = nullptr;
  // The successor is found before the erase, while the page still holds its position. With pages
  // A, B and C, removing an active B picks C; removing an active C goes round to A.
  if (page == active_page_ && !IsDestroying()) {
    next = FindNextPage(page, true, true);
    // The page itself comes back when no other tab is visible, and then no page follows it.
    if (next == page) next = nullptr;
  }
  page->page_control_ = nullptr;
  pages_.erase(it);
  // Removing a page that is not active only needs a new layout.
  if (page != active_page_) {
    TabsChanged();
    return;
  }
  if (IsDestroying()) {
    active_page_ = nullptr;
    return;
  }
  // The leaving page is no longer ours: make the switch without asking it
  // for the focus.
  active_page_ = nullptr;
  // The successor is shown directly rather than through SetActivePage, so no events are raised and
  // the focus is not moved.
  if (next != nullptr) {
    active_page_ = next;
    next->BringToFront();
    next->SetVisible(true);
  }
  TabsChanged();
}

void TPageControl::MovePage(TTabSheet* page, int index) {
  // The index is checked against the count before the erase, so 0 to count-1 are the valid end
  // positions. With A, B, C, MovePage(A, 2) erases A to give B, C and then inserts at 2, giving B,
  // C, A.
  if (index < 0 || index >= PageCount()) return;
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  pages_.insert(pages_.begin() + index, page);
  TabsChanged();
}

void TPageControl::TabVisibilityChanged(TTabSheet* page, bool now_visible, int old_tab_index) {
  if (!now_visible && page == active_page_) {
    const std::vector<TTabSheet*> visible = VisiblePages();
    // Keeps the same tab position, falling back to the last tab. If A, B and C are all shown and
    // the active B (tab 1) is hidden, C becomes active; hiding an active C (tab 2) picks B. Hiding
    // the only visible tab gives -1, so no page is active.
    const int tab = std::min(old_tab_index, static_cast<int>(visible.size()) - 1);
    SetActivePage(tab >= 0 ? visible[static_cast<size_t>(tab)] : nullptr);
  } else if (now_visible && active_page_ == nullptr) {
    SetActivePage(page);
  }
  TabsChanged();
}

void TPageControl::TabsChanged() {
  // Skipped while the control is being destroyed, when there is nothing left to lay out.
  if (IsDestroying()) return;
  Realign();
  Invalidate();
}

void TPageControl::SetTabHeight(int height) {
  // Negative values clamp to 0, which means the size is computed from the font.
  height = std::max(height, 0);
  if (height == tab_height_) return;
  tab_height_ = height;
  TabsChanged();
}

void TPageControl::SetTabWidth(int width) {
  width = std::max(width, 0);
  if (width == tab_width_) return;
  tab_width_ = width;
  TabsChanged();
}

void TPageControl::SetMultiLine(bool multi_line) {
  if (multi_line == multi_line_) return;
  multi_line_ = multi_line;
  TabsChanged();
}

void TPageControl::SetStyle(TTabStyle style) {
  if (style == style_) return;
  style_ = style;
  TabsChanged();
}

void TPageControl::SetOwnerDraw(bool owner_draw) {
  if (owner_draw == owner_draw_) return;
  owner_draw_ = owner_draw;
  Invalidate();
}

// Example for tsTabs with a font Em of 13: the height is 19. Captions 40 and 50 pixels wide give
// tabs of 52 and 62, placed at (2,2,54,21) and (54,2,116,21).
std::vector<TRect> TPageControl::TabRects() const {
  const bool buttons = style_ != tsTabs;
  const int origin = buttons ? 0 : 2;
  const int gap = buttons ? 3 : 0;
  const int right = buttons ? Width() : Width() - 2;
  const int height = tab_height_ > 0 ? tab_height_ : Font()->Em() + 6;
  std::vector<TRect> rects;
  int x = origin;
  int y = origin;
  for (const TTabSheet* page : VisiblePages()) {
    const int width =
        tab_width_ > 0 ? tab_width_ : Font()->TextWidth(StripAccelChars(page->Caption())) + 12;
    // A tab wraps only when it is not the first in its row, so a tab wider than the whole row
    // still gets a row of its own.
    if (multi_line_ && x != origin && x + width > right) {
      x = origin;
      y += height + gap;
    }
    rects.push_back(Bounds(x, y, width, height));
    x += width + gap;
  }
  return rects;
}

TRect TPageControl::TabRect(int tab_index) const {
  const std::vector<TRect> rects = TabRects();
  if (tab_index < 0 || tab_index >= static_cast<int>(rects.size())) return {};
  return rects[static_cast<size_t>(tab_index)];
}

int TPageControl::IndexOfTabAt(int x, int y) const {
  const std::vector<TRect> rects = TabRects();
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].Contains({x, y})) return static_cast<int>(i);
  return -1;
}

int TPageControl::RowCount() const {
  const std::vector<TRect> rects = TabRects();
  int rows = 1;
  // Relies on TabRects producing rows top to bottom. With no tabs, the count stays at 1.
  for (size_t i = 1; i < rects.size(); ++i)
    if (rects[i].Top != rects[i - 1].Top) ++rows;
  return rows;
}

TRect TPageControl::DisplayRect() const {
  const bool buttons = style_ != tsTabs;
  // This height formula must match the one in TabRects, or the page would overlap the tabs or
  // leave a gap below them.
  const int height = tab_height_ > 0 ? tab_height_ : Font()->Em() + 6;
  const int rows = RowCount();
  TRect r;
  if (buttons) {
    // Example for buttons with two rows of height 19: bottom = 38 + 3 = 41, so the page starts at
    // y 44. For tabs with one row, bottom is 21 and the page starts at y 25.
    const int bottom = rows * height + (rows - 1) * 3;
    r = Rect(0, bottom + 3, Width(), Height());
  } else {
    const int bottom = 2 + rows * height;
    r = Rect(4, bottom + 4, Width() - 4, Height() - 4);
  }
  // On a control too small for the tabs, this gives an empty rectangle rather than an inverted
  // one.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

void TPageControl::AdjustClientRect(TRect& rect) const {
  rect = DisplayRect();
}

bool TPageControl::WantsKey(Word key, TShiftState shift) const {
  // The arrow keys are claimed so that they reach DefaultHandler, which switches tabs.
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) return true;
  return TWinControl::WantsKey(key, shift);
}

void TPageControl::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_KEYDOWN) {
    const bool back = message.WParam == VK_LEFT || message.WParam == VK_UP;
    const bool ahead = message.WParam == VK_RIGHT || message.WParam == VK_DOWN;
    if (back || ahead) {
      const int tab = TabIndex();
      // Steps one tab without going round, since PageForTab returns null past either end and
      // ChangePage ignores null. The keys are consumed even when nothing changes.
      if (tab >= 0) ChangePage(PageForTab(back ? tab - 1 : tab + 1));
      return;
    }
  }
  TWinControl::DefaultHandler(message);
}

void TPageControl::CMDialogKey(TMessage& message) {
  const TShiftState shift = KeyDataToShiftState(message.LParam);
  // Ctrl+Tab moves forward and Ctrl+Shift+Tab moves back. Alt excludes the combination, and it
  // applies only while the focus is inside this control; Result 1 marks the key as handled.
  if (message.WParam == VK_TAB && shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    const TCustomForm* form = GetParentForm(this);
    if (form != nullptr && ContainsControl(form->FocusedControl())) {
      SelectNextPage(!shift.Contains(ssShift));
      message.Result = 1;
      return;
    }
  }
  Inherited(message);
}

void TPageControl::CMFontChanged(TMessage& message) {
  Inherited(message);
  // The font sets the default tab height and caption widths, so the layout is redone.
  TabsChanged();
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    const int tab = IndexOfTabAt(x, y);
    // A left click on a tab asks OnChanging as a person's change would. The base MouseDown still
    // runs afterwards.
    if (tab >= 0) ChangePage(PageForTab(tab));
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TPageControl::MouseMove(TShiftState shift, int x, int y) {
  const int hot = IndexOfTabAt(x, y);
  // hot_tab_ is tracked even with HotTrack off, but a repaint happens only with it on.
  if (hot != hot_tab_) {
    hot_tab_ = hot;
    if (hot_track_) Invalidate();
  }
  TWinControl::MouseMove(shift, x, y);
}

void TPageControl::Update() {
  // The canvas is prepared for this control before Paint draws on it.
  canvas_.Prepare(*this);
  Paint();
}

void TPageControl::DrawTab(int, const TRect& rect, bool) {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(rect);
}

void TPageControl::Paint() {
  TCanvas* canvas = Canvas();
  const std::vector<TTabSheet*> visible = VisiblePages();
  const std::vector<TRect> rects = TabRects();
  const int active = TabIndex();
  // For tsTabs, the frame surrounds the display area enlarged by 2 pixels on each side.
  if (style_ == tsTabs) Frame3D(canvas, InflateRect(DisplayRect(), 2, 2), clBtnHighlight, clBlack);
  auto draw = [&](int i) {
    const bool is_active = i == active;
    TRect r = rects[static_cast<size_t>(i)];
    // The active tab is enlarged by 2 pixels on each side and drawn last, so it covers the edges
    // of its neighbours.
    if (is_active && style_ == tsTabs) r = InflateRect(r, 2, 2);
    if (owner_draw_) {
      DrawTab(i, r, is_active);
      return;
    }
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    // The frame of a tab reaches one pixel below its rectangle.
    if (style_ == tsTabs)
      Frame3D(canvas, Rect(r.Left, r.Top, r.Right, r.Bottom + 1), clBtnHighlight, clBtnShadow);
    else if (is_active)
      Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
    else if (style_ == tsButtons)
      Frame3D(canvas, r, clBtnHighlight, clBtnShadow);
    // The canvas font colour is restored after each tab, so the hot and highlight colours do not
    // carry over to the next tab. Highlighted is applied after hot, so it wins.
    const TColor font_color = canvas->Font()->Color();
    if (hot_track_ && i == hot_tab_) canvas->Font()->SetColor(clHighlight);
    if (visible[static_cast<size_t>(i)]->Highlighted()) canvas->Font()->SetColor(clHighlightText);
    // A clear brush keeps the text from painting over the frame just drawn.
    canvas->Brush()->SetStyle(bsClear);
    TRect text = r;
    canvas->DrawText(visible[static_cast<size_t>(i)]->Caption(), text,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Font()->SetColor(font_color);
  };
  for (int i = 0; i < static_cast<int>(rects.size()); ++i)
    if (i != active) draw(i);
  if (active >= 0 && active < static_cast<int>(rects.size())) draw(active);
}

// The tabs of the pages whose tab is visible, and the active page; a hidden
// tab is not drawn at all.
QV_DEFINE_HTML(TPageControl, pages, view) {
  view.Open(pages, "qv-pages", false);
  const TRect display = pages.DisplayRect();
  HtmlTabFrame(view, display);
  // Tab rectangles come from TabRect, so the active tab appears at its normal size rather than
  // enlarged.
  for (int tab = 0; tab < pages.TabCount(); ++tab) {
    TTabSheet* sheet = pages.PageForTab(tab);
    HtmlTab(view, pages.TabRect(tab), sheet == pages.ActivePage(), sheet->Caption());
  }
  view.Children(pages);
  view.Close();
}

}  // namespace qv
