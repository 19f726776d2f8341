/*
 * Tests the date rules that derive dates from a run day. ApplyDateRule moves a base date (yyyymmdd
 * or yyyymm) by a count, a unit, an offset and a mode, or raises EConvertError. An entry holds its
 * fields joined by kRuleSeparator; ParseRuleEntry and FormatRuleEntry turn it into a TRuleEntry
 * and back, and DefaultRuleEntry builds new ones. EvaluateDateRules takes a values array plus rule
 * entries, applies each entry to the value its request index names, and returns the new values. On
 * any failure it returns the empty text instead.
 */
#include "rules/date_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exception.h"

namespace ravlet::rules {
namespace {

// Joins fields with the entry separator.
std::string Entry(std::initializer_list<const char*> fields) {
  std::string text;
  bool first = true;
  for (const char* field : fields) {
    // The separator goes only between fields, so an entry with n fields holds n - 1 separators.
    if (!first) text += kRuleSeparator;
    text += field;
    first = false;
  }
  return text;
}

// Marks a value as a range, as its first element; kList does the same for a list.
const std::string kRange(1, '\x04');
const std::string kList(1, '\x05');

TEST(DateRulesTest, ApplyDateRuleFromTheRunDay) {
  struct Case {
    const char* base;
    const char* count;
    const char* unit;
    const char* offset;
    const char* mode;
    const char* result;
  };
  // 20240315 is a Friday.
  const Case cases[] = {
      {"20240315", "0", "0", "-1", "0", "20240314"},
      {"20240315", "2", "0", "3", "0", "20240401"},
      {"20240315", "0", "0", "0", "1", "20240310"},
      {"20240315", "0", "0", "0", "2", "20240316"},
      {"20240315", "-1", "1", "0", "1", "20240201"},
      {"20240315", "-1", "1", "0", "2", "20240229"},
      {"20240131", "1", "1", "0", "0", "20240229"},
      {"20230131", "1", "1", "0", "0", "20230228"},
      {"202403", "-1", "0", "0", "0", "202402"},
      // A year-month ignores unit, mode and offset.
      {"202403", "-12", "0", "55", "2", "202303"},
      {"202401", "-1", "1", "0", "0", "202312"},
      // The offset of a first-or-last-day rule does not take part.
      {"20240315", "0", "1", "9", "2", "20240331"},
      {"20240315", "1", "0", "9", "1", "20240317"},
      // A count of 0 with move-by-days on months is the base.
      {"20240315", "0", "1", "0", "0", "20240315"},
      {"20240315", "0", "1", "-15", "0", "20240229"},
      // An unknown mode on months leaves the moved date.
      {"20240331", "-1", "1", "0", "7", "20240229"},
      {"20241231", "0", "0", "1", "0", "20250101"},
      {"20240315", " -2 ", "0", "0", "0", "20240301"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.count + " " + c.unit + " " + c.offset + " " +
                 c.mode);
    EXPECT_EQ(ApplyDateRule(c.base, c.count, c.unit, c.offset, c.mode), c.result);
  }
}

TEST(DateRulesTest, ApplyDateRuleRefusesWhatDoesNotCompute) {
  struct Case {
    const char* base;
    const char* count;
    const char* offset;
  };
  const Case cases[] = {
      {"2024031", "0", "0"},  {"20240230", "0", "0"},  {"2024ab15", "0", "0"},
      {"20240315", "-", "0"}, {"20240315", "", "0"},   {"20240315", "1", "x"},
      {"99991231", "0", "1"}, {"00010101", "0", "-1"}, {"2024", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.count + " " + c.offset);
    EXPECT_THROW(ApplyDateRule(c.base, c.count, "0", c.offset, "0"), qv::EConvertError);
  }
  // One month past December 9999 is refused even when mode 1 would align the result.
  EXPECT_THROW(ApplyDateRule("99991215", "1", "1", "0", "1"), qv::EConvertError);
}

TEST(DateRulesTest, AlignToWeekRunsSundayToSaturday) {
  EXPECT_EQ(AlignToWeek("20240310", "0", "1"), "20240310");  // a Sunday stays
  EXPECT_EQ(AlignToWeek("20240316", "0", "2"), "20240316");  // a Saturday stays
  // One week back is March 8, and its Sunday is March 3.
  EXPECT_EQ(AlignToWeek("20240315", "-1", "1"), "20240303");
  // One week on is March 22; mode 9 also gives the Saturday, March 23.
  EXPECT_EQ(AlignToWeek("20240315", "1", "9"), "20240323");
}

TEST(DateRulesTest, EntriesReadBackAsWritten) {
  const std::string texts[] = {
      Entry({"1", "edDate1", "N", "0", "0", "0", "0", "D"}),
      Entry({"0", "spPeriod", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"}),
      Entry({"1", "edMonth", "Y", "-3", "1", "0", "0", "M", "4"}),
      Entry({"0", "sp", "Y", "1", "1", "2", "", "Y", "-", "0", "1", "5", "D", "3", "x", "y"}),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FormatRuleEntry(ParseRuleEntry(text)), text);
  }
  TRuleEntry range = ParseRuleEntry(texts[3]);
  EXPECT_TRUE(range.range);
  EXPECT_EQ(range.end.count, "-");
  EXPECT_EQ(range.request_index, "3");
  EXPECT_EQ(range.trailing, (std::vector<std::string>{"x", "y"}));
  // Storing drops the request index and what follows it.
  EXPECT_EQ(FormatRuleEntry(range, false),
            Entry({"0", "sp", "Y", "1", "1", "2", "", "Y", "-", "0", "1", "5", "D"}));
  // Fields are counted from 1, and a field past the end reads as the empty text.
  EXPECT_EQ(RuleField(texts[2], 4), "-3");
  EXPECT_EQ(RuleField(texts[2], 10), "");
}

TEST(DateRulesTest, DefaultEntriesAsNewlyListedConditions) {
  struct Case {
    bool range;
    const char* kind;
    std::string text;
  };
  const Case cases[] = {
      {false, "D", Entry({"1", "X", "N", "0", "0", "0", "0", "D"})},
      {true, "D", Entry({"0", "X", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"})},
      {false, "M", Entry({"1", "X", "N", "0", "1", "0", "0", "M"})},
      {true, "M", Entry({"0", "X", "N", "0", "1", "0", "0", "N", "0", "0", "0", "0", "M"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatRuleEntry(DefaultRuleEntry("X", c.range, c.kind)), c.text);
  }
}

// The values are a zero-based array; the entries in the tests below address them with request
// indexes 1 to 5.
qv::Variant Values() {
  return qv::VarArrayOf({
      qv::Variant("20200101"),  // 1 date edit
      qv::VarArrayOf({qv::Variant(kRange), qv::Variant("20200101"), qv::Variant("")}),  // 2 range
      qv::VarArrayOf({qv::Variant(kList), qv::Variant("20200101")}),                    // 3 list
      qv::Variant("202001"),  // 4 year-month
      qv::Variant("X"),       // 5 other
  });
}

qv::Variant Input(const qv::Variant& values, const std::vector<std::string>& entries) {
  // The rules array holds the entry count at element 0 and the entries from element 1, so it is
  // one element longer than the list.
  qv::Variant rules = qv::VarArrayCreate({0, static_cast<int>(entries.size())});
  rules[0] = static_cast<int>(entries.size());
  for (size_t n = 0; n < entries.size(); ++n) rules[static_cast<int>(n) + 1] = entries[n];
  // The input is 1-based: the values, a one-element array, then the rules.
  qv::Variant input = qv::VarArrayCreate({1, 3});
  input[1] = values;
  input[2] = qv::VarArrayOf({qv::Variant(1)});
  input[3] = rules;
  return input;
}

TEST(DateRulesTest, EvaluateDateRulesSetsTheDrivenValues) {
  // Fields 4 to 7 are count, unit, mode and offset, and the ninth field is the request index. edA
  // (count 0, offset -1) makes the 15th into the 14th. spB starts one month back on the first day,
  // and its end block with all zeros keeps the run day.
  const std::vector<std::string> entries = {
      Entry({"1", "edA", "Y", "0", "0", "0", "-1", "D", "1", "7"}),
      Entry({"0", "spB", "Y", "-1", "1", "1", "0", "Y", "0", "0", "0", "0", "D", "2"}),
      Entry({"0", "spC", "Y", "-1", "1", "1", "0", "Y", "0", "0", "0", "0", "D", "3"}),
      Entry({"1", "meM", "Y", "-12", "1", "0", "0", "M", "4"}),
      Entry({"1", "edE", "N", "5", "1", "2", "7", "D", "5"}),
      Entry({"1", "edNotInRequest", "Y", "0", "0", "0", "0", "D"}),
  };
  qv::Variant request = qv::VarArrayCreate({0, 5});
  qv::Variant given = Values();
  // The request is zero-based with element 0 left empty, so element i holds the value that index i
  // names.
  for (int i = 1; i <= 5; ++i) request[i] = given[i - 1];
  qv::Variant result = EvaluateDateRules(Input(request, entries), "20240315");
  ASSERT_TRUE(result.IsArray());
  EXPECT_EQ(result[1].AsString(), "20240314");
  EXPECT_EQ(result[2][1].AsString(), "20240201");
  EXPECT_EQ(result[2][2].AsString(), "20240315");
  // A panel in list mode keeps its rows.
  EXPECT_EQ(result[3][1].AsString(), "20200101");
  // A year-month moves by twelve months, ignoring unit and mode, which gives 202303.
  EXPECT_EQ(result[4].AsString(), "202303");
  // The entry for index 5 is marked "N", so the value stays as it was.
  EXPECT_EQ(result[5].AsString(), "X");
  // The input is not changed.
  EXPECT_EQ(request[1].AsString(), "20200101");
}

TEST(DateRulesTest, EvaluateDateRulesGivesTheEmptyTextOnFailure) {
  qv::Variant request = qv::VarArrayCreate({1, 2});
  request[1] = "20200101";
  request[2] = qv::VarArrayOf({qv::Variant(kRange), qv::Variant(""), qv::Variant("")});
  const std::vector<std::vector<std::string>> failing = {
      {Entry({"1", "edA", "Y", "0", "0", "0", "-1", "D", "9"})},    // index outside
      {Entry({"1", "edA", "Y", "0", "0", "0", "-1", "D", "one"})},  // index no number
      {Entry({"1", "edA", "Y", "x", "0", "0", "-1", "D", "1"})},    // count no number
      {Entry({"0", "spB", "Y", "0", "0", "0", "1", "Y", "0", "0", "0", "z", "D", "2"})},
  };
  for (const auto& entries : failing) {
    SCOPED_TRACE(entries[0]);
    qv::Variant result = EvaluateDateRules(Input(request, entries), "20240315");
    // Failure gives the empty text rather than a partly updated array.
    ASSERT_TRUE(result.IsStr());
    EXPECT_EQ(result.AsString(), "");
  }
  EXPECT_EQ(EvaluateDateRules(qv::Variant("not an array"), "20240315").AsString(), "");
  // Nothing to apply: the values come back as they were.
  qv::Variant none = EvaluateDateRules(Input(request, {}), "20240315");
  ASSERT_TRUE(none.IsArray());
  EXPECT_EQ(none[1].AsString(), "20200101");
}

TEST(DateRulesTest, NarrowValuesStayNarrow) {
  qv::Variant request = qv::VarArrayCreate({1, 1});
  request[1] = qv::Variant::Narrow("20200101");
  // Count 0 in months with mode 1 gives the first of the run day's month, March 1.
  std::optional<qv::Variant> result = ApplyRuleEntries(
      request, {Entry({"1", "edA", "Y", "0", "1", "1", "0", "D", "1"})}, "20240315");
  ASSERT_TRUE(result.has_value());
  // A narrow string value stays narrow in the result, so callers get back the string type they
  // passed in.
  EXPECT_TRUE((*result)[1].IsNarrowStr());
  EXPECT_EQ((*result)[1].AsNarrow(), "20240301");
}

}  // namespace
}  // namespace ravlet::rules
