/*
 * Converts variants to and from JSON values in two styles. VariantToJson dispatches on the
 * variant's type and recurses through ArrayToJson for arrays. JsonToVariant dispatches on the JSON
 * kind and reaches TaggedFromJson for objects; that function in turn builds arrays through
 * ArrayFromJson, which calls JsonToVariant for each item. ParseJsonText parses text with a
 * callback that limits nesting and refuses overflowing numbers, and it turns the library's errors
 * into EVariantJsonError. Every malformed input goes through Bad.
 */
#include "platform/variant/variant_json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/system/date_time.h"
#include "platform/text/unicode.h"
#include "platform/variant/dispatch.h"
#include "platform/variant/var_array.h"

namespace qv {

namespace {

// ArrayFromJson accepts at most this many low/high pairs, 16 entries in "bounds".
constexpr size_t kMaxDims = 8;
// Far more than any request holds; in the plain style, which reads what people
// and scripts send, it keeps a stray line from asking for gigabytes.
constexpr size_t kMaxPlainArrayItems = size_t{1} << 20;
// Lower-case digits for writing; HexDigit reads either case.
constexpr char kHex[] = "0123456789abcdef";

[[noreturn]] void Bad(const std::string& why) {
  throw EVariantJsonError("Invalid variant in JSON: " + why);
}

// ordered_json keeps insertion order, so a date's "date" key stays ahead of the "text" added
// later.
TJson Tagged(const char* tag, TJson value) {
  TJson object = TJson::object();
  object[tag] = std::move(value);
  return object;
}

// Writes the low 8 bits as two digits. For UTF-16, WideText calls it with the high byte first, so
// 0xD800 becomes "d800".
void AppendHexByte(std::string& out, unsigned byte) {
  out += kHex[(byte >> 4) & 0xF];
  out += kHex[byte & 0xF];
}

// A high surrogate directly followed by a low one is a pair and is skipped. Any other surrogate
// counts: a lone low unit, or a high one at the end or before a non-low unit. So u"a\xD800" gives
// true.
bool HasUnpairedSurrogate(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

// JSON numbers cannot hold NaN or infinities, so these become the strings that ReadDouble maps
// back; finite values stay numbers.
TJson ExactDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return value;
}

TJson WideText(const Variant& value, TVariantJsonStyle style) {
  const std::u16string& text = value.AsWideString();
  // Only the exact style keeps lone surrogates, as hex code units, because conversion to UTF-8
  // would replace them with U+FFFD. The plain style accepts that loss.
  if (style == TVariantJsonStyle::kExact && HasUnpairedSurrogate(text)) {
    std::string hex;
    for (char16_t unit : text) {
      AppendHexByte(hex, unit >> 8);
      AppendHexByte(hex, unit & 0xFF);
    }
    return Tagged("utf16", hex);
  }
  return Utf16ToUtf8(text);
}

// Items are listed in the order of Elements(), and each is converted with the same style. High
// bounds are computed in 64 bits as low + count - 1, so an empty dimension at 0 gives [0,-1]. A
// plain one-dimensional array starting at 0 becomes a bare list.
TJson ArrayToJson(const Variant& value, TVariantJsonStyle style, bool describe_objects) {
  const VarArrayData* data = value.ArrayData();
  TJson items = TJson::array();
  for (const Variant& element : data->Elements())
    items.push_back(VariantToJson(element, style, describe_objects));
  const auto& dims = data->Bounds();
  if (style == TVariantJsonStyle::kPlain && dims.size() == 1 && dims[0].low == 0) return items;
  TJson bounds = TJson::array();
  for (const auto& bound : dims) {
    bounds.push_back(bound.low);
    bounds.push_back(static_cast<int64_t>(bound.low) + bound.count - 1);
  }
  TJson object = TJson::object();
  object["bounds"] = std::move(bounds);
  object["items"] = std::move(items);
  return object;
}

// Takes signed JSON integers and unsigned ones that fit in int64; floats such as 2.0 and strings
// are refused. is_number_integer is also true for unsigned numbers, hence the extra test in the
// first branch. The range check follows.
int64_t ReadInteger(const TJson& json, int64_t min, int64_t max) {
  int64_t value = 0;
  if (json.is_number_integer() && !json.is_number_unsigned()) {
    value = json.get<int64_t>();
  } else if (json.is_number_unsigned() &&
             json.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    value = static_cast<int64_t>(json.get<uint64_t>());
  } else {
    Bad("expected an integer, found " + json.dump());
  }
  if (value < min || value > max) Bad("integer " + std::to_string(value) + " out of range");
  return value;
}

// Takes the three strings ExactDouble writes, and any JSON number, integers included; any other
// string raises.
double ReadDouble(const TJson& json) {
  if (json.is_string()) {
    const auto& text = json.get_ref<const std::string&>();
    if (text == "NaN") return std::nan("");
    if (text == "Infinity") return HUGE_VAL;
    if (text == "-Infinity") return -HUGE_VAL;
  }
  if (!json.is_number()) Bad("expected a number, found " + json.dump());
  return json.get<double>();
}

// Bad never returns, so no value is needed after it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  Bad("expected hexadecimal digits");
}

// The length must be a whole number of units, so "utf16" needs multiples of four digits:
// "0061d800" gives four bytes.
std::string ReadHex(const TJson& json, size_t unit_bytes) {
  if (!json.is_string()) Bad("expected hexadecimal digits");
  const auto& hex = json.get_ref<const std::string&>();
  if (hex.size() % (2 * unit_bytes) != 0) Bad("expected whole hexadecimal units");
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2)
    bytes += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
  return bytes;
}

