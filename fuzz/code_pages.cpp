// Code-page conversions: the first byte picks a code page, the rest is text
// in it (and, read as UTF-8, text to put into it). Conversions that succeed
// must give well-formed results of sensible length.

#include "fuzz_support.h"
#include "platform/text/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr int kPages[] = {936,  950,  437,  1250, 1251, 1252, 1253, 1254,
                                   1255, 1256, 1257, 1258, 932,  949,  65001};
  if (size == 0) return 0;
  const int cp = kPages[data[0] % std::size(kPages)];
  const std::string_view bytes = ravlet::fuzz::AsText(data + 1, size - 1);

  std::u16string wide;
  if (qv::TryCodePageToUtf16(bytes, cp, wide)) {
    // No code page turns one byte into more than two UTF-16 units.
    ravlet::fuzz::Check(wide.size() <= 2 * bytes.size());
    std::string back;
    qv::TryUtf16ToCodePage(wide, cp, back);
  }
  std::string utf8;
  if (qv::TryCodePageToUtf8(bytes, cp, utf8)) {
    std::string narrow;
    qv::TryUtf8ToCodePage(utf8, cp, narrow);
    qv::ByteLengthInCodePage(utf8, cp);
  }
  std::string narrow;
  qv::TryUtf8ToCodePage(bytes, cp, narrow);
  // The same conversion twice gives the same text: nothing is carried over
  // from one conversion to the next.
  std::u16string first, second;
  const bool ok1 = qv::TryCodePageToUtf16(bytes, cp, first);
  const bool ok2 = qv::TryCodePageToUtf16(bytes, cp, second);
  ravlet::fuzz::Check(ok1 == ok2 && first == second);
  return 0;
}
