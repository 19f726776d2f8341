/*
 * Converts a variant to JSON text and back so that stored values return with their exact type.
 * Only null, boolean, 32-bit integers and wide strings are written as plain JSON. Every other type
 * becomes an object whose first member names the type, and arrays become {"bounds", "items"}.
 * VariantFromJson first parses the text into a JsonValue tree with Parser, then Build turns that
 * tree into a variant, choosing the type by the first member's name.
 */
#include "common/variant_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/system/date_time.h"
#include "platform/text/unicode.h"
#include "platform/variant/var_array.h"

namespace standin {

namespace {

// ParseValue fails once depth exceeds this, with the top value at depth 0, so 65 levels of nesting
// are accepted.
constexpr int kMaxDepth = 64;

void AppendEscape(std::string& out, unsigned unit) {
  static const char* const kHex = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// UTF-16 as a JSON string: characters as UTF-8, controls and unpaired
// surrogates as \u escapes, so that every code unit comes back.
void AppendWideString(std::string& out, std::u16string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    // A valid surrogate pair is joined into one code point and written as UTF-8. Example: D83D
    // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      char32_t cp =
          0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      qv::AppendUtf8(out, cp);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendEscape(out, unit);
    } else if (unit == '"') {
      out += "\\\"";
    } else if (unit == '\\') {
      out += "\\\\";
    } else if (unit == '\n') {
      out += "\\n";
    } else if (unit == '\r') {
      out += "\\r";
    } else if (unit == '\t') {
      out += "\\t";
    } else if (unit < 0x20) {
      AppendEscape(out, unit);
    } else {
      qv::AppendUtf8(out, unit);
    }
  }
  out += '"';
}

void AppendDouble(std::string& out, double value) {
  // JSON has no NaN or infinity, so they are written as quoted names, and ReadDouble maps those
  // three strings back.
  if (std::isnan(value)) {
    out += "\"NaN\"";
  } else if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  } else {
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back to the same double.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
  }
}

void AppendInt(std::string& out, int64_t value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void Encode(std::string& out, const qv::Variant& v, bool describeObjects) {
  qv::TVarType type = v.VarType();
  // The array flag is tested before masking, because it is combined with the element type. Each
  // dimension is written as a low,high pair, with high computed in 64 bits. Example: low 1 and
  // count 3 give 1,3.
  if (type & qv::varArray) {
    const qv::VarArrayData* data = v.ArrayData();
    out += "{\"bounds\":[";
    bool first = true;
    for (const auto& bound : data->Bounds()) {
      if (!first) out += ',';
      first = false;
      AppendInt(out, bound.low);
      out += ',';
      AppendInt(out, static_cast<int64_t>(bound.low) + bound.count - 1);
    }
    out += "],\"items\":[";
    first = true;
    // Elements are written flat in storage order, and Build fills them back by the same index.
    for (const qv::Variant& element : data->Elements()) {
      if (!first) out += ',';
      first = false;
      Encode(out, element, describeObjects);
    }
    out += "]}";
    return;
  }
  switch (type & qv::varTypeMask) {
    case qv::varEmpty:
      // Empty is tagged, because a bare null already stands for varNull.
      out += "{\"empty\":0}";
      return;
    case qv::varNull:
      out += "null";
      return;
    case qv::varBoolean:
      out += v.AsBoolean() ? "true" : "false";
      return;
    // This is the only bare number Encode writes, and Build reads any bare number back as a 32-bit
    // integer.
    case qv::varInteger:
      AppendInt(out, v.AsInteger());
      return;
    case qv::varSmallint:
      out += "{\"smallint\":";
      AppendInt(out, v.AsInteger());
      out += '}';
      return;
    case qv::varByte:
      out += "{\"byte\":";
      AppendInt(out, v.AsInteger());
      out += '}';
      return;
    case qv::varInt64:
      // The value is written as text so all 64 bits survive readers that hold numbers as doubles.
      // Build requires the text form for this tag.
      out += "{\"int64\":\"";
      AppendInt(out, v.AsInt64());
      out += "\"}";
      return;
    case qv::varDouble:
      out += "{\"double\":";
      AppendDouble(out, v.AsDouble());
      out += '}';
      return;
    case qv::varSingle: {
      out += "{\"single\":";
      char buffer[64];
      // Converting to float first gives the shortest text for the single value. A non-finite value
      // falls back to AppendDouble for its quoted name, and that conversion's result is left
      // unused.
      auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v.AsDouble()));
      if (std::isfinite(v.AsDouble())) {
        out.append(buffer, result.ptr);
      } else {
        AppendDouble(out, v.AsDouble());
      }
      out += '}';
      return;
    }
    case qv::varDate: {
      out += "{\"date\":";
      AppendDouble(out, v.AsDateTime());
      try {
        // The text member is extra. Build reads only the first member, so a date comes back from
        // its number alone.
        std::string text = qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", v.AsDateTime());
        out += ",\"text\":\"" + text + "\"";
      } catch (const qv::Exception&) {
        // A date outside the calendar keeps its number only.
      }
      out += '}';
      return;
    }
    case qv::varOleStr:
      AppendWideString(out, v.AsWideString());
      return;
    case qv::varString: {
      static const char* const kHex = "0123456789abcdef";
      out += "{\"narrow\":\"";
      // Each byte becomes two lowercase hex digits, so any byte sequence survives. Example: byte
      // 0xC3 gives "c3".
      for (unsigned char c : v.AsNarrow()) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
      }
      out += "\"}";
      return;
    }
    case qv::varDispatch:
      // Build has no "object" tag, so a described object can be written but not read back, since
      // it fails as an unknown tag.
      if (describeObjects) {
        auto object = v.AsDispatch();
        out += "{\"object\":";
        AppendWideString(out,
                         qv::Variant(object ? object->ClassName() : std::string()).AsWideString());
        out += '}';
        return;
      }
      throw EVariantJsonError("An automation object cannot be stored as text");
    default:
      throw EVariantJsonError("A variant of type " + qv::VarTypeAsText(type) +
                              " cannot be stored as text");
  }
}

