#pragma once
// Variants as JSON values (nlohmann::ordered_json): the one mapping shared by
// the host program's driver, which shows variants to people and scripts, and
// the stand-ins, which store them in SQLite. Two styles:
//
// kExact reads back every kind exactly. A 32-bit integer, wide text, a
// Boolean and Null are JSON scalars; every other kind is an object with one
// tag:
//   {"empty":0}  {"double":1.5}  {"single":1.5}  {"int64":"9000000000"}
//   {"smallint":7}  {"byte":7}  {"date":45000.5,"text":"2023-03-15 12:00:00"}
//   {"narrow":"c4e3"} (the bytes in hex)  {"utf16":"0061d800"} (wide text
//   holding an unpaired surrogate, as its code units in hex)
//   {"bounds":[lo1,hi1,...],"items":[...]} (items with the first index
//   varying fastest)
// Non-finite doubles are the strings "NaN", "Infinity" and "-Infinity".
//
// kPlain is for people: any whole number is a JSON integer, any other number
// a JSON number, a one-dimensional array from 0 a JSON list; Empty, dates,
// narrow text and other arrays are tagged as above (a date without "text").
// A dispatch object is {"object":"<class name>"}, which reads back in
// neither style.
//
// Either reader takes every tag; only kPlain takes bare lists and numbers
// that are no 32-bit integer, and it refuses arrays of more than 2^20 items.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/exception.h"
#include "platform/variant/variant.h"

namespace qv {

QV_DECLARE_EXCEPTION(EVariantJsonError, Exception);

enum class TVariantJsonStyle { kExact, kPlain };

using TJson = nlohmann::ordered_json;

// Raises EVariantJsonError in the exact style for a dispatch object (unless
// describe_objects asks for {"object":...}) and for kinds JSON cannot hold.
TJson VariantToJson(const Variant& value, TVariantJsonStyle style, bool describe_objects = false);
// Raises EVariantJsonError for JSON that is no variant of the style.
Variant JsonToVariant(const TJson& json, TVariantJsonStyle style);

// One JSON document, refusing malformed text and UTF-8, nesting deeper than
// max_depth and anything after the value. Raises EVariantJsonError "Invalid
// JSON at byte <n>: <reason>" (bytes counted from 1).
TJson ParseJsonText(std::string_view text, int max_depth);
// One line; bytes that are not UTF-8 are written as U+FFFD.
std::string JsonToText(const TJson& json);

// The exact style as one line of text, for stores, and back (nested at most
// kMaxStoredJsonDepth deep). Raise EVariantJsonError as above.
inline constexpr int kMaxStoredJsonDepth = 64;
std::string VariantToJsonText(const Variant& value, bool describe_objects = false);
Variant VariantFromJsonText(std::string_view text);

}  // namespace qv
