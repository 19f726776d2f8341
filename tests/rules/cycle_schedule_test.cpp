/*
 * Tests reading, checking, describing and enumerating run schedules. The helpers build a schedule
 * as the variant array ["Y", run time, cycle, range]. A cycle is a kind plus its parameters: 0
 * days, 1 weeks, 2 months (by day or by weekday position), 3 hours. A range is a start date plus a
 * kind: 0 without end, 1 a number of runs, 2 an end date. ReadSchedule checks a schedule and
 * throws EScheduleError with a reason. TDueTimes is built from the result and a submission time,
 * and numbers the due times from index 0 for Next, At, FirstAtOrAfter and LastAtOrBefore. Tests
 * that depend on local time set TZ through ScopedZone.
 */
#include "rules/cycle_schedule.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>
#include <vector>

namespace ravlet::rules {
namespace {

// The count is passed as text, as the schedules carry it; ReadSchedule parses it.
qv::Variant Days(const char* n) {
  return qv::VarArrayOf({qv::Variant(0), qv::Variant(n)});
}
// Weekdays run from 0 for Sunday to 6 for Saturday, as the Friday (5), Monday (1) and Sunday (0)
// cases below show.
qv::Variant Weeks(const char* n, int weekday) {
  return qv::VarArrayOf({qv::Variant(1), qv::VarArrayOf({qv::Variant(n), qv::Variant(weekday)})});
}
qv::Variant MonthDay(const char* n, const char* day) {
  return qv::VarArrayOf(
      {qv::Variant(2), qv::VarArrayOf({qv::Variant(0), qv::Variant(n), qv::Variant(day)})});
}
// Position 0 is the first weekday of the month and 3 the fourth; 4 is the last, and 5 yields no
// date.
qv::Variant MonthWeekday(const char* n, int position, int weekday) {
  return qv::VarArrayOf(
      {qv::Variant(2), qv::VarArrayOf({qv::Variant(1), qv::Variant(n), qv::Variant(position),
                                       qv::Variant(weekday)})});
}
qv::Variant Hourly(const qv::Variant& hours) {
  return qv::VarArrayOf({qv::Variant(3), hours});
}
qv::Variant Schedule(const char* time, const qv::Variant& cycle, const qv::Variant& range) {
  return qv::VarArrayOf({qv::Variant("Y"), qv::Variant(time), cycle, range});
}
qv::Variant Range(const char* start) {
  // Kind 0 takes no limit: the schedule has no end.
  return qv::VarArrayOf({qv::Variant(start), qv::Variant(0)});
}
qv::Variant Range(const char* start, int kind, const qv::Variant& limit) {
  return qv::VarArrayOf({qv::Variant(start), qv::Variant(kind), limit});
}

std::string Text(qv::TDateTime value) {
  return qv::FormatDateTime("yyyy-mm-dd hh:nn", value);
}

// Next(0, count) lists index and time pairs from index 0. It stops early when the range ends, so a
// list shorter than count shows the end.
std::vector<std::string> Texts(const TDueTimes& due, int count) {
  std::vector<std::string> texts;
  for (const auto& [index, at] : due.Next(0, count)) texts.push_back(Text(at));
  return texts;
}

// The local time zone for one test; tzset makes mktime and localtime follow.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    // The old value is saved so the destructor can restore it exactly, or unset TZ if there was
    // none.
    if (const char* old = getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // tzset makes the C library re-read TZ; without it the change would not reach mktime and
    // localtime.
    tzset();
  }
  ~ScopedZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

// FirstRunDate gives the first run day as yyyymmdd text. It gives the empty text for hourly
// cycles, for positions that do not exist, for malformed start dates and for anything that is not
// a cycle.
TEST(CycleScheduleTest, FirstRunDateOfEveryCycle) {
  struct Case {
    const char* name;
    const char* start;
    qv::Variant cycle;
    const char* first;
  };
  // 2024-03-15 is a Friday.
  const Case cases[] = {
      {"every day", "20240315", Days("1"), "20240315"},
      {"every 1 week on Friday", "20240315", Weeks("1", 5), "20240315"},
      {"every 2 weeks on Friday", "20240315", Weeks("2", 5), "20240322"},
      {"every 1 week on Monday", "20240315", Weeks("1", 1), "20240318"},
      {"every 1 week on Saturday", "20240315", Weeks("1", 6), "20240316"},
      {"day 5 of every month", "20240315", MonthDay("1", "5"), "20240405"},
      {"last Friday of every month", "20240315", MonthWeekday("1", 4, 5), "20240329"},
      {"first Monday of every month", "20240315", MonthWeekday("1", 0, 1), "20240401"},
      {"second Tuesday of every 2 months", "20240315", MonthWeekday("2", 1, 2), "20240409"},
      {"day 31 from April 10th", "20240410", MonthDay("1", "31"), "20240430"},
      {"day 15 on the start day", "20240315", MonthDay("1", "15"), "20240315"},
      {"fourth Sunday, counts as numbers", "20240301",
       qv::VarArrayOf({qv::Variant(2), qv::VarArrayOf({qv::Variant(1), qv::Variant(1),
                                                       qv::Variant(3), qv::Variant(0)})}),
       "20240324"},
      {"every 3 hours", "20240315", Hourly(qv::Variant("3")), ""},
      {"position 5 does not exist", "20240315", MonthWeekday("1", 5, 1), ""},
      {"no start date", "2024031", Days("1"), ""},
      {"no cycle", "20240315", qv::Variant("x"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start text is passed as it stands, so a seven-digit date reaches FirstRunDate unchanged.
    EXPECT_EQ(FirstRunDate(c.start, c.cycle), c.first);
  }
}

TEST(CycleScheduleTest, RunTimeIsWrittenWithTwoDigitsEach) {
  EXPECT_EQ(ScheduleTimeText(7, 5), "07:05");
  EXPECT_EQ(ScheduleTimeText(23, 59), "23:59");
  // The run time "07:05" is parsed into its hour and minute, so minute is 5.
  EXPECT_EQ(ReadSchedule(Schedule("07:05", Days("1"), Range("20240315"))).minute, 5);
}

TEST(CycleScheduleTest, DueTimesFollowTheCycleAndStopAtTheRangeEnd) {
  struct Case {
    const char* name;
    qv::Variant schedule;
    std::vector<std::string> due;
  };
  const Case cases[] = {
      {"every 2 days, 3 runs",
       Schedule("08:30", Days("2"), Range("20240315", 1, qv::Variant("3"))),
       {"2024-03-15 08:30", "2024-03-17 08:30", "2024-03-19 08:30"}},
      {"every 2 weeks on Friday until an end date",
       Schedule("06:00", Weeks("2", 5), Range("20240315", 2, qv::Variant("20240419"))),
       {"2024-03-22 06:00", "2024-04-05 06:00", "2024-04-19 06:00"}},
      {"day 31 falls back to shorter months",
       Schedule("00:00", MonthDay("1", "31"), Range("20240110", 1, qv::Variant(4))),
       {"2024-01-31 00:00", "2024-02-29 00:00", "2024-03-31 00:00", "2024-04-30 00:00"}},
      {"last Friday of every 2 months",
       Schedule("12:00", MonthWeekday("2", 4, 5), Range("20240315", 1, qv::Variant(3))),
       {"2024-04-26 12:00", "2024-06-28 12:00", "2024-08-30 12:00"}},
      {"end date equal to the start",
       Schedule("09:00", Days("1"), Range("20240315", 2, qv::Variant("20240315"))),
       {"2024-03-15 09:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A submission time of 0 is given because only hourly cycles use it.
    const TDueTimes due(ReadSchedule(c.schedule), 0);
    EXPECT_EQ(Texts(due, 10), c.due);
  }
}

TEST(CycleScheduleTest, FirstAtOrAfterFindsTheNextDueTimeFarAhead) {
  // Every 3 days from 2024-01-01 08:00, so index 1 is January 4 and index 2 is January 7.
  const TDueTimes daily(ReadSchedule(Schedule("08:00", Days("3"), Range("20240101"))), 0);
  const auto next = daily.FirstAtOrAfter(qv::EncodeDateTime(2030, 6, 1, 9, 0, 0, 0));
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(Text(*daily.At(next->first)), Text(next->second));
  EXPECT_GE(next->second, qv::EncodeDateTime(2030, 6, 1, 9, 0, 0, 0));
  // The index before the one found lies before the target, which shows FirstAtOrAfter gives the
  // first match, not just any later one.
  EXPECT_LT(*daily.At(next->first - 1), qv::EncodeDateTime(2030, 6, 1, 9, 0, 0, 0));
  // Reached exactly at its time: that due time itself.
  const auto same = daily.FirstAtOrAfter(qv::EncodeDateTime(2024, 1, 4, 8, 0, 0, 0));
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->first, 1);

  const TDueTimes monthly(ReadSchedule(Schedule("08:00", MonthDay("1", "31"), Range("20240101"))),
                          0);
  const auto month = monthly.FirstAtOrAfter(qv::EncodeDateTime(2031, 2, 28, 9, 0, 0, 0));
  ASSERT_TRUE(month.has_value());
  // February 2031 has 28 days, so its run falls on the 28th at 08:00, before 09:00. The next due
  // time is therefore March 31.
  EXPECT_EQ(Text(month->second), "2031-03-31 08:00");

  // The last due time reached, for coalescing missed runs.
  EXPECT_EQ(daily.LastAtOrBefore(qv::EncodeDateTime(2024, 1, 7, 8, 0, 0, 0)), 2);
  EXPECT_EQ(daily.LastAtOrBefore(qv::EncodeDateTime(2024, 1, 7, 7, 59, 0, 0)), 1);
  EXPECT_EQ(daily.LastAtOrBefore(qv::EncodeDateTime(2023, 12, 31, 0, 0, 0, 0)), -1);

  const TDueTimes ended(
      ReadSchedule(Schedule("08:00", Days("1"), Range("20240101", 1, qv::Variant(2)))), 0);
  // Two runs, on January 1 and 2, so nothing lies at or after January 3.
  EXPECT_FALSE(ended.FirstAtOrAfter(qv::EncodeDateTime(2024, 1, 3, 0, 0, 0, 0)).has_value());
  EXPECT_EQ(ended.LastAtOrBefore(qv::EncodeDateTime(2030, 1, 1, 0, 0, 0, 0)), 1);
  const TDueTimes until(
      ReadSchedule(Schedule("08:00", Days("1"), Range("20240101", 2, qv::Variant("20240110")))), 0);
  // Daily from January 1 until January 10 inclusive gives ten runs, the last being index 9.
  EXPECT_EQ(until.LastAtOrBefore(qv::EncodeDateTime(2030, 1, 1, 0, 0, 0, 0)), 9);
}

TEST(CycleScheduleTest, DaylightSavingNeitherSkipsNorDoublesARun) {
  ScopedZone zone("Europe/Berlin");
  // Daily at 02:30 across the spring change (2024-03-31 has no 02:30) and
  // the autumn change (2024-10-27 has it twice): one run each day.
  const TDueTimes spring(
      ReadSchedule(Schedule("02:30", Days("1"), Range("20240330", 1, qv::Variant(3)))), 0);
  EXPECT_EQ(Texts(spring, 5),
            (std::vector<std::string>{"2024-03-30 02:30", "2024-03-31 02:30", "2024-04-01 02:30"}));
  // Hourly cycles count elapsed hours: 01:30 CET plus one hour is 03:30 CEST.
  const TDueTimes hourly(ReadSchedule(Schedule("00:00", Hourly(qv::Variant(1.0)),
                                               Range("20240331", 1, qv::Variant(3)))),
                         qv::EncodeDateTime(2024, 3, 31, 1, 30, 0, 0));
  EXPECT_EQ(Texts(hourly, 5),
            (std::vector<std::string>{"2024-03-31 01:30", "2024-03-31 03:30", "2024-03-31 04:30"}));
  // In autumn 02:30 comes twice, an hour apart in real time.
  const TDueTimes autumn(ReadSchedule(Schedule("00:00", Hourly(qv::Variant("1")),
                                               Range("20241027", 1, qv::Variant(3)))),
                         qv::EncodeDateTime(2024, 10, 27, 1, 30, 0, 0));
  // Both due times print as 02:30 because the text shows local clock time, which repeats that
  // night.
  EXPECT_EQ(Texts(autumn, 5),
            (std::vector<std::string>{"2024-10-27 01:30", "2024-10-27 02:30", "2024-10-27 02:30"}));
  // A daily run at 02:30 on that day happens once.
  const TDueTimes daily(
      ReadSchedule(Schedule("02:30", Days("1"), Range("20241026", 1, qv::Variant(3)))), 0);
  EXPECT_EQ(Texts(daily, 5),
            (std::vector<std::string>{"2024-10-26 02:30", "2024-10-27 02:30", "2024-10-28 02:30"}));
}

TEST(CycleScheduleTest, HourlyCycleStartsAtSubmissionOrOnTheStartDay) {
  const qv::Variant schedule =
      Schedule("06:15", Hourly(qv::Variant("1.5")), Range("20240320", 1, qv::Variant(2)));
  const TDueTimes early(ReadSchedule(schedule), qv::EncodeDateTime(2024, 3, 15, 10, 0, 0, 0));
  // Submitted before the start day, the hourly cycle begins at the run time on the start day. Two
  // runs follow, 1.5 hours apart.
  EXPECT_EQ(Texts(early, 5), (std::vector<std::string>{"2024-03-20 06:15", "2024-03-20 07:45"}));
  const TDueTimes later(ReadSchedule(schedule), qv::EncodeDateTime(2024, 3, 21, 10, 0, 0, 0));
  // Submitted after the start day, it begins at the submission time, 10:00, and the next run is
  // 11:30.
  EXPECT_EQ(Texts(later, 5), (std::vector<std::string>{"2024-03-21 10:00", "2024-03-21 11:30"}));
}

TEST(CycleScheduleTest, MalformedSchedulesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    qv::Variant schedule;
    const char* reason;
  };
  // Each reason is matched as part of the error message, so only a telling fragment is given.
  const Case cases[] = {
      {"not an array", qv::Variant("Y"), "The schedule must be an array"},
      {"three elements", qv::VarArrayOf({qv::Variant("Y"), qv::Variant("07:05"), Days("1")}),
       "needs [\"Y\""},
      {"mark",
       qv::VarArrayOf({qv::Variant("N"), qv::Variant("07:05"), Days("1"), Range("20240315")}),
       "mark must be \"Y\""},
      {"run time 7:5", Schedule("7:5", Days("1"), Range("20240315")), "hh:mm"},
      {"run time 24:00", Schedule("24:00", Days("1"), Range("20240315")), "hh:mm"},
      {"count 0", Schedule("07:05", Days("0"), Range("20240315")), "between 1 and 999, not 0"},
      {"count text", Schedule("07:05", Days("x"), Range("20240315")), "whole number"},
      {"weekday 7", Schedule("07:05", Weeks("1", 7), Range("20240315")), "weekday"},
      {"hourly 0.0001", Schedule("07:05", Hourly(qv::Variant("0.0001")), Range("20240315")),
       "one minute"},
      {"hourly huge", Schedule("07:05", Hourly(qv::Variant("1e300")), Range("20240315")),
       "one minute"},
      {"hourly nan", Schedule("07:05", Hourly(qv::Variant("nan")), Range("20240315")), "number"},
      {"day 32", Schedule("07:05", MonthDay("1", "32"), Range("20240315")), "day of the month"},
      {"bad start", Schedule("07:05", Days("1"), Range("20240230")), "start date"},
      {"runs 0", Schedule("07:05", Days("1"), Range("20240315", 1, qv::Variant(0))),
       "number of runs"},
      {"end before start",
       Schedule("07:05", Days("1"), Range("20240315", 2, qv::Variant("20240314"))),
       "lies before the start date"},
      {"range kind 3", Schedule("07:05", Days("1"), Range("20240315", 3, qv::Variant(1))),
       "kind of cycle range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadSchedule(c.schedule);
      // Reached only if ReadSchedule returned, so an accepted schedule fails the case instead of
      // passing silently.
      ADD_FAILURE() << "accepted";
    } catch (const EScheduleError& e) {
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
  }
}

TEST(CycleScheduleTest, ScheduleInWords) {
  struct Case {
    qv::Variant schedule;
    const char* words;
  };
  const Case cases[] = {
      {Schedule("08:00", Weeks("2", 5), Range("20240315", 2, qv::Variant("20270630"))),
       "every 2 weeks on Friday at 08:00, from 2024-03-15 until 2027-06-30"},
      {Schedule("07:05", Days("1"), Range("20240315")),
       "every day at 07:05, from 2024-03-15, without end"},
      {Schedule("00:00", MonthWeekday("1", 4, 1), Range("20240315", 1, qv::Variant(6))),
       "on the last Monday of every month at 00:00, from 2024-03-15, 6 times"},
      {Schedule("00:00", Hourly(qv::Variant("1.5")), Range("20240315")),
       "every 1.5 hours, from 2024-03-15, without end"},
  };
  // Every schedule goes through ReadSchedule first, so DescribeSchedule works on the checked form.
  for (const Case& c : cases) EXPECT_EQ(DescribeSchedule(ReadSchedule(c.schedule)), c.words);
}

}  // namespace
}  // namespace ravlet::rules
