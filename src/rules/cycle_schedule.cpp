/*
 * Reads schedules sent as nested variant arrays, and refuses any bad part with an EScheduleError
 * that names what is wrong. ReadSchedule checks the ["Y", hh:mm, cycle, range] shape and uses
 * ReadCycleSpec for the cycle. TDueTimes then numbers the runs from 0. Unbounded gives the time of
 * run n, counted from the first run date, or in epoch seconds from the first hourly run. InRange
 * applies the run count or end date, and FirstAtOrAfter, LastAtOrBefore and Next search that
 * numbering. Dates travel as yyyymmdd texts, whose text order is date order, and DescribeSchedule
 * writes a schedule back as words.
 */
#include "rules/cycle_schedule.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/text/string_utils.h"

namespace ravlet::rules {
namespace {

// Indexed by weekday 0..6, Sunday first, as WeekdayOf counts.
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
// Indexed by weekday position 0..3, with 4 for the last.
constexpr const char* kPositions[] = {"first", "second", "third", "fourth", "last"};
constexpr double kSecondsPerDay = 86400.0;
// No due time lies beyond the last date a date text can hold.
constexpr const char* kLastDate = "99991231";

[[noreturn]] void Refuse(const std::string& why) {
  throw EScheduleError(why);
}

// Renders a value for a refusal message: texts are shown in quotes, arrays and empty values are
// named, and anything VarToStr cannot convert is called another kind.
std::string Shown(const qv::Variant& v) {
  if (v.IsArray()) return "an array";
  if (v.IsEmpty()) return "nothing";
  try {
    return "\"" + qv::VarToStr(v) + "\"";
  } catch (const qv::Exception&) {
    return "a value of another kind";
  }
}

// A whole number from a text or a number; the window sends spin edit texts.
int WholeNumber(const qv::Variant& v, const std::string& what, int min, int max) {
  int value = 0;
  bool ok = false;
  // Arrays, empty, null and dispatch values are refused outright. A text is trimmed and then
  // parsed, so " 42 " gives 42. A number passes only if it is whole and fits the int range: 3.0
  // passes, while 3.5 and 3e10 fail.
  if (!v.IsArray() && !v.IsEmpty() && !v.IsNull() && !v.IsDispatch()) {
    try {
      if (v.IsStr()) {
        ok = qv::TryStrToInt(qv::Trim(v.AsString()), value);
      } else {
        const double number = v.AsDouble();
        ok = number == std::floor(number) && std::fabs(number) < 2147483647.0;
        if (ok) value = static_cast<int>(number);
      }
    } catch (const qv::Exception&) {
      ok = false;
    }
  }
  if (!ok) Refuse(what + " must be a whole number, not " + Shown(v));
  if (value < min || value > max)
    Refuse(what + " must lie between " + std::to_string(min) + " and " + std::to_string(max) +
           ", not " + std::to_string(value));
  return value;
}

double Hours(const qv::Variant& v) {
  double hours = 0;
  bool ok = false;
  if (!v.IsArray() && !v.IsEmpty() && !v.IsNull() && !v.IsDispatch()) {
    try {
      if (v.IsStr()) {
        ok = qv::TryStrToFloat(qv::Trim(v.AsString()), hours);
      } else {
        hours = v.AsDouble();
        ok = true;
      }
    } catch (const qv::Exception&) {
      ok = false;
    }
  }
  // NaN and infinities are refused here, since a NaN would pass the range comparisons below.
  if (!ok || !std::isfinite(hours))
    Refuse("The hours of an hourly cycle must be a number, not " + Shown(v));
  if (hours < kMinCycleHours || hours > kMaxCycleHours) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "The hours of an hourly cycle must be above 0, at least one minute (%.4f) "
                  "and at most %.0f, not %g",
                  kMinCycleHours, kMaxCycleHours, hours);
    Refuse(text);
  }
  return hours;
}

// The high bound of an array starting at 0.
int ArrayFrom0(const qv::Variant& v, const std::string& what) {
  // Only one-dimensional arrays with low bound 0 pass. The high bound is returned, so four
  // elements give 3.
  if (!v.IsArray() || qv::VarArrayDimCount(v) != 1 || qv::VarArrayLowBound(v, 1) != 0)
    Refuse(what + " must be an array starting at index 0, not " + Shown(v));
  return qv::VarArrayHighBound(v, 1);
}

