/*
 * Holds the controller class reference; it is null until a controller unit registers itself.
 */
#include "controller/dll_base_controller.h"

namespace ravlet {

const TDLLControllerClass* DLLControllerClass = nullptr;

}  // namespace ravlet
