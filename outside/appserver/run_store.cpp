/*
 * Records each run of a job in job_runs and the schedule and rules of periodic jobs in job_plans,
 * on a Database the caller owns and must keep alive. Claim creates a run in state Running and
 * Finish closes it; runs left Running by a stop are turned into Interrupted by RecoverInterrupted
 * and can be restarted by Reclaim. Progress and AllProgress summarise the runs of one or all jobs
 * for planning the next due index, and RunnableHeads joins the runnable jobs with their stored
 * plans.
 */
#include "appserver/run_store.h"

namespace standin {
namespace {

// Every statement uses IF NOT EXISTS, so the script runs on each construction; UNIQUE (job_no,
// due_index) lets each due time of a job be claimed at most once.
constexpr const char* kRunSchema = R"SQL(
CREATE TABLE IF NOT EXISTS job_runs (
  job_no      TEXT NOT NULL,
  run_no      INTEGER NOT NULL,
  due_index   INTEGER NOT NULL,     -- which due time of the job's schedule
  due_at      REAL NOT NULL,        -- days since 1899-12-30, local wall clock
  run_day     TEXT NOT NULL,        -- yyyymmdd the date rules were evaluated for
  cond_values TEXT NOT NULL DEFAULT '',
  outcome     TEXT NOT NULL,        -- Running, Done, Failed, Interrupted
  output_file TEXT NOT NULL DEFAULT '',
  error       TEXT NOT NULL DEFAULT '',
  coalesced   TEXT NOT NULL DEFAULT '',
  attempts    INTEGER NOT NULL DEFAULT 1,
  started_at  REAL,
  ended_at    REAL,
  PRIMARY KEY (job_no, run_no),
  UNIQUE (job_no, due_index)
);
CREATE INDEX IF NOT EXISTS job_runs_by_outcome ON job_runs (outcome);
-- The schedule and rules of each periodic job as variant JSON, so that
-- planning after a restart does not read every whole request.
CREATE TABLE IF NOT EXISTS job_plans (
  job_no   TEXT PRIMARY KEY,
  schedule TEXT NOT NULL,
  rules    TEXT NOT NULL
);
)SQL";

constexpr const char* kSelectRuns =
    "SELECT job_no, run_no, due_index, due_at, run_day, cond_values, outcome, output_file, error, "
    "coalesced, attempts, started_at, ended_at FROM job_runs ";

// NULL start or end times read as 0.
JobRun ReadRun(Statement& row) {
  JobRun run;
  run.jobNo = row.ColumnText(0);
  run.runNo = row.ColumnInt(1);
  run.dueIndex = row.ColumnInt(2);
  run.dueAt = row.ColumnDouble(3);
  run.runDay = row.ColumnText(4);
  run.values = row.ColumnText(5);
  run.outcome = row.ColumnText(6);
  run.outputFile = row.ColumnText(7);
  run.error = row.ColumnText(8);
  run.coalesced = row.ColumnText(9);
  run.attempts = static_cast<int>(row.ColumnInt(10));
  run.startedAt = row.IsNull(11) ? 0 : row.ColumnDouble(11);
  run.endedAt = row.IsNull(12) ? 0 : row.ColumnDouble(12);
  return run;
}

}  // namespace

RunStore::RunStore(Database& db) : db_(db) {
  db_.Exec(kRunSchema);
}

std::vector<JobRun> RunStore::RecoverInterrupted(qv::TDateTime now) {
  // Reading and updating in one transaction keeps the returned list equal to the rows switched to
  // Interrupted.
  Transaction tx(db_);
  std::vector<JobRun> runs;
  {
    Statement stmt = db_.Prepare(std::string(kSelectRuns) + "WHERE outcome = 'Running'");
    while (stmt.Step()) runs.push_back(ReadRun(stmt));
  }
  db_.Prepare(
         "UPDATE job_runs SET outcome = 'Interrupted', ended_at = ?1 WHERE outcome = 'Running'")
      .Bind(1, now)
      .Run();
  tx.Commit();
  // Only the outcome is changed in the returned copies; their ended_at stays as read.
  for (JobRun& run : runs) run.outcome = kRunInterrupted;
  return runs;
}

