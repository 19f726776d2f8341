/*
 * Provides the exported C entry points. GetController builds a controller from the registered
 * class and releases it to the host. FreeController takes it back and deletes it.
 * SelectWindowClass sets frmBaseGeneClass, which the controller's Open uses.
 */
#include "controller/controller_api.h"

#include <memory>

#include "controller/internal_error.h"
#include "controller/window_class.h"

extern "C" {

RAVLET_EXPORT ravlet::TDLLBaseController* GetController() {
  const ravlet::TDLLControllerClass* controller_class = ravlet::DLLControllerClass;
  // This throws outside the try, so a missing class reaches the host as an exception rather than
  // as null.
  if (controller_class == nullptr || controller_class->Create == nullptr)
    throw ravlet::EQvrInternalError(ravlet::kNoControllerClassError);
  try {
    // The host owns the controller from here on and gives it back to FreeController.
    return controller_class->Create().release();
  } catch (...) {
    return nullptr;
  }
}

RAVLET_EXPORT void FreeController(ravlet::TDLLBaseController* controller) {
  // The controller is deleted when owned leaves scope; null deletes nothing.
  std::unique_ptr<ravlet::TDLLBaseController> owned(controller);
}

RAVLET_EXPORT int32_t SelectWindowClass(const char* name) {
  if (name == nullptr || *name == '\0') {
    ravlet::frmBaseGeneClass = nullptr;
    return 0;
  }
  const ravlet::THostWindowClass* window_class = ravlet::FindWindowClass(name);
  // An unknown name leaves the previous selection in place.
  if (window_class == nullptr) return -1;
  ravlet::frmBaseGeneClass = window_class;
  return 0;
}

}  // extern "C"
