#pragma once
// Relative date rules: a date condition tied to the run day ("first day of
// last month", "run day minus one"). The module's editors write them, the
// condition window evaluates them for a job's first run and for a saved
// scheme, and the report server evaluates a job's rules again for each later
// run; all of them go through this one implementation.
//
// A rule entry is one text whose fields are separated by the character with
// code 3, numbered from 1:
//
//   single value  "1" name flag count unit mode offset kind [index [...]]
//   range         "0" name flag count unit mode offset
//                          flag count unit mode offset kind [index [...]]
//
// flag "Y" (the value follows the rule) or "N"; count −99..99; unit "0" week,
// "1" month; mode "0" move by days, "1" first day, "2" last day; offset
// −999..999 days (used with mode "0"); kind "D" (values "yyyymmdd") or "M"
// (values "yyyymm"). The request index tells which element of a request's
// value array the entry drives; it is present only once a request has been
// built, and whatever follows it is never read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant/variant.h"

namespace ravlet::rules {

inline constexpr char kRuleSeparator = '\x03';

inline constexpr const char* kUnitWeek = "0";
inline constexpr const char* kUnitMonth = "1";
inline constexpr const char* kModeMoveDays = "0";
inline constexpr const char* kModeFirstDay = "1";
inline constexpr const char* kModeLastDay = "2";
inline constexpr const char* kKindDate = "D";
inline constexpr const char* kKindYearMonth = "M";

// One rule of an entry (the single value, or the begin or end of a range).
// Numbers stay the texts the editors showed, so that an entry reads back
// exactly as written; they are read as integers only when applied.
struct TRulePart {
  bool active = false;
  std::string count = "0";
  std::string unit = kUnitWeek;
  std::string mode = kModeMoveDays;
  std::string day_offset = "0";

  // Count, mode and offset all "0": the value is the base itself, whatever
  // the unit.
  bool KeepsBase() const;
  bool operator==(const TRulePart&) const = default;
};

struct TRuleEntry {
  bool range = false;
  std::string name;
  // The single value's rule, or the begin of a range.
  TRulePart begin;
  // The end of a range; unused for a single value.
  TRulePart end;
  std::string kind = kKindDate;
  // Empty when no request has been built yet.
  std::string request_index;
  // Fields after the request index, kept as they came.
  std::vector<std::string> trailing;

  bool operator==(const TRuleEntry&) const = default;
};

// The n-th field (from 1) of an entry; empty when it has fewer fields.
std::string RuleField(std::string_view entry, int n);

// Reads an entry; never fails. Field 1 "0" makes a range, anything else a
// single value; missing fields read as empty texts (a missing flag as "N").
TRuleEntry ParseRuleEntry(std::string_view text);

// The entry as text. The request index and the trailing fields are written
// only when with_index is set (storing from the editors drops them).
std::string FormatRuleEntry(const TRuleEntry& entry, bool with_index = true);

// The entry a newly listed condition starts with: inactive, count 0, move by
// days, offset 0; a year-month condition counts in months.
TRuleEntry DefaultRuleEntry(std::string_view name, bool range, std::string_view kind);

// Saturday or Sunday of the week count weeks from base ("yyyymmdd"): mode "1"
// gives the Sunday, any other mode the Saturday (weeks run Sunday to
// Saturday). Raises qv::EConvertError for a base that is no date or a count
// that is no integer.
std::string AlignToWeek(std::string_view base, std::string_view count, std::string_view mode);

// The date that one rule gives for base:
// - a base shorter than 7 characters is a year-month: "yyyymm" moved by count
//   months (unit, mode and offset do not matter);
// - unit other than "0": base moved by count months (a missing day becomes
//   the month's last day), then mode "0" moves it by day_offset days, "1"
//   takes the first and "2" the last day of that month;
// - unit "0" with mode other than "0": AlignToWeek;
// - otherwise base moved by count × 7 + day_offset days.
// The result is "yyyymmdd" ("yyyymm" for a year-month base). Raises
// qv::EConvertError when the base is no date, count or offset is no integer,
// or the result leaves the years 1 to 9999.
std::string ApplyDateRule(std::string_view base, std::string_view count, std::string_view unit,
                          std::string_view day_offset, std::string_view mode);

// The value one rule part gives on run_date ("yyyymmdd"): the base of kind
// (the run date, or its first six characters for "M") when the part keeps
// the base, else ApplyDateRule from that base. Raises as ApplyDateRule.
std::string EvaluateRulePart(const TRulePart& part, std::string_view kind,
                             std::string_view run_date);

// Applies the entries to a request's value array on run_date and returns the
// changed copy; std::nullopt when an entry cannot be applied (an index that
// is no integer or lies outside the array, a rule that does not compute).
// An entry without a request index drives no value and is skipped; a range
// entry changes only a value that is a range ([chr(4), begin, end]), so a
// panel in list mode keeps its rows; inactive parts leave their value alone.
std::optional<qv::Variant> ApplyRuleEntries(const qv::Variant& values,
                                            const std::vector<std::string>& entries,
                                            std::string_view run_date);

// The entries of a rule array (element 0 their number n, elements 1..n the
// entries). Raises qv::EVariantError when it is no such array.
std::vector<std::string> RuleArrayEntries(const qv::Variant& rule_array);

// input is [1] the request's value array, [2] the schedule array (not read),
// [3] the rule array. Returns the value array with the rules applied on
// run_date, or an empty text when anything fails; never raises.
qv::Variant EvaluateDateRules(const qv::Variant& input, std::string_view run_date);

}  // namespace ravlet::rules
