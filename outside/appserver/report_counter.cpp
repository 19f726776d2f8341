/*
 * Implements the report server automation object: each operation is a lambda registered by name in
 * the constructor, which unpacks the variant arguments, takes mutex_ for the part that touches the
 * database and builds the variant reply. store_ and runs_ share one database connection, store_
 * being declared first so that runs_ can be built from it. Submitted jobs are written through
 * store_ and passed on to runner_ only when this process runs jobs. Argument errors raise
 * EOleError, scheme edits give their refusal as a text reply, and refused requests answer "ERROR"
 * with the reason kept for ErrorDescript.
 */
#include "appserver/report_counter.h"

#include <cstdlib>

#include "appserver/job_plan.h"
#include "appserver/job_runner.h"
#include "appserver/request_check.h"
#include "common/data_folder.h"
#include "platform/system/clock.h"
#include "platform/text/string_utils.h"
#include "platform/variant/variant_json.h"

namespace standin {

namespace {

// Raises the automation error whose text the caller sees as the failure of the operation.
[[noreturn]] void BadArgument(const std::string& why) {
  throw qv::EOleError(why);
}

// The elements low..high of a one-dimensional array argument.
const qv::Variant& ArrayArg(const qv::Variant& v, const std::string& operation, int minCount) {
  // Counts elements from the real bounds, so an array 1..3 and an array 0..2 both have 3 elements
  // and pass a minimum of 3.
  if (!v.IsArray() || qv::VarArrayDimCount(v) != 1 ||
      qv::VarArrayHighBound(v, 1) - qv::VarArrayLowBound(v, 1) + 1 < minCount) {
    BadArgument(operation + " needs an array of at least " + std::to_string(minCount) +
                " elements");
  }
  return v;
}

// Element i counted from the array's low bound, as text.
std::string TextAt(const qv::Variant& array, int i, const std::string& what) {
  // i is an offset, so with a low bound of 1 the call for i = 0 reads element 1.
  const qv::Variant& v = array[qv::VarArrayLowBound(array, 1) + i];
  // Nested arrays, objects and nulls are refused; other values are turned into text.
  if (v.IsArray() || v.IsDispatch() || v.IsNull()) BadArgument(what + " must be text");
  return qv::VarToStr(v);
}

bool IsBlankTexts(const std::string& texts) {
  // Semicolons are removed before trimming: ";;" and " ; " count as blank and mean success, while
  // "x;" keeps "x" and means failure.
  return qv::Trim(qv::StringReplace(texts, ";", "", qv::rfReplaceAll)).empty();
}

qv::Variant StringArray(std::initializer_list<const char*> texts) {
  // Bounds are 0..n-1, one element per text in the given order.
  qv::Variant array = qv::VarArrayCreate({0, static_cast<int>(texts.size()) - 1});
  int i = 0;
  for (const char* text : texts) array[i++] = qv::Variant(text);
  return array;
}

}  // namespace

std::string TReportCounter::DefaultDatabaseFile() {
  return DataFolder(kReportServerProgId) + "report_server.db";
}

std::shared_ptr<TReportCounter> TReportCounter::CreateDefault() {
  return std::make_shared<TReportCounter>(DefaultDatabaseFile());
}

TReportCounter::TReportCounter(const std::string& databaseFile)
    : TAutoObject("TdmReportCounter"), store_(databaseFile), runs_(store_.Db()) {
  // Only the exact value "1" starts a runner; any other value or an unset variable leaves runner_
  // empty, so jobs are only stored.
  const char* runJobs = std::getenv("RAVLET_RUN_JOBS");
  if (runJobs != nullptr && std::string(runJobs) == "1") runner_ = JobRunner::Shared(databaseFile);
  RegisterMethod("Request", 1, [this](Args& a) { return SubmitRequest(a[0], "Request", ""); });
  RegisterMethod("Request1", 2,
                 [this](Args& a) { return SubmitRequest(a[0], "Request1", qv::VarToStr(a[1])); });
  RegisterMethod("ErrorDescript", 0, [this](Args&) {
    std::lock_guard lock(mutex_);
    return qv::Variant(lastError_);
  });

  RegisterMethod("UpdateStatus1", 3, [this](Args& a) {
    std::string jobNo = qv::Trim(qv::VarToStr(a[0]));
    std::string texts = qv::VarToStr(a[1]);
    // An empty or null time stands for the moment of the call.
    qv::TDateTime at = a[2].IsEmpty() || a[2].IsNull() ? qv::Now() : a[2].AsDateTime();
    bool ok = IsBlankTexts(texts);
    std::lock_guard lock(mutex_);
    // On failure the whole texts argument becomes the status text; a job number the store does not
    // know raises instead of returning.
    if (!store_.UpdateJobStatus(jobNo, ok ? "Done" : "Failed", ok ? "" : texts, at)) {
      BadArgument("UpdateStatus1: there is no job \"" + jobNo + "\"");
    }
    return qv::Variant();
  });

  RegisterMethod("GetPower", 1, [this](Args& a) {
    const qv::Variant& query = ArrayArg(a[0], "GetPower", 3);
    std::string db = TextAt(query, 0, "The database name");
    std::string user = TextAt(query, 1, "The user");
    std::string program = TextAt(query, 2, "The program code");
    UserRights rights;
    {
      std::lock_guard lock(mutex_);
      // The lock covers only the store lookup; the reply is built afterwards from the copied
      // rights.
      rights = store_.Rights(db, user, program);
    }
    qv::Variant reply = qv::VarArrayCreate({0, 5});
    reply[0] = qv::Variant(user);
    reply[1] = qv::Variant(rights.rightsCode + "," + rights.flag1 + "," + rights.flag2 + "," +
                           rights.mask + "," + rights.text5 + "," + rights.text6);
    reply[2] = qv::Variant(rights.data2);
    reply[3] = qv::Variant(rights.data3);
    reply[4] = qv::Variant(rights.baseLimit);
    int n = static_cast<int>(rights.limitItems.size());
    // The item array is 0..n with the count first, so two items give [2, item1, item2] and no
    // items give [0].
    qv::Variant items = qv::VarArrayCreate({0, n});
    items[0] = qv::Variant(n);
    for (int i = 0; i < n; ++i) items[i + 1] = qv::Variant(rights.limitItems[i]);
    reply[5] = items;
    return reply;
  });

  RegisterMethod("LoadTable", 1, [this](Args& a) {
    const qv::Variant& selection = ArrayArg(a[0], "LoadTable", 2);
    std::string user = TextAt(selection, 0, "The user");
    std::string program = TextAt(selection, 1, "The program code");
    std::lock_guard lock(mutex_);
    // The selection is kept on the object and later serves AS_GetRecords, so one selection is
    // shared by every caller of this object.
    schemeSelection_ = std::make_pair(user, program);
    return SchemePacket();
  });

  RegisterMethod("InsertConTable", 1, [this](Args& a) {
    const qv::Variant& record = ArrayArg(a[0], "InsertConTable", 7);
    int low = qv::VarArrayLowBound(record, 1);
    // Elements are taken by position: 0 name, 1 user, 2 saving date, 3 program, 4 fields, 5
    // values; the initializer order follows the scheme record's fields, not the array's order.
    SchemeRecord scheme{
        TextAt(record, 0, "The scheme name"),  TextAt(record, 1, "The user"),
        TextAt(record, 3, "The program code"), TextAt(record, 4, "The field list"),
        TextAt(record, 5, "The value text"),   TextAt(record, 2, "The saving date")};
    bool replace = record[low + 6].AsBoolean();
    // These checks answer with the reason as text instead of raising, in the same form as the
    // store's own answer.
    if (qv::Trim(scheme.name).empty()) return qv::Variant("The scheme name is empty");
    if (qv::Trim(scheme.creator).empty()) return qv::Variant("The scheme has no user");
    if (qv::Trim(scheme.programme).empty()) return qv::Variant("The scheme has no program code");
    if (!IsDateText(scheme.createDate)) {
      return qv::Variant("The saving date \"" + scheme.createDate + "\" is not a date yyyymmdd");
    }
    std::lock_guard lock(mutex_);
    return qv::Variant(store_.InsertScheme(scheme, replace));
  });

  RegisterMethod("DeleteConTable", 1, [this](Args& a) {
    const qv::Variant& key = ArrayArg(a[0], "DeleteConTable", 3);
    std::lock_guard lock(mutex_);
    return qv::Variant(store_.DeleteScheme(TextAt(key, 0, "The scheme name"),
                                           TextAt(key, 1, "The user"),
                                           TextAt(key, 2, "The program code")));
  });

  RegisterMethod("ChangeConName", 2, [this](Args& a) {
    const qv::Variant& former = ArrayArg(a[0], "ChangeConName", 3);
    const qv::Variant& latter = ArrayArg(a[1], "ChangeConName", 3);
    std::string user = TextAt(former, 1, "The user");
    std::string program = TextAt(former, 2, "The program code");
    std::string newName = TextAt(latter, 0, "The new scheme name");
    // The second array's user and program must equal the first one's; only the name may change.
    if (TextAt(latter, 1, "The user") != user || TextAt(latter, 2, "The program code") != program) {
      return qv::Variant("A scheme keeps its user and program when it is renamed");
    }
    if (qv::Trim(newName).empty()) return qv::Variant("The new scheme name is empty");
    std::lock_guard lock(mutex_);
    return qv::Variant(
        store_.RenameScheme(TextAt(former, 0, "The scheme name"), user, program, newName));
  });

  RegisterMethod("AS_GetRecords", 1, [this](Args& a) {
    std::string provider = qv::VarToStr(a[0]);
    // The provider name is compared without regard to case.
    if (!qv::SameText(provider, kSchemeProvider)) {
      BadArgument("Unknown provider \"" + provider + "\"");
    }
    std::lock_guard lock(mutex_);
    return SchemePacket();
  });

  RegisterMethod("GetJob", 1, [this](Args& a) {
    std::string jobNo = qv::Trim(qv::VarToStr(a[0]));
    std::optional<StoredJob> job;
    {
      std::lock_guard lock(mutex_);
      job = store_.FindJob(jobNo);
    }
    // Checked outside the lock, since the found job was copied out while the lock was held.
    if (!job) BadArgument("There is no job \"" + jobNo + "\"");
    qv::Variant reply = qv::VarArrayCreate({0, 5});
    reply[0] = qv::Variant(job->jobNo);
    reply[1] = qv::Variant(job->status);
    reply[2] = qv::Variant(job->statusText);
    reply[3] = job->submission.request;
    reply[4] = qv::Variant(job->submission.computerName);
    reply[5] = qv::Variant::FromDate(job->submittedAt);
    return reply;
  });

  RegisterMethod("ListJobs", 0, [this](Args&) {
    std::vector<StoredJob> jobs;
    {
      std::lock_guard lock(mutex_);
      jobs = store_.Jobs();
    }
    // With no jobs the bounds are 0..-1, an empty array rather than an error.
    qv::Variant list = qv::VarArrayCreate({0, static_cast<int>(jobs.size()) - 1});
    for (int i = 0; i < static_cast<int>(jobs.size()); ++i) {
      const StoredJob& job = jobs[i];
      const JobSubmission& s = job.submission;
      list[i] =
          qv::VarArrayOf({job.jobNo, s.operation, s.programCode, s.companyId, s.userId, s.dbName,
                          s.reportKind, job.status, job.statusText, job.submittedText});
    }
    return list;
  });

  RegisterMethod("JobDetails", 1, [this](Args& a) {
    std::lock_guard lock(mutex_);
    return JobDetails(qv::Trim(qv::VarToStr(a[0])));
  });
}

// Runs with mutex_ already held by the JobDetails lambda, since it reads from both stores.
qv::Variant TReportCounter::JobDetails(const std::string& jobNo) {
  std::optional<StoredJob> job = store_.FindJob(jobNo);
  if (!job) BadArgument("There is no job \"" + jobNo + "\"");
  auto when = [](qv::TDateTime at) { return qv::FormatDateTime("yyyy-mm-dd hh:nn", at); };

  const std::vector<JobRun> runs = runs_.Runs(jobNo);
  qv::Variant runList = qv::VarArrayCreate({0, static_cast<int>(runs.size()) - 1});
  for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
    const JobRun& r = runs[i];
    qv::Variant values;
    // A run with no stored values gets an empty variant in its values slot.
    if (!r.values.empty()) values = qv::VariantFromJsonText(r.values);
    runList[i] = qv::VarArrayOf(
        {qv::Variant(static_cast<int32_t>(r.runNo)), qv::Variant(when(r.dueAt)),
         qv::Variant(r.runDay), values, qv::Variant(r.outcome), qv::Variant(r.outputFile),
         qv::Variant(r.error), qv::Variant(r.coalesced), qv::Variant(r.attempts)});
  }

