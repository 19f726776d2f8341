#include "notice_records.h"

#include <filesystem>

#include "appserver/notice_outbox.h"
#include "appserver/report_counter.h"
#include "common/sqlite_db.h"

namespace ravlet::host {

JsonValue JobNotices(const std::string& job_no) {
  JsonValue notices = JsonValue::Array();
  const std::string file = standin::TReportCounter::DefaultDatabaseFile();
  std::error_code error;
  // A missing database file gives the empty array before any open is tried.
  if (!std::filesystem::exists(file, error)) return notices;
  standin::Database db(file, standin::Database::Mode::ReadOnly);
  for (const standin::Notice& notice : standin::JobNotices(db, job_no)) {
    JsonValue record = JsonValue::Object();
    // With an empty job_no the notices of every job come back, so each record then names its job.
    if (job_no.empty()) record.Set("jobNo", notice.jobNo);
    record.Set("recipient", notice.recipientId);
    record.Set("name", notice.recipientName);
    record.Set("channel", notice.channel);
    record.Set("address", notice.address);
    record.Set("state", notice.state);
    record.Set("subject", notice.subject);
    record.Set("emlFile", notice.emlFile);
    notices.Append(std::move(record));
  }
  return notices;
}

void AddNotices(JsonValue& job) {
  const JsonValue* job_no = job.Find("jobNo");
  // A job without a string jobNo is left unchanged.
  if (job_no == nullptr || !job_no->IsString()) return;
  job.Set("notices", JobNotices(job_no->AsString()));
}

}  // namespace ravlet::host
