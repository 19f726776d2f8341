/*
 * Implements windowed controls. Each control keeps its children in paint order (controls_) and its
 * windowed children in tab order (tab_list_). It arranges aligned children, routes key messages
 * through the form's KeyPreview before its own handlers, and passes font, color, hint and 3D
 * changes down to its children. Handles are numbers handed out on first use from one process-wide
 * table that maps them back to controls for FindControl. InsertControl and RemoveControl keep both
 * lists, the child's parent pointer and the form's focus in step. Alignment is deferred while
 * DisableAlign is in effect or while loading, and is then done once.
 */
#include "platform/vcl/win_control.h"

#include <algorithm>
#include <unordered_map>

#include "platform/text/string_utils.h"
#include "platform/vcl/form.h"
#include "platform/vcl/html_view.h"

namespace qv {

namespace {

struct THandleTable {
  std::unordered_map<HWND, TWinControl*> controls;
  // Handles are counters from this start, not system handles; each control takes the next one on
  // its first Handle call.
  HWND next = 0x10000;
};

THandleTable& Handles() {
  static THandleTable table;
  return table;
}

// Keys left to the dialog: WantsKey declines exactly these by default.
bool IsDialogKey(Word key) {
  switch (key) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
    case VK_ESCAPE:
      return true;
    default:
      return false;
  }
}

}  // namespace

TWinControl* FindControl(HWND handle) {
  auto& table = Handles();
  auto it = table.controls.find(handle);
  return it == table.controls.end() ? nullptr : it->second;
}

