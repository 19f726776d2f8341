#pragma once
// Building driver commands and reading the host's replies in tests.

#include <cstdint>
#include <string>
#include <vector>

#include "json.h"

namespace ravlet::host::test {

// {"cmd": name, ...members}.
JsonValue Command(const char* name, std::vector<JsonValue::Member> members = {});
// The named member of a reply; raises std::runtime_error when it is missing.
const JsonValue& Member(const JsonValue& reply, const char* name);
bool Ok(const JsonValue& reply);
// The text of the modal window the reply says waits, or "" when none.
std::string WaitingText(const JsonValue& reply);
// The codes of a list of host events.
std::vector<int64_t> Codes(const JsonValue& events);

}  // namespace ravlet::host::test
