#include "server_records.h"

#include <filesystem>

#include "appserver/report_counter.h"
#include "common/sqlite_db.h"
#include "common/variant_json.h"
#include "json_variant.h"
#include "notice_records.h"

namespace ravlet::host {

namespace {

constexpr const char* kJobColumns[] = {"jobNo",  "operation",  "programCode", "companyId",
                                       "userId", "dbName",     "reportKind",  "status",
                                       "statusText", "submitted"};

}  // namespace

JsonValue LastRequest() {
  const std::string file = standin::TReportCounter::DefaultDatabaseFile();
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return JsonValue();
  standin::Database db(file, standin::Database::Mode::ReadOnly);
  standin::Statement last = db.Prepare(
      "SELECT job_no, operation, program_code, company_id, user_id, db_name, report_kind, "
      "status, status_text, submitted_text, request FROM jobs ORDER BY rowid DESC LIMIT 1");
  if (!last.Step()) return JsonValue();
  JsonValue record = JsonValue::Object();
  for (int column = 0; column < 10; ++column)
    record.Set(kJobColumns[column], last.ColumnText(column));
  record.Set("request", VariantToJson(standin::VariantFromJson(last.ColumnText(10))));
  return record;
}

JsonValue Jobs() {
  JsonValue jobs = JsonValue::Array();
  const std::string file = standin::TReportCounter::DefaultDatabaseFile();
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return jobs;
  standin::Database db(file, standin::Database::Mode::ReadOnly);
  standin::Statement all = db.Prepare(
      "SELECT job_no, operation, program_code, company_id, user_id, db_name, report_kind, "
      "status, status_text, submitted_text FROM jobs ORDER BY rowid");
  while (all.Step()) {
    JsonValue record = JsonValue::Object();
    for (int column = 0; column < 10; ++column)
      record.Set(kJobColumns[column], all.ColumnText(column));
    AddNotices(record);
    jobs.Append(std::move(record));
  }
  return jobs;
}

}  // namespace ravlet::host
