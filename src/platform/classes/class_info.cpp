/*
 * Implements class information lookups along the class chain: each TClassInfo points to its
 * parent, and every search walks from this class toward the root, comparing names without regard
 * to case, so a derived class's entry is found before an inherited one. The builder base fills a
 * class's own lists of properties, operations and message handlers while the class is published.
 * Class objects are created and owned by the type registry and found again by name through it.
 */
#include "platform/classes/class_info.h"

#include <algorithm>

#include "platform/text/string_utils.h"
#include "platform/classes/exceptions.h"
#include "platform/classes/type_registry.h"

namespace qv {

std::string TPropInfo::TypeName() const {
  switch (Kind) {
    case tkEnumeration:
      return EnumType ? EnumType->Name() : std::string();
    case tkClass:
      return ObjectClass ? ObjectClass().Name() : std::string();
    default:
      return DeclaredTypeName;
  }
}

bool TPropInfo::Writable() const {
  switch (Kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
      return static_cast<bool>(SetOrd);
    case tkFloat:
      return static_cast<bool>(SetFloat);
    case tkLString:
      return static_cast<bool>(SetStr);
    case tkClass:
      return static_cast<bool>(SetObject);
    case tkMethod:
      return static_cast<bool>(SetMethod);
    case tkStrings:
      // A string list counts as writable when either its setter or its getter is set.
      return static_cast<bool>(SetStrings) || static_cast<bool>(GetStrings);
    default:
      return false;
  }
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
    if (c == &other) return true;
  return false;
}

bool TClassInfo::InheritsFrom(std::string_view class_name) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
    if (SameText(c->name_, class_name)) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  if (name.empty()) return nullptr;
  // Only one name per class can match, since AddProperty refuses a second one in the same class.
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
    for (const auto& prop : c->properties_)
      if (SameText(prop->Name, name)) return prop.get();
  return nullptr;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const {
  // Example: the base publishes A and B, the class publishes B again and adds C; the result is A,
  // the class's B in the base's slot, then C.
  std::vector<const TPropInfo*> result =
      parent_ ? parent_->Properties() : std::vector<const TPropInfo*>();
  for (const auto& prop : properties_) {
    auto same = std::find_if(result.begin(), result.end(),
                             [&](const TPropInfo* p) { return SameText(p->Name, prop->Name); });
    if (same != result.end())
      *same = prop.get();
    else
      result.push_back(prop.get());
  }
  return result;
}

std::shared_ptr<const TMethodCode> TClassInfo::FindMethodShared(std::string_view name) const {
  if (name.empty()) return nullptr;
  // Names are not checked for duplicates, so within one class the first one added is found.
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
    for (const auto& code : c->methods_)
      if (SameText(code->Name(), name)) return code;
  return nullptr;
}

// The pointer stays valid because the class's own list keeps the shared operation alive.
const TMethodCode* TClassInfo::FindMethod(std::string_view name) const {
  return FindMethodShared(name).get();
}

// The name comes from the first published operation in the chain with the same code, so a derived
// class's name wins.
std::string TClassInfo::MethodName(const TMethodCode& code) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
    for (const auto& own : c->methods_)
      if (own->SameCode(code)) return own->Name();
  return {};
}

const TMessageHandler* TClassInfo::OwnMessageHandler(unsigned msg) const {
  // Parent classes are not searched; with two handlers for one number, the first registered is
  // returned.
  for (const auto& [number, handler] : messages_)
    if (number == msg) return &handler;
  return nullptr;
}

std::vector<std::string> TClassInfo::ClassNamesBelow(std::string_view base) const {
  std::vector<std::string> names;
  // Example: for TMyControl > TWinControl > TControl with base "TControl", the names are collected
  // as TMyControl, TWinControl and reversed to TWinControl, TMyControl.
  for (const TClassInfo* c = this; c != nullptr; c = c->parent_) {
    if (SameText(c->name_, base)) break;
    names.push_back(c->name_);
  }
  std::reverse(names.begin(), names.end());
  return names;
}

const TClassInfo* TClassInfo::FindClass(std::string_view name) {
  return TTypeRegistry::Instance().FindClass(name);
}

TClassInfo& NewClassInfo(std::string name, const TClassInfo* parent) {
  return TTypeRegistry::Instance().AddClass(std::make_unique<TClassInfo>(std::move(name), parent));
}

TPropInfo& TClassBuilderBase::AddProperty(std::string_view name, TTypeKind kind) {
  // Only this class's own properties are checked; republishing an inherited name is allowed and
  // replaces it in lookups.
  for (const auto& prop : info_.properties_)
    if (SameText(prop->Name, name))
      throw EPropertyError("Property " + std::string(name) + " is published twice by " +
                           info_.Name());
  auto prop = std::make_unique<TPropInfo>();
  prop->Name = std::string(name);
  prop->Kind = kind;
  info_.properties_.push_back(std::move(prop));
  return *info_.properties_.back();
}

void TClassBuilderBase::AddMethod(std::string_view name, std::shared_ptr<TMethodCode> code) {
  // The operation takes its published name here, which MethodName later returns.
  code->SetName(std::string(name));
  info_.methods_.push_back(std::move(code));
}

void TClassBuilderBase::AddMessage(unsigned msg, TMessageHandler handler) {
  info_.messages_.emplace_back(msg, std::move(handler));
}

}  // namespace qv
