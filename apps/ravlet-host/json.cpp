/*
 * JsonValue is a tagged value whose accessors check the kind and throw EJsonError naming the kind
 * wanted and the kind found. Parsing goes through qv's JSON text parser with the kMaxJsonDepth
 * limit and then converts the result with FromJson. Writing converts scalars with ToJson and
 * JsonToText, while Write lays out arrays and objects either compactly or indented. Objects keep
 * their members in insertion order, and a repeated name replaces the earlier value in place.
 */
#include "json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/variant/variant_json.h"

namespace ravlet::host {

namespace {

const char* KindName(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return "a Boolean";
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Double:
      return "a number";
    case JsonValue::Kind::String:
      return "a string";
    case JsonValue::Kind::Array:
      return "an array";
    case JsonValue::Kind::Object:
      return "an object";
  }
  // Reached only if the kind holds a value outside the enumeration.
  return "a value";
}

[[noreturn]] void WrongKind(JsonValue::Kind kind, const char* wanted) {
  throw EJsonError(std::string("Expected ") + wanted + ", found " + KindName(kind));
}

bool IsScalar(const JsonValue& value) {
  return value.kind() != JsonValue::Kind::Array && value.kind() != JsonValue::Kind::Object;
}

void NewLine(std::string& out, int indent, int depth) {
  out += '\n';
  // Indents by indent × depth spaces, e.g. indent 2 at depth 3 gives 6.
  out.append(static_cast<size_t>(indent * depth), ' ');
}

// indent < 0: one line. Otherwise objects put each member on a line of its
// own, and so do arrays unless they hold scalars only.
void Write(std::string& out, const JsonValue& value, int indent, int depth) {
  switch (value.kind()) {
    case JsonValue::Kind::Null:
    case JsonValue::Kind::Bool:
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Double:
    case JsonValue::Kind::String:
      // Scalars are written by the library, so string escaping and number form follow it.
      out += qv::JsonToText(ToJson(value));
      return;
    case JsonValue::Kind::Array: {
      // With indentation, an array breaks into lines only if it holds an array or object. [1,2]
      // stays "[1, 2]", while [1,[2]] puts each item on its own line.
      const bool lines = indent >= 0 && !std::all_of(value.Items().begin(), value.Items().end(),
                                                      [](const JsonValue& item) {
                                                        return IsScalar(item);
                                                      });
      out += '[';
      bool first = true;
      for (const JsonValue& item : value.Items()) {
        if (!first) out += lines ? "," : (indent >= 0 ? ", " : ",");
        first = false;
        if (lines) NewLine(out, indent, depth + 1);
        Write(out, item, indent, depth + 1);
      }
      if (lines) NewLine(out, indent, depth);
      out += ']';
      return;
    }
    case JsonValue::Kind::Object: {
      // Small records of scalars read best on one line.
      const bool small =
          std::all_of(value.Members().begin(), value.Members().end(),
                      [](const auto& member) { return IsScalar(member.second); }) &&
          value.Members().size() <= 6;
      const bool lines = indent >= 0 && !value.Members().empty() && !small;
      out += '{';
      bool first = true;
      for (const auto& [name, member] : value.Members()) {
        // Compact output uses a bare comma; one-line output inside indented text uses ", ".
        if (!first) out += lines || indent < 0 ? "," : ", ";
        first = false;
        if (lines) NewLine(out, indent, depth + 1);
        out += qv::JsonToText(name);
        out += indent >= 0 ? ": " : ":";
        Write(out, member, indent, depth + 1);
      }
      if (lines) NewLine(out, indent, depth);
      out += '}';
      return;
    }
  }
}

}  // namespace

JsonValue JsonValue::Array(std::vector<JsonValue> items) {
  JsonValue value;
  value.kind_ = Kind::Array;
  value.items_ = std::move(items);
  return value;
}

JsonValue JsonValue::Object(std::vector<Member> members) {
  JsonValue value;
  value.kind_ = Kind::Object;
  // Goes through Set, so a repeated name keeps the first position but takes the later value.
  for (auto& [name, member] : members) value.Set(std::move(name), std::move(member));
  return value;
}

bool JsonValue::AsBool() const {
  if (kind_ != Kind::Bool) WrongKind(kind_, "a Boolean");
  return bool_;
}

int64_t JsonValue::AsInteger() const {
  if (kind_ == Kind::Integer) return integer_;
  // Accepts a double only when it is whole and inside the int64 range, so 3.0 gives 3 and 3.5
  // throws.
  if (kind_ == Kind::Double && std::trunc(double_) == double_ && std::fabs(double_) < 9.2e18)
    return static_cast<int64_t>(double_);
  WrongKind(kind_, "an integer");
}

double JsonValue::AsDouble() const {
  if (kind_ == Kind::Double) return double_;
  if (kind_ == Kind::Integer) return static_cast<double>(integer_);
  WrongKind(kind_, "a number");
}

