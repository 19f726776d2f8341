/*
 * Runs the stored report jobs of one database file with one planning thread and a pool of workers,
 * which share planned_, inFlight_, queue_ and the wake counters under mutex_. The planner replans
 * every job at most once per longestSleep and refreshes jobs named by JobArrived. It then
 * repeatedly picks the earliest due job not in flight, claims its run in the RunStore and queues
 * the task. Workers pop tasks, execute them on their own connection, record the outcome and replan
 * that job. A job stays in inFlight_ from being picked until a worker finishes it or the claim
 * fails, which keeps it from being picked twice.
 */
#include "appserver/job_runner.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "platform/system/clock.h"
#include "platform/text/string_utils.h"
#include "platform/variant/variant_json.h"

namespace standin {
namespace {

// Due-time differences are in days, as the conversion to milliseconds for the planner's sleep
// assumes.
constexpr double kSecondsPerDay = 86400.0;
// Due times listed by name in a coalesced run; the rest are counted.
constexpr int64_t kNamedCoalesced = 5;
// Index in the request's environment array (element 0) of the name passed as the order's extName;
// it is read only when the array reaches this bound and the element is a string.
constexpr int kEnvExtName = 14;

std::string When(qv::TDateTime at) {
  return qv::FormatDateTime("yyyy-mm-dd hh:nn", at);
}

// Describes the due indices in [from, to) that a run skipped. Example: with from 3 and to 10,
// indices 3 to 7 are listed by time, followed by " and 2 more". An index TDueTimes cannot give
// shows as "?", and an empty range gives empty text.
std::string CoalescedText(const ravlet::rules::TDueTimes& times, int64_t from, int64_t to) {
  if (to <= from) return {};
  std::string text = "stands in for the missed due time" + std::string(to - from > 1 ? "s " : " ");
  for (int64_t i = from; i < to && i < from + kNamedCoalesced; ++i) {
    if (i > from) text += ", ";
    const std::optional<qv::TDateTime> at = times.At(i);
    text += at ? When(*at) : "?";
  }
  if (to - from > kNamedCoalesced)
    text += " and " + std::to_string(to - from - kNamedCoalesced) + " more";
  return text;
}

void Complain(const std::string& what, const std::exception& e) {
  std::cerr << "job runner: " << what << ": " << e.what() << std::endl;
}

}  // namespace

// Fewer than one worker is raised to one, and a missing executor falls back to RunServerModule.
// This connection belongs to the planning thread; each worker opens its own in WorkLoop.
JobRunner::JobRunner(std::string databaseFile, Options options)
    : databaseFile_(std::move(databaseFile)), options_(std::move(options)) {
  if (options_.workers < 1) options_.workers = 1;
  if (!options_.execute) options_.execute = RunServerModule;
  store_ = std::make_unique<ReportStore>(databaseFile_);
  runs_ = std::make_unique<RunStore>(store_->Db());
}

JobRunner::~JobRunner() {
  Stop();
}

// A second Start while running does nothing. Interrupted runs are recovered and logged before the
// first Replan, so PlanJob sees them through progress.interrupted and plans them as retries at
// their old due time.
void JobRunner::Start() {
  {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    stopping_ = false;
    workersStopping_ = false;
  }
  const qv::TDateTime now = qv::Now();
  for (const JobRun& run : runs_->RecoverInterrupted(now)) {
    runs_->RecordEvent(run.jobNo, kRunInterrupted,
                       "run " + std::to_string(run.runNo) + " for " + When(run.dueAt) +
                           " was interrupted by a server stop; it runs again",
                       now);
  }
  Replan();
  planner_ = std::thread([this] { PlanLoop(); });
  for (int i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { WorkLoop(); });
}

// Stopping has two phases. First the planner exits, so no new task is queued. Then
// workersStopping_ lets the workers return once queue_ is empty, so every claimed task is still
// executed. A runner that is not started returns at once.
void JobRunner::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (!started_) return;
    stopping_ = true;
  }
  changed_.notify_all();
  if (planner_.joinable()) planner_.join();
  // Runs the planner claimed are done before the workers go.
  {
    std::lock_guard lock(mutex_);
    workersStopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  started_ = false;
}

// Bumping wakes_ ends the planner's wait, and it keeps WaitIdle false until the planner has copied
// the count into seenWakes_.
void JobRunner::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++wakes_;
  }
  changed_.notify_all();
}

