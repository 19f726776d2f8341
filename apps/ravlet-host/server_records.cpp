/*
 * Asks the report server object, in process or over a socket, for its jobs and turns their variant
 * rows into JSON records. Each call of LastRequest or Jobs opens one TReportServer and sends all
 * its operations through it. JobRows reads the ListJobs array, and JobRecord maps each row's first
 * ten columns to kJobColumns. AddDetails and AddNotices then add details and notices. Row and Rows
 * map nested detail arrays by position, giving text unless a column is listed as a variant.
 */
#include "server_records.h"

#include <filesystem>
#include <memory>

#include "appserver/report_counter.h"
#include "json_variant.h"
#include "notice_records.h"
#include "platform/automation/ole_call.h"
#include "platform/midas/socket_connection.h"
#include "platform/text/string_utils.h"
#include "platform/variant/var_array.h"

namespace ravlet::host {

namespace {

// The members of a job in the order of the server's ListJobs rows.
constexpr const char* kJobColumns[] = {"jobNo",      "operation", "programCode", "companyId",
                                       "userId",     "dbName",    "reportKind",  "status",
                                       "statusText", "submitted"};
// Offset of the stored request within GetJob's reply, counted from its low bound.
constexpr int kRequestOfGetJob = 3;

// The report server object, and the connection that carries it when remote.
class TReportServer {
 public:
  explicit TReportServer(const std::string& server) {
    if (server.empty()) {
      // Without a database the server holds nothing; opening it would create one.
      std::error_code error;
      // In process, the object stays empty without the database file, so Exists reports false and
      // no jobs are listed.
      if (!std::filesystem::exists(standin::TReportCounter::DefaultDatabaseFile(), error)) return;
      object_ =
          qv::Variant(std::shared_ptr<qv::IDispatch>(standin::TReportCounter::CreateDefault()));
      return;
    }
    // For "localhost:211" the address is "localhost" and the port 211; a port text that is no
    // number becomes 0.
    const size_t colon = server.rfind(':');
    connection_ = std::make_unique<qv::TSocketConnection>();
    connection_->SetAddress(server.substr(0, colon));
    connection_->SetPort(qv::StrToIntDef(server.substr(colon + 1), 0));
    connection_->SetServerName(standin::kReportServerProgId);
    connection_->Open();
    object_ = connection_->AppServer();
  }

  // False leaves JobRows with no rows, and so LastRequest gives null and Jobs an empty array.
  bool Exists() const { return qv::VarIsDispatchObject(object_); }
  qv::Variant Call(std::string_view operation, std::initializer_list<qv::DispatchArg> args = {}) {
    return qv::OleCall(object_, operation, args);
  }

 private:
  std::unique_ptr<qv::TSocketConnection> connection_;
  qv::Variant object_;
};

JsonValue JobRecord(const qv::Variant& row) {
  JsonValue record = JsonValue::Object();
  const int low = qv::VarArrayLowBound(row, 1);
  // Columns are read by position from the row's low bound: with low bound 1, elements 1..10. Every
  // value becomes text.
  for (int column = 0; column < 10; ++column)
    record.Set(kJobColumns[column], qv::VarToStr(row[low + column]));
  return record;
}

std::vector<qv::Variant> JobRows(TReportServer& server) {
  std::vector<qv::Variant> rows;
  if (!server.Exists()) return rows;
  const qv::Variant list = server.Call("ListJobs");
  // Each element of the ListJobs array is one job row; the vector keeps the array's order.
  for (int i = qv::VarArrayLowBound(list, 1); i <= qv::VarArrayHighBound(list, 1); ++i)
    rows.push_back(list[i]);
  return rows;
}

}  // namespace

JsonValue LastRequest(const std::string& server) {
  TReportServer report_server(server);
  const std::vector<qv::Variant> rows = JobRows(report_server);
  // With rows present, the last one is the job reported.
  if (rows.empty()) return JsonValue();
  JsonValue record = JobRecord(rows.back());
  const qv::Variant job =
      report_server.Call("GetJob", {qv::Variant(record.Find("jobNo")->AsString())});
  // Only the request element of GetJob's reply is kept, converted as a whole variant rather than
  // as text.
  record.Set("request", VariantToJson(job[qv::VarArrayLowBound(job, 1) + kRequestOfGetJob]));
  return record;
}

// Texts of a row of JobDetails, by name.
JsonValue Row(const qv::Variant& row, std::initializer_list<const char*> names,
              std::initializer_list<int> variants = {}) {
  JsonValue record = JsonValue::Object();
  int column = 0;
  const int low = qv::VarArrayLowBound(row, 1);
  for (const char* name : names) {
    const qv::Variant& value = row[low + column];
    bool whole = false;
    // A column whose index is listed in variants keeps its structure: with {3}, the runs' "values"
    // goes through VariantToJson while "run" becomes text.
    for (int v : variants) whole |= v == column;
    record.Set(name, whole ? VariantToJson(value) : JsonValue(qv::VarToStr(value)));
    ++column;
  }
  return record;
}

JsonValue Rows(const qv::Variant& list, std::initializer_list<const char*> names,
               std::initializer_list<int> variants = {}) {
  JsonValue rows = JsonValue::Array();
  // A detail that is no array gives an empty array instead of reading bounds.
  if (!list.IsArray()) return rows;
  for (int i = qv::VarArrayLowBound(list, 1); i <= qv::VarArrayHighBound(list, 1); ++i)
    rows.Append(Row(list[i], names, variants));
  return rows;
}

// The schedule in words, the runs, the next five runs with their condition
// values and the status history of a job.
void AddDetails(TReportServer& server, JsonValue& record) {
  const qv::Variant details =
      server.Call("JobDetails", {qv::Variant(record.Find("jobNo")->AsString())});
  const int low = qv::VarArrayLowBound(details, 1);
  // JobDetails' reply is read by offset from its low bound: 3 the schedule text, 4 the runs, 5 the
  // next runs, 6 the status history.
  const std::string schedule = qv::VarToStr(details[low + 3]);
  if (!schedule.empty()) record.Set("schedule", JsonValue(schedule));
  record.Set("runs", Rows(details[low + 4],
                          {"run", "due", "runDay", "values", "outcome", "output", "error",
                           "coalesced", "attempts"},
                          {3}));
  // "schedule" and "nextRuns" appear only when the schedule text is not empty.
  if (!schedule.empty())
    record.Set("nextRuns", Rows(details[low + 5], {"due", "runDay", "values", "error"}, {2}));
  record.Set("history", Rows(details[low + 6], {"at", "status", "text"}));
}

JsonValue Jobs(const std::string& server) {
  TReportServer report_server(server);
  JsonValue jobs = JsonValue::Array();
  for (const qv::Variant& row : JobRows(report_server)) {
    JsonValue record = JobRecord(row);
    // Each job costs one JobDetails call on the same server object and one read of the notice
    // outbox.
    AddDetails(report_server, record);
    AddNotices(record);
    jobs.Append(std::move(record));
  }
  return jobs;
}

void PrintJobs(std::ostream& out, std::ostream& note, const JsonValue& jobs, bool pretty) {
  // Without jobs only the note is written, so out carries nothing but records.
  if (jobs.Items().empty()) {
    note << "ravlet-host: the application server holds no jobs" << std::endl;
    return;
  }
  // Each job goes on one line, or over several indented lines with pretty.
  for (const JsonValue& job : jobs.Items())
    out << (pretty ? WriteJsonIndented(job) : WriteJson(job)) << std::endl;
}

}  // namespace ravlet::host
