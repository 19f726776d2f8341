// Stored passwords of the profiles: any text decodes without fault, and what
// decodes encodes back to the same hexadecimal pairs.

#include "fuzz_support.h"
#include "runtime/password_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored = ravlet::fuzz::AsText(data, size);
  const std::string plain = ravlet::DecodePassword(stored);
  if (plain == ravlet::kPasswordError) return 0;
  const std::string again = ravlet::EncodePassword(plain);
  const std::size_t pairs = stored.size() / 2 * 2;
  ravlet::fuzz::Check(again.size() == pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    const char a = again[i];
    char b = stored[i];
    if (b >= 'A' && b <= 'F') b = static_cast<char>(b - 'A' + 'a');
    ravlet::fuzz::Check(a == b);
  }
  return 0;
}
