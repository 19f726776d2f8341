#pragma once
// The notices the report server stand-in wrote to its outbox when jobs
// ended (appserver/notice_outbox.h), as JSON for the job listing.

#include <string>

#include "json.h"

namespace ravlet::host {

// The job's notices, oldest first, each {"recipient", "name", "channel",
// "address", "state", "subject", "emlFile"}; every notice with its "jobNo"
// when job_no is empty. Empty without a database or outbox.
JsonValue JobNotices(const std::string& job_no);

// Adds "notices" (JobNotices of its "jobNo") to a job of the listing.
void AddNotices(JsonValue& job);

}  // namespace ravlet::host