std::string DateTextOf(const qv::Variant& v, const std::string& what) {
  if (!v.IsStr()) Refuse(what + " must be a date written yyyymmdd, not " + Shown(v));
  const std::string text = qv::Trim(v.AsString());
  // TextToDate gives 0 for any bad text, so 0 means invalid here.
  if (TextToDate(text) == 0) Refuse(what + " is not a date written yyyymmdd: \"" + text + "\"");
  return text;
}

// Weekday 0..6 (Sunday first) of a date.
int WeekdayOf(qv::TDateTime date) {
  // DayOfWeek counts from 1, hence the minus one.
  return qv::DayOfWeek(date) - 1;
}

qv::TDateTime FirstOfMonth(qv::TDateTime date) {
  int y = 0, m = 0, d = 0;
  qv::DecodeDate(date, y, m, d);
  return qv::EncodeDate(y, m, 1);
}

qv::TDateTime DayInMonth(qv::TDateTime month, int day) {
  int y = 0, m = 0, d = 0;
  qv::DecodeDate(month, y, m, d);
  const int last = qv::DaysInAMonth(y, m);
  // Days past the month's end fall back to its last day: day 31 in April gives April 30, and day
  // 30 in February 2023 gives February 28.
  return qv::EncodeDate(y, m, day > last ? last : day);
}

// The position-th (0..3) or last (4) weekday of the date's month.
qv::TDateTime WeekdayInMonth(qv::TDateTime month, int position, int weekday) {
  if (position == 4) {
    int y = 0, m = 0, d = 0;
    qv::DecodeDate(month, y, m, d);
    const qv::TDateTime last = qv::EncodeDate(y, m, qv::DaysInAMonth(y, m));
    // Example: for the last Friday (5) of a month ending on a Sunday (0), back = (0 - 5 + 7) % 7 =
    // 2, the Friday two days earlier.
    const int back = (WeekdayOf(last) - weekday + 7) % 7;
    return last - back;
  }
  const qv::TDateTime first = FirstOfMonth(month);
  // Example: for the second (1) Tuesday (2) when the 1st is a Thursday (4), ahead = (2 - 4 + 7) %
  // 7 = 5, giving the 6th, and one week more gives the 13th.
  const int ahead = (weekday - WeekdayOf(first) + 7) % 7;
  return first + ahead + 7 * position;
}

std::string ShowDate(const std::string& text) {
  // Shows yyyymmdd as yyyy-mm-dd and leaves any other text unchanged.
  return text.size() == 8 ? text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2)
                          : text;
}

std::string Plural(int count, const char* unit) {
  return count == 1 ? std::string("every ") + unit
                    : "every " + std::to_string(count) + " " + unit + "s";
}

}  // namespace

std::string ScheduleTimeText(int hour, int minute) {
  char text[16];
  // Each part is zero-padded to two digits: 7 and 5 give "07:05".
  std::snprintf(text, sizeof text, "%.2d:%.2d", hour, minute);
  return text;
}

