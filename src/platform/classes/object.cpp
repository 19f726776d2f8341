/*
 * Implements TObject's name, class and method lookups by asking the class information of the
 * object's dynamic class. Message dispatch walks from a starting class up the parent chain to the
 * first class that registered a handler for the message number. HandlerClass records where that
 * walk stopped, so Inherited can resume at that class's parent.
 */
#include "platform/classes/object.h"

#include "platform/classes/class_info.h"
#include "platform/classes/method.h"

namespace qv {

const TClassInfo& TObject::StaticClassInfo() {
  static const TClassInfo& info = NewClassInfo("TObject", nullptr);
  return info;
}

const TClassInfo& TObject::ClassInfo() const {
  return StaticClassInfo();
}

std::string TObject::ClassName() const {
  return ClassInfo().Name();
}

bool TObject::InheritsFrom(std::string_view class_name) const {
  return ClassInfo().InheritsFrom(class_name);
}

bool TObject::InheritsFrom(const TClassInfo& class_info) const {
  return ClassInfo().InheritsFrom(class_info);
}

const TMethodCode* TObject::MethodAddress(std::string_view name) const {
  return ClassInfo().FindMethod(name);
}

std::string TObject::MethodName(const TMethodCode* code) const {
  return code ? ClassInfo().MethodName(*code) : std::string();
}

TMethod TObject::FindMethod(std::string_view name) const {
  TMethod method;
  method.Code = ClassInfo().FindMethodShared(name);
  // Data is set only when a method was found, so an unknown name gives a fully empty TMethod.
  if (method.Code) method.Data = const_cast<TObject*>(this);
  return method;
}

void TObject::Dispatch(TMessage& message) {
  DispatchFrom(&ClassInfo(), message);
}

void TObject::Inherited(TMessage& message) {
  // Outside any handler, or inside DefaultHandler, there is no class to resume from, so the
  // message goes straight to DefaultHandler.
  if (message.HandlerClass == nullptr) {
    DefaultHandler(message);
    return;
  }
  DispatchFrom(message.HandlerClass->Parent(), message);
}

void TObject::DefaultHandler(TMessage&) {}

void TObject::DispatchFrom(const TClassInfo* start, TMessage& message) {
  // Restored on return, so a nested Dispatch or Inherited inside a handler leaves the outer
  // handler's position intact.
  const TClassInfo* saved = message.HandlerClass;
  for (const TClassInfo* c = start; c != nullptr; c = c->Parent()) {
    if (const TMessageHandler* handler = c->OwnMessageHandler(message.Msg)) {
      message.HandlerClass = c;
      (*handler)(*this, message);
      message.HandlerClass = saved;
      return;
    }
  }
  message.HandlerClass = nullptr;
  DefaultHandler(message);
  message.HandlerClass = saved;
}

}  // namespace qv
