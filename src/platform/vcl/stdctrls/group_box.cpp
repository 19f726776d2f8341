/*
 * Registers the group box class with its published properties and events, and sets its default
 * style, size and parent colour. It moves the client area down below the caption line and in from
 * the frame, so aligned children stay inside. The HTML output is a frame element, then a caption
 * span only when there is a caption, then the children.
 */
#include "platform/vcl/stdctrls/group_box.h"

#include "platform/vcl/html_view.h"

namespace qv {

QV_DEFINE_CLASS(TCustomGroupBox, TCustomControl, r) {}

QV_DEFINE_CLASS(TGroupBox, TCustomGroupBox, r) {
  r.Property("Align", &TGroupBox::Align, &TGroupBox::SetAlign);
  r.Property("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption);
  r.Property("Color", &TGroupBox::Color, &TGroupBox::SetColor, "TColor");
  r.Property("Ctl3D", &TGroupBox::Ctl3D, &TGroupBox::SetCtl3D);
  r.Property("Enabled", &TGroupBox::Enabled, &TGroupBox::SetEnabled);
  r.Property("Font", &TGroupBox::Font, &TGroupBox::SetFont);
  r.Property("ParentColor", &TGroupBox::ParentColor, &TGroupBox::SetParentColor);
  r.Property("ParentCtl3D", &TGroupBox::ParentCtl3D, &TGroupBox::SetParentCtl3D);
  r.Property("ParentFont", &TGroupBox::ParentFont, &TGroupBox::SetParentFont);
  r.Property("ParentShowHint", &TGroupBox::ParentShowHint, &TGroupBox::SetParentShowHint);
  r.Property("ShowHint", &TGroupBox::ShowHint, &TGroupBox::SetShowHint);
  r.Property("TabOrder", &TGroupBox::TabOrder, &TGroupBox::SetTabOrder);
  r.Property("TabStop", &TGroupBox::TabStop, &TGroupBox::SetTabStop);
  r.Property("Visible", &TGroupBox::Visible, &TGroupBox::SetVisible);
  r.Event("OnClick", &TGroupBox::OnClick);
  r.Event("OnEnter", &TGroupBox::OnEnter);
  r.Event("OnExit", &TGroupBox::OnExit);
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetBounds(0, 0, 185, 105);
  SetParentColor(true);
}

void TCustomGroupBox::AdjustClientRect(TRect& rect) const {
  TCustomControl::AdjustClientRect(rect);
  // The caption line takes the font's height of "0". For example, a 13-pixel line with Ctl3D
  // lowers the client top by 15 pixels and moves each other side in by 2.
  rect.Top += Font()->TextHeight("0");
  const int inset = Ctl3D() ? 2 : 1;
  rect = InflateRect(rect, -inset, -inset);
}

QV_DEFINE_HTML(TCustomGroupBox, box, view) {
  view.Open(box, "qv-group");
  view.Raw("<div class=\"qv-group-frame\"></div>");
  // With an empty caption no span is written at all.
  if (!box.Caption().empty()) {
    view.OpenTag("span", "qv-group-text");
    view.Caption(box.Caption());
    view.Close("span");
  }
  view.Children(box);
  view.Close();
}

}  // namespace qv