std::string DateToText(qv::TDateTime date) {
  int y = 0, m = 0, d = 0;
  qv::DecodeDate(date, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
  return text;
}

qv::TDateTime TextToDate(const std::string& text) {
  // Anything but exactly eight digits gives 0. Years before 1753 and impossible dates such as
  // 20230230 give 0 as well, so 0 doubles as the failure value.
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int y = std::stoi(text.substr(0, 4));
  const int m = std::stoi(text.substr(4, 2));
  const int d = std::stoi(text.substr(6, 2));
  qv::TDateTime date = 0;
  if (y < 1753 || !qv::TryEncodeDate(y, m, d, date)) return 0;
  return date;
}

TCycle ReadCycleSpec(const qv::Variant& cycle_spec) {
  // A cycle needs at least [mode, parameters]; elements past index 1 are ignored.
  if (ArrayFrom0(cycle_spec, "The cycle") < 1) Refuse("The cycle needs a mode and its parameters");
  TCycle cycle;
  const int mode = WholeNumber(cycle_spec[0], "The cycle mode", 0, 3);
  cycle.mode = static_cast<TCycleMode>(mode);
  // Days and hours take a plain value, while weeks and months take a nested array.
  const qv::Variant& p = cycle_spec[1];
  switch (cycle.mode) {
    case TCycleMode::kDays:
      cycle.count = WholeNumber(p, "The number of days of the cycle", 1, 999);
      break;
    case TCycleMode::kWeeks:
      if (ArrayFrom0(p, "The weekly cycle") != 1) Refuse("The weekly cycle needs [weeks, weekday]");
      cycle.count = WholeNumber(p[0], "The number of weeks of the cycle", 1, 99);
      cycle.weekday = WholeNumber(p[1], "The weekday of the cycle", 0, 6);
      break;
    case TCycleMode::kMonths: {
      const int high = ArrayFrom0(p, "The monthly cycle");
      if (high < 0) Refuse("The monthly cycle is empty");
      // The first element chooses a cycle by day (0) or by weekday (1), and the array length
      // required follows from that choice.
      cycle.by_weekday = WholeNumber(p[0], "The kind of monthly cycle", 0, 1) == 1;
      if (!cycle.by_weekday) {
        if (high != 2) Refuse("The monthly cycle by day needs [0, months, day]");
        cycle.count = WholeNumber(p[1], "The number of months of the cycle", 1, 99);
        cycle.day = WholeNumber(p[2], "The day of the month of the cycle", 1, 31);
      } else {
        if (high != 3) Refuse("The monthly cycle by weekday needs [1, months, position, weekday]");
        cycle.count = WholeNumber(p[1], "The number of months of the cycle", 1, 99);
        cycle.position = WholeNumber(p[2], "The weekday position of the cycle", 0, 4);
        cycle.weekday = WholeNumber(p[3], "The weekday of the cycle", 0, 6);
      }
      break;
    }
    case TCycleMode::kHours:
      cycle.hours = Hours(p);
      break;
  }
  return cycle;
}

TSchedule ReadSchedule(const qv::Variant& schedule) {
  if (ArrayFrom0(schedule, "The schedule") != 3)
    Refuse("The schedule needs [\"Y\", run time, cycle, range]");
  // The mark is compared without case, so "y" passes too.
  if (!schedule[0].IsStr() || !qv::SameText(schedule[0].AsString(), "Y"))
    Refuse("The schedule's mark must be \"Y\", not " + Shown(schedule[0]));
  TSchedule result;
  const std::string time = schedule[1].IsStr() ? schedule[1].AsString() : std::string();
  // Only hh:mm with digits passes: "07:05" passes, while "7:05", "24:00" and "07:60" fail. The
  // digit checks come first, so stoi only ever sees digits.
  if (time.size() != 5 || time[2] != ':' ||
      time.substr(0, 2).find_first_not_of("0123456789") != std::string::npos ||
      time.substr(3, 2).find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(time.substr(0, 2)) > 23 || std::stoi(time.substr(3, 2)) > 59)
    Refuse("The run time must be written hh:mm, not " + Shown(schedule[1]));
  result.hour = std::stoi(time.substr(0, 2));
  result.minute = std::stoi(time.substr(3, 2));
  result.cycle = ReadCycleSpec(schedule[2]);

  const qv::Variant& range = schedule[3];
  const int high = ArrayFrom0(range, "The cycle range");
  if (high < 1) Refuse("The cycle range needs [start, kind, ...]");
  result.start = DateTextOf(range[0], "The start date of the cycle");
  result.range = static_cast<TRangeKind>(WholeNumber(range[1], "The kind of cycle range", 0, 2));
  if (result.range == TRangeKind::kRepeats) {
    if (high < 2) Refuse("The cycle range needs the number of runs");
    result.repeats = WholeNumber(range[2], "The number of runs", 1, 999);
  } else if (result.range == TRangeKind::kEndDate) {
    if (high < 2) Refuse("The cycle range needs the end date");
    result.end = DateTextOf(range[2], "The end date of the cycle");
    // Text comparison works because both are checked eight-digit dates; an end on the start day is
    // allowed.
    if (result.end < result.start)
      Refuse("The end date " + ShowDate(result.end) + " lies before the start date " +
             ShowDate(result.start));
  }
  return result;
}

std::string FirstRunDate(const std::string& start, const qv::Variant& cycle_spec) {
  try {
    // Reading errors caught as qv::Exception give an empty text instead of an exception.
    return FirstRunDate(start, ReadCycleSpec(cycle_spec));
  } catch (const qv::Exception&) {
    return {};
  }
}

std::string FirstRunDate(const std::string& start, const TCycle& cycle) {
  const qv::TDateTime begin = TextToDate(start);
  if (begin == 0) return {};
  switch (cycle.mode) {
    case TCycleMode::kDays:
      // A day cycle runs first on the start day itself.
      return start;
    case TCycleMode::kWeeks: {
      const int wanted = cycle.weekday + 1;
      // wanted uses DayOfWeek's 1..7 numbering. Then t's week is shifted to the wanted day.
      // Example, every week: a start on Wednesday (4) wanting Friday (6) gives weeks 0 and the
      // Friday of the same week. Wanting Monday (2) gives weeks 1 and the Monday five days after
      // the start.
      const int weeks = wanted < qv::DayOfWeek(begin) ? cycle.count : cycle.count - 1;
      const qv::TDateTime t = begin + 7.0 * weeks;
      return DateToText(t + (wanted - qv::DayOfWeek(t)));
    }
    case TCycleMode::kMonths: {
      int y = 0, m = 0, d = 0;
      qv::DecodeDate(begin, y, m, d);
      if (!cycle.by_weekday) {
        // Example, every month: a start on the 20th with day 15 gives the 15th of the next month,
        // and with day 25 the 25th of the start month.
        const int months = cycle.day >= d ? cycle.count - 1 : cycle.count;
        return DateToText(DayInMonth(qv::IncMonth(begin, months), cycle.day));
      }
      qv::TDateTime result =
          WeekdayInMonth(qv::IncMonth(begin, cycle.count - 1), cycle.position, cycle.weekday);
      // When the chosen weekday falls before the start, the next month's one is taken instead.
      if (result < begin)
        result = WeekdayInMonth(qv::IncMonth(begin, cycle.count), cycle.position, cycle.weekday);
      return DateToText(result);
    }
    case TCycleMode::kHours:
      // Hourly cycles have no first run date, so the result is an empty text.
      break;
  }
  return {};
}

// mktime reads the fields as local wall time, and tm_isdst -1 lets it decide whether daylight
// saving applies. Milliseconds are dropped.
int64_t WallToEpoch(qv::TDateTime wall) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  qv::DecodeDateTime(wall, y, mo, d, h, mi, s, ms);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

qv::TDateTime EpochToWall(int64_t epoch) {
  const time_t seconds = static_cast<time_t>(epoch);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // A leap second (60) is clamped to 59.
  return qv::EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                            tm.tm_sec > 59 ? 59 : tm.tm_sec, 0);
}

