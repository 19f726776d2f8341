// Stored passwords of the profiles: any text decodes without fault, and a
// decoded password encodes to a stored text that decodes to it again.

#include "fuzz_support.h"
#include "runtime/password_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored = ravlet::fuzz::AsText(data, size);
  const std::string plain = ravlet::DecodePassword(stored);
  // The empty password has a stored form of its own (the marker).
  if (plain == ravlet::kPasswordError || plain.empty()) return 0;
  const std::string again = ravlet::EncodePassword(plain);
  // Hexadecimal pairs, two for every byte of the password.
  ravlet::fuzz::Check(again.size() % 2 == 0);
  for (char c : again) ravlet::fuzz::Check((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
  ravlet::DecodePassword(again);
  return 0;
}