void JobRunner::JobArrived(const std::string& jobNo) {
  {
    std::lock_guard lock(mutex_);
    arrived_.insert(jobNo);
    ++wakes_;
  }
  changed_.notify_all();
}

// Caller holds mutex_; a job already in flight does not count as due.
bool JobRunner::DueNowLocked(qv::TDateTime now) const {
  for (const auto& [jobNo, planned] : planned_)
    if (inFlight_.count(jobNo) == 0 && planned.due <= now) return true;
  return false;
}

// The predicate is checked again whenever idle_ is notified, which the planner does on every pass
// and each worker does after every run; at the timeout, its last value is returned.
bool JobRunner::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] {
    return inFlight_.empty() && queue_.empty() && seenWakes_ == wakes_ && arrived_.empty() &&
           !DueNowLocked(qv::Now());
  });
}

std::optional<qv::TDateTime> JobRunner::NextDue(const std::string& jobNo) {
  std::lock_guard lock(mutex_);
  auto it = planned_.find(jobNo);
  if (it == planned_.end()) return std::nullopt;
  return it->second.due;
}

// The new plan is built outside the lock and swapped in at the end, so planned_ is never seen half
// built, and jobs that PlanJob drops disappear from it. A periodic head without a stored schedule
// loads its full job once. The schedule (element 3) and rules (element 4) of those jobs are then
// saved as JSON in one transaction.
size_t JobRunner::Replan() {
  std::map<std::string, Planned> fresh;
  std::map<std::string, JobProgress> progress = runs_->AllProgress();
  const JobProgress none;
  std::vector<std::pair<std::string, qv::Variant>> parts;
  for (const JobHead& head : runs_->RunnableHeads()) {
    auto it = progress.find(head.jobNo);
    const JobProgress& done = it == progress.end() ? none : it->second;
    Planned planned;
    bool keep = false;
    if (head.periodic && head.schedule.empty()) {
      // First planning of this job: read its request once and keep the parts.
      std::optional<StoredJob> job = store_->FindJob(head.jobNo);
      keep = job && PlanJob(*store_, *runs_, *job, done, planned);
      if (keep) parts.emplace_back(head.jobNo, job->submission.request);
    } else {
      keep = PlanJob(*store_, *runs_, HeadJob(head), done, planned);
    }
    if (keep) fresh.emplace(head.jobNo, std::move(planned));
  }
  if (!parts.empty()) {
    Transaction tx(store_->Db());
    for (const auto& [jobNo, request] : parts)
      runs_->SavePlanParts(jobNo, qv::VariantToJsonText(request[3]),
                           qv::VariantToJsonText(request[4]));
    tx.Commit();
  }
  std::lock_guard lock(mutex_);
  planned_.swap(fresh);
  return planned_.size();
}

// The request is filled only for periodic jobs, with the schedule at element 3 and empty rules, so
// the JobPlan built from it has no rule entries.
StoredJob JobRunner::HeadJob(const JobHead& head) {
  StoredJob job;
  job.jobNo = head.jobNo;
  job.status = head.status;
  job.submittedAt = head.submittedAt;
  JobSubmission& s = job.submission;
  s.periodic = head.periodic;
  s.generationMode = head.generationMode;
  s.startTime = head.startTime;
  s.status = head.status;
  if (head.periodic) {
    // Planning reads only the schedule (element 3); the rules are read when
    // the job runs.
    s.request = qv::VarArrayOf({qv::Variant(), qv::Variant(), qv::Variant(),
                                qv::VariantFromJsonText(head.schedule), qv::Variant()});
  }
  return job;
}