// A JSON value read into a small tree first; the tags are resolved afterwards.
struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  // The literal is kept as text because the tag that owns it decides its type and range.
  std::string number;  // the literal, converted by the reader of the tag
  std::u16string text;
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // This is a linear search, and with duplicate names the first one wins.
  const JsonValue* Member(std::string_view name) const {
    for (const auto& [key, value] : members) {
      if (key == name) return &value;
    }
    return nullptr;
  }
};

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonValue ParseDocument() {
    JsonValue value = ParseValue(0);
    SkipSpace();
    // The input must hold exactly one value, with only whitespace after it.
    if (pos_ != text_.size()) Fail("unexpected text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw EVariantJsonError("Invalid stored variant at offset " + std::to_string(pos_) + ": " +
                            why);
  }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  bool Consume(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Consume(c)) Fail(std::string("expected '") + c + "'");
  }

  bool ConsumeWord(std::string_view word) {
    // Only the word itself is matched. A following character such as in "truex" is rejected by the
    // caller's next check.
    if (text_.substr(pos_, word.size()) == word) {
      pos_ += word.size();
      return true;
    }
    return false;
  }

  JsonValue ParseValue(int depth) {
    if (depth > kMaxDepth) Fail("nesting too deep");
    SkipSpace();
    if (pos_ >= text_.size()) Fail("unexpected end");
    JsonValue value;
    char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      value.kind = JsonValue::Kind::Object;
      if (Consume('}')) return value;
      do {
        SkipSpace();
        std::u16string key = ParseString();
        Expect(':');
        std::string utf8;
        for (char16_t unit : key) {
          // Member names must be ASCII, since every tag Build recognises is ASCII.
          if (unit >= 0x80) Fail("non-ASCII member name");
          utf8 += static_cast<char>(unit);
        }
        value.members.emplace_back(std::move(utf8), ParseValue(depth + 1));
      } while (Consume(','));
      Expect('}');
    } else if (c == '[') {
      ++pos_;
      value.kind = JsonValue::Kind::Array;
      if (Consume(']')) return value;
      do {
        value.items.push_back(ParseValue(depth + 1));
      } while (Consume(','));
      Expect(']');
    } else if (c == '"') {
      value.kind = JsonValue::Kind::String;
      value.text = ParseString();
    } else if (ConsumeWord("true")) {
      value.kind = JsonValue::Kind::Bool;
      value.boolean = true;
    } else if (ConsumeWord("false")) {
      value.kind = JsonValue::Kind::Bool;
    } else if (ConsumeWord("null")) {
      value.kind = JsonValue::Kind::Null;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      // The scan is loose and takes any run of digits and +-.eE. ReadDouble and ReadInt reject
      // anything from_chars cannot consume whole, for example "1-2".
      size_t start = pos_;
      while (pos_ < text_.size() &&
             (std::string_view("+-.eE").find(text_[pos_]) != std::string_view::npos ||
              (text_[pos_] >= '0' && text_[pos_] <= '9')))
        ++pos_;
      value.kind = JsonValue::Kind::Number;
      value.number = std::string(text_.substr(start, pos_ - start));
    } else {
      Fail("unexpected character");
    }
    return value;
  }

  unsigned ParseHex4() {
    // Checks that four characters remain before reading them, so a truncated escape fails instead
    // of reading past the end.
    if (pos_ + 4 > text_.size()) Fail("short \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= c - '0';
      else if (c >= 'a' && c <= 'f')
        value |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        value |= c - 'A' + 10;
      else
        Fail("bad \\u escape");
    }
    return value;
  }

  std::u16string ParseString() {
    if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a string");
    ++pos_;
    std::u16string out;
    while (true) {
      if (pos_ >= text_.size()) Fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(text_[pos_++]);
      if (c == '"') break;
      if (c == '\\') {
        if (pos_ >= text_.size()) Fail("unterminated escape");
        char e = text_[pos_++];
        switch (e) {
          case '"':
            out += u'"';
            break;
          case '\\':
            out += u'\\';
            break;
          case '/':
            out += u'/';
            break;
          case 'b':
            out += u'\b';
            break;
          case 'f':
            out += u'\f';
            break;
          case 'n':
            out += u'\n';
            break;
          case 'r':
            out += u'\r';
            break;
          case 't':
            out += u'\t';
            break;
          case 'u':
            // Each escape yields one raw unit, so an escaped lone surrogate written by
            // AppendEscape is restored as is.
            out += static_cast<char16_t>(ParseHex4());
            break;
          default:
            Fail("unknown escape");
        }
        continue;
      }
      if (c < 0x80) {
        out += static_cast<char16_t>(c);
        continue;
      }
      // The lead byte sets the number of continuation bytes. A stray continuation byte (0x80 to
      // 0xBF) or a byte above 0xF4 is rejected. The mask keeps 5, 4 or 3 payload bits. Example: C3
      // A9 gives (0x03 << 6) | 0x29 = 0xE9.
      int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
      if (extra < 0 || c > 0xF4) Fail("invalid UTF-8");
      char32_t cp = c & (0x3F >> extra);
      for (int i = 0; i < extra; ++i) {
        if (pos_ >= text_.size()) Fail("invalid UTF-8");
        unsigned char next = static_cast<unsigned char>(text_[pos_++]);
        if ((next & 0xC0) != 0x80) Fail("invalid UTF-8");
        cp = (cp << 6) | (next & 0x3F);
      }
      // Code points above 0xFFFF are split back into a surrogate pair, reversing AppendWideString.
      // Example: 0x1F600 gives D83D DE00.
      if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        out += static_cast<char16_t>(cp);
      }
    }
    return out;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