QV_DEFINE_CLASS(TWinControl, TControl, r) {
  r.Message(WM_KEYDOWN, &TWinControl::WMKeyDown);
  r.Message(WM_KEYUP, &TWinControl::WMKeyUp);
  r.Message(WM_CHAR, &TWinControl::WMChar);
  r.Message(WM_LBUTTONDOWN, &TWinControl::WMLButtonDown);
  r.Message(CM_ENTER, &TWinControl::CMEnter);
  r.Message(CM_EXIT, &TWinControl::CMExit);
  r.Message(CM_DIALOGKEY, &TWinControl::CMDialogKey);
  r.Message(CM_WANTSPECIALKEY, &TWinControl::CMWantSpecialKey);
  r.Message(CM_FONTCHANGED, &TWinControl::CMFontChanged);
  r.Message(CM_COLORCHANGED, &TWinControl::CMColorChanged);
  r.Message(CM_SHOWHINTCHANGED, &TWinControl::CMShowHintChanged);
  r.Message(CM_CTL3DCHANGED, &TWinControl::CMCtl3DChanged);
  r.Message(CM_PARENTCTL3DCHANGED, &TWinControl::CMParentCtl3DChanged);
  r.Message(CM_VISIBLECHANGED, &TWinControl::CMVisibleChanged);
  r.Message(CM_ENABLEDCHANGED, &TWinControl::CMEnabledChanged);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The entry is removed so FindControl cannot return a destroyed control.
  if (handle_ != 0) Handles().controls.erase(handle_);
  // Children are still here only when a constructor failed: they are freed
  // afterwards with their owner and must not reach back into this control.
  for (TControl* child : controls_) child->parent_ = nullptr;
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // Children go with their parent; those already on their way out (freed
  // with a common owner) are only let go.
  while (!controls_.empty()) {
    // Works from the back of the list, which changes as children go.
    TControl* child = controls_.back();
    if (child->IsDestroying())
      RemoveControl(child);
    else
      child->Free();
  }
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return controls_[static_cast<size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  // Walks up the parent chain, so the control itself counts as contained, and a null control gives
  // false.
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::FindChildControl(std::string_view name) const {
  // Direct children are searched first, ignoring case; then the search goes depth first into
  // windowed children. An empty name never matches.
  if (name.empty()) return nullptr;
  for (TControl* child : controls_)
    if (SameText(child->Name(), name)) return child;
  for (TControl* child : controls_)
    if (auto* windowed = dynamic_cast<TWinControl*>(child))
      if (TControl* found = windowed->FindChildControl(name)) return found;
  return nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint pos, bool allow_disabled) const {
  // The last child is the frontmost (MoveChild puts a control brought to the front at the end), so
  // the topmost hit wins.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* child = *it;
    if (child->Visible() && (allow_disabled || child->Enabled()) &&
        child->BoundsRect().Contains(pos))
      return child;
  }
  return nullptr;
}

void TWinControl::DisableAlign() {
  ++align_level_;
}

void TWinControl::EnableAlign() {
  // Realigns only when the outermost EnableAlign balances its DisableAlign and an alignment was
  // skipped meanwhile; calls at level 0 do nothing.
  if (align_level_ > 0 && --align_level_ == 0 && ControlState().Contains(csAlignmentNeeded))
    Realign();
}

void TWinControl::Realign() {
  AlignControl(nullptr);
}

void TWinControl::AdjustClientRect(TRect&) const {}

void TWinControl::AlignControl(TControl* control) {
  // aligning_ stops re-entry while an arrangement runs, and a control being destroyed is not
  // arranged.
  if (aligning_ || IsDestroying()) return;
  // While alignment is disabled or the control is loading, the arrangement is only marked as
  // needed, for EnableAlign or Loaded to run later.
  if (align_level_ > 0 || IsLoading()) {
    TControlState state = ControlState();
    SetControlState(state.Include(csAlignmentNeeded));
    return;
  }
  TControlState state = ControlState();
  SetControlState(state.Exclude(csAlignmentNeeded));
  TRect rect = ClientRect();
  AlignControls(control, rect);
}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
  aligning_ = true;
  AdjustClientRect(rect);
  // Among controls of one alignment the earlier edge comes first; the
  // control that asked for the arrangement goes first of all.
  auto before = [](TControl* a, TControl* b, TAlign align) {
    switch (align) {
      case alTop:
        return a->Top() < b->Top();
      case alBottom:
        // Bottom and right stacks are ordered by far edge, highest first, so the control nearest
        // that edge is placed first. With >=, a later child with an equal far edge goes before an
        // earlier one.
        return a->Top() + a->Height() >= b->Top() + b->Height();
      case alLeft:
        return a->Left() < b->Left();
      case alRight:
        return a->Left() + a->Width() >= b->Left() + b->Width();
      default:
        return false;
    }
  };
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    if (control != nullptr && control->Align() == align && control->Visible() &&
        control->Parent() == this)
      list.push_back(control);
    for (TControl* child : controls_) {
      if (child == control || child->Align() != align || !child->Visible()) continue;
      // Insertion sort by before(), skipping index 0 when it holds the requesting control so that
      // control stays first.
      auto pos = list.begin() + (list.empty() || list.front() != control ? 0 : 1);
      while (pos != list.end() && !before(child, *pos, align)) ++pos;
      list.insert(pos, child);
    }
    // Each control takes a strip from the rect that remains. Top and bottom controls keep their
    // height and take the full width; left and right ones keep their width and take the height
    // that is left; client controls fill the rest. Example: a 400x300 client with a 50-high top
    // control and a 100-wide left control places top at (0,0,400,50), left at (0,50,100,250) and a
    // client control at (100,50,300,250).
    for (TControl* child : list) {
      int left = rect.Left;
      int top = rect.Top;
      int width = rect.Width();
      int height = rect.Height();
      switch (align) {
        case alTop:
          height = child->Height();
          rect.Top += height;
          break;
        case alBottom:
          height = child->Height();
          rect.Bottom -= height;
          top = rect.Bottom;
          break;
        case alLeft:
          width = child->Width();
          rect.Left += width;
          break;
        case alRight:
          width = child->Width();
          rect.Right -= width;
          left = rect.Right;
          break;
        default:
          break;
      }
      child->SetBounds(left, top, width, height);
    }
  }
  aligning_ = false;
}