JobProgress RunStore::Progress(const std::string& jobNo) {
  JobProgress progress;
  // COALESCE makes a job with no runs start at due index 0; with runs at due indexes 0, 1 and 4,
  // nextIndex is 5 and runs is 3. SUM gives NULL when no rows match, hence the check below.
  Statement stmt = db_.Prepare(
      "SELECT COALESCE(MAX(due_index) + 1, 0), COUNT(*), "
      "SUM(outcome = 'Failed') FROM job_runs WHERE job_no = ?1");
  stmt.Bind(1, jobNo);
  if (stmt.Step()) {
    progress.nextIndex = stmt.ColumnInt(0);
    progress.runs = stmt.ColumnInt(1);
    progress.failed = stmt.IsNull(2) ? 0 : stmt.ColumnInt(2);
  }
  Statement open =
      db_.Prepare(std::string(kSelectRuns) +
                  "WHERE job_no = ?1 AND outcome = 'Interrupted' ORDER BY run_no LIMIT 1");
  open.Bind(1, jobNo);
  if (open.Step()) progress.interrupted = ReadRun(open);
  return progress;
}

std::map<std::string, JobProgress> RunStore::AllProgress() {
  std::map<std::string, JobProgress> all;
  Statement stmt = db_.Prepare(
      "SELECT job_no, MAX(due_index) + 1, COUNT(*), SUM(outcome = 'Failed') FROM job_runs "
      "GROUP BY job_no");
  while (stmt.Step()) {
    JobProgress& progress = all[stmt.ColumnText(0)];
    progress.nextIndex = stmt.ColumnInt(1);
    progress.runs = stmt.ColumnInt(2);
    progress.failed = stmt.IsNull(3) ? 0 : stmt.ColumnInt(3);
  }
  Statement open = db_.Prepare(std::string(kSelectRuns) +
                               "WHERE outcome = 'Interrupted' ORDER BY job_no, run_no DESC");
  while (open.Step()) {
    JobRun run = ReadRun(open);
    all[run.jobNo].interrupted = run;  // the earliest one is read last
  }
  return all;
}

bool RunStore::Claim(JobRun& run) {
  Transaction tx(db_);
  {
    // Returns false without committing when the due index already has a run, whatever its outcome.
    Statement taken = db_.Prepare("SELECT 1 FROM job_runs WHERE job_no = ?1 AND due_index = ?2");
    taken.Bind(1, run.jobNo).Bind(2, run.dueIndex);
    if (taken.Step()) return false;
  }
  {
    // Run numbers count up per job: with runs 1 and 2 present the new one is 3.
    Statement last = db_.Prepare("SELECT COALESCE(MAX(run_no), 0) FROM job_runs WHERE job_no = ?1");
    last.Bind(1, run.jobNo);
    run.runNo = last.Step() ? last.ColumnInt(0) + 1 : 1;
  }
  run.outcome = kRunRunning;
  run.attempts = 1;
  // started_at comes from the caller's run; cond_values, output_file and error start at their
  // empty defaults.
  db_.Prepare(
         "INSERT INTO job_runs (job_no, run_no, due_index, due_at, run_day, outcome, coalesced, "
         "attempts, started_at) VALUES (?1, ?2, ?3, ?4, ?5, 'Running', ?6, 1, ?7)")
      .Bind(1, run.jobNo)
      .Bind(2, run.runNo)
      .Bind(3, run.dueIndex)
      .Bind(4, run.dueAt)
      .Bind(5, run.runDay)
      .Bind(6, run.coalesced)
      .Bind(7, run.startedAt)
      .Run();
  tx.Commit();
  return true;
}