[[noreturn]] void Bad(const std::string& why) {
  throw EVariantJsonError("Invalid stored variant: " + why);
}

double ReadDouble(const JsonValue& value) {
  // The quoted names accepted here are the ones AppendDouble writes for NaN and the infinities.
  if (value.kind == JsonValue::Kind::String) {
    if (value.text == u"NaN") return std::nan("");
    if (value.text == u"Infinity") return HUGE_VAL;
    if (value.text == u"-Infinity") return -HUGE_VAL;
  }
  if (value.kind != JsonValue::Kind::Number) Bad("expected a number");
  double result = 0;
  auto [ptr, ec] =
      std::from_chars(value.number.data(), value.number.data() + value.number.size(), result);
  if (ec != std::errc() || ptr != value.number.data() + value.number.size())
    Bad("bad number " + value.number);
  return result;
}

int64_t ReadInt(std::string_view literal, int64_t min, int64_t max) {
  int64_t result = 0;
  auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), result);
  // The whole literal must parse and fall within [min, max], so "1.5", "1e3" and out-of-range
  // values fail.
  if (ec != std::errc() || ptr != literal.data() + literal.size() || result < min || result > max)
    Bad("bad integer " + std::string(literal));
  return result;
}

int64_t ReadInt(const JsonValue& value, int64_t min, int64_t max) {
  if (value.kind != JsonValue::Kind::Number) Bad("expected an integer");
  return ReadInt(value.number, min, max);
}

