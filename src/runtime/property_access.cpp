/*
 * Implements the by-name property accessors on top of the platform's run-time type information.
 * Each public function first resolves the name with Find, which yields an empty target for a null
 * component or an empty name. It then checks the property's kind, and for writes that a setter
 * exists, before touching the instance, so any mismatch ends silently. Ordinal writes go through
 * qv::SetOrdProp, which checks the range, and its conversion error is swallowed.
 */
#include "runtime/property_access.h"

#include "platform/classes/exceptions.h"
#include "platform/classes/type_info.h"

namespace ravlet {
namespace {

qv::TPropertyTarget Find(const qv::TObject* component, std::string_view name) {
  if (component == nullptr || name.empty()) return {};
  return qv::FindPropertyTarget(component, name);
}

bool IsOrdinal(qv::TTypeKind kind) {
  // Sets count as ordinal so that they travel as their bit mask; every other kind, such as floats
  // or strings, is refused by the ordinal accessors.
  return kind == qv::tkInteger || kind == qv::tkChar || kind == qv::tkEnumeration ||
         kind == qv::tkSet;
}

}  // namespace

std::string GetStrPropByName(const qv::TObject* component, std::string_view name) {
  const qv::TPropertyTarget target = Find(component, name);
  if (!target || target.Prop->Kind != qv::tkLString) return {};
  return target.Prop->GetStr(*target.Instance);
}

void SetStrPropByName(qv::TObject* component, std::string_view name, std::string_view value) {
  const qv::TPropertyTarget target = Find(component, name);
  if (!target || target.Prop->Kind != qv::tkLString || !target.Prop->SetStr) return;
  target.Prop->SetStr(*target.Instance, std::string(value));
}

int64_t GetOrdPropByName(const qv::TObject* component, std::string_view name) {
  const qv::TPropertyTarget target = Find(component, name);
  if (!target || !IsOrdinal(target.Prop->Kind)) return 0;
  return target.Prop->GetOrd(*target.Instance);
}

void SetOrdPropByName(qv::TObject* component, std::string_view name, int64_t value) {
  const qv::TPropertyTarget target = Find(component, name);
  if (!target || !IsOrdinal(target.Prop->Kind) || !target.Prop->SetOrd) return;
  try {
    // The property layer refuses values outside the property's type.
    qv::SetOrdProp(target.Instance, target.Prop->Name, value);
  } catch (const qv::EPropertyConvertError&) {
  }
}

qv::TMethod GetMethodPropByName(const qv::TObject* component, std::string_view name) {
  const qv::TPropertyTarget target = Find(component, name);
  if (!target || target.Prop->Kind != qv::tkMethod) return {};
  return target.Prop->GetMethod(*target.Instance);
}

void SetMethodPropByName(qv::TObject* component, std::string_view name,
                         const qv::TMethod& handler) {
  const qv::TPropertyTarget target = Find(component, name);
  if (!target || target.Prop->Kind != qv::tkMethod || !target.Prop->SetMethod) return;
  // A handler with null Code skips the signature check, so an empty handler can always be set to
  // clear the event.
  if (handler.Code && handler.Code->Signature() != target.Prop->Signature) return;
  target.Prop->SetMethod(*target.Instance, handler);
}

bool HasPropertyByName(const qv::TObject* component, std::string_view name) {
  return static_cast<bool>(Find(component, name));
}

void SimulateClick(qv::TControl* control, qv::WPARAM wparam, qv::LPARAM lparam) {
  if (control == nullptr) return;
  // The press is sent before the release, in the order a real click produces them.
  control->Perform(qv::WM_LBUTTONDOWN, wparam, lparam);
  control->Perform(qv::WM_LBUTTONUP, wparam, lparam);
}

}  // namespace ravlet
