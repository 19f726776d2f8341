#pragma once
// The report server's job runner: runs the stored jobs of one database.
//
// A planning thread keeps, for every job still to run, its next due time:
// queued jobs in order of submission, jobs at a given time at that time,
// periodic jobs at every due time of their schedule. It sleeps until the
// earliest one (or until Wake, a new job or a finished run) — time comes from
// the platform clock, so tests move it and call Wake — claims the run in the
// database and hands it to a small pool of worker threads. A worker works out
// the run's condition values, calls the program's server module and records
// the outcome; the job's status moves Queued/Scheduled/Periodic → Running →
// Done/Failed, and a periodic job goes back to "Periodic" until its range
// has ended.
//
// Restart: a run left "Running" by a stopped server is marked interrupted
// and done again first. Due times missed while the server was down are run
// once, for the latest of them; the run records which due times it stood in
// for. A due time is claimed once (see run_store.h), so no job runs twice for
// it. One runner per database file.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "appserver/job_plan.h"
#include "appserver/module_run.h"
#include "appserver/run_store.h"

namespace standin {

class JobRunner {
 public:
  struct Options {
    int workers = 2;
    // Runs one order; the program's server module unless replaced.
    RunExecutor execute = RunServerModule;
    // The longest sleep without a wake, so that jobs another process stored
    // in the same file are found.
    std::chrono::milliseconds longestSleep{30000};
  };

  JobRunner(std::string databaseFile, Options options);
  JobRunner(std::string databaseFile) : JobRunner(std::move(databaseFile), Options()) {}
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Recovers interrupted runs, plans every job and starts the threads.
  void Start();
  // Lets runs in progress end, then stops the threads.
  void Stop();
  // Looks again at the clock and the stored jobs (a job arrived, the clock
  // was moved).
  void Wake();
  // Plans a job that has just been stored, then wakes the runner.
  void JobArrived(const std::string& jobNo);
  // Waits until no run is in progress and nothing is due at the clock's
  // current time; false after the timeout.
  bool WaitIdle(std::chrono::milliseconds timeout);

  // Reads every runnable job and works out its next due time; the number of
  // jobs planned. Jobs whose schedule cannot be read are marked "Failed".
  size_t Replan();
  // The planned next due time of a job, if it is still to run.
  std::optional<qv::TDateTime> NextDue(const std::string& jobNo);

  // The runner of a database file shared by every report server object of
  // the process, started on first use.
  static std::shared_ptr<JobRunner> Shared(const std::string& databaseFile);
  // Wakes every shared runner of the process (the clock was moved) and waits
  // until each is idle; false when one is not within the timeout.
  static bool WakeAllShared(std::chrono::milliseconds timeout);

 private:
  struct Planned {
    std::shared_ptr<const JobPlan> plan;
    int64_t order = 0;  // submission order
    qv::TDateTime due = 0;
    int64_t nextIndex = 0;
    std::optional<JobRun> retry;  // an interrupted run to do again
  };
  struct Task {
    std::shared_ptr<const JobPlan> plan;
    JobRun run;
  };

  void PlanLoop();
  void WorkLoop();
  // Plans one job from its stored state; false when it has nothing more to run.
  bool PlanJob(ReportStore& store, RunStore& runs, const StoredJob& job,
               const JobProgress& progress, Planned& planned);
  // A job as planning sees it, built from its head.
  static StoredJob HeadJob(const JobHead& head);
  void RefreshJob(ReportStore& store, RunStore& runs, const std::string& jobNo);
  // Claims the run that is due for the job; empty when another claimed it.
  std::optional<Task> Claim(ReportStore& store, RunStore& runs, const Planned& planned,
                            qv::TDateTime now);
  void Execute(ReportStore& store, RunStore& runs, Task& task);
  bool DueNowLocked(qv::TDateTime now) const;

  std::string databaseFile_;
  Options options_;
  std::unique_ptr<ReportStore> store_;  // the planning thread's connection
  std::unique_ptr<RunStore> runs_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable idle_;
  std::map<std::string, Planned> planned_;
  std::set<std::string> inFlight_;
  std::vector<Task> queue_;
  bool stopping_ = false;
  bool workersStopping_ = false;
  bool started_ = false;
  std::set<std::string> arrived_;
  uint64_t wakes_ = 0, seenWakes_ = 0;
  std::thread planner_;
  std::vector<std::thread> workers_;
};

}  // namespace standin