qv::Variant Build(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null:
      return qv::Variant::Null();
    case JsonValue::Kind::Bool:
      return qv::Variant(value.boolean);
    case JsonValue::Kind::String:
      return qv::Variant(value.text);
    case JsonValue::Kind::Number:
      // A bare number outside the 32-bit range fails, since only varInteger is written bare.
      return qv::Variant(static_cast<int32_t>(ReadInt(value, INT32_MIN, INT32_MAX)));
    case JsonValue::Kind::Array:
      Bad("a bare list is not a variant");
    case JsonValue::Kind::Object:
      break;
  }
  if (const JsonValue* bounds = value.Member("bounds")) {
    const JsonValue* items = value.Member("items");
    // At most eight dimensions, that is sixteen bound values in low,high pairs.
    if (!items || items->kind != JsonValue::Kind::Array || bounds->kind != JsonValue::Kind::Array ||
        bounds->items.empty() || bounds->items.size() % 2 != 0 || bounds->items.size() > 2 * 8)
      Bad("array without proper bounds and items");
    std::vector<qv::VarArrayData::Bound> dims;
    uint64_t total = 1;
    for (size_t i = 0; i < bounds->items.size(); i += 2) {
      int64_t low = ReadInt(bounds->items[i], INT32_MIN, INT32_MAX);
      int64_t high = ReadInt(bounds->items[i + 1], INT32_MIN, INT32_MAX);
      // A count of 0 (high = low - 1) is allowed, which gives an empty array.
      int64_t count = high - low + 1;
      if (count < 0) Bad("array bounds reversed");
      total *= static_cast<uint64_t>(count);
      // Comparing after each dimension stops the product once it passes the item count, before it
      // can overflow. Example: bounds [0,1,0,2] give counts 2 and 3, so six items are needed.
      if (total > items->items.size()) Bad("array bounds do not match its items");
      dims.push_back({static_cast<int>(low), static_cast<int>(count)});
    }
    if (total != items->items.size()) Bad("array bounds do not match its items");
    auto data = std::make_unique<qv::VarArrayData>(dims);
    for (size_t i = 0; i < items->items.size(); ++i) (*data)[i] = Build(items->items[i]);
    return qv::Variant::FromArrayData(std::move(data));
  }
  if (value.members.empty()) Bad("empty object");
  // Only the first member picks the type, and any later members are ignored.
  const auto& [tag, inner] = value.members.front();
  if (tag == "empty") return qv::Variant();
  if (tag == "double") return qv::Variant(ReadDouble(inner));
  if (tag == "single") return qv::Variant(static_cast<float>(ReadDouble(inner)));
  if (tag == "date") return qv::Variant::FromDate(ReadDouble(inner));
  if (tag == "smallint")
    return qv::VarAsType(qv::Variant(static_cast<int32_t>(ReadInt(inner, INT16_MIN, INT16_MAX))),
                         qv::varSmallint);
  if (tag == "byte")
    return qv::VarAsType(qv::Variant(static_cast<int32_t>(ReadInt(inner, 0, 255))), qv::varByte);
  if (tag == "int64") {
    if (inner.kind != JsonValue::Kind::String) Bad("int64 must be text");
    std::string digits;
    // Non-ASCII units become '?', which makes from_chars reject them.
    for (char16_t unit : inner.text) digits += static_cast<char>(unit < 0x80 ? unit : '?');
    return qv::Variant(ReadInt(digits, INT64_MIN, INT64_MAX));
  }
  if (tag == "narrow") {
    if (inner.kind != JsonValue::Kind::String || inner.text.size() % 2 != 0)
      Bad("narrow text must be hex");
    std::string bytes;
    auto nibble = [](char16_t c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      Bad("narrow text must be hex");
    };
    // Uppercase hex is accepted too, though Encode writes lowercase.
    for (size_t i = 0; i < inner.text.size(); i += 2)
      bytes += static_cast<char>(nibble(inner.text[i]) * 16 + nibble(inner.text[i + 1]));
    return qv::Variant::Narrow(std::move(bytes));
  }
  Bad("unknown tag \"" + tag + "\"");
}

}  // namespace

std::string VariantToJson(const qv::Variant& value, bool describeObjects) {
  std::string out;
  Encode(out, value, describeObjects);
  return out;
}

// Any malformed text, unknown tag or out-of-range value surfaces as EVariantJsonError.
qv::Variant VariantFromJson(std::string_view json) {
  Parser parser(json);
  return Build(parser.ParseDocument());
}

}  // namespace standin