bool RunStore::Reclaim(JobRun& run, qv::TDateTime now) {
  Transaction tx(db_);
  // The outcome condition lets only an Interrupted run restart; any other state or a missing row
  // leaves Changes() at 0 and returns false uncommitted. ended_at is cleared because the run is
  // open again.
  db_.Prepare(
         "UPDATE job_runs SET outcome = 'Running', attempts = attempts + 1, started_at = ?3, "
         "ended_at = NULL WHERE job_no = ?1 AND run_no = ?2 AND outcome = 'Interrupted'")
      .Bind(1, run.jobNo)
      .Bind(2, run.runNo)
      .Bind(3, now)
      .Run();
  if (db_.Changes() != 1) return false;
  tx.Commit();
  // The caller's copy is changed only after the commit succeeded.
  run.outcome = kRunRunning;
  run.attempts += 1;
  run.startedAt = now;
  return true;
}

void RunStore::Finish(const JobRun& run) {
  Transaction tx(db_);
  // started_at and attempts are left as they are; the caller supplies outcome, values, output
  // file, error and end time.
  db_.Prepare(
         "UPDATE job_runs SET outcome = ?3, cond_values = ?4, output_file = ?5, error = ?6, "
         "ended_at = ?7 WHERE job_no = ?1 AND run_no = ?2")
      .Bind(1, run.jobNo)
      .Bind(2, run.runNo)
      .Bind(3, run.outcome)
      .Bind(4, run.values)
      .Bind(5, run.outputFile)
      .Bind(6, run.error)
      .Bind(7, run.endedAt)
      .Run();
  tx.Commit();
}

std::vector<JobHead> RunStore::RunnableHeads() {
  // LEFT JOIN keeps jobs without a plan row, whose schedule and rules stay unset; the status list
  // matches ReportStore::RunnableJobs.
  Statement stmt = db_.Prepare(
      "SELECT j.job_no, j.status, j.periodic, j.generation_mode, j.start_time, j.submitted_at, "
      "p.schedule, p.rules FROM jobs j LEFT JOIN job_plans p ON p.job_no = j.job_no "
      "WHERE j.status IN ('Queued', 'Immediate', 'Scheduled', 'Periodic', 'Running') "
      "ORDER BY j.rowid");
  std::vector<JobHead> heads;
  while (stmt.Step()) {
    JobHead head;
    head.jobNo = stmt.ColumnText(0);
    head.status = stmt.ColumnText(1);
    head.periodic = stmt.ColumnInt(2) != 0;
    if (!stmt.IsNull(3)) head.generationMode = static_cast<int>(stmt.ColumnInt(3));
    if (!stmt.IsNull(4)) head.startTime = stmt.ColumnDouble(4);
    head.submittedAt = stmt.ColumnDouble(5);
    if (!stmt.IsNull(6)) head.schedule = stmt.ColumnText(6);
    if (!stmt.IsNull(7)) head.rules = stmt.ColumnText(7);
    heads.push_back(std::move(head));
  }
  return heads;
}

void RunStore::SavePlanParts(const std::string& jobNo, const std::string& schedule,
                             const std::string& rules) {
  // Opens no transaction of its own, so inside a caller's transaction it commits with it and
  // otherwise the statement commits alone; a second call for the same job replaces the row.
  db_.Prepare("INSERT OR REPLACE INTO job_plans (job_no, schedule, rules) VALUES (?1, ?2, ?3)")
      .Bind(1, jobNo)
      .Bind(2, schedule)
      .Bind(3, rules)
      .Run();
}

void RunStore::RecordEvent(const std::string& jobNo, const std::string& status,
                           const std::string& text, qv::TDateTime at) {
  // Joins the caller's transaction if one is open; if the time cannot be formatted the exception
  // propagates before the row is inserted.
  db_.Prepare(
         "INSERT INTO job_events (job_no, at, at_text, status, text) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, jobNo)
      .Bind(2, at)
      .Bind(3, qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", at))
      .Bind(4, status)
      .Bind(5, text)
      .Run();
}

std::vector<JobRun> RunStore::Runs(const std::string& jobNo) {
  // Oldest run first, by run number.
  Statement stmt = db_.Prepare(std::string(kSelectRuns) + "WHERE job_no = ?1 ORDER BY run_no");
  stmt.Bind(1, jobNo);
  std::vector<JobRun> runs;
  while (stmt.Step()) runs.push_back(ReadRun(stmt));
  return runs;
}

}  // namespace standin