const std::string& JsonValue::AsString() const {
  if (kind_ != Kind::String) WrongKind(kind_, "a string");
  return text_;
}

const std::vector<JsonValue>& JsonValue::Items() const {
  if (kind_ != Kind::Array) WrongKind(kind_, "an array");
  return items_;
}

const std::vector<JsonValue::Member>& JsonValue::Members() const {
  if (kind_ != Kind::Object) WrongKind(kind_, "an object");
  return members_;
}

JsonValue& JsonValue::Append(JsonValue item) {
  if (kind_ != Kind::Array) WrongKind(kind_, "an array");
  items_.push_back(std::move(item));
  return *this;
}

// A linear search over the members keeps insertion order, at O(n) per call.
JsonValue& JsonValue::Set(std::string name, JsonValue value) {
  if (kind_ != Kind::Object) WrongKind(kind_, "an object");
  for (auto& member : members_) {
    if (member.first == name) {
      member.second = std::move(value);
      return *this;
    }
  }
  members_.emplace_back(std::move(name), std::move(value));
  return *this;
}

const JsonValue* JsonValue::Find(std::string_view name) const {
  // Unlike the accessors, this returns null instead of throwing for a value that is not an object.
  if (kind_ != Kind::Object) return nullptr;
  for (const auto& member : members_)
    if (member.first == name) return &member.second;
  return nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
  // Numbers compare across kinds, so 2 equals 2.0; two integers compare exactly, without going
  // through double.
  if (a.IsNumber() && b.IsNumber()) {
    if (a.IsInteger() && b.IsInteger()) return a.integer_ == b.integer_;
    return a.AsDouble() == b.AsDouble();
  }
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case JsonValue::Kind::Null:
      return true;
    case JsonValue::Kind::Bool:
      return a.bool_ == b.bool_;
    case JsonValue::Kind::String:
      return a.text_ == b.text_;
    case JsonValue::Kind::Array:
      return a.items_ == b.items_;
    case JsonValue::Kind::Object:
      // Members are compared as ordered lists, so the same members in another order are unequal.
      return a.members_ == b.members_;
    default:
      return false;
  }
}

qv::TJson ToJson(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::Null:
      return nullptr;
    case JsonValue::Kind::Bool:
      return value.AsBool();
    case JsonValue::Kind::Integer:
      return value.AsInteger();
    case JsonValue::Kind::Double:
      return value.AsDouble();
    case JsonValue::Kind::String:
      return value.AsString();
    case JsonValue::Kind::Array: {
      qv::TJson array = qv::TJson::array();
      for (const JsonValue& item : value.Items()) array.push_back(ToJson(item));
      return array;
    }
    case JsonValue::Kind::Object: {
      qv::TJson object = qv::TJson::object();
      for (const auto& [name, member] : value.Members()) object[name] = ToJson(member);
      return object;
    }
  }
  return nullptr;
}

JsonValue FromJson(const qv::TJson& json) {
  switch (json.type()) {
    case qv::TJson::value_t::boolean:
      return JsonValue(json.get<bool>());
    case qv::TJson::value_t::number_integer:
      return JsonValue(json.get<int64_t>());
    case qv::TJson::value_t::number_unsigned:
      // Beyond the largest signed integer a whole number is kept as a double.
      if (json.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return JsonValue(json.get<double>());
      return JsonValue(static_cast<int64_t>(json.get<uint64_t>()));
    case qv::TJson::value_t::number_float:
      return JsonValue(json.get<double>());
    case qv::TJson::value_t::string:
      return JsonValue(json.get_ref<const std::string&>());
    case qv::TJson::value_t::array: {
      JsonValue array = JsonValue::Array();
      for (const qv::TJson& item : json) array.Append(FromJson(item));
      return array;
    }
    case qv::TJson::value_t::object: {
      JsonValue object = JsonValue::Object();
      for (auto it = json.begin(); it != json.end(); ++it)
        object.Set(it.key(), FromJson(it.value()));
      return object;
    }
    default:
      // JSON null, and any other type of value, becomes a null JsonValue.
      return JsonValue();
  }
}

JsonValue ParseJson(std::string_view text) {
  try {
    return FromJson(qv::ParseJsonText(text, kMaxJsonDepth));
  } catch (const qv::EVariantJsonError& e) {
    // The parser's message is kept, but the error is raised as EJsonError.
    throw EJsonError(e.Message());
  }
}

std::string WriteJson(const JsonValue& value) {
  std::string out;
  // An indent of −1 selects the compact, single-line layout.
  Write(out, value, -1, 0);
  return out;
}

std::string WriteJsonIndented(const JsonValue& value, int indent) {
  std::string out;
  // A negative indent becomes 0: values still break into lines, only without leading spaces.
  Write(out, value, indent < 0 ? 0 : indent, 0);
  return out;
}

}  // namespace ravlet::host
