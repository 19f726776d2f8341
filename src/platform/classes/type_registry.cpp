/*
 * Keeps every registered enumeration, class and integer-identifier table in one process-wide
 * registry, and each call takes the same recursive mutex. Descriptions are owned through
 * unique_ptr, so the references AddEnum and AddClass return stay valid as the vectors grow.
 * Lookups compare names without regard to case and scan in registration order, so the first of two
 * classes with the same name is the one found.
 */
#include "platform/classes/type_registry.h"

#include "platform/text/string_utils.h"
#include "platform/classes/class_info.h"
#include "platform/classes/enum_type.h"

namespace qv {

// The function-local static is built on the first call, and the language makes that initialisation
// thread-safe.
TTypeRegistry& TTypeRegistry::Instance() {
  static TTypeRegistry registry;
  return registry;
}

const TEnumTypeInfo& TTypeRegistry::AddEnum(std::unique_ptr<TEnumTypeInfo> info) {
  std::lock_guard lock(mutex_);
  enums_.push_back(std::move(info));
  return *enums_.back();
}

TClassInfo& TTypeRegistry::AddClass(std::unique_ptr<TClassInfo> info) {
  std::lock_guard lock(mutex_);
  classes_.push_back(std::move(info));
  return *classes_.back();
}

const TClassInfo* TTypeRegistry::FindClass(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (const auto& info : classes_)
    if (SameText(info->Name(), name)) return info.get();
  return nullptr;
}

// A type that already has a table gets the new identifiers appended after the old ones, keeping
// registration order; an unknown type name starts a new table.
void TTypeRegistry::AddIntegerIdents(std::string_view type_name,
                                     const std::vector<TIntegerIdent>& idents) {
  std::lock_guard lock(mutex_);
  for (auto& table : ident_tables_) {
    if (SameText(table.TypeName, type_name)) {
      table.Idents.insert(table.Idents.end(), idents.begin(), idents.end());
      return;
    }
  }
  ident_tables_.push_back({std::string(type_name), idents});
}

// Returns a copy, so the caller can use the list after the lock is released.
std::vector<TIntegerIdent> TTypeRegistry::IntegerIdents(std::string_view type_name) const {
  std::lock_guard lock(mutex_);
  for (const auto& table : ident_tables_)
    if (SameText(table.TypeName, type_name)) return table.Idents;
  return {};
}

}  // namespace qv