// Bounds are read in low/high pairs, each within int32.
Variant ArrayFromJson(const TJson& bounds, const TJson& items, TVariantJsonStyle style) {
  if (!bounds.is_array() || !items.is_array() || bounds.empty() || bounds.size() % 2 != 0 ||
      bounds.size() > 2 * kMaxDims)
    Bad("\"bounds\" holds a low and a high bound for each of one to eight dimensions");
  std::vector<VarArrayData::Bound> dims;
  uint64_t total = 1;
  for (size_t i = 0; i < bounds.size(); i += 2) {
    const int64_t low = ReadInteger(bounds[i], INT32_MIN, INT32_MAX);
    const int64_t high = ReadInteger(bounds[i + 1], INT32_MIN, INT32_MAX);
    // A count of 0 (high = low - 1) is allowed. The running product is checked after each factor,
    // so it stays at most items.size() before the next multiply. A zero count makes the total 0,
    // and the final check then needs an empty "items".
    const int64_t count = high - low + 1;
    if (count < 0) Bad("an array's bounds are reversed");
    total *= static_cast<uint64_t>(count);
    if (total > items.size()) Bad("an array's items do not match its bounds");
    dims.push_back({static_cast<int>(low), static_cast<int>(count)});
  }
  if (total != items.size()) Bad("an array's items do not match its bounds");
  // Only the plain style caps the size; in the exact style the count of items bounds it.
  if (style == TVariantJsonStyle::kPlain && total > kMaxPlainArrayItems)
    Bad("an array is too large");
  auto data = std::make_unique<VarArrayData>(dims);
  // Flat items fill the array in the order ArrayToJson lists them, and each is read with the same
  // style.
  for (size_t i = 0; i < items.size(); ++i) (*data)[i] = JsonToVariant(items[i], style);
  return Variant::FromArrayData(std::move(data));
}

