/*
 * Tests of the date-style functions: masks and empty texts for each style, typed dates and
 * year-months turned into "yyyymmdd" and "yyyymm" texts, and picked dates formatted back into a
 * field's text. Styles 1 to 5 are covered. Style 0 builds the same masks as style 1, but styles 6
 * and 7 convert to "" and style 0 formats no date. Text that is not all digits, or lacks a part,
 * comes back as typed, and blank or mask-only text becomes "".
 */
#include "forms/base/date_style.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/vcl/stdctrls/mask_edit.h"

namespace ravlet {
namespace {

TEST(DateStyleTest, MasksAndEmptyTextsFollowTheStyle) {
  struct Case {
    int style;
    const char* separator;
    const char* date_mask;
    const char* year_month_mask;
    const char* empty_date;
    const char* empty_year_month;
  } const cases[] = {
      {1, "/", "9999/99/99;1; ", "9999/99;1; ", "    /  /  ", "    /  "},
      {2, "/", "99/99/9999;1; ", "99/9999;1; ", "  /  /    ", "  /    "},
      {3, "-", "99-99-9999;1; ", "99-9999;1; ", "  -  -    ", "  -    "},
      {4, "/", "999/99/99;1; ", "999/99;1; ", "   /  /  ", "   /  "},
      {5, ".", "999.99.99;1; ", "999.99;1; ", "   .  .  ", "   .  "},
      {0, "/", "9999/99/99;1; ", "9999/99;1; ", "    /  /  ", "    /  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Styles 2 and 3 share the mask shape but differ in order: style 2 reads month first and style
    // 3 reads day first.
    EXPECT_EQ(DateMaskForStyle(c.style, c.separator), c.date_mask);
    EXPECT_EQ(YearMonthMaskForStyle(c.style, c.separator), c.year_month_mask);
    EXPECT_EQ(EmptyDateTextForStyle(c.style, c.separator), c.empty_date);
    EXPECT_EQ(EmptyYearMonthTextForStyle(c.style, c.separator), c.empty_year_month);
    // The empty texts are what an edit under the masks shows with nothing typed.
    EXPECT_EQ(qv::FormatMaskText(c.date_mask, ""), c.empty_date);
    EXPECT_EQ(qv::FormatMaskText(c.year_month_mask, ""), c.empty_year_month);
  }
}

TEST(DateStyleTest, DatesAsTypedBecomeDateTexts) {
  struct Case {
    int style;
    const char* separator;
    const char* typed;
    const char* expected;
  } const cases[] = {
      {1, "/", "2026/01/05", "20260105"}, {1, "/", " 2026/7/1 ", "20260701"},
      {1, "/", "2026/13/01", "20261301"},  // a number, but no date: the check finds it
      {2, "/", "12/31/2026", "20261231"}, {3, "-", "31-12-2026", "20261231"},
      {4, "/", "99/01/05", "20100105"},   {4, "/", "115/12/31", "20261231"},
      {5, "/", "115/01/05", "20260105"},  {5, "/", "ab/01/05", "ab/01/05"},
      {1, "/", "2026/01", "2026/01"},     {1, "/", "2026/ /05", "2026/ /05"},
      {1, "/", "    /  /  ", ""},         {2, "/", "  /  /    ", ""},
      {7, "/", "2026/01/05", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " style " + std::to_string(c.style));
    // Examples: style 4 "99/01/05" gives 99 + 1911 = 2010, so "20100105"; "2026/13/01" is digits
    // and comes back as "20261301"; "2026/01" and "2026/ /05" lack a part and come back unchanged;
    // style 7 gives "".
    EXPECT_EQ(DisplayedDateToText(c.typed, c.style, c.separator, 0, ""), c.expected);
  }
}

// A picked date fills the field of its style and reads back as itself.
TEST(DateStyleTest, PickedDatesFillTheFieldAndReadBack) {
  struct Case {
    int style;
    int year, month, day;
    const char* shown;
  } const cases[] = {
      {1, 2026, 12, 31, "2026/12/31"}, {2, 2026, 12, 31, "12/31/2026"},
      {3, 2026, 12, 31, "31/12/2026"}, {4, 2026, 12, 31, "115/12/31"},
      {4, 2010, 1, 5, "099/01/05"},    {5, 2026, 12, 31, "115/12/31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The year 2010 under style 4 becomes 099, padded to fill the three-digit mask.
    const qv::TDateTime date = qv::EncodeDate(c.year, c.month, c.day);
    const std::string mask = DateMaskForStyle(c.style, "/");
    EXPECT_EQ(DateTextForStyle(c.style, "/", date), c.shown);
    // What the field shows under its mask is the whole text.
    EXPECT_EQ(qv::FormatMaskText(mask, c.shown), c.shown);
    // Eight digits plus the terminating zero.
    char expected[9];
    std::snprintf(expected, sizeof expected, "%04d%02d%02d", c.year, c.month, c.day);
    // Reading the shown text back gives the same "yyyymmdd" as the picked date.
    EXPECT_EQ(DisplayedDateToText(c.shown, c.style, "/", 0, ""), expected);
  }
  // Style 0 formats no date, although it builds the same masks as style 1.
  EXPECT_FALSE(DateTextForStyle(0, "/", qv::EncodeDate(2026, 1, 1)).has_value());
}

TEST(DateStyleTest, ABlankDateGivesTheDefaultOutsideModeZero) {
  // At 23:59 on the last day of the year, the next day falls in the next year.
  qv::SetClock([] { return qv::EncodeDateTime(2026, 12, 31, 23, 59, 0, 0); });
  // Mode 0 returns "" for blank text whatever the default is.
  EXPECT_EQ(DisplayedDateToText("  ", 1, "/", 0, "-1"), "");
  // With "-1" the result is the day after the clock's date: 2026-12-31 becomes "20270101".
  EXPECT_EQ(DisplayedDateToText("", 1, "/", 1, "-1"), "20270101");
  // Any other default comes back as given.
  EXPECT_EQ(DisplayedDateToText("", 1, "/", 1, "20260105"), "20260105");
  EXPECT_EQ(DisplayedDateToText("", 1, "/", 1, ""), "");
  // An edit that shows only its mask holds no date, whatever the default.
  EXPECT_EQ(DisplayedDateToText("    /  /  ", 1, "/", 1, "-1"), "");
  // Puts the real clock back so the fixed time does not reach later tests.
  qv::ResetClock();
}

TEST(DateStyleTest, YearMonthsAsTypedBecomeYearMonthTexts) {
  struct Case {
    int style;
    const char* typed;
    const char* expected;
  } const cases[] = {
      {1, "2026/7", "202607"},
      {1, "2026/12", "202612"},
      {2, "07/2026", "202607"},
      {3, "7/2026", "202607"},
      {4, "99/03", "201003"},
      {5, "115/03", "202603"},
      {1, "2026/xx", "2026/xx"},
      {1, "2026/0", "2026/0"},
      {1, "2026", "2026"},
      {1, "    /  ", ""},
      {1, " ", ""},
      {6, "2026/07", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " style " + std::to_string(c.style));
    // Single-digit months are padded ("2026/7" becomes "202607"); style 4 "99/03" gives 2010 and
    // "201003"; month 0, letters or a missing separator come back as typed; style 6 gives "".
    EXPECT_EQ(DisplayedYearMonthToText(c.typed, c.style, "/"), c.expected);
  }
}

}  // namespace
}  // namespace ravlet
