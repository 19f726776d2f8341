#pragma once
// The schedule of a periodic job, as the job window writes it and the report
// server runs it:
//
//   schedule ["Y", "hh:mm", cycle, range]         (indexes 0..3)
//   cycle    [0, days]                            every n days
//            [1, [weeks, weekday 0..6]]           every n weeks on a weekday
//            [2, [0, months, day 1..31]]          day d of every n months
//            [2, [1, months, position 0..4, weekday 0..6]]
//                                                 first..fourth (0..3) or last
//                                                 (4) weekday of every n months
//            [3, hours]                           every h hours
//   range    [start "yyyymmdd", 0]                no end
//            [start, 1, runs]                     ends after that many runs
//            [start, 2, end "yyyymmdd"]           ends on that day
//
// Weekdays count from 0 for Sunday. Counts may be texts (the window sends the
// texts of its spin edits) or numbers.
//
// One implementation for the window (first run date) and the server (every
// later due time), so that both agree on when a job runs. Daily, weekly and
// monthly runs happen at the run time on the local wall clock; hourly cycles
// count elapsed hours, so a daylight-saving change neither skips nor doubles
// a run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/system/date_time.h"
#include "platform/variant/variant.h"

namespace ravlet::rules {

// A schedule or cycle that cannot be run; the message says what is wrong in
// words a person can act on.
class EScheduleError : public qv::Exception {
 public:
  using qv::Exception::Exception;
  std::string ClassName() const override { return "EScheduleError"; }
};

enum class TCycleMode { kDays = 0, kWeeks = 1, kMonths = 2, kHours = 3 };
enum class TRangeKind { kNoEnd = 0, kRepeats = 1, kEndDate = 2 };

struct TCycle {
  TCycleMode mode = TCycleMode::kDays;
  int count = 1;            // days, weeks or months
  int weekday = 0;          // 0 Sunday .. 6 Saturday (weeks; months by weekday)
  bool by_weekday = false;  // months: the position-th weekday instead of a day
  int day = 1;              // months by day: 1..31
  int position = 0;         // months by weekday: 0..3 first..fourth, 4 last
  double hours = 0;         // hours
};

struct TSchedule {
  int hour = 0;
  int minute = 0;
  TCycle cycle;
  std::string start;  // "yyyymmdd"
  TRangeKind range = TRangeKind::kNoEnd;
  int repeats = 0;  // kRepeats
  std::string end;  // kEndDate, "yyyymmdd"
};

// The longest hourly cycle: ten years. Anything above is a typing error.
inline constexpr double kMaxCycleHours = 24.0 * 3660;
// The shortest hourly cycle: one minute, so a runner can never spin.
inline constexpr double kMinCycleHours = 1.0 / 60;

// The run time text of the schedule: two digits each, a colon between.
std::string ScheduleTimeText(int hour, int minute);

// Reads a cycle text (as BuildCycleSpec writes it); EScheduleError naming the first fault.
TCycle ReadCycleSpec(const qv::Variant& cycle_spec);
// Reads a whole schedule array; EScheduleError naming the first fault
// (including an end date before the start and a run count of 0).
TSchedule ReadSchedule(const qv::Variant& schedule);

// The first run date "yyyymmdd" of a cycle from a start date "yyyymmdd", as
// the window shows and submits it. Every n days: the start itself; every n
// weeks: the weekday in the week n-1 weeks on (n weeks on when the weekday
// lies before the start's); months by day: day d in the month n-1 months on
// (n when d lies before the start's day), the month's last day when it has
// no day d; months by weekday: that weekday of the month n-1 months on, or n
// months on when it lies before the start. Empty for hourly cycles, for a
// malformed cycle text and for a start that is no date.
std::string FirstRunDate(const std::string& start, const qv::Variant& cycle_spec);
std::string FirstRunDate(const std::string& start, const TCycle& cycle);

// The due times of a schedule, numbered from 0: the first run on the first
// run date at the run time (hourly: at `anchor`, the submission time, or at
// the run time of the start date when the job was submitted before it), then
// one per cycle. Nothing past the end of the range.
class TDueTimes {
 public:
  // EScheduleError when the schedule has no first run.
  TDueTimes(const TSchedule& schedule, qv::TDateTime anchor);

  // The index-th due time (local wall clock); empty past the range's end.
  std::optional<qv::TDateTime> At(int64_t index) const;
  // The first due time at or after `moment`, with its index; empty when the
  // range has ended by then.
  std::optional<std::pair<int64_t, qv::TDateTime>> FirstAtOrAfter(qv::TDateTime moment) const;
  // The index of the last due time at or before `moment` within the range;
  // -1 before the first.
  int64_t LastAtOrBefore(qv::TDateTime moment) const;
  // Up to `count` due times from the index on.
  std::vector<std::pair<int64_t, qv::TDateTime>> Next(int64_t index, int count) const;

  const TSchedule& Schedule() const { return schedule_; }

 private:
  std::optional<qv::TDateTime> Unbounded(int64_t index) const;
  // The first index whose due time, ignoring the range's end, is at or after
  // `reached`; -1 when there is none before the last possible date.
  int64_t FirstUnboundedFrom(qv::TDateTime reached) const;
  bool InRange(int64_t index, qv::TDateTime due) const;

  TSchedule schedule_;
  qv::TDateTime first_date_ = 0;  // day of the first run (not hourly)
  int64_t first_epoch_ = 0;       // seconds since 1970 of the first hourly run
  int64_t step_seconds_ = 0;      // hourly step
};

// The schedule in words, e.g. "every 2 weeks on Friday at 08:00, from
// 2024-03-15 until 2027-06-30".
std::string DescribeSchedule(const TSchedule& schedule);

// Local wall-clock date-time <-> seconds since 1970 through the process's
// time zone. A wall time inside a spring-forward gap maps to the moment the
// clock shows after the gap.
int64_t WallToEpoch(qv::TDateTime wall);
qv::TDateTime EpochToWall(int64_t epoch);

// "yyyymmdd" of a date and back (0 when the text is no date).
std::string DateToText(qv::TDateTime date);
qv::TDateTime TextToDate(const std::string& text);

}  // namespace ravlet::rules
