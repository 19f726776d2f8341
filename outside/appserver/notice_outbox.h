#pragma once
// The report server's outbox: when the outcome of a job is recorded, one
// notice per recipient of the job (environment element 12 of its request,
// the recipients XML) and per channel asked for (message, SMS, mail). Mail
// notices are also written as "<job>_<notice id>.eml" files into the folder
// "outbox" beside the database.
//
// Table notices (created on first use):
//   id, job_no, event_id (the job_events row of the outcome), recipient_id,
//   recipient_name, channel ("message", "sms", "mail"), address (user code,
//   mobile number or mail address), subject, body, created (time text),
//   state ("queued", "written" for a mail file written, or
//   "undeliverable: <reason>"), eml_file (the file name, mail only).

#include <string>
#include <vector>

#include "common/sqlite_db.h"
#include "platform/system/date_time.h"

namespace standin {

struct Notice {
  int64_t id = 0;
  std::string jobNo, recipientId, recipientName, channel, address, subject, body, created, state,
      emlFile;
};

// Creates the notices of the job's outcome in the caller's transaction.
// status is "Done" or "Failed" (others queue nothing), text the failure
// text. Returns the mail notices to write once the transaction is
// committed. A job without recipients, or with a list that does not parse,
// queues nothing.
std::vector<Notice> QueueNotices(Database& db, const std::string& jobNo, int64_t eventId,
                                 const std::string& status, const std::string& text,
                                 qv::TDateTime at);
// Writes each mail notice as an .eml file into `<database folder>/outbox/`
// and records the outcome in its row. Failures are recorded, not raised.
void WriteMailFiles(Database& db, std::vector<Notice>& mails);
// The job's notices, oldest first; all notices when jobNo is empty. Empty
// when the table does not exist yet.
std::vector<Notice> JobNotices(Database& db, const std::string& jobNo);
// The folder of the mail files for that database file, ending in "/".
std::string OutboxFolder(const std::string& databaseFile);

}  // namespace standin