Variant TaggedFromJson(const TJson& json, TVariantJsonStyle style) {
  // Exactly the two keys "bounds" and "items" make an array. A "date" with "text" reads the number
  // alone, and the text is ignored. Any other object needs exactly one key.
  if (json.contains("bounds") && json.contains("items") && json.size() == 2)
    return ArrayFromJson(json.at("bounds"), json.at("items"), style);
  const bool dated_text = json.size() == 2 && json.contains("date") && json.contains("text");
  if (json.size() != 1 && !dated_text)
    Bad("an object stands for a variant by one tag, or by \"bounds\" and \"items\"");
  if (dated_text) return Variant::FromDate(ReadDouble(json.at("date")));
  const std::string& tag = json.begin().key();
  const TJson& inner = json.begin().value();
  if (tag == "empty") return Variant();
  if (tag == "double") return Variant(ReadDouble(inner));
  if (tag == "single") return Variant(static_cast<float>(ReadDouble(inner)));
  if (tag == "date") return Variant::FromDate(ReadDouble(inner));
  // smallint and byte are built as 32-bit integers after the range check and then converted with
  // VarAsType.
  if (tag == "smallint")
    return VarAsType(Variant(static_cast<int32_t>(ReadInteger(inner, INT16_MIN, INT16_MAX))),
                     varSmallint);
  if (tag == "byte")
    return VarAsType(Variant(static_cast<int32_t>(ReadInteger(inner, 0, 255))), varByte);
  if (tag == "int64") {
    // The inner text is parsed as JSON, so "9000000000" gives an integer. Text that fails to parse
    // gives the message below, while "1.5" parses as a float and ReadInteger then refuses it.
    if (!inner.is_string()) Bad("int64 is written as text");
    try {
      return Variant(
          ReadInteger(TJson::parse(inner.get_ref<const std::string&>()), INT64_MIN, INT64_MAX));
    } catch (const TJson::exception&) {
      Bad("int64 is written as the digits of an integer");
    }
  }
  if (tag == "narrow") return Variant::Narrow(ReadHex(inner, 1));
  if (tag == "utf16") {
    const std::string bytes = ReadHex(inner, 2);
    std::u16string text;
    // Code units are rebuilt high byte first, matching WideText.
    for (size_t i = 0; i < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                    static_cast<unsigned char>(bytes[i + 1]));
    return Variant(text);
  }
  Bad("unknown variant tag \"" + tag + "\"");
}

}  // namespace

TJson VariantToJson(const Variant& value, TVariantJsonStyle style, bool describe_objects) {
  const bool exact = style == TVariantJsonStyle::kExact;
  // Arrays are handled before the switch, since the type is masked with varTypeMask there.
  if (value.IsArray()) return ArrayToJson(value, style, describe_objects);
  switch (value.VarType() & varTypeMask) {
    case varEmpty:
      return Tagged("empty", 0);
    case varNull:
      return nullptr;
    case varBoolean:
      return value.AsBoolean();
    case varInteger:
      // 32-bit integers are bare numbers in both styles, matching JsonToVariant's exact reader.
      return value.AsInt64();
    case varSmallint:
      return exact ? Tagged("smallint", value.AsInt64()) : TJson(value.AsInt64());
    case varByte:
      return exact ? Tagged("byte", value.AsInt64()) : TJson(value.AsInt64());
    case varInt64:
      return exact ? Tagged("int64", std::to_string(value.AsInt64())) : TJson(value.AsInt64());
    case varDouble:
      return exact ? Tagged("double", ExactDouble(value.AsDouble())) : TJson(value.AsDouble());
    case varSingle: {
      if (!exact) return value.AsDouble();
      // Read back through a double, the float's value comes back exactly.
      return Tagged("single", ExactDouble(static_cast<float>(value.AsDouble())));
    }
    // Currency is a double in the plain style; in the exact style it reaches the error at the end.
    case varCurrency:
      if (!exact) return value.AsDouble();
      break;
    case varDate: {
      TJson date =
          Tagged("date", exact ? ExactDouble(value.AsDateTime()) : TJson(value.AsDateTime()));
      if (!exact) return date;
      try {
        // The exact style adds a readable "text" next to the number; the reader ignores it.
        date["text"] = FormatDateTime("yyyy-mm-dd hh:nn:ss", value.AsDateTime());
      } catch (const Exception&) {
        // A date outside the calendar keeps its number only.
      }
      return date;
    }
    case varOleStr:
      return WideText(value, style);
    case varString: {
      std::string hex;
      // Narrow text is always hex, in both styles, since its bytes need not be UTF-8.
      for (unsigned char c : value.AsNarrow()) AppendHexByte(hex, c);
      return Tagged("narrow", hex);
    }
    case varDispatch:
      if (!exact || describe_objects) {
        const std::shared_ptr<IDispatch> object = value.AsDispatch();
        // A null dispatch pointer gives an empty class name.
        return Tagged("object", object ? object->ClassName() : std::string());
      }
      throw EVariantJsonError("An automation object cannot be stored as text");
    default:
      break;
  }
  // In the plain style, unknown kinds give their type code under "unknown" rather than raising.
  if (!exact) return Tagged("unknown", int64_t{value.VarType()});
  throw EVariantJsonError("A variant of type " + VarTypeAsText(value.VarType()) +
                          " cannot be stored as text");
}