TDueTimes::TDueTimes(const TSchedule& schedule, qv::TDateTime anchor) : schedule_(schedule) {
  if (schedule_.cycle.mode == TCycleMode::kHours) {
    const qv::TDateTime start = TextToDate(schedule_.start);
    if (start == 0) throw EScheduleError("The start date of the cycle is no date");
    // Submitted before the start day: the first run waits for it.
    const qv::TDateTime first =
        anchor >= start ? anchor : start + qv::EncodeTime(schedule_.hour, schedule_.minute, 0, 0);
    // Hourly runs are counted in epoch seconds, so each step is a fixed elapsed time even across
    // daylight-saving changes.
    first_epoch_ = WallToEpoch(first);
    // The step is rounded to whole seconds: 1.5 hours gives 5400.
    step_seconds_ = static_cast<int64_t>(std::llround(schedule_.cycle.hours * 3600.0));
    if (step_seconds_ < 60) throw EScheduleError("An hourly cycle is shorter than one minute");
    return;
  }
  const std::string first = FirstRunDate(schedule_.start, schedule_.cycle);
  first_date_ = TextToDate(first);
  // An empty first run date reads as 0 and is refused.
  if (first_date_ == 0) throw EScheduleError("The schedule has no first run date");
}

std::optional<qv::TDateTime> TDueTimes::Unbounded(int64_t index) const {
  if (index < 0) return std::nullopt;
  const TCycle& c = schedule_.cycle;
  const qv::TDateTime run_time = qv::EncodeTime(schedule_.hour, schedule_.minute, 0, 0);
  const qv::TDateTime last = TextToDate(kLastDate);
  switch (c.mode) {
    case TCycleMode::kDays:
    case TCycleMode::kWeeks: {
      // Days and weeks are fixed day steps from the first run date. The run time is added after
      // the step, so the wall time stays the same across daylight-saving changes.
      const double step = c.mode == TCycleMode::kDays ? c.count : 7.0 * c.count;
      const double day = first_date_ + step * static_cast<double>(index);
      if (day > last) return std::nullopt;
      return day + run_time;
    }
    case TCycleMode::kMonths: {
      const int64_t months = static_cast<int64_t>(c.count) * index;
      // Counts above 120000 months end the series before IncMonth gets them, which also keeps the
      // int cast below in range.
      if (months > 12 * 10000) return std::nullopt;
      // Months count from the first of the first run's month, and the day is chosen again in each
      // month, so day 31 gives the 30th in a 30-day month and the 31st again in the next long
      // month.
      const qv::TDateTime month = qv::IncMonth(FirstOfMonth(first_date_), static_cast<int>(months));
      if (month > last) return std::nullopt;
      const qv::TDateTime day =
          c.by_weekday ? WeekdayInMonth(month, c.position, c.weekday) : DayInMonth(month, c.day);
      return day + run_time;
    }
    case TCycleMode::kHours: {
      const int64_t limit = WallToEpoch(last);
      // An index whose time would pass the last date is refused by division, without computing the
      // time.
      if (index > (limit - first_epoch_) / step_seconds_) return std::nullopt;
      return EpochToWall(first_epoch_ + step_seconds_ * index);
    }
  }
  return std::nullopt;
}

