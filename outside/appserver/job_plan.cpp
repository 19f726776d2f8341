/*
 * Builds the run plan of one stored job and checks periodic requests before they are accepted. A
 * one-off job gets a single due time: its start time when the generation mode is 2, otherwise its
 * submission time. A periodic job gets TDueTimes built from the request's schedule element and its
 * start time, plus the rule entries. ValuesFor applies those rules to the request's values for a
 * run day, and Preview uses it for each upcoming due time. CheckPeriodicRequest repeats the
 * constructor's reading and turns schedule errors into ERequestRejected.
 */
#include "appserver/job_plan.h"

#include "appserver/request_check.h"
#include "rules/date_rules.h"

namespace standin {
namespace {

constexpr int kEnvStartTime = 11;
// Positions in the request array: element 2 holds the condition values, 3 the schedule and 4 the
// rule array; the runner's HeadJob relies on the same schedule position.
constexpr int kRequestValues = 2;
constexpr int kRequestSchedule = 3;
constexpr int kRequestRules = 4;

// Without a stored start time the submission time is used, so such a job is due as soon as it is
// submitted.
qv::TDateTime StartTimeOf(const StoredJob& job) {
  return job.submission.startTime ? *job.submission.startTime : job.submittedAt;
}

// Any qv::Exception from reading the rule array becomes ERequestRejected, with the reader's
// message appended.
std::vector<std::string> RuleEntries(const qv::Variant& rules) {
  try {
    return ravlet::rules::RuleArrayEntries(rules);
  } catch (const qv::Exception& e) {
    throw ERequestRejected("The rule list cannot be read: " + e.Message());
  }
}

}  // namespace

bool IsRunnableStatus(const std::string& status) {
  return status == "Queued" || status == "Immediate" || status == "Scheduled" ||
         status == "Periodic" || status == "Running";
}

// Periodic() depends only on times_ being set here, so a one-off job keeps times_ null and rules_
// empty; schedule errors from ReadSchedule leave this constructor unchanged.
JobPlan::JobPlan(const StoredJob& job) : jobNo_(job.jobNo), job_(job) {
  const qv::Variant& request = job.submission.request;
  if (!job.submission.periodic) {
    const bool atTime = job.submission.generationMode && *job.submission.generationMode == 2;
    singleDue_ = atTime ? StartTimeOf(job) : job.submittedAt;
    return;
  }
  const ravlet::rules::TSchedule schedule = ravlet::rules::ReadSchedule(request[kRequestSchedule]);
  times_ = std::make_shared<ravlet::rules::TDueTimes>(schedule, StartTimeOf(job));
  // A plan made for timing alone carries no rules.
  if (!request[kRequestRules].IsEmpty()) rules_ = RuleEntries(request[kRequestRules]);
}

// One-off jobs and periodic jobs without rules get the stored values unchanged; otherwise an empty
// result from ApplyRuleEntries sets error and is returned empty.
std::optional<qv::Variant> JobPlan::ValuesFor(const std::string& runDay, std::string& error) const {
  const qv::Variant& values = job_.submission.request[kRequestValues];
  if (!Periodic() || rules_.empty()) return values;
  std::optional<qv::Variant> result = ravlet::rules::ApplyRuleEntries(values, rules_, runDay);
  if (!result) error = "The date rules of the job cannot be applied on " + runDay;
  return result;
}

// A one-off job yields no previews; a run whose rules fail is still listed, with values empty and
// error set.
std::vector<RunPreview> JobPlan::Preview(int64_t fromIndex, int count) const {
  std::vector<RunPreview> previews;
  if (!Periodic()) return previews;
  for (const auto& [index, at] : times_->Next(fromIndex, count)) {
    RunPreview preview;
    preview.dueIndex = index;
    preview.dueAt = at;
    preview.runDay = ravlet::rules::DateToText(at);
    if (std::optional<qv::Variant> values = ValuesFor(preview.runDay, preview.error))
      preview.values = *values;
    previews.push_back(std::move(preview));
  }
  return previews;
}

// The first due time is index 0, and the rules are tried only on that day; an empty rule array
// skips that check.
void CheckPeriodicRequest(const qv::Variant& request, qv::TDateTime startTime) {
  ravlet::rules::TSchedule schedule;
  try {
    schedule = ravlet::rules::ReadSchedule(request[kRequestSchedule]);
    const ravlet::rules::TDueTimes times(schedule, startTime);
    const std::optional<qv::TDateTime> first = times.At(0);
    if (!first) throw ravlet::rules::EScheduleError("The schedule has no run before its end");
    const std::vector<std::string> rules = RuleEntries(request[kRequestRules]);
    const std::string day = ravlet::rules::DateToText(*first);
    if (!rules.empty() && !ravlet::rules::ApplyRuleEntries(request[kRequestValues], rules, day))
      throw ERequestRejected("The date rules cannot be applied on the first run day " + day);
  } catch (const ravlet::rules::EScheduleError& e) {
    throw ERequestRejected(e.Message());
  }
}

}  // namespace standin
