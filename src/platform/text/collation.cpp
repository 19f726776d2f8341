#include "platform/text/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <map>

#include "platform/core/exception.h"
#include "platform/text/code_page.h"
#include "platform/text/unicode.h"

namespace qv {

struct TCollation::Handle {
  UCollator* collator = nullptr;
  ~Handle() {
    if (collator != nullptr) ucol_close(collator);
  }
};

const char* CollationLocale(int code_page) {
  switch (code_page) {
    case CP_GB:
    case 54936:
      return "zh";  // pinyin
    case CP_BIG5:
      return "zh_Hant";  // stroke count
    default:
      return "en";
  }
}

TCollation::TCollation(int code_page, PassKey)
    : code_page_(code_page), handle_(std::make_unique<Handle>()) {
  UErrorCode status = U_ZERO_ERROR;
  handle_->collator = ucol_open(CollationLocale(code_page), &status);
  if (U_FAILURE(status)) {
    throw EConvertError(std::string("No collation for ") + CollationLocale(code_page) + ": " +
                        u_errorName(status));
  }
  // Secondary strength: letters and accents count, letter case does not.
  ucol_setStrength(handle_->collator, UCOL_SECONDARY);
  // Scripts in their common order, Latin before Han, also where the
  // language's own tailoring puts Han first: codes written in Latin letters
  // lead a list of names, as on the workstations the module was made for.
  const int32_t no_reordering = UCOL_REORDER_CODE_NONE;
  ucol_setReorderCodes(handle_->collator, &no_reordering, 1, &status);
  if (U_FAILURE(status)) throw EConvertError(std::string("Collation: ") + u_errorName(status));
}

TCollation::~TCollation() = default;

const TCollation& TCollation::ForCodePage(int code_page) {
  // A collator serves one thread at a time; each thread keeps its own.
  thread_local std::map<int, std::unique_ptr<TCollation>> collations;
  std::unique_ptr<TCollation>& slot = collations[code_page];
  if (!slot) slot = std::make_unique<TCollation>(code_page, PassKey{});
  return *slot;
}

const TCollation& TCollation::Workstation() {
  return ForCodePage(GetAnsiCodePage());
}

int TCollation::Compare(std::string_view a, std::string_view b) const {
  const int c = SortKey(a).compare(SortKey(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string TCollation::RawKey(std::u16string_view text) const {
  std::string key(text.size() * 4 + 16, '\0');
  const auto run = [&] {
    return ucol_getSortKey(handle_->collator, reinterpret_cast<const UChar*>(text.data()),
                           static_cast<int32_t>(text.size()),
                           reinterpret_cast<uint8_t*>(key.data()),
                           static_cast<int32_t>(key.size()));
  };
  int32_t length = run();
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(length));
    length = run();
  }
  // The key ends with a zero byte that ordering does not need.
  key.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
  return key;
}

std::string TCollation::SortKey(std::string_view utf8) const {
  const std::u16string text = Utf8ToUtf16(utf8);
  // Hyphens and apostrophes do not count, as in a word list ("ab" before
  // "a-c"); texts equal without them follow in the order of their full keys,
  // the text without any first. Keys hold no zero byte, so a zero ends the
  // first part and a shorter first part orders first.
  std::u16string word;
  word.reserve(text.size());
  for (const char16_t c : text)
    if (c != u'-' && c != u'\'') word += c;
  std::string key = RawKey(word);
  if (word.size() != text.size()) {
    key += '\0';
    key += RawKey(text);
  }
  return key;
}

}  // namespace qv
