/*
 * Runs the application's message loop, which alternates between a queue of posted messages and an
 * input source, and turns scripted input events into the mouse and key messages a person's actions
 * would produce. A posted message always goes before the next input event. Paths such as
 * "Form.Panel.Button" are resolved to controls through the Screen's forms and each component's
 * owned components and child controls. Every Deliver function looks up the control's handle again
 * after each handler runs, so it stops once a handler has freed the control. File-scope globals
 * create Screen and Application when the program starts and free them when it exits.
 */
#include "platform/vcl/application.h"

#include "platform/classes/type_registry.h"
#include "platform/text/unicode.h"
#include "platform/vcl/form.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/win_control.h"

namespace qv {

namespace {

// The process-wide objects. The type registry and the handle table are
// touched first so that they outlive the forms the application frees at exit.
struct TGlobals {
  TGlobals() {
    TTypeRegistry::Instance();
    FindControl(0);
    screen = CreateUnowned<TScreen>();
    application = CreateUnowned<TApplication>();
    Screen = screen.get();
    Application = application.get();
  }
  // The application is freed before the screen, so the forms it owns are destroyed while Screen
  // still points to a live object.
  ~TGlobals() {
    application.reset();
    Application = nullptr;
    screen.reset();
    Screen = nullptr;
  }
  TComponentPtr<TScreen> screen;
  TComponentPtr<TApplication> application;
};

}  // namespace

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
const TGlobals globals;
}  // namespace

QV_DEFINE_CLASS(TApplication, TComponent, r) {}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() = default;

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Without this, MainForm and Run would keep using a form that has already been freed.
  if (operation == opRemove && component == main_form_) main_form_ = nullptr;
}

template <typename F>
void TApplication::Guarded(F&& step) {
  // With no handler set, no try block is used, so every exception reaches the caller unchanged.
  if (!OnException) {
    step();
    return;
  }
  try {
    step();
  } catch (const EInputError&) {
    throw;
  } catch (const std::exception& e) {
    OnException(e);
  }
}

bool TApplication::ProcessOneMessage() {
  if (queue_.empty()) return false;
  // The message is copied and popped before it is delivered, so a handler can post new messages or
  // pump the queue again without disturbing it.
  const TPostedMessage message = queue_.front();
  queue_.pop_front();
  // The handle is looked up at delivery time. A message for a control freed after it was posted is
  // dropped but still counts as processed.
  if (TWinControl* target = FindControl(message.Handle))
    Guarded([&] { target->Perform(message.Msg, message.WParam, message.LParam); });
  return true;
}

bool TApplication::ProcessMessages() {
  bool any = false;
  while (ProcessOneMessage()) any = true;
  return any;
}

bool TApplication::HandleMessage() {
  if (ProcessOneMessage()) return true;
  TInputEvent event;
  // No input source, or one with no event left, returns false. Run then stops because it never
  // waits for more input.
  if (!input_ || !input_->Next(event)) return false;
  Guarded([&] { DispatchInput(event); });
  return true;
}

void TApplication::Run() {
  if (main_form_ != nullptr && !main_form_->Visible()) main_form_->Show();
  while (!terminated_ && HandleMessage()) {
  }
  // Cleared so that a later Run, or a modal loop, does not end at once.
  terminated_ = false;
}

bool TApplication::PostMessage(HWND handle, unsigned msg, WPARAM wparam, LPARAM lparam) {
  // The handle is checked when the message is posted as well, so messages for unknown handles
  // never enter the queue.
  if (FindControl(handle) == nullptr) return false;
  queue_.push_back({handle, msg, wparam, lparam});
  return true;
}

TControl* TApplication::FindControlByPath(std::string_view path) const {
  auto* control = dynamic_cast<TControl*>(FindComponentByPath(path));
  if (control == nullptr) throw EInputError("'" + std::string(path) + "' is no control");
  return control;
}