Variant JsonToVariant(const TJson& json, TVariantJsonStyle style) {
  const bool plain = style == TVariantJsonStyle::kPlain;
  switch (json.type()) {
    case TJson::value_t::null:
      return Variant::Null();
    case TJson::value_t::boolean:
      return Variant(json.get<bool>());
    case TJson::value_t::string:
      return Variant(json.get_ref<const std::string&>());
    case TJson::value_t::number_integer:
    case TJson::value_t::number_unsigned: {
      // The exact style takes bare integers only within int32 and raises "out of range" for
      // 3000000000.
      if (!plain) return Variant(static_cast<int32_t>(ReadInteger(json, INT32_MIN, INT32_MAX)));
      // In the plain style, unsigned values above INT64_MAX become doubles. The rest become 32-bit
      // variants when they fit and int64 otherwise.
      if (json.is_number_unsigned() &&
          json.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return Variant(json.get<double>());
      const int64_t number = ReadInteger(json, INT64_MIN, INT64_MAX);
      if (number >= INT32_MIN && number <= INT32_MAX) return Variant(static_cast<int32_t>(number));
      return Variant(number);
    }
    case TJson::value_t::number_float:
      // Any float, 2.0 included, is refused as a bare number in the exact style and becomes a
      // double in the plain one.
      if (!plain) Bad("a bare number that is no 32-bit integer");
      return Variant(json.get<double>());
    case TJson::value_t::array: {
      if (!plain) Bad("a bare list is not a variant");
      if (json.size() > kMaxPlainArrayItems) Bad("an array is too large");
      // An empty list gives an array with bounds 0..-1.
      if (json.empty()) return VarArrayCreate({0, -1});
      Variant array = VarArrayCreate({0, static_cast<int>(json.size()) - 1});
      for (size_t i = 0; i < json.size(); ++i)
        array[static_cast<int>(i)] = JsonToVariant(json[i], style);
      return array;
    }
    case TJson::value_t::object:
      return TaggedFromJson(json, style);
    default:
      // Reached by JSON kinds that parsing does not produce, such as a discarded value.
      Bad("JSON of an unknown kind");
  }
}

TJson ParseJsonText(std::string_view text, int max_depth) {
  const TJson::parser_callback_t limit = [max_depth](int depth, TJson::parse_event_t event,
                                                     TJson& parsed) {
    // A container is refused as soon as its start reaches max_depth, before its contents are read.
    // The EVariantJsonError raised here leaves the parse unchanged, since only the library's own
    // exceptions are caught below.
    if ((event == TJson::parse_event_t::object_start ||
         event == TJson::parse_event_t::array_start) &&
        depth >= max_depth)
      throw EVariantJsonError("Invalid JSON: nested deeper than " + std::to_string(max_depth) +
                              " levels");
    // A float that parsed to an infinity is refused; an overflow the library reports as
    // out_of_range gets the same message below.
    if (event == TJson::parse_event_t::value && parsed.is_number_float() &&
        !std::isfinite(parsed.get<double>()))
      throw EVariantJsonError("Invalid JSON: a number out of range");
    return true;
  };
  try {
    return TJson::parse(text.begin(), text.end(), limit);
  } catch (const TJson::parse_error& e) {
    // nlohmann's text: "[json.exception.parse_error.101] parse error at ...: <reason>".
    std::string reason = e.what();
    const size_t colon = reason.find(": ");
    if (colon != std::string::npos) reason.erase(0, colon + 2);
    throw EVariantJsonError("Invalid JSON at byte " + std::to_string(e.byte) + ": " + reason);
  } catch (const TJson::out_of_range&) {
    throw EVariantJsonError("Invalid JSON: a number out of range");
  }
}

std::string JsonToText(const TJson& json) {
  return json.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

std::string VariantToJsonText(const Variant& value, bool describe_objects) {
  // The exact style, so that VariantFromJsonText reads the value back.
  return JsonToText(VariantToJson(value, TVariantJsonStyle::kExact, describe_objects));
}

Variant VariantFromJsonText(std::string_view text) {
  // Parses with the stored depth limit and reads in the exact style, as VariantToJsonText writes.
  return JsonToVariant(ParseJsonText(text, kMaxStoredJsonDepth), TVariantJsonStyle::kExact);
}

}  // namespace qv
