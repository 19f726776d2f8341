#pragma once
// Text in numbered code pages (936 GB, 950 Big5, 437, 1252, 65001 UTF-8, ...),
// converted through iconv. Behaves like the Windows conversions: a character
// the code page cannot hold becomes '?', an invalid or truncated byte sequence
// becomes U+FFFD. Embedded zero characters are ordinary characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int CP_UTF8 = 65001;
// The three code pages a workstation of this system runs in: the windows are
// designed in Simplified Chinese (GB), shown in GB, Traditional Chinese (Big5)
// or English (the US code page).
inline constexpr int CP_GB = 936;
inline constexpr int CP_BIG5 = 950;
inline constexpr int CP_US = 437;

// The workstation's ANSI code page: a process-wide setting, 936 unless the
// environment variable QVR_ANSI_CODEPAGE names another one at start-up.
int GetAnsiCodePage();
void SetAnsiCodePage(int cp);

// The iconv name of a code page ("CP936", "UTF-8", ...), empty when none.
std::string CodePageName(int cp);
bool IsCodePageSupported(int cp);

// Raise EConvertError when the code page is not supported.
std::string Utf16ToCodePage(std::u16string_view text, int cp);
std::u16string CodePageToUtf16(std::string_view bytes, int cp);

// Return false, leaving out empty, when the code page is not supported.
bool TryUtf16ToCodePage(std::u16string_view text, int cp, std::string& out);
bool TryCodePageToUtf16(std::string_view bytes, int cp, std::u16string& out);

std::string Utf8ToCodePage(std::string_view utf8, int cp);
std::string CodePageToUtf8(std::string_view bytes, int cp);
bool TryUtf8ToCodePage(std::string_view utf8, int cp, std::string& out);
bool TryCodePageToUtf8(std::string_view bytes, int cp, std::string& out);

// The same in the workstation's ANSI code page.
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view bytes);
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view bytes);

struct TIconvStep;

// Converts many texts between UTF-16 and one code page, with the results of
// the functions above: for walks over long lists of texts, where finding
// the descriptors again for every text would cost as much as converting it.
// The converter keeps its own buffers, so a text costs one allocation of the
// result. For the thread that made it. Raises EConvertError at construction
// when the code page is not supported.
class TCodePageConverter {
 public:
  explicit TCodePageConverter(int cp);
  ~TCodePageConverter();
  TCodePageConverter(const TCodePageConverter&) = delete;
  TCodePageConverter& operator=(const TCodePageConverter&) = delete;

  int CodePage() const { return cp_; }
  void FromUtf16(std::u16string_view text, std::string& out);
  void ToUtf16(std::string_view bytes, std::u16string& out);

 private:
  int cp_;
  bool ascii_compatible_;
  // The thread's descriptors, which live as long as the thread.
  TIconvStep* from_utf16_ = nullptr;
  TIconvStep* to_utf16_ = nullptr;
  std::string narrow_buffer_;
  std::u16string wide_buffer_;
};

// Number of bytes the text takes once encoded in the code page.
size_t ByteLengthInCodePage(std::string_view utf8, int cp);

}  // namespace qv