// Returns true with planned filled when a run is still ahead. An interrupted run is retried at its
// old due time and index. A one-off job that already has a recorded run only gets its status
// settled from its last run. A periodic job with no due time at nextIndex is marked Done unless it
// already is. A plan that cannot be built marks the job Failed.
bool JobRunner::PlanJob(ReportStore& store, RunStore& runs, const StoredJob& job,
                        const JobProgress& progress, Planned& planned) {
  const qv::TDateTime now = qv::Now();
  try {
    planned.plan = std::make_shared<JobPlan>(job);
  } catch (const std::exception& e) {
    store.UpdateJobStatus(job.jobNo, "Failed", std::string("the job cannot be run: ") + e.what(),
                          now);
    return false;
  }
  const JobPlan& plan = *planned.plan;
  if (progress.interrupted) {
    planned.retry = progress.interrupted;
    planned.due = progress.interrupted->dueAt;
    planned.nextIndex = progress.interrupted->dueIndex;
    return true;
  }
  if (!plan.Periodic()) {
    if (progress.runs > 0) {
      // Stopped after its run was recorded but before its status was.
      const std::vector<JobRun> done = runs.Runs(job.jobNo);
      const JobRun& last = done.back();
      store.UpdateJobStatus(job.jobNo, last.outcome == kRunDone ? "Done" : "Failed",
                            last.outcome == kRunDone ? "output " + last.outputFile : last.error,
                            now);
      return false;
    }
    planned.due = plan.SingleDue();
    return true;
  }
  const std::optional<qv::TDateTime> next = plan.Times().At(progress.nextIndex);
  if (!next) {
    if (job.status != "Done") {
      store.UpdateJobStatus(job.jobNo, "Done",
                            "the schedule has ended after " + std::to_string(progress.runs) +
                                " runs (" + std::to_string(progress.failed) + " failed)",
                            now);
    }
    return false;
  }
  planned.due = *next;
  planned.nextIndex = progress.nextIndex;
  return true;
}

// Called after an arrival, a finished run or a failed claim; a job that is gone, no longer
// runnable or has nothing left to run is removed from planned_.
void JobRunner::RefreshJob(ReportStore& store, RunStore& runs, const std::string& jobNo) {
  std::optional<StoredJob> job = store.FindJob(jobNo);
  Planned planned;
  const bool keep = job && IsRunnableStatus(job->status) &&
                    PlanJob(store, runs, *job, runs.Progress(jobNo), planned);
  std::lock_guard lock(mutex_);
  if (keep)
    planned_[jobNo] = std::move(planned);
  else
    planned_.erase(jobNo);
}

// Either reclaims the interrupted run or claims a new one; a false from the RunStore means the due
// time is taken. A periodic run stands for the latest due time at or before now, but never one
// before nextIndex. Example: with nextIndex 4 and LastAtOrBefore(now) 6, the run is for index 6
// and stands in for 4 and 5.
std::optional<JobRunner::Task> JobRunner::Claim(ReportStore& store, RunStore& runs,
                                                const Planned& planned, qv::TDateTime now) {
  Task task;
  task.plan = planned.plan;
  JobRun& run = task.run;
  const JobPlan& plan = *planned.plan;
  std::string text;
  if (planned.retry) {
    run = *planned.retry;
    if (!runs.Reclaim(run, now)) return std::nullopt;
    text = "run " + std::to_string(run.runNo) + " for " + When(run.dueAt) + " again, attempt " +
           std::to_string(run.attempts);
  } else {
    run.jobNo = plan.JobNo();
    run.startedAt = now;
    if (!plan.Periodic()) {
      run.dueIndex = 0;
      run.dueAt = planned.due;
      // A one-off run takes the current date as its run day, while a periodic run takes the date
      // of its due time.
      run.runDay = ravlet::rules::DateToText(now);
    } else {
      int64_t last = plan.Times().LastAtOrBefore(now);
      if (last < planned.nextIndex) last = planned.nextIndex;
      const std::optional<qv::TDateTime> at = plan.Times().At(last);
      run.dueIndex = last;
      // When TDueTimes has no time for the index, the planned due time is used instead.
      run.dueAt = at ? *at : planned.due;
      run.runDay = ravlet::rules::DateToText(run.dueAt);
      run.coalesced = CoalescedText(plan.Times(), planned.nextIndex, last);
    }
    if (!runs.Claim(run)) return std::nullopt;
    text = "run " + std::to_string(run.runNo) + " for " + When(run.dueAt) + ", run day " +
           run.runDay + (run.coalesced.empty() ? "" : "; " + run.coalesced);
  }
  store.UpdateJobStatus(run.jobNo, "Running", text, now);
  return task;
}

