#pragma once
// The order of texts the way the workstation's language orders them, without
// regard to letter case: Simplified Chinese in pinyin order at code page 936,
// Traditional Chinese in stroke order at 950, English at 437 and every other
// code page. Built on ICU; this is the one door to it.
//
// For long lists a text's sort key is computed once and keys are compared as
// bytes: comparing two keys gives the same sign as Compare on their texts.

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TCollation {
  struct PassKey {};

 public:
  // The collation of the language the code page stands for. Collations are
  // made once per thread and code page and live until the thread ends; the
  // reference is for the calling thread only. Raises EConvertError when ICU
  // has no collation at all (a broken installation).
  static const TCollation& ForCodePage(int code_page);
  // The same for the workstation's ANSI code page as it is now.
  static const TCollation& Workstation();

  // Made only by ForCodePage.
  TCollation(int code_page, PassKey);
  ~TCollation();
  TCollation(const TCollation&) = delete;
  TCollation& operator=(const TCollation&) = delete;

  int CodePage() const { return code_page_; }
  // < 0, 0 or > 0; texts are UTF-8 (invalid sequences order as U+FFFD).
  // Letter case does not count, nor do hyphens and apostrophes, except
  // between texts that are equal without them.
  int Compare(std::string_view a, std::string_view b) const;
  // The key of a text: std::string comparison of two keys orders like
  // Compare. Equal keys mean the texts are equal without regard to case.
  std::string SortKey(std::string_view utf8) const;

 private:
  struct Handle;
  std::string RawKey(std::u16string_view text) const;

  int code_page_;
  std::unique_ptr<Handle> handle_;
};

// The locale whose order a code page stands for ("zh", "zh_Hant", "en").
const char* CollationLocale(int code_page);

}  // namespace qv
