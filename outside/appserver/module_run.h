#pragma once
// One run of a job by the program's server module, as the report window's
// direct query runs it on a workstation: the library named after the program
// code with "S.DLL" appended, its controller from "GetSvrController", and
// Run with the twelve-element request (the seven-element one for a batch job
// of kind "B"). The output file is the file the run added to the work
// center's reports folder.

#include <functional>
#include <string>

#include "platform/variant/variant.h"

namespace standin {

struct RunOrder {
  std::string jobNo;  // the job number the module writes into its output
  std::string programCode, companyId, userId, dbName, extName;
  std::string reportKind;  // upper case
  int mode = 0;            // generation mode of the job
  qv::Variant values;      // the value array of this run
};

struct RunResult {
  bool ok = false;
  std::string outputFile;
  // Why the run failed, or a notice the module gave about a run that worked.
  std::string error;
};

// Runs the order; never raises.
using RunExecutor = std::function<RunResult(const RunOrder&)>;

RunResult RunServerModule(const RunOrder& order);

}  // namespace standin
