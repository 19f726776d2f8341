/*
 * Drives a drag-to-resize bar. A left-button press finds the sibling control to resize and fixes
 * the limits. Each move with the button held turns the mouse offset into a size that OnCanResize
 * may change or refuse. Release applies the last accepted size and fires OnMoved. control_, down_,
 * start_size_, max_size_ and new_size_ carry one drag from press to release, and new_size_ of -1
 * means no accepted move yet.
 */
#include "platform/vcl/stdctrls/splitter.h"

#include <algorithm>

#include "platform/vcl/win_control.h"

namespace qv {

QV_DEFINE_CLASS(TSplitter, TGraphicControl, r) {
  r.Property("Align", &TSplitter::Align, &TSplitter::SetAlign);
  r.Property("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap);
  r.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled);
  r.Property("Color", &TSplitter::Color, &TSplitter::SetColor, "TColor");
  r.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize);
  r.Property("ParentColor", &TSplitter::ParentColor, &TSplitter::SetParentColor);
  r.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle);
  r.Property("Visible", &TSplitter::Visible, &TSplitter::SetVisible);
  r.Event("OnCanResize", &TSplitter::OnCanResize);
  r.Event("OnMoved", &TSplitter::OnMoved);
}

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  // The splitter takes no caption and raises no click events.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption, csClickEvents});
  SetAlign(alLeft);
  // Default bar of 3 by 100 pixels, to suit the alLeft default set just before.
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
  SetParentColor(true);
}

void TSplitter::SetMinSize(int size) {
  // Zero or negative sizes become 1, so the low bound of the drag clamp is always positive.
  min_size_ = std::max(size, 1);
}

void TSplitter::SetBeveled(bool beveled) {
  if (beveled == beveled_) return;
  beveled_ = beveled;
  Invalidate();
}

int TSplitter::SizeOf(const TControl* control) const {
  return Horizontal() ? control->Width() : control->Height();
}

TControl* TSplitter::ResizeControl() const {
  if (Parent() == nullptr) return nullptr;
  // A point just outside the splitter's edge on its aligned side.
  TPoint p{Left(), Top()};
  switch (Align()) {
    case alLeft:
      --p.X;
      break;
    case alRight:
      p.X += Width();
      break;
    case alTop:
      --p.Y;
      break;
    case alBottom:
      p.Y += Height();
      break;
    // Client-aligned or unaligned splitters have no side to resize, so nothing is found.
    default:
      return nullptr;
  }
  // Only visible, enabled siblings with the splitter's own alignment qualify, and the first in
  // child order whose widened rectangle holds the probe point wins.
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* control = Parent()->Controls(i);
    if (control == this || !control->Visible() || !control->Enabled() ||
        control->Align() != Align())
      continue;
    const TRect r = control->BoundsRect();
    // The edge the control shares with the splitter counts as inside.
    const TRect reach{r.Left, r.Top, r.Right + (Horizontal() ? 1 : 0),
                      r.Bottom + (Horizontal() ? 0 : 1)};
    if (reach.Contains(p)) return control;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  control_ = ResizeControl();
  // Cleared on every left press, so a press and release without an accepted move applies nothing.
  new_size_ = -1;
  if (control_ == nullptr) return;
  down_ = {x, y};
  start_size_ = SizeOf(control_);
  const bool horizontal = Horizontal();
  // Client extent minus MinSize, minus every visible control on the same axis (the target and the
  // splitter included), plus the target's own size. Example: client width 500, MinSize 30, a
  // 120-wide left target and this 3-wide splitter give 500-30-120-3+120 = 467.
  max_size_ = (horizontal ? Parent()->ClientWidth() : Parent()->ClientHeight()) - min_size_;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    const TControl* control = Parent()->Controls(i);
    if (!control->Visible()) continue;
    if (horizontal && (control->Align() == alLeft || control->Align() == alRight))
      max_size_ -= control->Width();
    if (!horizontal && (control->Align() == alTop || control->Align() == alBottom))
      max_size_ -= control->Height();
  }
  max_size_ += start_size_;
}

int TSplitter::DraggedSize(int x, int y) {
  // Offset along the splitter's axis since the press. For right and bottom splitters, moving
  // toward the origin grows the control, hence the sign flip below.
  const int split = Horizontal() ? x - down_.X : y - down_.Y;
  const bool forward = Align() == alLeft || Align() == alTop;
  int size = forward ? start_size_ + split : start_size_ - split;
  // When max_size_ is below min_size_ the upper bound is raised to it, so clamp never gets lo
  // above hi. Example: min 30 and max 20 give 30.
  size = std::clamp(size, min_size_, std::max(max_size_, min_size_));
  // OnCanResize sees the clamped size and may change it, and a refusal returns -1 so MouseMove
  // keeps the last accepted size.
  if (!CanResize(size)) return -1;
  // With AutoSnap, a size at or below MinSize collapses the control to 0. A handler's smaller or
  // negative size ends at 0 through the max below.
  if (auto_snap_ && size <= min_size_) size = 0;
  return std::max(size, 0);
}

bool TSplitter::CanResize(int& new_size) {
  bool accept = true;
  // If the event leaves accept as it is, the size is accepted.
  OnCanResize(this, new_size, accept);
  return accept;
}

void TSplitter::Apply(int size) {
  if (control_ == nullptr || size < 0) return;
  if (Horizontal())
    control_->SetWidth(size);
  else
    control_->SetHeight(size);
}

bool TSplitter::StillBeside() const {
  if (control_ == nullptr || Parent() == nullptr) return false;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (Parent()->Controls(i) == control_) return true;
  return false;
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  // Moves without the left button, or after the target has left the parent, change nothing.
  if (!shift.Contains(ssLeft) || !StillBeside()) return;
  const int size = DraggedSize(x, y);
  if (size < 0) return;
  new_size_ = size;
  // Only rsUpdate resizes while dragging; every other style waits for MouseUp.
  if (resize_style_ == rsUpdate) Apply(new_size_);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || control_ == nullptr) return;
  // A handler may have freed or moved the control meanwhile.
  if (!StillBeside()) {
    control_ = nullptr;
    return;
  }
  // The size is applied and the drag state reset before OnMoved, so the handler sees the resized
  // control and no drag in progress.
  const bool moved = new_size_ >= 0;
  if (moved) Apply(new_size_);
  control_ = nullptr;
  new_size_ = -1;
  if (moved) OnMoved(this);
}

// Paint fills the client area with Color and draws nothing else.
void TSplitter::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

}  // namespace qv
