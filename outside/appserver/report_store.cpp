/*
 * Keeps report jobs, their status history, condition schemes and user rights in one SQLite file
 * through the connection held in db_. The constructor switches on WAL and foreign keys and creates
 * the schema once. SubmitJob funnels concurrent submissions on the same file into shared
 * transactions, where StoreGroup opens a savepoint per job and StoreJob draws the day's next
 * sequence number and writes the job with its first event. UpdateJobStatus adds to the same event
 * table and hands the new event to the notice outbox, writing mail files only after the commit.
 * The scheme and rights methods are plain reads or check-then-write transactions.
 */
#include "appserver/report_store.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "appserver/notice_outbox.h"
#include "platform/text/string_utils.h"
#include "platform/variant/variant_json.h"

namespace standin {

// Schema script that CreateSchema runs once, while user_version is still 0.
extern const char* const kReportStoreSchema;

namespace {

// Highest per-day sequence number; it fits the five digits StoreJob pads numbers to, so 99999 is
// the last number a day can hand out.
constexpr int kLastSequence = 99999;

// Calendar day of now as eight zero-padded digits, year then month then day; it is both the
// job_sequence key and the prefix of every job number issued that day.
std::string DayText(qv::TDateTime now) {
  int year = 0, month = 0, day = 0;
  qv::DecodeDate(now, year, month, day);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
  return buffer;
}

// Formats a timestamp for the text columns; a value FormatDateTime cannot format yields an empty
// string instead of failing the store.
std::string TimeText(qv::TDateTime value) {
  try {
    return qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", value);
  } catch (const qv::Exception&) {
    return "";
  }
}

// Builds a SchemeRecord from the first six columns in the order name, creator, programme, fields,
// values, create date; both scheme queries select their columns in exactly that order.
SchemeRecord ReadScheme(Statement& row) {
  return {row.ColumnText(0), row.ColumnText(1), row.ColumnText(2),
          row.ColumnText(3), row.ColumnText(4), row.ColumnText(5)};
}

}  // namespace

ReportStore::ReportStore(const std::string& fileName) : db_(fileName) {
  CreateSchema();
}

void ReportStore::CreateSchema() {
  try {
    db_.Exec("PRAGMA journal_mode=WAL");
  } catch (const EDatabaseError&) {
    // Another connection is switching the mode right now; the default journal works as well.
  }
  // Foreign key enforcement is a per-connection setting in SQLite, so it is set on every open
  // rather than stored in the file.
  db_.Exec("PRAGMA foreign_keys=ON");
  // Reads user_version, which stays 0 until the schema script has run; a query giving no row also
  // counts as 0.
  auto version = [this] {
    Statement stmt = db_.Prepare("PRAGMA user_version");
    return stmt.Step() ? stmt.ColumnInt(0) : 0;
  };
  // An existing schema needs no write lock, so the common case returns before any transaction.
  if (version() != 0) return;
  // The transaction takes the write lock before the second check, so on a fresh file only one
  // connection runs the schema script.
  Transaction tx(db_);
  // Another connection may have created it while this one waited for the lock.
  if (version() == 0) db_.Exec(kReportStoreSchema);
  tx.Commit();
}

// Jobs submitted at the same time through the connections of one database
// file are stored in one transaction: a durable commit costs a disk flush,
// and one flush for many jobs lets many clients store at the rate one client
// does. The first submitter to find no commit under way leads: it takes every
// job waiting, stores them, commits and wakes their submitters; jobs that
// arrive meanwhile wait for the next round. No submitter hears its job
// number before the commit that holds it.
struct PendingJob {
  // Owned by the submitter, whose stack frame outlives this pointer because it returns only after
  // done is set.
  const JobSubmission* job = nullptr;
  qv::TDateTime now = 0;
  // Filled in by the leader; left empty whenever error is set.
  std::string jobNo;
  std::exception_ptr error;
  // Set under the group mutex once the batch holding this job has been committed or has failed;
  // the submitter loops until it sees it.
  bool done = false;
};

namespace {

// Shared by all connections on one file; waiting and leading are read and written only while
// holding mutex.
struct JobGroup {
  std::mutex mutex;
  std::condition_variable finished;
  std::vector<PendingJob*> waiting;
  // True while one submitter stores a batch with the mutex released; the others wait on finished
  // instead of starting a second transaction.
  bool leading = false;
};

// One group per database file, for the life of the process.
JobGroup& GroupOf(const std::string& file) {
  // Groups are created on first use and never removed, so the returned reference stays valid for
  // the whole process; this mutex guards only the map itself.
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<JobGroup>> groups;
  std::lock_guard lock(mutex);
  auto& group = groups[file];
  if (!group) group = std::make_unique<JobGroup>();
  return *group;
}

}  // namespace

std::string ReportStore::SubmitJob(const JobSubmission& job, qv::TDateTime now) {
  // An in-memory database belongs to this connection alone.
  const char* file = sqlite3_db_filename(db_.Handle(), "main");
  // A null or empty file name gives no key to group on, so the job gets a transaction of its own
  // and the batching below is skipped.
  if (file == nullptr || *file == '\0') {
    Transaction tx(db_);
    std::string jobNo = StoreJob(job, now);
    tx.Commit();
    return jobNo;
  }
  JobGroup& group = GroupOf(file);
  // Registered before the loop so that whichever leader runs next takes it.
  PendingJob mine{&job, now, {}, {}, false};
  std::unique_lock lock(group.mutex);
  group.waiting.push_back(&mine);
  // While mine.done is false and nobody leads, mine is still in waiting: only a leader removes
  // jobs, and it marks them done before clearing leading. The loop also absorbs spurious wakeups.
  while (!mine.done) {
    // A batch is being stored; if it holds this job the wakeup finds done set and the loop ends,
    // otherwise this submitter may lead the next round.
    if (group.leading) {
      group.finished.wait(lock);
      continue;
    }
    group.leading = true;
    std::vector<PendingJob*> batch;
    // Takes every waiting job, this one included; jobs that register while the mutex is released
    // start a fresh list for the next leader.
    batch.swap(group.waiting);
    // The mutex is released during the database work so new submitters can queue up instead of
    // blocking behind it.
    lock.unlock();
    StoreGroup(batch);
    lock.lock();
    // done and leading both change under the mutex before notify_all, so waiters see the finished
    // batch and the free lead together.
    for (PendingJob* pending : batch) pending->done = true;
    group.leading = false;
    group.finished.notify_all();
  }
  // Each submitter rethrows only its own job's error; other jobs of the same batch may have been
  // stored.
  if (mine.error) std::rethrow_exception(mine.error);
  return mine.jobNo;
}

void ReportStore::StoreGroup(const std::vector<PendingJob*>& batch) {
  try {
    // Every job of the batch is committed together at Commit below, so a jobNo filled in here
    // counts only once that succeeds.
    Transaction tx(db_);
    for (PendingJob* pending : batch) {
      // A job that cannot be stored (no numbers left) fails alone.
      db_.Exec("SAVEPOINT job");
      try {
        pending->jobNo = StoreJob(*pending->job, pending->now);
        db_.Exec("RELEASE job");
      } catch (...) {
        // The error stays with this job; rolling back to the savepoint undoes its sequence bump
        // and rows while keeping the earlier jobs of the batch, and releasing it lets the next job
        // open a savepoint of the same name.
        pending->error = std::current_exception();
        pending->jobNo.clear();
        db_.Exec("ROLLBACK TO job");
        db_.Exec("RELEASE job");
      }
    }
    tx.Commit();
  } catch (...) {
    // Nothing of the group was committed: every job of it failed.
    for (PendingJob* pending : batch) {
      // A job that already failed keeps its own error; every other job gets the group's error, for
      // example from a failed commit.
      if (!pending->error) pending->error = std::current_exception();
      pending->jobNo.clear();
    }
  }
}

std::string ReportStore::StoreJob(const JobSubmission& job, qv::TDateTime now) {
  std::string requestJson = qv::VariantToJsonText(job.request);
  std::string day = DayText(now);

  // The first job of a day finds no job_sequence row and gets 1; a stored last_seq of 41 yields
  // 42.
  int64_t seq = 1;
  {
    Statement last = db_.Prepare("SELECT last_seq FROM job_sequence WHERE job_day = ?1");
    last.Bind(1, day);
    if (last.Step()) seq = last.ColumnInt(0) + 1;
  }
  // Checked before any write, so a rejected job leaves job_sequence unchanged and StoreGroup
  // treats it as a single failure.
  if (seq > kLastSequence) {
    throw EJobRejected("All " + std::to_string(kLastSequence) + " job numbers of " + day +
                       " are used; no further job can be numbered today");
  }
  // Upsert records seq as the day's last number; as it runs in the caller's transaction, the read
  // above and this write cannot interleave with another connection's.
  db_.Prepare(
         "INSERT INTO job_sequence (job_day, last_seq) VALUES (?1, ?2) "
         "ON CONFLICT (job_day) DO UPDATE SET last_seq = excluded.last_seq")
      .Bind(1, day)
      .Bind(2, seq)
      .Run();

  char number[16];
  // seq 42 becomes "00042", appended to the eight-digit day to form a thirteen-character job
  // number.
  std::snprintf(number, sizeof number, "%05d", static_cast<int>(seq));
  std::string jobNo = day + number;

  // Parameter ?17 appears twice, so status_time starts equal to submitted_at; ?21 is the request
  // JSON.
  Statement insert = db_.Prepare(
      "INSERT INTO jobs (job_no, job_day, seq, operation, program_code, company_id, user_id, "
      "db_name, prog_id, report_kind, periodic, generation_mode, start_time, start_text, "
      "condition_count, computer_name, submitted_at, submitted_text, status, status_text, "
      "status_time, request) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
      "?14, ?15, ?16, ?17, ?18, ?19, ?20, ?17, ?21)");
  insert.Bind(1, jobNo).Bind(2, day).Bind(3, seq).Bind(4, job.operation);
  insert.Bind(5, job.programCode).Bind(6, job.companyId).Bind(7, job.userId).Bind(8, job.dbName);
  insert.Bind(9, job.progId).Bind(10, job.reportKind).Bind(11, job.periodic ? 1 : 0);
  // Absent optionals are stored as SQL NULL so ReadJob can tell them apart from a zero value.
  if (job.generationMode)
    insert.Bind(12, *job.generationMode);
  else
    insert.BindNull(12);
  if (job.startTime)
    insert.Bind(13, *job.startTime).Bind(14, TimeText(*job.startTime));
  else
    insert.BindNull(13).BindNull(14);
  insert.Bind(15, job.conditionCount).Bind(16, job.computerName);
  insert.Bind(17, now).Bind(18, TimeText(now)).Bind(19, job.status).Bind(20, job.statusText);
  insert.Bind(21, requestJson);
  insert.Run();

  // The first event records the initial status, so JobEvents shows the history from submission on.
  db_.Prepare(
         "INSERT INTO job_events (job_no, at, at_text, status, text) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, jobNo)
      .Bind(2, now)
      .Bind(3, TimeText(now))
      .Bind(4, job.status)
      .Bind(5, job.statusText)
      .Run();
  return jobNo;
}

namespace {

// ReadJob reads these columns by position, so their order must match it; the trailing space lets
// callers append a WHERE or ORDER BY clause.
constexpr const char* kSelectJobs =
    "SELECT job_no, operation, program_code, company_id, user_id, db_name, prog_id, "
    "report_kind, periodic, generation_mode, start_time, condition_count, computer_name, "
    "submitted_at, status, status_text, request, submitted_text FROM jobs ";

StoredJob ReadJob(Statement& stmt) {
  StoredJob job;
  job.jobNo = stmt.ColumnText(0);
  JobSubmission& s = job.submission;
  s.operation = stmt.ColumnText(1);
  s.programCode = stmt.ColumnText(2);
  s.companyId = stmt.ColumnText(3);
  s.userId = stmt.ColumnText(4);
  s.dbName = stmt.ColumnText(5);
  s.progId = stmt.ColumnText(6);
  s.reportKind = stmt.ColumnText(7);
  s.periodic = stmt.ColumnInt(8) != 0;
  if (!stmt.IsNull(9)) s.generationMode = static_cast<int>(stmt.ColumnInt(9));
  if (!stmt.IsNull(10)) s.startTime = stmt.ColumnDouble(10);
  s.conditionCount = static_cast<int>(stmt.ColumnInt(11));
  s.computerName = stmt.ColumnText(12);
  job.submittedAt = stmt.ColumnDouble(13);
  // The stored status is copied into both the outer record and the submission.
  job.status = s.status = stmt.ColumnText(14);
  job.statusText = s.statusText = stmt.ColumnText(15);
  // The request is rebuilt from the variant JSON it was stored as.
  s.request = qv::VariantFromJsonText(stmt.ColumnText(16));
  job.submittedText = stmt.ColumnText(17);
  return job;
}

}  // namespace

std::optional<StoredJob> ReportStore::FindJob(const std::string& jobNo) {
  Statement stmt = db_.Prepare(std::string(kSelectJobs) + "WHERE job_no = ?1");
  stmt.Bind(1, jobNo);
  if (!stmt.Step()) return std::nullopt;
  return ReadJob(stmt);
}

std::vector<StoredJob> ReportStore::Jobs() {
  Statement stmt = db_.Prepare(std::string(kSelectJobs) + "ORDER BY rowid");
  std::vector<StoredJob> jobs;
  while (stmt.Step()) jobs.push_back(ReadJob(stmt));
  return jobs;
}

std::vector<StoredJob> ReportStore::RunnableJobs() {
  // This status list is the same as the one in RunStore::RunnableHeads; the two must change
  // together to agree on which jobs are runnable.
  Statement stmt = db_.Prepare(
      std::string(kSelectJobs) +
      "WHERE status IN ('Queued', 'Immediate', 'Scheduled', 'Periodic', 'Running') ORDER BY rowid");
  std::vector<StoredJob> jobs;
  while (stmt.Step()) jobs.push_back(ReadJob(stmt));
  return jobs;
}

bool ReportStore::UpdateJobStatus(const std::string& jobNo, const std::string& status,
                                  const std::string& text, qv::TDateTime at) {
  Transaction tx(db_);
  db_.Prepare("UPDATE jobs SET status = ?2, status_text = ?3, status_time = ?4 WHERE job_no = ?1")
      .Bind(1, jobNo)
      .Bind(2, status)
      .Bind(3, text)
      .Bind(4, at)
      .Run();
  // No row has that number: false is returned without an event and the transaction is not
  // committed.
  if (db_.Changes() == 0) return false;
  db_.Prepare(
         "INSERT INTO job_events (job_no, at, at_text, status, text) VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, jobNo)
      .Bind(2, at)
      .Bind(3, TimeText(at))
      .Bind(4, status)
      .Bind(5, text)
      .Run();
  // LastInsertRowId is read straight after the event insert, so it is that event's id; any insert
  // run between the two would change it.
  std::vector<Notice> mails = QueueNotices(db_, jobNo, db_.LastInsertRowId(), status, text, at);
  tx.Commit();
  // Mail files are written after Commit, outside the transaction, so only notices that were
  // committed reach them.
  WriteMailFiles(db_, mails);
  return true;
}

std::vector<JobEvent> ReportStore::JobEvents(const std::string& jobNo) {
  Statement stmt =
      db_.Prepare("SELECT at, status, text FROM job_events WHERE job_no = ?1 ORDER BY id");
  stmt.Bind(1, jobNo);
  std::vector<JobEvent> events;
  while (stmt.Step())
    events.push_back({stmt.ColumnDouble(0), stmt.ColumnText(1), stmt.ColumnText(2)});
  return events;
}

std::vector<SchemeRecord> ReportStore::Schemes(const std::string& creator,
                                               const std::string& programme) {
  Statement stmt = db_.Prepare(
      "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM schemes "
      "WHERE CREATOR = ?1 AND PROGRAMME = ?2 ORDER BY NCONDITION");
  stmt.Bind(1, creator).Bind(2, programme);
  std::vector<SchemeRecord> schemes;
  while (stmt.Step()) schemes.push_back(ReadScheme(stmt));
  return schemes;
}

std::optional<SchemeRecord> ReportStore::FindScheme(const std::string& name,
                                                    const std::string& creator,
                                                    const std::string& programme) {
  Statement stmt = db_.Prepare(
      "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM schemes "
      "WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
  stmt.Bind(1, name).Bind(2, creator).Bind(3, programme);
  if (!stmt.Step()) return std::nullopt;
  return ReadScheme(stmt);
}

std::string ReportStore::InsertScheme(const SchemeRecord& scheme, bool replace) {
  Transaction tx(db_);
  // Check and write share one transaction, so no other connection can add the same scheme in
  // between; with replace set the check is skipped and INSERT OR REPLACE overwrites the matching
  // row.
  if (!replace && FindScheme(scheme.name, scheme.creator, scheme.programme)) {
    return "Scheme \"" + scheme.name + "\" already exists";
  }
  db_.Prepare(
         "INSERT OR REPLACE INTO schemes (NCONDITION, CREATOR, PROGRAMME, SCONDITION, "
         "VCONDITION, CREATE_DATE) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(1, scheme.name)
      .Bind(2, scheme.creator)
      .Bind(3, scheme.programme)
      .Bind(4, scheme.fields)
      .Bind(5, scheme.values)
      .Bind(6, scheme.createDate)
      .Run();
  tx.Commit();
  return "";
}

std::string ReportStore::DeleteScheme(const std::string& name, const std::string& creator,
                                      const std::string& programme) {
  Transaction tx(db_);
  db_.Prepare("DELETE FROM schemes WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3")
      .Bind(1, name)
      .Bind(2, creator)
      .Bind(3, programme)
      .Run();
  // Zero changed rows means nothing matched; the refusal is returned and nothing is committed.
  if (db_.Changes() == 0) return "Scheme \"" + name + "\" does not exist";
  tx.Commit();
  return "";
}

std::string ReportStore::RenameScheme(const std::string& name, const std::string& creator,
                                      const std::string& programme, const std::string& newName) {
  Transaction tx(db_);
  // A missing source is reported before a name clash, and renaming to the same name succeeds as a
  // no-op once the source exists.
  if (!FindScheme(name, creator, programme)) return "Scheme \"" + name + "\" does not exist";
  if (newName == name) return "";
  if (FindScheme(newName, creator, programme)) return "Scheme \"" + newName + "\" already exists";
  db_.Prepare(
         "UPDATE schemes SET NCONDITION = ?4 WHERE NCONDITION = ?1 AND CREATOR = ?2 AND "
         "PROGRAMME = ?3")
      .Bind(1, name)
      .Bind(2, creator)
      .Bind(3, programme)
      .Bind(4, newName)
      .Run();
  tx.Commit();
  return "";
}

UserRights ReportStore::Rights(const std::string& dbName, const std::string& userId,
                               const std::string& programCode) {
  // Each term such as user_id = '*' sorts as 0 for an exact match and 1 for a wildcard, so an
  // exact user counts most, then program, then database. Example: a row with user 'u' and wildcard
  // program and database beats one with wildcard user but exact program and database.
  Statement stmt = db_.Prepare(
      "SELECT rights_code, flag1, flag2, mask, text5, text6, data2, data3, base_limit, "
      "limit_items FROM user_rights "
      "WHERE (db_name = ?1 OR db_name = '*') AND (user_id = ?2 OR user_id = '*') "
      "AND (program_code = ?3 OR program_code = '*') "
      "ORDER BY user_id = '*', program_code = '*', db_name = '*' LIMIT 1");
  stmt.Bind(1, dbName).Bind(2, userId).Bind(3, programCode);
  UserRights rights;
  // With no applicable row the UserRights defaults are returned.
  if (!stmt.Step()) return rights;
  rights.rightsCode = stmt.ColumnText(0);
  rights.flag1 = stmt.ColumnText(1);
  rights.flag2 = stmt.ColumnText(2);
  rights.mask = stmt.ColumnText(3);
  rights.text5 = stmt.ColumnText(4);
  rights.text6 = stmt.ColumnText(5);
  rights.data2 = stmt.ColumnText(6);
  rights.data3 = stmt.ColumnText(7);
  rights.baseLimit = stmt.ColumnText(8);
  // limit_items holds the list joined with ';'; empty pieces are dropped, so an empty column gives
  // an empty list.
  for (const std::string& item : qv::SplitString(stmt.ColumnText(9), ';')) {
    if (!item.empty()) rights.limitItems.push_back(item);
  }
  return rights;
}

void ReportStore::SetRights(const std::string& dbName, const std::string& userId,
                            const std::string& programCode, const UserRights& rights) {
  // Joined with ';' in list order, the form Rights splits again; an empty list stores an empty
  // string.
  std::string items;
  for (const std::string& item : rights.limitItems) {
    if (!items.empty()) items += ';';
    items += item;
  }
  Transaction tx(db_);
  db_.Prepare(
         "INSERT OR REPLACE INTO user_rights (db_name, user_id, program_code, rights_code, flag1, "
         "flag2, mask, text5, text6, data2, data3, base_limit, limit_items) VALUES (?1, ?2, ?3, "
         "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)")
      .Bind(1, dbName)
      .Bind(2, userId)
      .Bind(3, programCode)
      .Bind(4, rights.rightsCode)
      .Bind(5, rights.flag1)
      .Bind(6, rights.flag2)
      .Bind(7, rights.mask)
      .Bind(8, rights.text5)
      .Bind(9, rights.text6)
      .Bind(10, rights.data2)
      .Bind(11, rights.data3)
      .Bind(12, rights.baseLimit)
      .Bind(13, items)
      .Run();
  tx.Commit();
}

}  // namespace standin
