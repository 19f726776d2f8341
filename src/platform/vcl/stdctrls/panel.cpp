/*
 * Publishes the panel properties and events and implements the bevel and border settings of
 * TCustomPanel. The bevel and border setters clamp and store their value, then go through
 * Rearrange, because AdjustClientRect shrinks the client area by the border width plus one bevel
 * width for each bevel that is not bvNone. Alignment does not enter AdjustClientRect, so changing
 * it only repaints. The HTML renderer marks a raised or lowered outer bevel with a class, writes a
 * non-empty caption in its own span, then writes the children.
 */
#include "platform/vcl/stdctrls/panel.h"

#include <algorithm>

#include "platform/vcl/html_view.h"

namespace qv {

// TCustomPanel registers nothing itself; only TPanel publishes properties and events.
QV_DEFINE_CLASS(TCustomPanel, TCustomControl, r) {}

QV_DEFINE_CLASS(TPanel, TCustomPanel, r) {
  r.Property("Align", &TPanel::Align, &TPanel::SetAlign);
  r.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment);
  r.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner);
  r.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter);
  r.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth);
  r.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth);
  r.Property("Caption", &TPanel::Caption, &TPanel::SetCaption);
  r.Property("Color", &TPanel::Color, &TPanel::SetColor, "TColor");
  r.Property("Ctl3D", &TPanel::Ctl3D, &TPanel::SetCtl3D);
  r.Property("Enabled", &TPanel::Enabled, &TPanel::SetEnabled);
  r.Property("Font", &TPanel::Font, &TPanel::SetFont);
  r.Property("ParentColor", &TPanel::ParentColor, &TPanel::SetParentColor);
  r.Property("ParentCtl3D", &TPanel::ParentCtl3D, &TPanel::SetParentCtl3D);
  r.Property("ParentFont", &TPanel::ParentFont, &TPanel::SetParentFont);
  r.Property("ParentShowHint", &TPanel::ParentShowHint, &TPanel::SetParentShowHint);
  r.Property("ShowHint", &TPanel::ShowHint, &TPanel::SetShowHint);
  r.Property("TabOrder", &TPanel::TabOrder, &TPanel::SetTabOrder);
  r.Property("TabStop", &TPanel::TabStop, &TPanel::SetTabStop);
  r.Property("Visible", &TPanel::Visible, &TPanel::SetVisible);
  r.Event("OnClick", &TPanel::OnClick);
  r.Event("OnDblClick", &TPanel::OnDblClick);
  r.Event("OnEnter", &TPanel::OnEnter);
  r.Event("OnExit", &TPanel::OnExit);
  r.Event("OnMouseDown", &TPanel::OnMouseDown);
  r.Event("OnMouseMove", &TPanel::OnMouseMove);
  r.Event("OnMouseUp", &TPanel::OnMouseUp);
  r.Event("OnResize", &TPanel::OnResize);
}

// New panels accept child controls, start at 185 by 41 pixels and take the button face colour.
TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(
      {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks});
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

// Realign runs first so that aligned children are placed inside the new client rectangle, then the
// panel repaints its frame.
void TCustomPanel::Rearrange() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut bevel) {
  if (bevel == bevel_inner_) return;
  bevel_inner_ = bevel;
  Rearrange();
}

void TCustomPanel::SetBevelOuter(TBevelCut bevel) {
  if (bevel == bevel_outer_) return;
  bevel_outer_ = bevel;
  Rearrange();
}

void TCustomPanel::SetBevelWidth(int width) {
  // Bevel width is at least 1, so 0 or -3 both become 1.
  width = std::max(width, 1);
  if (width == bevel_width_) return;
  bevel_width_ = width;
  Rearrange();
}

void TCustomPanel::SetBorderWidth(int width) {
  // Negative border widths become 0.
  width = std::max(width, 0);
  if (width == border_width_) return;
  border_width_ = width;
  Rearrange();
}

// Example: with border width 2, both bevels set and bevel width 1, inset is 2 + 1 + 1 = 4, so a
// rectangle the base leaves as (0, 0, 185, 41) becomes (4, 4, 181, 37).
void TCustomPanel::AdjustClientRect(TRect& rect) const {
  TCustomControl::AdjustClientRect(rect);
  int inset = border_width_;
  if (bevel_outer_ != bvNone) inset += bevel_width_;
  if (bevel_inner_ != bvNone) inset += bevel_width_;
  rect = InflateRect(rect, -inset, -inset);
}

// Only the outer bevel shows in the classes; the inner bevel and the bevel and border widths are
// not written.
QV_DEFINE_HTML(TCustomPanel, panel, view) {
  std::string extra = "qv-panel";
  if (panel.BevelOuter() == bvRaised) extra += " qv-raised";
  if (panel.BevelOuter() == bvLowered) extra += " qv-lowered";
  view.Open(panel, extra);
  if (!panel.Caption().empty()) {
    view.OpenTag("span", "qv-panel-text");
    view.Text(panel.Caption());
    view.Close("span");
  }
  view.Children(panel);
  view.Close();
}

}  // namespace qv
