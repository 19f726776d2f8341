// Message codes ("E;000013", "I;-000004", …): a text that parses formats back
// to a code that parses to the same value.

#include "fuzz_support.h"
#include "runtime/message_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ravlet::fuzz::AsText(data, size);
  std::string why;
  const auto code = ravlet::ParseMessageCode(text, &why);
  ravlet::fuzz::Check(code.has_value() == ravlet::IsMessageCode(text));
  if (!code) return 0;
  code->Number();
  code->IdText();
  const auto again = ravlet::ParseMessageCode(ravlet::FormatMessageCode(*code));
  ravlet::fuzz::Check(again.has_value() && *again == *code);
  return 0;
}