// The plan is rebuilt from the stored job because the planned one may hold only the schedule. When
// the rules cannot be applied, the executor is not called and result.error carries the reason; the
// run is still finished and recorded. Exceptions from the executor become the result's error,
// while other failures, such as a job that is no longer stored, propagate to WorkLoop.
void JobRunner::Execute(ReportStore& store, RunStore& runs, Task& task) {
  // Planning may have read only the schedule; the run needs the whole request.
  std::optional<StoredJob> stored = store.FindJob(task.run.jobNo);
  if (!stored) throw EDatabaseError("the job " + task.run.jobNo + " is no longer stored");
  const JobPlan full(*stored);
  const JobPlan& plan = full;
  const JobSubmission& s = plan.Job().submission;
  JobRun& run = task.run;
  RunResult result;
  std::optional<qv::Variant> values = plan.ValuesFor(run.runDay, result.error);
  if (values) {
    RunOrder order;
    order.jobNo = run.jobNo;
    order.programCode = s.programCode;
    order.companyId = s.companyId;
    order.userId = s.userId;
    order.dbName = s.dbName;
    order.reportKind = qv::UpperCase(s.reportKind);
    order.mode = s.generationMode ? *s.generationMode : 0;
    const qv::Variant& env = s.request[0];
    if (qv::VarArrayHighBound(env, 1) >= kEnvExtName && env[kEnvExtName].IsStr())
      order.extName = env[kEnvExtName].AsString();
    order.values = *values;
    run.values = qv::VariantToJsonText(*values);
    try {
      result = options_.execute(order);
    } catch (const std::exception& e) {
      result.ok = false;
      result.error = e.what();
    }
  }
  const qv::TDateTime now = qv::Now();
  run.outcome = result.ok ? kRunDone : kRunFailed;
  run.outputFile = result.outputFile;
  run.error = result.error;
  run.endedAt = now;
  // The run is recorded before the job status, so the Progress read below comes after Finish.
  runs.Finish(run);

  const std::string what = "run " + std::to_string(run.runNo) + " for " + When(run.dueAt);
  const std::string outcome =
      result.ok ? what + " done" + (run.outputFile.empty() ? "" : ", output " + run.outputFile)
                : what + " failed: " + run.error;
  if (!plan.Periodic()) {
    store.UpdateJobStatus(run.jobNo, result.ok ? "Done" : "Failed", outcome, now);
    return;
  }
  // A periodic job returns to "Periodic" while index dueIndex + 1 still has a due time; otherwise
  // it is marked Done with the run totals.
  const std::optional<qv::TDateTime> next = plan.Times().At(run.dueIndex + 1);
  if (next) {
    store.UpdateJobStatus(run.jobNo, "Periodic", outcome + "; next run at " + When(*next), now);
  } else {
    const JobProgress progress = runs.Progress(run.jobNo);
    store.UpdateJobStatus(run.jobNo, "Done",
                          outcome + "; the schedule has ended after " +
                              std::to_string(progress.runs) + " runs (" +
                              std::to_string(progress.failed) + " failed)",
                          now);
  }
}

// mutex_ is held except around database work, which runs unlocked so workers and callers are not
// blocked by it. A full Replan happens once longestSleep has passed since the last one, counted on
// the steady clock.
void JobRunner::PlanLoop() {
  auto lastFullPlan = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (std::chrono::steady_clock::now() - lastFullPlan >= options_.longestSleep) {
      lock.unlock();
      try {
        Replan();
      } catch (const std::exception& e) {
        Complain("planning", e);
      }
      lock.lock();
      lastFullPlan = std::chrono::steady_clock::now();
    }
    if (!arrived_.empty()) {
      std::set<std::string> arrived;
      arrived.swap(arrived_);
      lock.unlock();
      for (const std::string& jobNo : arrived) {
        try {
          RefreshJob(*store_, *runs_, jobNo);
        } catch (const std::exception& e) {
          Complain("planning job " + jobNo, e);
        }
      }
      lock.lock();
    }
    // seenWakes_ is taken before claiming, so a wake that arrives during the claims makes the
    // final wait return at once.
    seenWakes_ = wakes_;
    const qv::TDateTime now = qv::Now();
    // At most as many jobs are in flight as there are workers, with the earliest due time first.
    // inFlight_ is marked before the lock is released, so DueNowLocked and WaitIdle treat the job
    // as busy during the claim.
    while (static_cast<int>(inFlight_.size()) < options_.workers) {
      const Planned* best = nullptr;
      std::string bestNo;
      for (const auto& [jobNo, planned] : planned_) {
        if (planned.due > now || inFlight_.count(jobNo) != 0) continue;
        if (best == nullptr || planned.due < best->due) {
          best = &planned;
          bestNo = jobNo;
        }
      }
      if (best == nullptr) break;
      // Copied because a worker's RefreshJob may change planned_ while the lock is released.
      const Planned chosen = *best;
      inFlight_.insert(bestNo);
      lock.unlock();
      std::optional<Task> task;
      try {
        task = Claim(*store_, *runs_, chosen, now);
        if (!task) RefreshJob(*store_, *runs_, bestNo);
      } catch (const std::exception& e) {
        Complain("claiming a run of job " + bestNo, e);
      }
      lock.lock();
      if (task) {
        queue_.push_back(std::move(*task));
        changed_.notify_all();
      } else {
        inFlight_.erase(bestNo);
        // Not claimable now (claimed elsewhere or a database error): look
        // again at the next wake rather than at once.
        auto it = planned_.find(bestNo);
        if (it != planned_.end() && it->second.due <= now) planned_.erase(it);
      }
    }
    // Sleep until the earliest due time that is not running yet.
    std::chrono::milliseconds sleep = options_.longestSleep;
    for (const auto& [jobNo, planned] : planned_) {
      if (inFlight_.count(jobNo) != 0) continue;
      // Example: a job due in 0.5 seconds gives 501 ms, and one already past its due time gives 1
      // ms. Jobs in flight are skipped because their next due time is planned when their run
      // finishes.
      const double ms = (planned.due - qv::Now()) * kSecondsPerDay * 1000.0;
      const auto wait = std::chrono::milliseconds(ms < 1 ? 1 : static_cast<int64_t>(ms) + 1);
      if (wait < sleep) sleep = wait;
    }
    idle_.notify_all();
    // Notifying idle_ first lets WaitIdle check its condition again after every pass.
    changed_.wait_for(lock, sleep, [this] { return stopping_ || wakes_ != seenWakes_; });
  }
}

