/*
 * Serves the OpenReport automation call: it checks a nested request array, looks up the report job
 * and writes the job's rendering as an HTML file. CheckOpenReport validates shape and numbers
 * alone. OpenReport runs it first, then FindReportJob and RenderReportFile, and maps each failure
 * to a Result code. The constructor registers OpenReport and RecordedCalls, and every OpenReport
 * call is appended, whatever its result, to the recorder named queue_manager, which RecordedCalls
 * reads back. QvCreateQueueManager is the C entry point that builds the object for its ProgId,
 * returning 1 for a null argument and 2 for another ProgId.
 */
#include "queuemanager/queue_manager.h"

#include <fstream>

#include "common/call_recorder.h"
#include "common/data_folder.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/text/code_page.h"
#include "platform/text/string_utils.h"
#include "webreport/report_view.h"

namespace standin {

namespace {

constexpr const char* kLog = "queue_manager";

// True only for a one-dimensional array of exactly count elements, whatever its lower bound.
bool IsList(const qv::Variant& v, int count) {
  return v.IsArray() && qv::VarArrayDimCount(v) == 1 &&
         qv::VarArrayHighBound(v, 1) - qv::VarArrayLowBound(v, 1) + 1 == count;
}

// i counts from the array's own lower bound, so At(list, 0) is the first element of a 0-based or a
// 1-based array alike.
const qv::Variant& At(const qv::Variant& list, int i) {
  return list[qv::VarArrayLowBound(list, 1) + i];
}

}  // namespace

TQueueManager::Result TQueueManager::CheckOpenReport(const qv::Variant& request) {
  if (!IsList(request, 3) || !IsList(At(request, 0), 4)) return BadRequest;
  const qv::Variant& job = At(request, 0);
  for (int i = 0; i < 4; ++i) {
    const qv::Variant& part = At(job, i);
    // Each of the four job parts must be a plain value; the user and product parts are not checked
    // beyond this.
    if (part.IsArray() || part.IsDispatch() || part.IsNull() || part.IsEmpty()) return BadRequest;
  }
  std::string jobNo = qv::Trim(qv::VarToStr(At(job, 0)));
  if (!IsJobNumber(jobNo)) return NotAJob;
  // Example: a job number whose first eight characters are ABCDEFGH accepts only the report number
  // ABCDEFGH0001.
  if (qv::Trim(qv::VarToStr(At(job, 1))) != jobNo.substr(0, 8) + "0001") return WrongReport;
  return Opened;
}

TQueueManager::Result TQueueManager::OpenReport(const qv::Variant& request, std::string& page) {
  // page is cleared first and set only after the file closed without error, so any failure leaves
  // it empty.
  page.clear();
  const Result checked = CheckOpenReport(request);
  if (checked != Opened) return checked;
  const std::string job_no = qv::Trim(qv::VarToStr(At(At(request, 0), 0)));
  TReportJob job;
  TFindStatus found = TFindStatus::NoJob;
  try {
    found = FindReportJob(job_no, job);
  } catch (const std::exception&) {
    return NoSuchJob;
  }
  if (found == TFindStatus::NoJob) return NoSuchJob;
  if (found == TFindStatus::NoOutput) return NoOutput;
  try {
    const std::string html = RenderReportFile(job, CultureOfCodePage(qv::GetAnsiCodePage()));
    const std::string path =
        DataFolder(kQueueManagerProgId) + job.program_code + "_" + job_no + ".html";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << html;
    out.close();
    if (!out) return NotWritten;
    page = path;
  } catch (const std::exception&) {
    return NotWritten;
  }
  return Opened;
}

TQueueManager::TQueueManager() : TAutoObject("TQueueManagerClass1") {
  RegisterMethod("OpenReport", 1, [](Args& a) {
    std::string page;
    qv::Variant result(static_cast<int>(OpenReport(a[0], page)));
    CallRecorder::Named(kLog).Record(
        {qv::Now(), kQueueManagerProgId, "OpenReport", qv::VarArrayOf({a[0]}), result});
    return result;
  });
  RegisterMethod("RecordedCalls", 0,
                 [](Args&) { return RecordedCallsAsVariant(CallRecorder::Named(kLog).Calls()); });
}

}  // namespace standin

extern "C" __attribute__((visibility("default"))) int QvCreateQueueManager(
    const char* progId, std::shared_ptr<qv::IDispatch>* out) {
  if (out == nullptr || progId == nullptr) return 1;
  if (!qv::SameText(progId, standin::kQueueManagerProgId)) return 2;
  *out = std::make_shared<standin::TQueueManager>();
  return 0;
}
