// The recipients list of a completion notice as XML: whatever reads, written
// again, reads back to the same recipients.

#include "rules/recipients_xml.h"

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml(ravlet::fuzz::AsText(data, size));
  const auto recipients = ravlet::rules::ReadRecipients(xml);
  const std::string written = ravlet::rules::WriteRecipients(recipients);
  const auto again = ravlet::rules::ReadRecipients(written);
  ravlet::fuzz::Check(ravlet::rules::WriteRecipients(again) == written);
  return 0;
}