bool TDueTimes::InRange(int64_t index, qv::TDateTime due) const {
  switch (schedule_.range) {
    case TRangeKind::kNoEnd:
      return true;
    case TRangeKind::kRepeats:
      // Indexes start at 0, so 3 repeats allow indexes 0 to 2.
      return index < schedule_.repeats;
    case TRangeKind::kEndDate:
      // The comparison is by date text, so any run on the end day itself is in range.
      return DateToText(due) <= schedule_.end;
  }
  return false;
}

std::optional<qv::TDateTime> TDueTimes::At(int64_t index) const {
  const std::optional<qv::TDateTime> due = Unbounded(index);
  if (!due || !InRange(index, *due)) return std::nullopt;
  return due;
}

int64_t TDueTimes::FirstUnboundedFrom(qv::TDateTime reached) const {
  const std::optional<qv::TDateTime> first = Unbounded(0);
  if (!first) return -1;
  int64_t index = 0;
  if (reached > *first) {
    const TCycle& c = schedule_.cycle;
    // The search first jumps near the answer. Elapsed time divided by a step at least as long as
    // any real one, minus a margin, gives an index no later than the wanted one; the loop below
    // then steps forward.
    double period = c.count;  // days
    int64_t margin = 1;
    if (c.mode == TCycleMode::kWeeks) period = 7.0 * c.count;
    // Never past the wanted one: no month is longer than 31 days.
    if (c.mode == TCycleMode::kMonths) period = 31.0 * c.count;
    if (c.mode == TCycleMode::kHours) {
      period = static_cast<double>(step_seconds_) / kSecondsPerDay;
      // A daylight-saving change moves the wall clock by an hour.
      margin = 3600 / step_seconds_ + 2;
    }
    index = static_cast<int64_t>(std::floor((reached - *first) / period)) - margin;
    if (index < 0) index = 0;
  }
  for (;; ++index) {
    const std::optional<qv::TDateTime> due = Unbounded(index);
    if (!due) return -1;
    // The loop ends at the first time at or after reached, or with -1 once the last date is
    // passed.
    if (*due >= reached) return index;
  }
}

