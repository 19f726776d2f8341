/*
 * Builds driver command objects and reads members out of host replies. Member is the one checked
 * lookup, and Ok, WaitingText and Codes all go through it, so a missing member fails with the
 * whole reply in the message.
 */
#include "e2e/driver_replies.h"

#include <stdexcept>
#include <utility>

namespace ravlet::host::test {

JsonValue Command(const char* name, std::vector<JsonValue::Member> members) {
  JsonValue command = JsonValue::Object(std::move(members));
  command.Set("cmd", name);
  return command;
}

const JsonValue& Member(const JsonValue& reply, const char* name) {
  const JsonValue* member = reply.Find(name);
  if (member == nullptr)
    throw std::runtime_error(std::string("no \"") + name + "\" in " + WriteJson(reply));
  return *member;
}

bool Ok(const JsonValue& reply) {
  return Member(reply, "ok").AsBool();
}

std::string WaitingText(const JsonValue& reply) {
  const JsonValue* waiting = reply.Find("waiting");
  // A reply with no "waiting" member, or one whose "waiting" has no "modal", gives the empty
  // string. Only a modal that lacks "text" throws.
  if (waiting == nullptr) return {};
  const JsonValue* modal = waiting->Find("modal");
  return modal == nullptr ? std::string() : Member(*modal, "text").AsString();
}

std::vector<int64_t> Codes(const JsonValue& events) {
  std::vector<int64_t> codes;
  for (const JsonValue& event : events.Items()) codes.push_back(Member(event, "code").AsInteger());
  return codes;
}

}  // namespace ravlet::host::test
