#pragma once
// What the application-server stand-in stored: the last report request the
// module sent and the list of jobs, read from the server's database in the
// stand-ins' data folder.

#include "json.h"

namespace ravlet::host {

// {"jobNo", "operation", "programCode", "companyId", "userId", "dbName",
//  "reportKind", "status", "statusText", "submitted", "request"} with the
// request as a variant (json_variant.h); null when nothing was stored yet.
JsonValue LastRequest();

// Every job the server holds, oldest first, each as LastRequest gives it
// but without the request: {"jobNo", ..., "submitted"}. Empty without a
// database.
JsonValue Jobs();

}  // namespace ravlet::host
