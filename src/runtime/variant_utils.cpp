#include "runtime/variant_utils.h"

#include <exception>
#include <memory>
#include <utility>

#include "platform/core/exception.h"
#include "platform/text/code_page.h"
#include "platform/variant/var_array.h"
#include "runtime/alert_log.h"

namespace ravlet {

namespace {

constexpr const char* kLogName = "libstrs";
constexpr const char* kLogPeriod = "D";

template <typename Text>
void CutAtFirstZero(Text& text) {
  const size_t zero = text.find(typename Text::value_type(0));
  if (zero != Text::npos) text.resize(zero);
}

// Converts texts between UTF-16 and one code page, or the workstation's code
// page when the platform does not know the requested one; the choice is made
// once per walk, and the converters of the platform's code-page door are
// kept for the whole walk. Results end at their first zero character.
class TextCodec {
 public:
  explicit TextCodec(int code_page)
      : ansi_code_page_(qv::GetAnsiCodePage()),
        code_page_(code_page != 0 && qv::IsCodePageSupported(code_page) ? code_page
                                                                        : ansi_code_page_) {}

  std::string Encode(std::u16string_view text) {
    std::string bytes;
    Converter().FromUtf16(text, bytes);
    CutAtFirstZero(bytes);
    return bytes;
  }
  std::u16string Decode(std::string_view bytes) {
    std::u16string text;
    Converter().ToUtf16(bytes, text);
    CutAtFirstZero(text);
    return text;
  }
  std::u16string DecodeAnsi(std::string_view bytes) {
    if (!ansi_) ansi_ = std::make_unique<qv::TCodePageConverter>(ansi_code_page_);
    std::u16string text;
    ansi_->ToUtf16(bytes, text);
    CutAtFirstZero(text);
    return text;
  }

 private:
  // Made when first needed: raises when neither code page is supported.
  qv::TCodePageConverter& Converter() {
    if (!converter_) converter_ = std::make_unique<qv::TCodePageConverter>(code_page_);
    return *converter_;
  }

  int ansi_code_page_;
  int code_page_;
  std::unique_ptr<qv::TCodePageConverter> converter_;
  std::unique_ptr<qv::TCodePageConverter> ansi_;
};

// Towards the code page, wide texts are what changes (they become the code
// page's bytes); back from it, narrow texts do (their bytes are read in it). A
// wide text is already Unicode and needs no code page to be read: it is never
// narrowed through the workstation's code page on the way, which would lose
// every character that code page lacks.
enum class Direction { kWideToAnsi, kAnsiToWide };

bool Converts(const qv::Variant& element, Direction direction) {
  return direction == Direction::kWideToAnsi ? element.IsWideStr() : element.IsNarrowStr();
}

qv::Variant ConvertElement(const qv::Variant& element, Direction direction, TextCodec& codec) {
  if (direction == Direction::kWideToAnsi)
    return qv::Variant::Narrow(codec.Encode(element.WideView()));
  return qv::Variant(codec.Decode(element.NarrowView()));
}

// One-dimensional arrays are walked with their nested arrays, two-dimensional
// ones element by element only. The result is built beside the input, so a
// failure half-way leaves the input as it was.
qv::Variant ConvertArray(const qv::Variant& array, Direction direction, TextCodec& codec) {
  const qv::VarArrayData& source = *array.ArrayData();
  if (source.DimCount() > 2) return array;
  const bool nested = source.DimCount() == 1;
  auto target = std::make_unique<qv::VarArrayData>(source.Bounds());
  for (size_t i = 0; i < source.Size(); ++i) {
    const qv::Variant& element = source[i];
    if (Converts(element, direction)) {
      (*target)[i] = ConvertElement(element, direction, codec);
    } else if (nested && element.IsArray()) {
      (*target)[i] = ConvertArray(element, direction, codec);
    } else {
      (*target)[i] = element;
    }
  }
  return qv::Variant::FromArrayData(std::move(target));
}

// A top-level narrow text holds the workstation's bytes on its way to the
// code page, and the code page's bytes on its way back.
qv::Variant ConvertText(const qv::Variant& v, Direction direction, TextCodec& codec) {
  if (direction == Direction::kWideToAnsi) {
    if (v.IsWideStr()) return ConvertElement(v, direction, codec);
    return qv::Variant::Narrow(codec.Encode(codec.DecodeAnsi(v.NarrowView())));
  }
  if (v.IsNarrowStr()) return ConvertElement(v, direction, codec);
  return v;
}

qv::Variant ConvertOrLog(const qv::Variant& v, int code_page, Direction direction,
                         const char* log_prefix) {
  if (!v.IsArray() && !v.IsStr()) return v;
  try {
    TextCodec codec(code_page);
    return v.IsArray() ? ConvertArray(v, direction, codec) : ConvertText(v, direction, codec);
  } catch (const std::exception& e) {
    WriteAlertLog(kLogName, std::string(log_prefix) + e.what(), kLogPeriod);
  } catch (...) {
    WriteAlertLog(kLogName, std::string(log_prefix) + "unknown failure", kLogPeriod);
  }
  return v;
}

}  // namespace

qv::Variant VarIfThen(bool flag, const qv::Variant& a, const qv::Variant& b) {
  return flag ? a : b;
}

bool VarIsBlank(const qv::Variant& v) {
  return v.IsEmpty() || v.IsNull();
}

qv::Variant VarWideToAnsi(const qv::Variant& v, int code_page) {
  return ConvertOrLog(v, code_page, Direction::kWideToAnsi, "LINE[2735] ");
}

qv::Variant VarAnsiToWide(const qv::Variant& v, int code_page) {
  return ConvertOrLog(v, code_page, Direction::kAnsiToWide, "LINE[115] ");
}

std::string WideToCodePage(std::u16string_view text, int code_page) {
  return TextCodec(code_page).Encode(text);
}

std::u16string CodePageToWide(std::string_view bytes, int code_page) {
  return TextCodec(code_page).Decode(bytes);
}

}  // namespace ravlet