std::optional<std::pair<int64_t, qv::TDateTime>> TDueTimes::FirstAtOrAfter(
    qv::TDateTime moment) const {
  // A due time half a second before the moment counts as reached.
  const int64_t index = FirstUnboundedFrom(moment - 0.5 / kSecondsPerDay);
  if (index < 0) return std::nullopt;
  const std::optional<qv::TDateTime> due = At(index);
  // Only the first candidate is checked against the range; nothing after it is tried.
  if (!due) return std::nullopt;
  return std::make_pair(index, *due);
}

int64_t TDueTimes::LastAtOrBefore(qv::TDateTime moment) const {
  if (schedule_.range == TRangeKind::kEndDate) {
    const qv::TDateTime day_after_end = TextToDate(schedule_.end) + 1;
    // A moment past the end date is pulled back to the last second of the end day.
    if (moment >= day_after_end) moment = day_after_end - 1.0 / kSecondsPerDay;
  }
  // Half a second past the moment, so a due time at the moment itself counts. One step back from
  // the first later index is the answer, and that gives -1 when the first run is already later.
  int64_t index = FirstUnboundedFrom(moment + 0.5 / kSecondsPerDay);
  if (index < 0) {
    // Beyond the last date at all: the last due time before it.
    return schedule_.range == TRangeKind::kRepeats ? schedule_.repeats - 1 : -1;
  }
  --index;
  // An index past the run count maps to the last allowed run.
  if (schedule_.range == TRangeKind::kRepeats && index >= schedule_.repeats)
    index = schedule_.repeats - 1;
  return index;
}

std::vector<std::pair<int64_t, qv::TDateTime>> TDueTimes::Next(int64_t index, int count) const {
  std::vector<std::pair<int64_t, qv::TDateTime>> result;
  // Stops at count results, or at the first index that is out of range or past the last date.
  for (int64_t i = index; static_cast<int>(result.size()) < count; ++i) {
    const std::optional<qv::TDateTime> due = At(i);
    if (!due) break;
    result.emplace_back(i, *due);
  }
  return result;
}

std::string DescribeSchedule(const TSchedule& schedule) {
  const TCycle& c = schedule.cycle;
  std::string words;
  // Example: every 2 weeks on weekday 1 at 09:30 from 20240101 for 3 runs reads "every 2 weeks on
  // Monday at 09:30, from 2024-01-01, 3 times".
  const std::string at = " at " + ScheduleTimeText(schedule.hour, schedule.minute);
  switch (c.mode) {
    case TCycleMode::kDays:
      words = Plural(c.count, "day") + at;
      break;
    case TCycleMode::kWeeks:
      words = Plural(c.count, "week") + " on " + kWeekdays[c.weekday] + at;
      break;
    case TCycleMode::kMonths:
      words = c.by_weekday ? std::string("on the ") + kPositions[c.position] + " " +
                                 kWeekdays[c.weekday] + " of " + Plural(c.count, "month")
                           : "on day " + std::to_string(c.day) + " of " + Plural(c.count, "month");
      // Days 29 to 31 do not exist in every month, so the fallback to the last day is spelled out.
      if (!c.by_weekday && c.day > 28) words += " (the last day in shorter months)";
      words += at;
      break;
    case TCycleMode::kHours: {
      char hours[32];
      // %g keeps the hours short: 1.5 gives "every 1.5 hours" and 1 gives "every 1 hour". The
      // hourly text carries no run time.
      std::snprintf(hours, sizeof hours, "%g", c.hours);
      words = std::string("every ") + hours + (c.hours == 1 ? " hour" : " hours");
      break;
    }
  }
  words += ", from " + ShowDate(schedule.start);
  if (schedule.range == TRangeKind::kRepeats)
    words += schedule.repeats == 1 ? ", once" : ", " + std::to_string(schedule.repeats) + " times";
  else if (schedule.range == TRangeKind::kEndDate)
    words += " until " + ShowDate(schedule.end);
  else
    words += ", without end";
  return words;
}

}  // namespace ravlet::rules
