#pragma once
// The workstation's queue manager "QueueManagerC.Class1". It opens a report
// job in the report designer; here it checks the request, looks the job up
// in the report server's storage, and opens the report the job's run wrote
// as an HTML page (the web report viewer's rendering, in the culture of the
// workstation's ANSI code page) written to <data folder>/<program>_<job>.html.
// Every call is recorded (in memory and in queue_manager.jsonl in the data
// folder) so that a test or a person can see what was asked.
//   OpenReport([[jobNo, reportNo, user, productId], user, show]) -> 0 opened,
//       1 the request is not of that shape, 2 the job number is not a job's
//       ("yyyymmdd" and five digits), 3 the report number does not belong to it,
//       4 the report server has no such job, 5 the job has no report output
//       (not produced yet), 6 the page cannot be written
//   RecordedCalls() -> [[operation, arguments, result], ...] of this process

#include <string>

#include "platform/automation/auto_object.h"

namespace standin {

inline constexpr const char* kQueueManagerProgId = "QueueManagerC.Class1";

class TQueueManager : public qv::TAutoObject {
 public:
  TQueueManager();

  enum Result {
    Opened = 0,
    BadRequest = 1,
    NotAJob = 2,
    WrongReport = 3,
    NoSuchJob = 4,
    NoOutput = 5,
    NotWritten = 6
  };
  // The checks of the request's shape and numbers only.
  static Result CheckOpenReport(const qv::Variant& request);
  // The checks, then the job and its output; writes the page. page: the
  // file written.
  static Result OpenReport(const qv::Variant& request, std::string& page);
};

}  // namespace standin
