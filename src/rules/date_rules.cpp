/*
 * Reads, writes and evaluates relative date rule entries. Entry texts are split into fields, and
 * the fields are mapped onto rule parts by their position. ApplyDateRule and its helpers turn a
 * base date text into a result date by way of qv::TDateTime, checking ranges so that every result
 * still fits the text form. ApplyRuleEntries applies the entries in order to a copy of a request's
 * value array, and EvaluateDateRules unpacks the combined input for it. Both turn any
 * std::exception into a failure result instead of passing it on.
 */
#include "rules/date_rules.h"

#include <cstdio>
#include <exception>

#include "platform/core/exception.h"
#include "platform/system/date_time.h"
#include "platform/text/string_utils.h"

namespace ravlet::rules {
namespace {

const std::string kRangeMark(1, '\x04');

// An empty text gives no fields at all. Otherwise a separator at the end, or two separators in a
// row, give empty fields, so "a\x03" splits into "a" and "".
std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  size_t start = 0;
  while (true) {
    size_t at = text.find(kRuleSeparator, start);
    if (at == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Fields are numbered from 1. Any position outside the list reads as an empty text.
std::string FieldAt(const std::vector<std::string>& fields, size_t n) {
  return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

// Takes five fields in a row from the position first: flag, count, unit, mode and offset. Missing
// fields overwrite the struct's "0" defaults with empty texts, so an active part without a count
// fails later in ReadInteger.
TRulePart PartFrom(const std::vector<std::string>& fields, size_t first) {
  TRulePart part;
  part.active = FieldAt(fields, first) == "Y";
  part.count = FieldAt(fields, first + 1);
  part.unit = FieldAt(fields, first + 2);
  part.mode = FieldAt(fields, first + 3);
  part.day_offset = FieldAt(fields, first + 4);
  return part;
}

void AppendPart(std::string& text, const TRulePart& part) {
  for (const std::string* field : {&part.count, &part.unit, &part.mode, &part.day_offset}) {
    text += kRuleSeparator;
    text += *field;
  }
}

// Whitespace is trimmed before parsing, but the error message quotes the text as it was given.
int ReadInteger(std::string_view text, const char* what) {
  int value = 0;
  if (!qv::TryStrToInt(qv::Trim(text), value)) {
    throw qv::EConvertError(std::string("'") + std::string(text) + "' is not a valid " + what);
  }
  return value;
}

qv::TDateTime ReadDate(std::string_view text) {
  int y = 0, m = 0, d = 0;
  // Checking for exactly eight digits first means the stoi calls cannot fail. TryEncodeDate then
  // rejects impossible days such as 20230230.
  bool digits = text.size() == 8;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  qv::TDateTime date = 0;
  if (digits) {
    y = std::stoi(std::string(text.substr(0, 4)));
    m = std::stoi(std::string(text.substr(4, 2)));
    d = std::stoi(std::string(text.substr(6, 2)));
  }
  if (!digits || !qv::TryEncodeDate(y, m, d, date)) {
    throw qv::EConvertError("'" + std::string(text) + "' is not a valid date");
  }
  return date;
}

std::string WriteDate(qv::TDateTime date) {
  int y = 0, m = 0, d = 0;
  qv::DecodeDate(date, y, m, d);
  // Years outside 1..9999 would not fit the four-digit field of "%04d".
  if (y < 1 || y > 9999) throw qv::EConvertError("date out of range");
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
  return text;
}

// Day arithmetic that refuses to leave the years 1 to 9999 instead of
// producing a date no text can hold.
qv::TDateTime MoveDays(qv::TDateTime date, long long days) {
  constexpr double kFirst = -693593;  // 0001-01-01
  constexpr double kLast = 2958465;   // 9999-12-31
  double moved = date + static_cast<double>(days);
  if (moved < kFirst || moved > kLast) throw qv::EConvertError("date out of range");
  return moved;
}

qv::TDateTime MoveMonths(qv::TDateTime date, int months) {
  int y = 0, m = 0, d = 0;
  qv::DecodeDate(date, y, m, d);
  // Works on a single month count. For example, January 2024 moved by -2 gives 2024*12+0-2 =
  // 24286, which is year 2023 and month 11. An index below 12 gives year 0 or less and throws.
  long long index = static_cast<long long>(y) * 12 + (m - 1) + months;
  long long year = index / 12;
  int month = static_cast<int>(index % 12) + 1;
  if (year < 1 || year > 9999) throw qv::EConvertError("date out of range");
  int last = qv::DaysInAMonth(static_cast<int>(year), month);
  // Clamps the day to the target month's length: 20240331 minus one month gives 20240229.
  return qv::EncodeDate(static_cast<int>(year), month, d > last ? last : d);
}

// The value text in the kind of text the value held, so that a narrow array
// stays narrow.
qv::Variant LikeValue(const qv::Variant& old, const std::string& text) {
  return old.IsNarrowStr() ? qv::Variant::Narrow(text) : qv::Variant(text);
}

// Requires one dimension with elements 0 to 2 present, and the mark string in element 0.
bool IsRangeValue(const qv::Variant& value) {
  if (!value.IsArray() || qv::VarArrayDimCount(value) != 1) return false;
  if (qv::VarArrayLowBound(value, 1) > 0 || qv::VarArrayHighBound(value, 1) < 2) return false;
  const qv::Variant& mark = value[0];
  return mark.IsStr() && mark.AsString() == kRangeMark;
}

}  // namespace

// The unit is ignored, because zero weeks and zero months move the base the same way.
bool TRulePart::KeepsBase() const {
  return count == "0" && mode == kModeMoveDays && day_offset == "0";
}

// Splits the whole entry again on every call.
std::string RuleField(std::string_view entry, int n) {
  if (n < 1) return {};
  return FieldAt(SplitFields(entry), static_cast<size_t>(n));
}

TRuleEntry ParseRuleEntry(std::string_view text) {
  std::vector<std::string> fields = SplitFields(text);
  TRuleEntry entry;
  entry.range = FieldAt(fields, 1) == "0";
  entry.name = FieldAt(fields, 2);
  entry.begin = PartFrom(fields, 3);
  // A single value has its kind in field 8 and its index in 9. A range adds the end part in fields
  // 8..12, which moves the kind to 13 and the index to 14.
  size_t kind_at = 8;
  if (entry.range) {
    entry.end = PartFrom(fields, 8);
    kind_at = 13;
  }
  entry.kind = FieldAt(fields, kind_at);
  entry.request_index = FieldAt(fields, kind_at + 1);
  for (size_t n = kind_at + 2; n <= fields.size(); ++n) entry.trailing.push_back(fields[n - 1]);
  return entry;
}

std::string FormatRuleEntry(const TRuleEntry& entry, bool with_index) {
  std::string text = entry.range ? "0" : "1";
  text += kRuleSeparator;
  text += entry.name;
  text += kRuleSeparator;
  text += entry.begin.active ? "Y" : "N";
  AppendPart(text, entry.begin);
  if (entry.range) {
    text += kRuleSeparator;
    text += entry.end.active ? "Y" : "N";
    AppendPart(text, entry.end);
  }
  text += kRuleSeparator;
  text += entry.kind;
  // Writing the index only when there is one keeps an entry parsed without an index from gaining
  // an empty field when it is written back. Trailing fields force an index field, even an empty
  // one.
  if (with_index && (!entry.request_index.empty() || !entry.trailing.empty())) {
    text += kRuleSeparator;
    text += entry.request_index;
    for (const std::string& field : entry.trailing) {
      text += kRuleSeparator;
      text += field;
    }
  }
  return text;
}

TRuleEntry DefaultRuleEntry(std::string_view name, bool range, std::string_view kind) {
  TRuleEntry entry;
  entry.range = range;
  entry.name = std::string(name);
  entry.kind = std::string(kind);
  // A year-month condition counts in months; the end row of a range starts
  // on weeks as its editor does.
  if (kind == kKindYearMonth) entry.begin.unit = kUnitMonth;
  return entry;
}

std::string AlignToWeek(std::string_view base, std::string_view count, std::string_view mode) {
  qv::TDateTime moved = MoveDays(ReadDate(base), 7LL * ReadInteger(count, "integer"));
  int weekday = qv::DayOfWeek(moved);
  // With weekday 4 for a Wednesday, the first-day mode moves -3 days and any other mode +3 days,
  // matching the header's Sunday and Saturday.
  return WriteDate(MoveDays(moved, mode == kModeFirstDay ? 1 - weekday : 7 - weekday));
}

std::string ApplyDateRule(std::string_view base, std::string_view count, std::string_view unit,
                          std::string_view day_offset, std::string_view mode) {
  // A six-character base reads as the first of its month, moves by months, and drops the day
  // again: "202403" with count -1 gives "202402".
  if (base.size() < 7) {
    if (base.size() < 6) throw qv::EConvertError("'" + std::string(base) + "' is no year-month");
    std::string first = std::string(base.substr(0, 6)) + "01";
    return WriteDate(MoveMonths(ReadDate(first), ReadInteger(count, "integer"))).substr(0, 6);
  }
  // Any unit other than "0" counts in months. A mode other than "0", "1" or "2" returns the moved
  // date unchanged.
  if (unit != kUnitWeek) {
    qv::TDateTime date = MoveMonths(ReadDate(base), ReadInteger(count, "integer"));
    // 20240131 with count 1 and offset -1 moves to 20240229 and then to 20240228.
    if (mode == kModeMoveDays) return WriteDate(MoveDays(date, ReadInteger(day_offset, "integer")));
    std::string text = WriteDate(date);
    if (mode == kModeFirstDay) return text.substr(0, 6) + "01";
    if (mode == kModeLastDay) {
      int y = 0, m = 0, d = 0;
      qv::DecodeDate(date, y, m, d);
      // Room for two digits and the terminating zero.
      char last[4];
      std::snprintf(last, sizeof last, "%02d", qv::DaysInAMonth(y, m));
      return text.substr(0, 6) + last;
    }
    return text;
  }
  if (mode != kModeMoveDays) return AlignToWeek(base, count, mode);
  // Count -1 with offset 2 moves the base by -5 days.
  long long days = 7LL * ReadInteger(count, "integer") + ReadInteger(day_offset, "integer");
  return WriteDate(MoveDays(ReadDate(base), days));
}

std::string EvaluateRulePart(const TRulePart& part, std::string_view kind,
                             std::string_view run_date) {
  std::string base(kind == kKindDate ? run_date : run_date.substr(0, 6));
  // When the part keeps the base, its count and offset are never parsed, so they may be any text.
  if (part.KeepsBase()) return base;
  return ApplyDateRule(base, part.count, part.unit, part.day_offset, part.mode);
}

std::optional<qv::Variant> ApplyRuleEntries(const qv::Variant& values,
                                            const std::vector<std::string>& entries,
                                            std::string_view run_date) {
  try {
    // The caller's array stays untouched. Entries are applied in order, so a later entry for the
    // same index overwrites an earlier one.
    qv::Variant result = values;
    for (const std::string& text : entries) {
      TRuleEntry entry = ParseRuleEntry(text);
      if (qv::Trim(entry.request_index).empty()) continue;
      int index = ReadInteger(entry.request_index, "request index");
      qv::Variant& value = result[index];
      if (!entry.range) {
        if (entry.begin.active) {
          value = LikeValue(value, EvaluateRulePart(entry.begin, entry.kind, run_date));
        }
        continue;
      }
      if (!IsRangeValue(value)) continue;
      if (entry.begin.active) {
        // Element 1 holds the range's begin and element 2 its end.
        value[1] = LikeValue(value[1], EvaluateRulePart(entry.begin, entry.kind, run_date));
      }
      if (entry.end.active) {
        value[2] = LikeValue(value[2], EvaluateRulePart(entry.end, entry.kind, run_date));
      }
    }
    return result;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<std::string> RuleArrayEntries(const qv::Variant& rule_array) {
  // A count of 0 or less gives no entries.
  int count = rule_array[0].AsInteger();
  std::vector<std::string> entries;
  for (int n = 1; n <= count; ++n) entries.push_back(rule_array[n].AsString());
  return entries;
}

qv::Variant EvaluateDateRules(const qv::Variant& input, std::string_view run_date) {
  try {
    // Element 2 of the input, the schedule, is not read here.
    std::optional<qv::Variant> values =
        ApplyRuleEntries(input[1], RuleArrayEntries(input[3]), run_date);
    if (values) return *values;
  } catch (const std::exception&) {
  }
  // Reached both when ApplyRuleEntries fails and when the input itself cannot be indexed.
  return qv::Variant(std::string());
}

}  // namespace ravlet::rules
