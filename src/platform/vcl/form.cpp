/*
 * Implements forms: top-level controls that start hidden, register with Screen and raise the
 * lifecycle events. ShowModal runs its own message loop until a modal result survives CloseModal's
 * close query. Close, Release and CM_RELEASE decide whether a closing form hides, minimizes, ends
 * the application or is freed later. Focus is kept as an active control plus a focused control,
 * and SetFocusedControl moves between them by sending CM_EXIT and CM_ENTER along the parent chain.
 * The frame and title sizes, which depend on the border style, shape the client area and the HTML
 * view.
 */
#include "platform/vcl/form.h"

#include <algorithm>

#include "platform/classes/type_info.h"
#include "platform/vcl/application.h"
#include "platform/vcl/html_view.h"
#include "platform/vcl/screen.h"

namespace qv {

namespace {

bool RegisterModalResultIdents() {
  RegisterIntegerConsts("TModalResult", {{"mrNone", mrNone},
                                         {"mrOk", mrOk},
                                         {"mrCancel", mrCancel},
                                         {"mrAbort", mrAbort},
                                         {"mrRetry", mrRetry},
                                         {"mrIgnore", mrIgnore},
                                         {"mrYes", mrYes},
                                         {"mrNo", mrNo},
                                         {"mrAll", mrAll},
                                         {"mrNoToAll", mrNoToAll},
                                         {"mrYesToAll", mrYesToAll}});
  return true;
}

[[maybe_unused]] const bool kModalResultsRegistered = RegisterModalResultIdents();

}  // namespace

QV_DEFINE_CLASS(TCustomForm, TWinControl, r) {
  r.Message(CM_DIALOGKEY, &TCustomForm::CMDialogKey);
  r.Message(CM_VISIBLECHANGED, &TCustomForm::CMVisibleChanged);
  r.Message(CM_RELEASE, &TCustomForm::CMRelease);
  r.Message(WM_CLOSE, &TCustomForm::WMClose);
}

QV_DEFINE_CLASS(TForm, TCustomForm, r) {
  r.Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
  r.Property("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons, "TBorderIcons");
  r.Property("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle);
  r.Property("Caption", &TForm::Caption, &TForm::SetCaption);
  r.Property("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight);
  r.Property("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth);
  r.Property("Color", &TForm::Color, &TForm::SetColor, "TColor");
  r.Property("Ctl3D", &TForm::Ctl3D, &TForm::SetCtl3D);
  r.Property("Enabled", &TForm::Enabled, &TForm::SetEnabled);
  r.Property("Font", &TForm::Font, &TForm::SetFont);
  r.Property("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle);
  r.Property("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview);
  r.Property("ParentFont", &TForm::ParentFont, &TForm::SetParentFont);
  r.Property("Position", &TForm::Position, &TForm::SetPosition);
  r.Property("Scaled", &TForm::Scaled, &TForm::SetScaled);
  r.Property("ShowHint", &TForm::ShowHint, &TForm::SetShowHint);
  r.Property("Visible", &TForm::Visible, &TForm::SetVisible);
  r.Property("WindowState", &TForm::WindowState, &TForm::SetWindowState);
  r.Event("OnActivate", &TForm::OnActivate);
  r.Event("OnClick", &TForm::OnClick);
  r.Event("OnClose", &TForm::OnClose);
  r.Event("OnCloseQuery", &TForm::OnCloseQuery);
  r.Event("OnCreate", &TForm::OnCreate);
  r.Event("OnDblClick", &TForm::OnDblClick);
  r.Event("OnDeactivate", &TForm::OnDeactivate);
  r.Event("OnDestroy", &TForm::OnDestroy);
  r.Event("OnHide", &TForm::OnHide);
  r.Event("OnKeyDown", &TForm::OnKeyDown);
  r.Event("OnKeyPress", &TForm::OnKeyPress);
  r.Event("OnKeyUp", &TForm::OnKeyUp);
  r.Event("OnMouseDown", &TForm::OnMouseDown);
  r.Event("OnMouseMove", &TForm::OnMouseMove);
  r.Event("OnMouseUp", &TForm::OnMouseUp);
  r.Event("OnResize", &TForm::OnResize);
  r.Event("OnShow", &TForm::OnShow);
}

// Forms start hidden, without csOpaque, face-coloured and 320 by 240, and join Screen's form list
// at once; InitVisible hides them without a change message.
TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  InitVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  if (Screen != nullptr) Screen->RemoveForm(this);
}

void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  DoCreate();
}

void TCustomForm::BeforeDestruction() {
  // Sets a running ShowModal's local flag so that its loop throws and its cleanup leaves the freed
  // form alone.
  if (freed_while_modal_ != nullptr) *freed_while_modal_ = true;
  DoDestroy();
  if (Screen != nullptr) Screen->RemoveForm(this);
  active_control_ = nullptr;
  focused_control_ = nullptr;
  TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  OnCreate(this);
}
void TCustomForm::DoDestroy() {
  OnDestroy(this);
}
void TCustomForm::DoShow() {
  OnShow(this);
}
void TCustomForm::DoHide() {
  OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& action) {
  OnClose(this, action);
}
void TCustomForm::Activate() {
  OnActivate(this);
}
void TCustomForm::Deactivate() {
  OnDeactivate(this);
}

TModalResult TCustomForm::ShowModal() {
  // A form can only run modally while it is hidden, enabled and not already modal.
  if (Visible() || !Enabled() || modal_)
    throw EInvalidOperation("Cannot make a visible window modal");
  bool freed = false;
  freed_while_modal_ = &freed;
  modal_ = true;
  modal_result_ = mrNone;
  Screen->PushModal(this);
  // Cleanup shared by the normal return and by exceptions; it is skipped entirely once the form
  // was freed, because its fields are gone.
  auto finish = [&] {
    if (freed) return;
    freed_while_modal_ = nullptr;
    Screen->PopModal(this);
    modal_ = false;
    Hide();
    // CMRelease only noted a release asked for during the run. Now that modal_ is false, Release
    // posts CM_RELEASE again and the form is freed later from the message loop.
    if (release_pending_) {
      release_pending_ = false;
      Release();
    }
  };
  try {
    Show();
    for (;;) {
      if (freed) throw EInvalidOperation("A modal window was freed while it ran");
      // Termination forces Cancel and the run then ends even if the close query refuses; in that
      // case ShowModal returns mrNone, because CloseModal cleared the result.
      if (Application->Terminated()) modal_result_ = mrCancel;
      if (modal_result_ != mrNone) {
        // A result set by a button or by Close is only a request. CloseModal clears it when
        // OnCloseQuery refuses or OnClose answers caNone, and the loop goes on handling input.
        CloseModal();
        if (modal_result_ != mrNone || Application->Terminated()) break;
      }
      // Input that ends with the application's termination ends the run with
      // Cancel above; input that just runs out leaves the window unanswered.
      if (!Application->HandleMessage() && !Application->Terminated())
        throw EInputError("No input is left for the modal window " + Name() + " (" + ClassName() +
                          ")");
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return modal_result_;
}

// Turns a modal run's close action into its result: caHide and caMinimize keep the result, caNone
// clears it, and caFree keeps it and also asks for a deferred release.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone)
    modal_result_ = mrNone;
  else if (action == caFree)
    Release();
}

void TCustomForm::Close() {
  if (modal_) {
    // A modal form is not closed here; setting Cancel lets ShowModal's loop run the close query
    // and OnClose.
    modal_result_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

bool TCustomForm::CloseQuery() {
  bool can_close = true;
  OnCloseQuery(this, can_close);
  return can_close;
}

void TCustomForm::Release() {
  // Freeing goes through a posted CM_RELEASE, so the form outlives the handler that asked for it
  // and is freed when the loop reaches that message.
  Application->PostMessage(Handle(), CM_RELEASE);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  // Null is allowed and clears the choice. Otherwise the control must be a descendant on this
  // form, not the form itself, and must be focusable unless the form is loading.
  if (control != nullptr &&
      (control == this || GetParentForm(control) != this || (!IsLoading() && !control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  active_control_ = control;
  // Only an active form moves the focus at once; an inactive form focuses the remembered control
  // later, in SetActive.
  if (!IsLoading() && active_) SetFocusedControl(control);
}

void TCustomForm::FocusControl(TWinControl* control) {
  SetActiveControl(control);
  if (!active_ && Visible() && Enabled() && Screen->AcceptsInput(this)) Screen->ActivateForm(this);
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (control == nullptr) return;
  if (control->ContainsControl(focused_control_)) focused_control_ = nullptr;
  // Focus inside the control is dropped in either case, but the remembered active control is
  // dropped only when removing is set.
  if (removing && control->ContainsControl(active_control_)) active_control_ = nullptr;
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  if (control == this) control = nullptr;
  active_control_ = control;
  // A control that an outer call is already focusing is refused, so CM_ENTER handlers cannot
  // re-enter for the same control.
  if (control != nullptr && control->ControlState().Contains(csFocusing)) return false;
  // Each call bumps this counter. If a CM_EXIT or CM_ENTER handler starts another focus change,
  // that call bumps it too, and this call gives up with false.
  const int change = ++focus_changes_;
  TWinControl* target = control != nullptr ? control : this;
  TWinControl* current = focused_control_ != nullptr ? focused_control_ : this;
  if (current == target) return true;
  auto focusing = [&](bool on) {
    if (control == nullptr) return;
    TControlState state = control->ControlState();
    control->SetControlState(on ? state.Include(csFocusing) : state.Exclude(csFocusing));
  };
  focusing(true);
  // The focus walks out to the common parent and in to the control one step
  // at a time, so a handler that moves it elsewhere starts from where it is.
  while (current != this && !current->ContainsControl(target)) {
    // Example: moving from edit E1 in panel P to edit E2 in panel Q sends CM_EXIT to E1 and then
    // P, then CM_ENTER to Q and then E2; focused_control_ is updated before each message.
    TWinControl* leaving = current;
    current = current->Parent();
    focused_control_ = current == this ? nullptr : current;
    leaving->Perform(CM_EXIT);
    if (focus_changes_ != change) {
      focusing(false);
      return false;
    }
  }
  while (current != target) {
    TWinControl* next = target;
    while (next->Parent() != current) next = next->Parent();
    current = next;
    focused_control_ = next;
    next->Perform(CM_ENTER);
    if (focus_changes_ != change) {
      focusing(false);
      return false;
    }
  }
  focusing(false);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
  return true;
}

void TCustomForm::SetFocus() {
  if (!Visible() || !Enabled())
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (Screen->AcceptsInput(this)) Screen->ActivateForm(this);
}

void TCustomForm::SetActive(bool active) {
  active_ = active;
  if (!active) {
    Deactivate();
    return;
  }
  if (active_control_ == nullptr) active_control_ = FindNextControl(nullptr, true, true, false);
  if (active_control_ != nullptr && active_control_->CanFocus())
    SetFocusedControl(active_control_);
  else
    SetFocusedControl(nullptr);
  // A focus handler may have deactivated the form in the meantime; if so, OnActivate does not
  // fire.
  if (active_) Activate();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == border_style_) return;
  border_style_ = style;
  // The client area depends on the frame and title sizes of the border style, so aligned children
  // are arranged again.
  Realign();
  Invalidate();
}

void TCustomForm::SetWindowState(TWindowState state) {
  if (state == window_state_) return;
  // Maximizing saves the bounds and fills the screen. Only a direct change from maximized to
  // normal restores them; minimizing changes only the state.
  if (state == wsMaximized) {
    normal_bounds_ = BoundsRect();
    window_state_ = state;
    SetBounds(0, 0, Screen->Width(), Screen->Height());
  } else {
    const TWindowState old = window_state_;
    window_state_ = state;
    if (old == wsMaximized && state == wsNormal) SetBoundsRect(normal_bounds_);
  }
}

int TCustomForm::FrameWidth() const {
  switch (border_style_) {
    case bsNone:
      return 0;
    case bsSizeable:
    case bsSizeToolWin:
      return 4;
    default:
      return 3;
  }
}

int TCustomForm::CaptionHeight() const {
  switch (border_style_) {
    case bsNone:
      return 0;
    case bsToolWindow:
    case bsSizeToolWin:
      return 16;
    default:
      return 19;
  }
}

// Example: bsSizeable at 320 by 240 has a 4-pixel frame and a 19-pixel title, which leaves 312 by
// 213. Sizes smaller than the frame clamp at 0.
TRect TCustomForm::ClientRect() const {
  const int frame = FrameWidth();
  return Rect(0, 0, std::max(0, Width() - 2 * frame),
              std::max(0, Height() - 2 * frame - CaptionHeight()));
}

TPoint TCustomForm::ClientOrigin() const {
  const int frame = FrameWidth();
  return {Left() + frame, Top() + frame + CaptionHeight()};
}

void TCustomForm::SetVisible(bool visible) {
  // Placement by Position happens only on the first show; later shows keep whatever bounds the
  // form has then.
  if (visible && !shown_before_) {
    shown_before_ = true;
    PlaceOnShow();
  }
  TWinControl::SetVisible(visible);
}

void TCustomForm::PlaceOnShow() {
  const TCustomForm* around = nullptr;
  switch (position_) {
    case poMainFormCenter:
      around = Application ? Application->MainForm() : nullptr;
      break;
    case poOwnerFormCenter:
      around = dynamic_cast<const TCustomForm*>(Owner());
      break;
    case poScreenCenter:
    case poDesktopCenter:
      break;
    default:
      return;
  }
  // A main form placed around itself, or one with no form to centre on, is centred on the screen
  // instead: 320 by 240 on a 1024 by 768 screen lands at (352, 264).
  if (around == this) around = nullptr;
  if (around != nullptr)
    SetBounds(around->Left() + (around->Width() - Width()) / 2,
              around->Top() + (around->Height() - Height()) / 2, Width(), Height());
  else
    SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(),
              Height());
}

void TCustomForm::CMVisibleChanged(TMessage&) {
  if (Visible()) {
    DoShow();
    // OnShow may hide the form again, so Screen is told it was shown only if it is still visible.
    if (Visible()) Screen->FormShown(this);
  } else {
    DoHide();
    Screen->FormHidden(this);
  }
  Invalidate();
}

void TCustomForm::CMDialogKey(TMessage& message) {
  const TShiftState shift = KeyDataToShiftState(message.LParam);
  // Tab without Alt or Ctrl walks the form's tab order, backwards with Shift. The arrow keys step
  // within the active control's parent, forwards for Right and Down. A Result of 1 marks the key
  // as handled; anything else goes to the inherited handling.
  if (!shift.Contains(ssAlt)) {
    switch (message.WParam) {
      case VK_TAB:
        if (!shift.Contains(ssCtrl)) {
          SelectNext(active_control_, !shift.Contains(ssShift), true);
          message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (active_control_ != nullptr && active_control_->Parent() != nullptr) {
          active_control_->Parent()->SelectNext(
              active_control_, message.WParam == VK_RIGHT || message.WParam == VK_DOWN, false);
          message.Result = 1;
          return;
        }
        break;
      default:
        break;
    }
  }
  Inherited(message);
}

void TCustomForm::CMRelease(TMessage&) {
  // Freeing a modal form now would pull it out from under ShowModal, so the release is only noted
  // and is repeated when the run ends.
  if (modal_)
    release_pending_ = true;
  else
    Free();
}

void TCustomForm::WMClose(TMessage&) {
  // A close request from the window goes through Close, so the close query and the close actions
  // apply.
  Close();
}

// A window: its frame at its place on the screen, the title bar with the
// close box, and the client area with the controls.
QV_DEFINE_HTML(TCustomForm, form, view) {
  view.Open(form, form.Modal() ? "qv-form qv-modal" : "qv-form", false);
  const TPoint origin = form.ClientOrigin();
  // The frame and title sizes come back from ClientOrigin, for example 4 and 19 for bsSizeable.
  // bsNone gives 0, and no title bar is drawn.
  const int frame = origin.X - form.Left();
  const int caption = origin.Y - form.Top() - frame;
  if (caption > 0) {
    view.OpenTag("div", "qv-title",
                 "left:" + std::to_string(frame) + "px;top:" + std::to_string(frame) + "px;right:" +
                     std::to_string(frame) + "px;height:" + std::to_string(caption) + "px");
    view.OpenTag("span", "qv-title-text");
    view.Text(form.Caption());
    view.Close("span");
    if (form.BorderIcons().Contains(biSystemMenu)) {
      view.Raw("<span class=\"qv-closebox\" data-close=\"1\">&#x2715;</span>");
    }
    view.Close();
  }
  const TRect client = form.ClientRect();
  view.OpenTag("div", "qv-client",
               "left:" + std::to_string(frame) + "px;top:" + std::to_string(frame + caption) +
                   "px;width:" + std::to_string(client.Width()) + "px;height:" +
                   std::to_string(client.Height()) + "px;background:" + CssColor(form.Color()));
  view.Children(form);
  // The first Close ends the client div and the second ends the form element opened by Open.
  view.Close();
  view.Close();
}

}  // namespace qv