// If the worker cannot open its own connection, it still takes tasks and fails each one with a
// logged error, which drops those jobs from planned_.
void JobRunner::WorkLoop() {
  std::unique_ptr<ReportStore> store;
  std::unique_ptr<RunStore> runs;
  try {
    store = std::make_unique<ReportStore>(databaseFile_);
    runs = std::make_unique<RunStore>(store->Db());
  } catch (const std::exception& e) {
    Complain("opening " + databaseFile_, e);
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return workersStopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    Task task = std::move(queue_.front());
    // Tasks are taken in the order the planner queued them.
    queue_.erase(queue_.begin());
    const std::string jobNo = task.run.jobNo;
    lock.unlock();
    try {
      if (!store) throw EDatabaseError("no connection to " + databaseFile_);
      Execute(*store, *runs, task);
      RefreshJob(*store, *runs, jobNo);
    } catch (const std::exception& e) {
      // The run stays "Running" in the database and is done again after a
      // restart, like a run cut off by a stop.
      Complain("running job " + jobNo, e);
      std::lock_guard guard(mutex_);
      // Without its entry in planned_, the job is not picked again until a replan or an arrival.
      planned_.erase(jobNo);
    }
    lock.lock();
    // Clearing inFlight_ and bumping wakes_ wakes the planner, so it can use the free worker and
    // WaitIdle can see the runner idle.
    inFlight_.erase(jobNo);
    ++wakes_;
    changed_.notify_all();
    idle_.notify_all();
  }
}

namespace {

struct SharedRunners {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<JobRunner>> runners;
};

// Never destroyed: runners may be released while the process ends.
SharedRunners& Registry() {
  static auto* registry = new SharedRunners();
  return *registry;
}

}  // namespace

// The registry holds weak pointers, so a runner lives only while some caller keeps it, and a later
// call starts a new one for the file. The registry lock is held across Start.
std::shared_ptr<JobRunner> JobRunner::Shared(const std::string& databaseFile) {
  SharedRunners& registry = Registry();
  std::lock_guard lock(registry.mutex);
  std::shared_ptr<JobRunner> runner = registry.runners[databaseFile].lock();
  if (!runner) {
    runner = std::make_shared<JobRunner>(databaseFile);
    runner->Start();
    registry.runners[databaseFile] = runner;
  }
  return runner;
}

// Live runners are copied out under the registry lock, so Wake and WaitIdle run without it.
// WaitIdle is called before idle is combined, so every runner is waited on even after one times
// out.
bool JobRunner::WakeAllShared(std::chrono::milliseconds timeout) {
  std::vector<std::shared_ptr<JobRunner>> runners;
  {
    SharedRunners& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (auto& [file, weak] : registry.runners)
      if (std::shared_ptr<JobRunner> runner = weak.lock()) runners.push_back(runner);
  }
  bool idle = true;
  for (const auto& runner : runners) runner->Wake();
  for (const auto& runner : runners) idle = runner->WaitIdle(timeout) && idle;
  return idle;
}

}  // namespace standin
