/*
 * Loads the module library, resolves its three exports up front so that a missing one fails at
 * construction, and owns the controller the library hands out. The controller sits in a unique_ptr
 * whose deleter gives it back through the library's free export. Module events reach OnEvent
 * through a static thunk that carries the session pointer.
 */
#include "host_session.h"

#include <dlfcn.h>

#include "controller/module_events.h"

namespace ravlet::host {

namespace {

void* Export(void* library, const std::string& library_file, const char* name) {
  void* address = dlsym(library, name);
  if (address == nullptr)
    throw EHostError("The library " + library_file + " does not export " + name);
  return address;
}

}  // namespace

THostSession::THostSession(const std::string& library_file) : library_file_(library_file) {
  // RTLD_NOW resolves every symbol at load, so unresolved references fail here rather than at a
  // first call.
  library_ = dlopen(library_file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* why = dlerror();
    throw EHostError("Cannot load " + library_file + ": " + (why ? why : "unknown error"));
  }
  get_controller_ =
      reinterpret_cast<TGetControllerProc>(Export(library_, library_file, kGetControllerExport));
  free_controller_ =
      reinterpret_cast<TFreeControllerProc>(Export(library_, library_file, kFreeControllerExport));
  select_window_class_ = reinterpret_cast<TSelectWindowClassProc>(
      Export(library_, library_file, kSelectWindowClassExport));
}

THostSession::~THostSession() {
  if (controller_) controller_->CloseWindow();
  controller_.reset();
}

bool THostSession::SelectWindowClass(const std::string& name) {
  // The export reports success with zero.
  return select_window_class_(name.c_str()) == 0;
}

void THostSession::CreateController() {
  TDLLBaseController* controller = get_controller_();
  if (controller == nullptr) throw EHostError("The library made no controller");
  controller_ = std::unique_ptr<TDLLBaseController, TFreeController>(
      controller, TFreeController{free_controller_});
  // Data holds this session so the static thunk can find it; the destructor frees the controller
  // while the session still exists.
  controller_->OnModuleEvent.Code = &THostSession::EventThunk;
  controller_->OnModuleEvent.Data = this;
}

TDLLBaseController& THostSession::Controller() {
  if (!controller_) throw EHostError("There is no controller");
  return *controller_;
}

void THostSession::EventThunk(void* data, int32_t code, TDLLBaseController*) {
  auto* session = static_cast<THostSession*>(data);
  // Without an OnEvent handler the event is dropped.
  if (session->OnEvent) session->OnEvent({code, std::string(ModuleEventName(code))});
}

}  // namespace ravlet::host
