#pragma once
// When, and with which condition values, a stored job runs.
//
// A job from the queue is due when it was submitted (jobs run in order of
// submission), a job at a given time at that time, a periodic job at every
// due time of its schedule (ravlet::rules::TDueTimes, the same code the job
// window uses for the first run date). Each run of a periodic job gets the
// request's values with the job's date rules evaluated for the run day
// (ravlet::rules, the window's own implementation).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appserver/report_store.h"
#include "platform/variant/variant.h"
#include "rules/cycle_schedule.h"

namespace standin {

// Statuses of a job that the runner still has to run.
bool IsRunnableStatus(const std::string& status);

struct RunPreview {
  int64_t dueIndex = 0;
  qv::TDateTime dueAt = 0;
  std::string runDay;  // yyyymmdd
  qv::Variant values;  // empty when the rules cannot be applied
  std::string error;
};

class JobPlan {
 public:
  // Reads the schedule and rules of a periodic job; raises
  // ravlet::rules::EScheduleError or ERequestRejected when it cannot be run.
  explicit JobPlan(const StoredJob& job);

  const std::string& JobNo() const { return jobNo_; }
  bool Periodic() const { return times_ != nullptr; }
  // Periodic jobs only.
  const ravlet::rules::TDueTimes& Times() const { return *times_; }
  // When a job that runs once is due.
  qv::TDateTime SingleDue() const { return singleDue_; }
  const StoredJob& Job() const { return job_; }

  // The value array of a run on the day (yyyymmdd); empty with the reason in
  // error when the job's rules cannot be applied for it.
  std::optional<qv::Variant> ValuesFor(const std::string& runDay, std::string& error) const;
  // The next `count` runs from the due index on.
  std::vector<RunPreview> Preview(int64_t fromIndex, int count) const;

 private:
  std::string jobNo_;
  StoredJob job_;
  std::shared_ptr<const ravlet::rules::TDueTimes> times_;
  std::vector<std::string> rules_;
  qv::TDateTime singleDue_ = 0;
};

// Checks the schedule and rule array of a periodic request the way the
// runner will read them, including that the rules apply on the first run
// day and that the range holds at least one run; ERequestRejected with the
// reason otherwise.
void CheckPeriodicRequest(const qv::Variant& request, qv::TDateTime startTime);

}  // namespace standin
