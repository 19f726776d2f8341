#pragma once
// The runs of the report server's jobs, kept beside the jobs in the server's
// SQLite file: one row per run with its number, the due time it serves, the
// run day and condition values it used, outcome, output file and error.
//
// A run is claimed by inserting its row before it starts; the pair (job, due
// index) is unique, so a due time can be claimed once however many runners
// look at the file. A row still "Running" when a runner starts belongs to a
// server that stopped during the run: it becomes "Interrupted" and is claimed
// again (same run number, one more attempt) rather than lost.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/sqlite_db.h"
#include "platform/system/date_time.h"

namespace standin {

inline constexpr const char* kRunRunning = "Running";
inline constexpr const char* kRunDone = "Done";
inline constexpr const char* kRunFailed = "Failed";
inline constexpr const char* kRunInterrupted = "Interrupted";

struct JobRun {
  std::string jobNo;
  int64_t runNo = 0;
  int64_t dueIndex = 0;
  qv::TDateTime dueAt = 0;
  std::string runDay;   // yyyymmdd
  std::string values;   // the condition values as variant JSON
  std::string outcome;  // Running, Done, Failed, Interrupted
  std::string outputFile;
  std::string error;
  std::string coalesced;  // due times this run stood in for, in words
  int attempts = 0;
  qv::TDateTime startedAt = 0;
  qv::TDateTime endedAt = 0;
};

// How far a job has come: the due index its next run serves and a run to be
// done again, if any.
struct JobProgress {
  int64_t nextIndex = 0;
  int64_t runs = 0;
  int64_t failed = 0;
  std::optional<JobRun> interrupted;
};

// What planning needs of a job still to run, read without its request: the
// schedule and rules of a periodic job come from the compact copy the runner
// keeps (empty until it has made one).
struct JobHead {
  std::string jobNo, status;
  bool periodic = false;
  std::optional<int> generationMode;
  std::optional<qv::TDateTime> startTime;
  qv::TDateTime submittedAt = 0;
  std::string schedule, rules;  // variant JSON; empty without a compact copy
};

class RunStore {
 public:
  // Creates the table on first use. The database must outlive the store.
  explicit RunStore(Database& db);

  // Marks every run left "Running" as "Interrupted" and returns them.
  std::vector<JobRun> RecoverInterrupted(qv::TDateTime now);
  JobProgress Progress(const std::string& jobNo);
  // The progress of every job that has runs, read in one pass.
  std::map<std::string, JobProgress> AllProgress();

  // Inserts the run as "Running" with the next run number (set into run);
  // false when its due index has been claimed already.
  bool Claim(JobRun& run);
  // Claims an interrupted run again; false when it is no longer interrupted.
  bool Reclaim(JobRun& run, qv::TDateTime now);
  void Finish(const JobRun& run);
  // The jobs still to run (as ReportStore::RunnableJobs), oldest first.
  std::vector<JobHead> RunnableHeads();
  // Keeps the schedule and rules of a periodic job apart from its request.
  void SavePlanParts(const std::string& jobNo, const std::string& schedule,
                     const std::string& rules);
  // Adds an entry to the job's status history without changing its status.
  void RecordEvent(const std::string& jobNo, const std::string& status, const std::string& text,
                   qv::TDateTime at);
  // Every run of the job, in run order.
  std::vector<JobRun> Runs(const std::string& jobNo);

 private:
  Database& db_;
};

}  // namespace standin
