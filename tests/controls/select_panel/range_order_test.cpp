/*
 * Tests how a range's begin and end texts are judged out of order for each value type, date type,
 * discard text and empty mask text. It also covers reading a date text by its date type and
 * writing floats as canonical decimal text that compares exactly. Every case builds a fresh
 * TRangeOrderRules, so no setting carries over from an earlier case, and a label or trace names
 * the failing case.
 */
#include "controls/range_order.h"

#include <gtest/gtest.h>

#include "platform/system/date_time.h"

namespace ravlet {
namespace {

// The fields after exchanged have defaults, so most cases give only the types, the texts and the
// answer; longer cases fill auto_change_date_site, use_discard, discard and empty_mask_text in
// that order.
struct ExchangeCase {
  const char* label;
  TValueType value_type;
  TDateType date_type;
  const char* begin;
  const char* end;
  bool exchanged;
  bool auto_change_date_site = true;
  bool use_discard = false;
  const char* discard = "";
  const char* empty_mask_text = "";
};

TEST(RangeOrder, ExchangeByValueType) {
  // Number and float texts that cannot be read count as 0: "abc" then "5" reads as 0 and 5, which
  // needs no swap, while "5" then "abc" swaps. An empty begin or end never swaps. A discard text
  // in use blocks the swap for strings and dates but not for numbers. A year-month begin such as
  // 2023/12 reads as 2023/12/01, which falls after 2023/11/15. A date type left at dt_NoneCare
  // falls back to comparing the texts.
  const ExchangeCase cases[] = {
      {"string out of order", vt_String, dt_NoneCare, "B", "A", true},
      {"string in order", vt_String, dt_NoneCare, "A", "B", false},
      {"string compared byte-wise, not by number", vt_String, dt_NoneCare, "10", "9", false},
      {"empty begin", vt_String, dt_NoneCare, "", "A", false},
      {"empty end", vt_Number, dt_NoneCare, "5", "", false},
      {"time as text", vt_Time, dt_NoneCare, "12:00", "09:00", true},
      {"number out of order", vt_Number, dt_NoneCare, "10", "9", true},
      {"number: text counts as 0 at the begin", vt_Number, dt_NoneCare, "abc", "5", false},
      {"number: text counts as 0 at the end", vt_Number, dt_NoneCare, "5", "abc", true},
      {"number beyond 32 bits", vt_Number, dt_NoneCare, "10000000000", "9", true},
      {"negative numbers", vt_Number, dt_NoneCare, "-1", "-2", true},
      {"number ignores the discard text", vt_Number, dt_NoneCare, "9", "1", true, true, true, "9"},
      {"float by value", vt_Float, dt_NoneCare, "10.5", "9.75", true},
      {"float fraction keeps its leading zero", vt_Float, dt_NoneCare, "1.05", "1.5", false},
      {"float negative", vt_Float, dt_NoneCare, "-0.5", "-1.25", true},
      {"float text counts as 0", vt_Float, dt_NoneCare, "abc", "-1", true},
      {"float trailing zeros are the same value", vt_Float, dt_NoneCare, "2.50", "2.5", false},
      {"other mask never", vt_OtherMask, dt_NoneCare, "B", "A", false},
      {"date year-month begin reads as the first", vt_Date, dt_YYYYMMDD, "2023/12", "2023/11/15",
       true},
      {"date unreadable begin is no date", vt_Date, dt_YYYYMMDD, "xx", "2023/01/01", false},
      {"date unreadable end is no date", vt_Date, dt_YYYYMMDD, "2023/01/01", "xx", true},
      {"date compared as dates, not texts", vt_Date, dt_YYYYMMDD, "2023/2/1", "2023/10/01", false},
      {"date without type compares texts", vt_Date, dt_NoneCare, "2023/2/1", "2023/10/01", true},
      {"date month first", vt_Date, dt_MMDDYYYY, "12/2023", "11/15/2023", true},
      {"date day first", vt_Date, dt_DDMMYYYY, "02/01/2024", "31/12/2023", true},
      {"date three-digit ROC year", vt_Date, dt_YYYMMDD, "112/01/05", "112/01/04", true},
      {"date two-digit ROC year before three", vt_Date, dt_YYMMDD, "99/12/31", "100/01/01", false},
      {"date ordering switched off", vt_Date, dt_YYYYMMDD, "2023/12/01", "2023/01/01", false,
       false},
      {"discard text at the begin", vt_String, dt_NoneCare, "*", "A", false, true, true, "*"},
      {"discard text at the end", vt_String, dt_NoneCare, "Z", "*", false, true, true, "*"},
      {"discard text not in use", vt_String, dt_NoneCare, "Z", "*", true, true, false, "*"},
      {"discard text applies to dates", vt_Date, dt_YYYYMMDD, "2024/01/01", "*", false, true, true,
       "*"},
      {"empty mask text exempts a string range", vt_String, dt_NoneCare, "__/__", "A", false, true,
       false, "", "__/__"},
      {"empty mask text exempts a date range", vt_Date, dt_YYYYMMDD, "2024/01/01", "____/__/__",
       false, true, false, "", "____/__/__"},
  };
  // Only the fields a case sets differ from a default-built rule set; CodePage keeps its default
  // here.
  for (const ExchangeCase& c : cases) {
    TRangeOrderRules rules;
    rules.ValueType = c.value_type;
    rules.DateType = c.date_type;
    rules.AutoChangeDateSite = c.auto_change_date_site;
    rules.UseDiscard = c.use_discard;
    rules.Discard = c.discard;
    rules.EmptyMaskText = c.empty_mask_text;
    EXPECT_EQ(RangeNeedsExchange(rules, c.begin, c.end), c.exchanged) << c.label;
  }
}

// Texts compare by the bytes of the code page the window's texts are in,
// not by their UTF-8 bytes.
TEST(RangeOrder, TextsCompareInTheWindowsCodePage) {
  // Only the code page and the value type are set, so the comparison comes down to the bytes of
  // each text in that code page.
  struct Case {
    int code_page;
    TValueType value_type;
    const char* begin;
    const char* end;
    bool exchanged;
  } const cases[] = {
      // GB: 甲 BCD7 before 乙 D2D2; 张 D5C5 after 李 C0EE. In UTF-8 both the other way.
      {936, vt_String, "甲", "乙", false},
      {936, vt_String, "张三", "李四", true},
      {936, vt_Time, "张三", "李四", true},
      {936, vt_Date, "张三", "李四", true},  // a date range of no date type
      // Big5: 張 B169 after 李 A7F5.
      {950, vt_String, "張三", "李四", true},
      {950, vt_String, "甲", "乙", true},  // 甲 A5D2 after 乙 A441
      // Characters 437 lacks fall back to the UTF-8 order; only equal texts tie.
      {437, vt_String, "张三", "李四", false},
      {437, vt_String, "B", "A", true},
      {437, vt_String, "é", "z", true},  // é 82 after z 7A
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code_page << " " << c.begin << " " << c.end);
    TRangeOrderRules rules;
    rules.ValueType = c.value_type;
    rules.CodePage = c.code_page;
    EXPECT_EQ(RangeNeedsExchange(rules, c.begin, c.end), c.exchanged);
  }
}

// sign is the separator between the date's parts; year 0 marks a text that must read as no date.
struct DateCase {
  const char* text;
  TDateType type;
  const char* sign;
  int year, month, day;  // 0: reads as no date
};

TEST(RangeOrder, ReadsDatesByType) {
  // Missing day parts default to the first of the month, and spaces around the text or around the
  // separators are allowed. A wrong separator, an extra part, a year alone, an impossible day, a
  // non-digit part, no date type or an empty sign all read as no date. ROC years add 1911 in both
  // the three-digit and two-digit forms: 112 gives 2023 and 99 gives 2010.
  const DateCase cases[] = {
      {"2023/11/15", dt_YYYYMMDD, "/", 2023, 11, 15},
      {" 2023/12 ", dt_YYYYMMDD, "/", 2023, 12, 1},
      {"12/2023", dt_MMDDYYYY, "/", 2023, 12, 1},
      {"12/25/2023", dt_MMDDYYYY, "/", 2023, 12, 25},
      {"12/2023", dt_DDMMYYYY, "/", 2023, 12, 1},
      {"25/12/2023", dt_DDMMYYYY, "/", 2023, 12, 25},
      {"112/01/05", dt_YYYMMDD, "/", 2023, 1, 5},
      {"112/01", dt_YYYMMDD, "/", 2023, 1, 1},
      {"99/02/03", dt_YYMMDD, "/", 2010, 2, 3},
      {"2023-05-06", dt_YYYYMMDD, "-", 2023, 5, 6},
      {"2023 / 05 / 06", dt_YYYYMMDD, "/", 2023, 5, 6},
      {"2023.05.06", dt_YYYYMMDD, "/", 0, 0, 0},
      {"2023/05/06/07", dt_YYYYMMDD, "/", 0, 0, 0},
      {"2023", dt_YYYYMMDD, "/", 0, 0, 0},
      {"2023/02/30", dt_YYYYMMDD, "/", 0, 0, 0},
      {"2023/xx/01", dt_YYYYMMDD, "/", 0, 0, 0},
      {"2023/05/06", dt_NoneCare, "/", 0, 0, 0},
      {"2023/05/06", dt_YYYYMMDD, "", 0, 0, 0},
      {"   ", dt_YYYYMMDD, "/", 0, 0, 0},
  };
  for (const DateCase& c : cases) {
    // An unreadable text is expected to give 0, the same value as for no date.
    const qv::TDateTime expected = c.year == 0 ? 0 : qv::EncodeDate(c.year, c.month, c.day);
    // The empty fourth argument means no empty mask text takes part.
    EXPECT_EQ(ReadRangeDate(c.text, c.type, c.sign, ""), expected) << c.text << " type " << c.type;
  }
}

// A text equal to the mask's empty text reads as no date.
TEST(RangeOrder, TheEmptyMaskTextReadsAsNoDate) {
  EXPECT_EQ(ReadRangeDate("  /  /    ", dt_DDMMYYYY, "/", "  /  /    "), 0);
  // A text of only separators and spaces also reads as no date, even though it differs from the
  // mask's empty text.
  EXPECT_EQ(ReadRangeDate("/  /", dt_DDMMYYYY, "/", "  /  /    "), 0);
}

TEST(RangeOrder, CanonicalFloatTextKeepsTheValueTyped) {
  // Leading zeros and a plus sign are dropped, a missing integer part becomes 0, and fraction
  // digits are kept as typed, trailing zeros included. Negative zero loses its sign. Reading stops
  // at the first character that does not fit, so 1.2.3 gives 1 and 3.x gives 3, and a text with no
  // digits gives 0.
  const std::pair<const char*, const char*> cases[] = {
      {"1.50", "1.50"}, {"007.25", "7.25"}, {"1.05", "1.05"}, {"-0.5", "-0.5"},  {"-.5", "-0.5"},
      {".5", "0.5"},    {"+2", "2"},        {"-0", "0"},      {"-0.00", "0.00"}, {" 12 ", "12"},
      {"abc", "0"},     {"3.x", "3"},       {"5.", "5"},      {"1.2.3", "1"},    {"x.25", "0.25"},
  };
  for (const auto& [text, canonical] : cases)
    EXPECT_EQ(CanonicalFloatText(text), canonical) << text;
}

TEST(RangeOrder, CanonicalFloatsCompareExactly) {
  // The comparison works on the decimal digits, so two 20-digit values that differ only in the
  // tenths are still told apart; trailing zeros and zero fractions compare equal.
  EXPECT_LT(CompareCanonicalFloats("12345678901234567890.1", "12345678901234567890.2"), 0);
  EXPECT_EQ(CompareCanonicalFloats("2.50", "2.5"), 0);
  EXPECT_EQ(CompareCanonicalFloats("0", "0.000"), 0);
  EXPECT_GT(CompareCanonicalFloats("-1", "-1.5"), 0);
  EXPECT_LT(CompareCanonicalFloats("-0.1", "0"), 0);
  EXPECT_GT(CompareCanonicalFloats("100", "99.999"), 0);
}

}  // namespace
}  // namespace ravlet