TComponent* TApplication::FindComponentByPath(std::string_view path) const {
  std::vector<std::string> segments;
  size_t start = 0;
  // Splits on dots. For example, "Main.OK" gives "Main" and "OK", a trailing dot adds an empty
  // last segment, and an empty path gives one empty segment.
  while (start <= path.size()) {
    const size_t dot = path.find('.', start);
    segments.emplace_back(
        path.substr(start, dot == std::string_view::npos ? path.npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  TComponent* current = nullptr;
  size_t i = 0;
  // When the first segment names a form, resolution starts at that form. Otherwise every segment
  // is resolved from the modal form, or from the active form if there is no modal one.
  if (TCustomForm* form = Screen->FindForm(segments[0])) {
    current = form;
    i = 1;
  } else {
    current = Screen->ModalForm() ? Screen->ModalForm() : Screen->ActiveForm();
    if (current == nullptr)
      throw EInputError("No window is active to find '" + std::string(path) + "'");
  }
  for (; i < segments.size(); ++i) {
    // Owned components are searched before child controls, so an owned component and a child
    // control with the same name resolve to the owned one.
    TComponent* next = current->FindComponent(segments[i]);
    if (next == nullptr)
      if (auto* windowed = dynamic_cast<TWinControl*>(current))
        next = windowed->FindChildControl(segments[i]);
    if (next == nullptr)
      throw EInputError("No control '" + std::string(path) + "' on " +
                        (current->Name().empty() ? current->ClassName() : current->Name()));
    current = next;
  }
  return current;
}

bool Reachable(const TControl* control) {
  if (control == nullptr || !control->Showing()) return false;
  // Each ancestor up to the top must be enabled. A disabled panel blocks all the buttons on it.
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (!c->Enabled()) return false;
  return Screen->AcceptsInput(GetParentForm(control));
}

namespace {

TWinControl* KeyTarget(const TApplication& app, const std::string& target) {
  // With no target named, keys go to the focused control of the modal or active form, or to the
  // form itself when nothing inside it has focus.
  if (target.empty()) {
    TCustomForm* form = Screen->ModalForm() ? Screen->ModalForm() : Screen->ActiveForm();
    if (form == nullptr) return nullptr;
    return form->FocusedControl() ? form->FocusedControl() : form;
  }
  auto* control = dynamic_cast<TWinControl*>(app.FindControlByPath(target));
  if (control == nullptr) throw EInputError("'" + target + "' cannot take keys");
  if (!Reachable(control) || !control->CanFocus()) return nullptr;
  if (!control->Focused()) control->SetFocus();
  // A handler that runs during SetFocus can move focus elsewhere. The key then goes nowhere
  // instead of to the wrong control.
  return control->Focused() ? control : nullptr;
}

}  // namespace

bool TApplication::DispatchInput(const TInputEvent& event) {
  switch (event.Kind) {
    case ikClick:
    case ikDoubleClick: {
      TControl* control = FindControlByPath(event.Target);
      if (!Reachable(control)) return false;
      // A point outside the control is no click on it.
      if ((event.X >= 0 || event.Y >= 0) &&
          (event.X >= control->ClientWidth() || event.Y >= control->ClientHeight()))
        return false;
      if (event.Kind == ikClick)
        DeliverClick(control, event.Shift, event.X, event.Y);
      else
        DeliverDoubleClick(control, event.X, event.Y);
      return true;
    }
    case ikKeyDown:
    case ikKeyUp:
    case ikKeystroke:
    case ikKeyPress:
    case ikTypeText: {
      TWinControl* target = KeyTarget(*this, event.Target);
      // Reachable is checked again because the default target taken from the form has not been
      // checked yet.
      if (target == nullptr || !Reachable(target)) return false;
      if (event.Kind == ikKeyDown)
        DeliverKeyDown(target, event.Key, event.Shift);
      else if (event.Kind == ikKeyUp)
        DeliverKeyUp(target, event.Key, event.Shift);
      else if (event.Kind == ikKeystroke)
        DeliverKeystroke(target, event.Key, event.Shift);
      else
        DeliverText(target, event.Text);
      return true;
    }
    case ikSetFocus: {
      auto* control = dynamic_cast<TWinControl*>(FindControlByPath(event.Target));
      if (control == nullptr || !Reachable(control) || !control->CanFocus()) return false;
      control->SetFocus();
      return true;
    }
    case ikCloseWindow: {
      TCustomForm* form = nullptr;
      if (event.Target.empty())
        form = Screen->ModalForm() ? Screen->ModalForm() : Screen->ActiveForm();
      else
        form = dynamic_cast<TCustomForm*>(FindControlByPath(event.Target));
      // A form behind a modal one cannot be closed this way.
      if (form == nullptr || !Screen->AcceptsInput(form)) return false;
      form->Close();
      return true;
    }
  }
  return false;
}

bool PostMessage(HWND handle, unsigned msg, WPARAM wparam, LPARAM lparam) {
  return Application->PostMessage(handle, msg, wparam, lparam);
}

LRESULT SendMessage(HWND handle, unsigned msg, WPARAM wparam, LPARAM lparam) {
  TWinControl* control = FindControl(handle);
  // The message is handled at once and the queue is bypassed.
  return control ? control->Perform(msg, wparam, lparam) : 0;
}

namespace {

// A negative coordinate becomes the centre of the client rectangle. For example, with a client
// rectangle of 0,0,100,40 and x=-1, y=5, the point is (50,5).
LPARAM PointIn(const TControl* control, int x, int y) {
  const TRect client = control->ClientRect();
  return MakeLParam(x >= 0 ? x : client.Left + client.Width() / 2,
                    y >= 0 ? y : client.Top + client.Height() / 2);
}

// Whether a windowed control still exists after a handler ran.
bool StillThere(HWND handle) {
  return FindControl(handle) != nullptr;
}

}  // namespace

void DeliverClick(TControl* control, TShiftState shift, int x, int y) {
  const LPARAM pos = PointIn(control, x, y);
  const WPARAM flags = MouseFlagsFromShift(shift);
  auto* windowed = dynamic_cast<TWinControl*>(control);
  // The handle is taken before the button-down, because the handler may free the control. Only
  // windowed controls can be checked this way, so others always get the button-up.
  const HWND handle = windowed ? windowed->Handle() : 0;
  control->Perform(WM_LBUTTONDOWN, flags | MK_LBUTTON, pos);
  if (windowed != nullptr && !StillThere(handle)) return;
  control->Perform(WM_LBUTTONUP, flags, pos);
}

void DeliverDoubleClick(TControl* control, int x, int y) {
  // The sequence is down, up, double-click, up.
  DeliverClick(control, {}, x, y);
  const LPARAM pos = PointIn(control, x, y);
  control->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, pos);
  control->Perform(WM_LBUTTONUP, 0, pos);
}

bool DeliverKeyDown(TWinControl* control, Word key, TShiftState shift) {
  const LPARAM data = KeyDataFromShift(shift);
  switch (key) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
    case VK_ESCAPE:
      // Navigation keys are offered to the control first. When it does not want one and the form
      // handles it as a dialog key (nonzero result), the control never sees WM_KEYDOWN.
      if (!control->Perform(CM_WANTSPECIALKEY, key, data)) {
        if (TCustomForm* form = GetParentForm(control))
          if (form->Perform(CM_DIALOGKEY, key, data) != 0) return false;
      }
      break;
    default:
      break;
  }
  control->Perform(WM_KEYDOWN, key, data);
  return true;
}

void DeliverKeyPress(TWinControl* control, char32_t key) {
  control->Perform(WM_CHAR, key);
}

void DeliverKeyUp(TWinControl* control, Word key, TShiftState shift) {
  control->Perform(WM_KEYUP, key, KeyDataFromShift(shift));
}

void DeliverKeystroke(TWinControl* control, Word key, TShiftState shift) {
  const HWND handle = control->Handle();
  const bool delivered = DeliverKeyDown(control, key, shift);
  if (!StillThere(handle)) return;
  const char32_t ch = KeyToChar(key, shift);
  // A key taken by the form, or one that types no character, still gets its key-up if the control
  // survives.
  if (delivered && ch != 0) {
    DeliverKeyPress(control, ch);
    if (!StillThere(handle)) return;
  }
  DeliverKeyUp(control, key, shift);
}

void DeliverText(TWinControl* control, std::string_view text) {
  const HWND handle = control->Handle();
  const std::u16string units = Utf8ToUtf16(text);
  for (size_t i = 0; i < units.size(); ++i) {
    // The control is checked before every character, because any WM_CHAR handler may free it.
    if (!StillThere(handle)) return;
    char32_t ch = units[i];
    // A high surrogate followed by a low surrogate is joined into one code point. For example,
    // D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600. A surrogate without a partner is
    // sent as it is.
    if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    DeliverKeyPress(control, ch);
  }
}

}  // namespace qv
