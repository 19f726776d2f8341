// Date texts and Format: the input is split at its first NUL into a format
// and a text. The text is read as a date in every way the module reads dates;
// the format is used with FormatDateTime and with Format on a fixed set of
// arguments.

#include <cmath>

#include "fuzz_support.h"
#include "platform/system/date_time.h"
#include "platform/text/format.h"
#include "runtime/date_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = ravlet::fuzz::AsText(data, size);
  const std::size_t nul = input.find('\0');
  const std::string format(input.substr(0, nul));
  const std::string text(nul == std::string_view::npos ? input : input.substr(nul + 1));

  ravlet::StrToDateYMD(text);
  ravlet::IsValidDateText(text);
  for (int type = 0; type <= 6; ++type) {
    const auto kind = static_cast<ravlet::TDateType>(type);
    const qv::TDateTime parsed = ravlet::ParseDateByType(text, kind, "/");
    ravlet::FormatDateByType(kind, "/", parsed);
    ravlet::FormatYearMonthByType(kind, "-", parsed);
  }
  qv::TDateTime value = 0;
  qv::TryStrToDate(text, value);
  qv::TryStrToDateTime(text, value);
  ravlet::ShiftDate(qv::Variant(text), "M", 13);

  // Format texts are bounded: no directive may build a huge text.
  try {
    const std::string out = qv::FormatDateTime(format, 45000.75);
    ravlet::fuzz::Check(out.size() <= 64 * (format.size() + 1));
  } catch (const qv::EConvertError&) {
  }
  try {
    const std::string out = qv::Format(format, {7, -3, 2.5, "text", 1000000u});
    // Each directive ("%" and a letter at least) adds at most a million.
    ravlet::fuzz::Check(out.size() <= (format.size() / 2 + 1) * 1'000'100);
  } catch (const qv::EConvertError&) {
  }
  return 0;
}