  std::string words;
  std::vector<RunPreview> previews;
  // A job whose plan cannot be built still returns its runs and history; the reason goes into the
  // schedule words instead.
  try {
    const JobPlan plan(*job);
    if (plan.Periodic()) {
      words = ravlet::rules::DescribeSchedule(plan.Times().Schedule());
      // Up to five next runs are previewed only for periodic jobs whose status still allows
      // running, starting from the run index the run store has reached.
      if (IsRunnableStatus(job->status)) {
        const JobProgress progress = runs_.Progress(jobNo);
        previews = plan.Preview(progress.nextIndex, 5);
      }
    }
  } catch (const std::exception& e) {
    words = std::string("cannot be run: ") + e.what();
  }
  // Non-periodic jobs therefore get an empty array 0..-1 of next runs.
  qv::Variant next = qv::VarArrayCreate({0, static_cast<int>(previews.size()) - 1});
  for (int i = 0; i < static_cast<int>(previews.size()); ++i) {
    const RunPreview& p = previews[i];
    next[i] = qv::VarArrayOf(
        {qv::Variant(when(p.dueAt)), qv::Variant(p.runDay), p.values, qv::Variant(p.error)});
  }

  const std::vector<JobEvent> events = store_.JobEvents(jobNo);
  qv::Variant history = qv::VarArrayCreate({0, static_cast<int>(events.size()) - 1});
  for (int i = 0; i < static_cast<int>(events.size()); ++i)
    history[i] =
        qv::VarArrayOf({qv::Variant(qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", events[i].at)),
                        qv::Variant(events[i].status), qv::Variant(events[i].text)});

  return qv::VarArrayOf({qv::Variant(job->jobNo), qv::Variant(job->status),
                         qv::Variant(job->statusText), qv::Variant(words), runList, next, history});
}

qv::Variant TReportCounter::SubmitRequest(const qv::Variant& request, const std::string& operation,
                                          const std::string& computerName) {
  // The whole submission holds the lock, including the notice to the runner.
  std::lock_guard lock(mutex_);
  try {
    // Any refusal from the request check, the workstation rule or the store lands in the catch
    // below and is answered with "ERROR".
    JobSubmission job = InspectRequest(request);
    job.operation = operation;
    job.computerName = computerName;
    if (operation == "Request1") {
      // A Request1 job is stored as registered for that workstation instead of with the status
      // InspectRequest gave.
      if (qv::Trim(computerName).empty()) throw ERequestRejected("The workstation name is empty");
      job.status = "Registered";
      job.statusText = "registered for a run on workstation " + computerName;
    }
    const std::string jobNo = store_.SubmitJob(job, qv::Now());
    // The runner is told only after SubmitJob has stored the job and returned its number.
    if (runner_) runner_->JobArrived(jobNo);
    return qv::Variant(jobNo);
  } catch (const std::exception& e) {
    // lastError_ is only overwritten on failure, so ErrorDescript keeps the last refusal across
    // later successful requests.
    lastError_ = operation + " refused: " + e.what();
    return qv::Variant("ERROR");
  }
}

// Callers hold mutex_. With no selection or no matching schemes, element 2 stays empty and the
// packet carries only the column names, captions and types.
qv::Variant TReportCounter::SchemePacket() {
  std::vector<SchemeRecord> schemes;
  if (schemeSelection_) schemes = store_.Schemes(schemeSelection_->first, schemeSelection_->second);
  qv::Variant packet = qv::VarArrayCreate({0, 3});
  packet[0] = StringArray(
      {"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION", "CREATE_DATE"});
  packet[1] = StringArray({"方案名称", "创建者", "程序代号", "字段清单", "方案内容", "创建日期"});
  packet[3] = StringArray({"String", "String", "String", "Memo", "Memo", "String"});
  if (!schemes.empty()) {
    int count = static_cast<int>(schemes.size());
    // Rows are a two-dimensional array with the column 0..5 first and the record second, hence
    // At(column, record).
    qv::Variant rows = qv::VarArrayCreate({0, 5, 0, count - 1});
    for (int r = 0; r < count; ++r) {
      const SchemeRecord& s = schemes[r];
      rows.At(0, r) = qv::Variant(s.name);
      rows.At(1, r) = qv::Variant(s.creator);
      rows.At(2, r) = qv::Variant(s.programme);
      rows.At(3, r) = qv::Variant(s.fields);
      rows.At(4, r) = qv::Variant(s.values);
      rows.At(5, r) = qv::Variant(s.createDate);
    }
    packet[2] = rows;
  }
  return packet;
}

}  // namespace standin

// Returns 1 for a null argument, 2 for another program id, and 0 after storing the new object in
// out.
extern "C" __attribute__((visibility("default"))) int QvCreateReportCounter(
    const char* progId, std::shared_ptr<qv::IDispatch>* out) {
  if (out == nullptr || progId == nullptr) return 1;
  if (!qv::SameText(progId, standin::kReportServerProgId)) return 2;
  // A failure to open the storage travels as an exception: its text says why.
  *out = standin::TReportCounter::CreateDefault();
  return 0;
}
