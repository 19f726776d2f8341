/*
 * Defines status panels, the collection that holds them, and the bar that lays the panels out and
 * renders them as HTML. Each panel setter that sees a new value calls Changed. The collection's
 * Update override ignores which item changed and invalidates the whole bar. PanelRect places each
 * panel by summing the widths of the panels before it, and both PanelAt and the HTML renderer
 * build on it. With SimplePanel set, the panels are skipped and SimpleText is shown alone.
 */
#include "platform/vcl/comctrls/status_bar.h"

#include <algorithm>

#include "platform/vcl/html_view.h"

namespace qv {

// ------------------------------------------------------------ TStatusPanel

QV_DEFINE_CLASS(TStatusPanel, TCollectionItem, r) {
  r.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment);
  r.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel);
  r.Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle);
  r.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  r.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}

// An equal text returns before Changed, so repeating an assignment raises no change notification.
void TStatusPanel::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Changed();
}

void TStatusPanel::SetWidth(int width) {
  // Clamping comes before the comparison, so SetWidth(-5) on a panel already 0 wide does nothing;
  // unlike the other setters, this one passes true to Changed.
  width = std::max(width, 0);
  if (width == width_) return;
  width_ = width;
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel bevel) {
  if (bevel == bevel_) return;
  bevel_ = bevel;
  Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

std::string TStatusPanel::DisplayName() const {
  return text_.empty() ? TCollectionItem::DisplayName() : text_;
}

void TStatusPanel::Assign(const TPersistent* source) {
  // dynamic_cast yields null both for a null source and for a source of another class, and either
  // case goes to the base Assign.
  const auto* other = dynamic_cast<const TStatusPanel*>(source);
  if (other == nullptr) {
    TCollectionItem::Assign(source);
    return;
  }
  // The five fields are written directly rather than through the setters, so a copy raises one
  // Changed(true) instead of one notification per field.
  text_ = other->text_;
  width_ = other->width_;
  alignment_ = other->alignment_;
  bevel_ = other->bevel_;
  style_ = other->style_;
  Changed(true);
}

// ----------------------------------------------------------- TStatusPanels

QV_DEFINE_CLASS(TStatusPanels, TCollection, r) {}

// The bar is both the collection's owner and the control that Update repaints.
TStatusPanels::TStatusPanels(TStatusBar* bar) : TCollection(bar, "Panels"), bar_(bar) {}

std::unique_ptr<TCollectionItem> TStatusPanels::NewItem() {
  return std::make_unique<TStatusPanel>();
}

void TStatusPanels::Update(TCollectionItem*) {
  if (bar_ != nullptr) bar_->Invalidate();
}

// -------------------------------------------------------------- TStatusBar

QV_DEFINE_CLASS(TStatusBar, TWinControl, r) {
  r.Property("Align", &TStatusBar::Align, &TStatusBar::SetAlign);
  r.Property("Color", &TStatusBar::Color, &TStatusBar::SetColor, "TColor");
  r.Property("Enabled", &TStatusBar::Enabled, &TStatusBar::SetEnabled);
  r.Property("Font", &TStatusBar::Font, &TStatusBar::SetFont);
  r.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  r.Property("ParentColor", &TStatusBar::ParentColor, &TStatusBar::SetParentColor);
  r.Property("ParentFont", &TStatusBar::ParentFont, &TStatusBar::SetParentFont);
  r.Property("ParentShowHint", &TStatusBar::ParentShowHint, &TStatusBar::SetParentShowHint);
  r.Property("ShowHint", &TStatusBar::ShowHint, &TStatusBar::SetShowHint);
  r.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel);
  r.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  r.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip);
  r.Property("Visible", &TStatusBar::Visible, &TStatusBar::SetVisible);
  r.Event("OnClick", &TStatusBar::OnClick);
  r.Event("OnDblClick", &TStatusBar::OnDblClick);
  r.Event("OnMouseDown", &TStatusBar::OnMouseDown);
  r.Event("OnMouseMove", &TStatusBar::OnMouseMove);
  r.Event("OnMouseUp", &TStatusBar::OnMouseUp);
  r.Event("OnResize", &TStatusBar::OnResize);
}

TStatusBar::TStatusBar(TComponent* owner)
    : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
  SetColor(clBtnFace);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetPanels(TStatusPanels* panels) {
  // A null collection or the bar's own collection is ignored; any other is copied through Assign,
  // so the bar keeps owning panels_ and the caller keeps its collection.
  if (panels != nullptr && panels != panels_.get()) panels_->Assign(panels);
}

void TStatusBar::SetSimplePanel(bool simple) {
  if (simple == simple_panel_) return;
  simple_panel_ = simple;
  Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& text) {
  if (text == simple_text_) return;
  simple_text_ = text;
  // Simple text is only on screen in simple mode, so a change made in panel mode is stored without
  // a repaint.
  if (simple_panel_) Invalidate();
}

void TStatusBar::SetSizeGrip(bool size_grip) {
  if (size_grip == size_grip_) return;
  size_grip_ = size_grip;
  Invalidate();
}

TRect TStatusBar::PanelRect(int index) const {
  // Items is called before the loop, so an index out of range raises before any width is summed.
  const TStatusPanel* panel = panels_->Items(index);
  int left = 0;
  for (int i = 0; i < index; ++i) left += panels_->Items(i)->Width();
  const bool last = index == panels_->Count() - 1;
  // The last panel is stretched to the client edge but never left of its start: with widths 50,
  // 80, 30 and a client width of 200, panel 2 spans 130 to 200; at a client width of 100 it
  // becomes the empty span 130 to 130.
  const int right = last ? std::max(ClientWidth(), left) : left + panel->Width();
  return Rect(left, 0, right, ClientHeight());
}

int TStatusBar::PanelAt(int x) const {
  // In simple mode no panel is on screen, so every x gives -1; an x outside the client width is
  // rejected before the scan.
  if (simple_panel_ || x < 0 || x >= ClientWidth()) return -1;
  // A zero-width panel never matches, because its left equals its right.
  for (int i = 0; i < panels_->Count(); ++i) {
    const TRect r = PanelRect(i);
    if (x >= r.Left && x < r.Right) return i;
  }
  return -1;
}

QV_DEFINE_HTML(TStatusBar, bar, view) {
  view.Open(bar, "qv-status");
  if (bar.SimplePanel()) {
    view.OpenTag("span", "qv-status-panel", "left:0;right:0");
    view.Text(bar.SimpleText());
    view.Close("span");
  } else {
    for (int i = 0; i < bar.Panels()->Count(); ++i) {
      const TRect rect = bar.PanelRect(i);
      // Panels are placed by their PanelRect left and width in pixels, so an empty last panel gets
      // width 0.
      view.OpenTag(
          "span", "qv-status-panel",
          "left:" + std::to_string(rect.Left) + "px;width:" + std::to_string(rect.Width()) + "px");
      view.Text(bar.Panels()->Items(i)->Text());
      view.Close("span");
    }
  }
  view.Close();
}

}  // namespace qv