int TWinControl::TabOrder() const {
  // Without a parent, the wanted tab order waits in pending_tab_order_ until InsertControl applies
  // it.
  if (Parent() == nullptr) return pending_tab_order_;
  const auto& list = Parent()->tab_list_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int tab_order) {
  if (Parent() == nullptr) {
    pending_tab_order_ = tab_order;
    return;
  }
  auto& list = Parent()->tab_list_;
  auto it = std::find(list.begin(), list.end(), this);
  // A control missing from its parent's tab list keeps its place.
  if (it == list.end()) return;
  list.erase(it);
  const int count = static_cast<int>(list.size());
  // Out-of-range orders go to the ends: -5 becomes first, and 99 with three other controls becomes
  // 3, the last place.
  const int index = std::clamp(tab_order, 0, count);
  list.insert(list.begin() + index, this);
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  // Every control from this one up to the form, the form itself excluded, must be visible and
  // enabled.
  for (const TControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  const TCustomForm* form = GetParentForm(this);
  if (form == nullptr || !form->Active()) return false;
  // The form itself counts as focused when none of its controls has focus.
  if (form == this) return form->FocusedControl() == nullptr;
  return form->FocusedControl() == this;
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  form->FocusControl(this);
}

// Depth first: each child is followed by its own windowed descendants in their tab order, before
// the next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* child : tab_list_) {
    list.push_back(child);
    child->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool go_forward,
                                          bool check_tab_stop, bool check_parent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), current);
  // Without a current control, the search starts at an end, so the first step lands on index 0
  // going forward or on the last index going back. It wraps around and stops after one full cycle,
  // with the start tested last.
  int start =
      found == list.end() ? (go_forward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  do {
    i = go_forward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* candidate = list[static_cast<size_t>(i)];
    if (candidate->CanFocus() && (!check_tab_stop || candidate->TabStop()) &&
        (!check_parent || candidate->Parent() == this))
      return candidate;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectFirst() {
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

void TWinControl::SelectNext(TWinControl* current, bool go_forward, bool check_tab_stop) {
  // When TabStop is not checked, only direct children of this control qualify.
  if (TWinControl* next = FindNextControl(current, go_forward, check_tab_stop, !check_tab_stop))
    next->SetFocus();
}

HWND TWinControl::Handle() {
  // The handle is assigned once, on first use, and stays registered until the destructor erases
  // it.
  if (handle_ == 0) {
    auto& table = Handles();
    handle_ = table.next++;
    table.controls[handle_] = this;
  }
  return handle_;
}

void TWinControl::SetCtl3D(bool ctl3d) {
  if (ctl3d != ctl3d_) {
    ctl3d_ = ctl3d;
    Perform(CM_CTL3DCHANGED);
  }
  // Setting Ctl3D directly stops following the parent, even when the value did not change.
  parent_ctl3d_ = false;
}

void TWinControl::SetParentCtl3D(bool parent_ctl3d) {
  if (parent_ctl3d == parent_ctl3d_) return;
  parent_ctl3d_ = parent_ctl3d;
  // Turning the link back on takes the parent's value at once; turning it off keeps the current
  // value.
  if (parent_ctl3d_) Perform(CM_PARENTCTL3DCHANGED);
}

bool TWinControl::DoKeyDown(Word& key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  // With KeyPreview the form sees the key first. If the form consumes it, the control's own
  // KeyDown never runs.
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyDown(key, shift))
    return true;
  KeyDown(key, shift);
  // A handler sets key to 0 to consume it, and true stops the message from going further.
  return key == 0;
}

bool TWinControl::DoKeyUp(Word& key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUp(key, shift))
    return true;
  KeyUp(key, shift);
  return key == 0;
}

bool TWinControl::DoKeyPress(char32_t& key) {
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(key)) return true;
  KeyPress(key);
  return key == 0;
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
  OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(Word& key, TShiftState shift) {
  OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
  OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
  OnEnter(this);
}

void TWinControl::DoExit() {
  OnExit(this);
}

bool TWinControl::WantsKey(Word key, TShiftState) const {
  return !IsDialogKey(key);
}

void TWinControl::BoundsChanged(bool moved, bool resized) {
  if (resized) Realign();
  // Children are realigned before WM_MOVE and WM_SIZE report the new position and client size.
  if (moved) Perform(WM_MOVE, 0, MakeLParam(Left(), Top()));
  if (resized) Perform(WM_SIZE, 0, MakeLParam(ClientWidth(), ClientHeight()));
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (ControlState().Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::WMKeyDown(TMessage& message) {
  Word key = static_cast<Word>(message.WParam);
  // A changed but nonzero key is written back, so the inherited handling sees the handler's
  // replacement.
  if (DoKeyDown(key, KeyDataToShiftState(message.LParam))) return;
  message.WParam = key;
  Inherited(message);
}

void TWinControl::WMKeyUp(TMessage& message) {
  Word key = static_cast<Word>(message.WParam);
  if (DoKeyUp(key, KeyDataToShiftState(message.LParam))) return;
  message.WParam = key;
  Inherited(message);
}

void TWinControl::WMChar(TMessage& message) {
  char32_t key = static_cast<char32_t>(message.WParam);
  if (DoKeyPress(key)) return;
  message.WParam = key;
  Inherited(message);
}

void TWinControl::WMLButtonDown(TMessage& message) {
  // Focus is taken only if the control focuses on click, can take focus and does not have it yet.
  if (FocusOnClick() && CanFocus() && !Focused()) SetFocus();
  Inherited(message);
}

void TWinControl::CMEnter(TMessage&) {
  DoEnter();
}

void TWinControl::CMExit(TMessage&) {
  DoExit();
}

void TWinControl::CMDialogKey(TMessage& message) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    // Each child is offered the key in order; the first nonzero result ends the search and becomes
    // the answer.
    message.Result = controls_[i]->Perform(CM_DIALOGKEY, message.WParam, message.LParam);
    if (message.Result != 0) return;
  }
}

void TWinControl::CMWantSpecialKey(TMessage& message) {
  message.Result =
      WantsKey(static_cast<Word>(message.WParam), KeyDataToShiftState(message.LParam)) ? 1 : 0;
}

void TWinControl::NotifyControls(unsigned msg) {
  for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->Perform(msg);
}

void TWinControl::CMFontChanged(TMessage& message) {
  Inherited(message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& message) {
  Inherited(message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage& message) {
  Inherited(message);
  NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TWinControl::CMCtl3DChanged(TMessage&) {
  Invalidate();
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (parent_ctl3d_ && Parent() != nullptr && ctl3d_ != Parent()->ctl3d_) {
    // The control follows the parent's value and passes the change on to its own children through
    // CMCtl3DChanged.
    ctl3d_ = Parent()->ctl3d_;
    Perform(CM_CTL3DCHANGED);
  }
}

void TWinControl::LoseFocusIfInside() {
  TCustomForm* form = GetParentForm(this);
  // Acts only when the focused control is this one or inside it; a form never defocuses itself
  // this way.
  if (form != nullptr && form != this && ContainsControl(form->FocusedControl()))
    form->DefocusControl(this, false);
}

void TWinControl::CMVisibleChanged(TMessage& message) {
  // Focus leaves a hidden control before the change is passed on.
  if (!Visible()) LoseFocusIfInside();
  Inherited(message);
}

void TWinControl::CMEnabledChanged(TMessage& message) {
  if (!Enabled()) LoseFocusIfInside();
  Inherited(message);
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    // A new windowed child goes to the end of the tab order, then moves to any order set before it
    // had a parent.
    tab_list_.push_back(windowed);
    if (windowed->pending_tab_order_ >= 0) {
      const int wanted = windowed->pending_tab_order_;
      windowed->pending_tab_order_ = -1;
      windowed->SetTabOrder(wanted);
    }
    if (windowed->parent_ctl3d_) windowed->Perform(CM_PARENTCTL3DCHANGED);
  }
  // While the child is loading, the parent's font, color and hint are not pushed to it.
  if (!control->IsLoading()) {
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
  }
  Invalidate();
  // The new child is placed first among the controls of its alignment.
  AlignControl(control);
}

void TWinControl::RemoveControl(TControl* control) {
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    // The form drops focus from the child before the child leaves the tree.
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(windowed, true);
    tab_list_.erase(std::remove(tab_list_.begin(), tab_list_.end(), windowed), tab_list_.end());
  }
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  control->parent_ = nullptr;
  Invalidate();
  // The remaining children close the gap the removed control left.
  Realign();
}

void TWinControl::MoveChild(TControl* control, bool to_front) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  // The end of controls_ is the front, as ControlAtPos scans from there.
  if (to_front)
    controls_.push_back(control);
  else
    controls_.insert(controls_.begin(), control);
  Invalidate();
}

QV_DEFINE_HTML(TWinControl, control, view) {
  view.Open(control, {}, false);
  view.Children(control);
  view.Close();
}

}  // namespace qv
