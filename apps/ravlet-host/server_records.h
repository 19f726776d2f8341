#pragma once
// What the application server holds: the last report request the module sent
// and the list of jobs, asked from the report server object
// ("ReportCounterS.dmReportCounter") through its operations ListJobs and
// GetJob. `server` is "host:port" of the application server the module talks
// to, reached over a socket; empty means the server object in process over
// the stand-ins' data folder. A server that cannot be reached raises what
// the connection raises.

#include <ostream>
#include <string>

#include "json.h"

namespace ravlet::host {

// {"jobNo", "operation", "programCode", "companyId", "userId", "dbName",
//  "reportKind", "status", "statusText", "submitted", "request"} with the
// request as a variant (json_variant.h); null when nothing was stored yet.
JsonValue LastRequest(const std::string& server);

// Every job the server holds, oldest first, each as LastRequest gives it
// but without the request: {"jobNo", ..., "submitted"}, with its "runs"
// ({"run", "due", "runDay", "values", "outcome", "output", "error",
// "coalesced", "attempts"}) and status "history" ({"at", "status", "text"});
// a periodic job also with its "schedule" in words and "nextRuns" ({"due",
// "runDay", "values", "error"}, the next five with the condition values each
// will get). An empty array when there is none.
JsonValue Jobs(const std::string& server);

// The jobs on `out`, one JSON value each (indented with `pretty`); with no
// jobs `out` stays empty and a line on `note` says so.
void PrintJobs(std::ostream& out, std::ostream& note, const JsonValue& jobs, bool pretty);

}  // namespace ravlet::host
