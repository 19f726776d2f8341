/*
 * Records the notices of a job's outcome in a notices table and turns the mail ones into .eml
 * files. QueueNotices runs inside the caller's transaction: it reads the recipients list from the
 * job's stored request, inserts one row per recipient and wanted channel, and hands back only the
 * mail rows still "queued". WriteMailFiles is then called with that list after the commit, writes
 * one file per notice into the outbox folder and updates each row's state and file name.
 * JobNotices reads rows back in id order and gives an empty list for a database where the table
 * was never created.
 */
#include "appserver/notice_outbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/text/string_utils.h"
#include "platform/variant/variant.h"
#include "platform/variant/variant_json.h"
#include "rules/recipients_xml.h"

namespace standin {
namespace {

// Index of the recipients XML inside the environment array, the first element of the stored
// request; that array must reach at least this high bound.
constexpr int kEnvRecipients = 12;

// Both statements use IF NOT EXISTS, so calling this before every batch of inserts does nothing
// once the table and index are there.
void CreateTable(Database& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS notices ("
      " id INTEGER PRIMARY KEY, job_no TEXT NOT NULL, event_id INTEGER NOT NULL,"
      " recipient_id TEXT NOT NULL, recipient_name TEXT NOT NULL DEFAULT '',"
      " channel TEXT NOT NULL, address TEXT NOT NULL DEFAULT '', subject TEXT NOT NULL,"
      " body TEXT NOT NULL, created TEXT NOT NULL, state TEXT NOT NULL,"
      " eml_file TEXT NOT NULL DEFAULT '')");
  db.Exec("CREATE INDEX IF NOT EXISTS notices_by_job ON notices (job_no)");
}

// Checked before reading, so a database with no notice yet gives an empty list instead of a
// failing SELECT.
bool TableExists(Database& db) {
  Statement stmt =
      db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'notices'");
  return stmt.Step();
}

// The recipients XML of the stored request; empty when there is none.
std::string RecipientsOf(Database& db, const std::string& jobNo, std::string& programCode) {
  // programCode is set as soon as the job row is found, even when the request then yields no
  // recipients; an unknown job leaves it untouched.
  Statement stmt = db.Prepare("SELECT request, program_code FROM jobs WHERE job_no = ?1");
  stmt.Bind(1, jobNo);
  if (!stmt.Step()) return std::string();
  programCode = stmt.ColumnText(1);
  // A request that is not valid JSON, or whose first element is not an array, throws inside this
  // block and counts as having no recipients.
  try {
    const qv::Variant request = qv::VariantFromJsonText(stmt.ColumnText(0));
    const qv::Variant& env = request[0];
    if (qv::VarArrayHighBound(env, 1) < kEnvRecipients) return std::string();
    return qv::VarToStr(env[kEnvRecipients]);
  } catch (const std::exception&) {
    return std::string();
  }
}

// A mail address that can go into a header: one "@", no blanks, no
// control characters, no angle brackets or commas.
bool IsMailAddress(const std::string& address) {
  // Example: "a@b" passes; "@b", "a@" and "a@b@c" fail on the position or the count of the at
  // sign.
  const size_t at = address.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= address.size() ||
      address.find('@', at + 1) != std::string::npos)
    return false;
  // Every byte up to 32 covers the space and all control characters, including CR and LF, which
  // would split a header.
  for (unsigned char c : address)
    if (c <= 32 || c == 127 || c == '<' || c == '>' || c == ',' || c == ';' || c == '"')
      return false;
  return true;
}

std::string Base64(const std::string& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Whole three-byte groups give four digits each; the loop stops once fewer than three bytes
  // remain.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One leftover byte gives two digits and "==", two leftover bytes give three digits and one "=";
  // so 4 input bytes encode to 8 characters.
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// A header text as an encoded word, so that no byte of it can end the header.
std::string HeaderWord(const std::string& text) {
  return "=?UTF-8?B?" + Base64(text) + "?=";
}

std::string MailText(const Notice& notice) {
  std::string mail;
  // Names go through HeaderWord, while the address is put in as it is; QueueNotices only returns
  // mail notices whose address passed IsMailAddress.
  mail += "From: " + HeaderWord("Report server") + " <report-server@localhost>\r\n";
  mail += "To: " +
          HeaderWord(notice.recipientName.empty() ? notice.recipientId : notice.recipientName) +
          " <" + notice.address + ">\r\n";
  mail += "Subject: " + HeaderWord(notice.subject) + "\r\n";
  mail += "MIME-Version: 1.0\r\n";
  mail += "Content-Type: text/plain; charset=UTF-8\r\n";
  mail += "Content-Transfer-Encoding: base64\r\n";
  mail += "X-Ravlet-Job: " + notice.jobNo + "\r\n\r\n";
  const std::string body = Base64(notice.body);
  // The base64 body is cut into lines of at most 76 characters, each ended by CRLF; a 100-byte
  // body gives 136 characters, so lines of 76 and 60.
  for (size_t at = 0; at < body.size(); at += 76) mail += body.substr(at, 76) + "\r\n";
  return mail;
}

bool WriteNewFile(const std::string& file, const std::string& text) {
  // O_EXCL makes an existing file a failure instead of overwriting it, and O_NOFOLLOW refuses a
  // symbolic link as the last path part.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A failed or zero-byte write removes the partial file, so no truncated mail stays in the
    // outbox.
    if (n <= 0) {
      ::close(fd);
      ::unlink(file.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

// Example: "/data/report_server.db" gives "/data/outbox/"; a bare file name without a folder gives
// "outbox/".
std::string OutboxFolder(const std::string& databaseFile) {
  const std::filesystem::path folder = std::filesystem::path(databaseFile).parent_path() / "outbox";
  return folder.string() + "/";
}

std::vector<Notice> QueueNotices(Database& db, const std::string& jobNo, int64_t eventId,
                                 const std::string& status, const std::string& text,
                                 qv::TDateTime at) {
  std::vector<Notice> mails;
  // Only final outcomes notify; any other status returns before the recipients are read or the
  // table is created.
  if (status != "Done" && status != "Failed") return mails;
  std::string programCode;
  const std::vector<ravlet::rules::TRecipient> recipients =
      ravlet::rules::ReadRecipients(RecipientsOf(db, jobNo, programCode));
  if (recipients.empty()) return mails;
  // The table is created only once a job actually has recipients.
  CreateTable(db);

  const bool done = status == "Done";
  const std::string subject =
      "Report job " + jobNo + " (" + programCode + ") " + (done ? "has finished" : "has failed");
  // Example: a failed job "J1" of program "AB" gets the body "Report job J1 (AB) has failed at
  // <time>." followed by a new line and the failure text; a finished job gets no text after the
  // full stop.
  const std::string body = subject + " at " + qv::FormatDateTime("yyyy/mm/dd hh:nn:ss", at) + "." +
                           (done ? std::string() : "\n" + text);
  struct TChannelInfo {
    ravlet::rules::TChannel channel;
    const char* name;
  };
  static const TChannelInfo kChannels[] = {{ravlet::rules::TChannel::Message, "message"},
                                           {ravlet::rules::TChannel::Sms, "sms"},
                                           {ravlet::rules::TChannel::Mail, "mail"}};
  for (const auto& recipient : recipients) {
    for (const TChannelInfo& info : kChannels) {
      if (!ravlet::rules::WantsChannel(recipient, info.channel)) continue;
      Notice notice;
      notice.jobNo = jobNo;
      notice.recipientId = recipient.id;
      notice.recipientName = recipient.name;
      notice.channel = info.name;
      notice.subject = subject;
      notice.body = body;
      notice.created = qv::FormatDateTime("yyyy/mm/dd hh:nn:ss", at);
      notice.state = "queued";
      // Messages go to the recipient's user code, SMS to the mobile number and mail to the mail
      // address; a missing or malformed address is stored with an undeliverable state rather than
      // dropped.
      switch (info.channel) {
        case ravlet::rules::TChannel::Message:
          notice.address = recipient.id;
          break;
        case ravlet::rules::TChannel::Sms:
          notice.address = recipient.mobile;
          if (notice.address.empty()) notice.state = "undeliverable: no mobile number";
          break;
        case ravlet::rules::TChannel::Mail:
          notice.address = recipient.mail;
          if (notice.address.empty())
            notice.state = "undeliverable: no mail address";
          else if (!IsMailAddress(notice.address))
            notice.state = "undeliverable: not a mail address";
          break;
      }
      db.Prepare(
            "INSERT INTO notices (job_no, event_id, recipient_id, recipient_name, channel, "
            "address, subject, body, created, state) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
            "?10)")
          .Bind(1, notice.jobNo)
          .Bind(2, eventId)
          .Bind(3, notice.recipientId)
          .Bind(4, notice.recipientName)
          .Bind(5, notice.channel)
          .Bind(6, notice.address)
          .Bind(7, notice.subject)
          .Bind(8, notice.body)
          .Bind(9, notice.created)
          .Bind(10, notice.state)
          .Run();
      // The row id becomes part of the .eml file name, so it is read right after the insert on the
      // same connection.
      notice.id = db.LastInsertRowId();
      // Undeliverable mails and the other channels stay only in the table; just the queued mail
      // notices are returned for writing.
      if (info.channel == ravlet::rules::TChannel::Mail && notice.state == "queued")
        mails.push_back(std::move(notice));
    }
  }
  return mails;
}

void WriteMailFiles(Database& db, std::vector<Notice>& mails) {
  if (mails.empty()) return;
  const std::string folder = OutboxFolder(db.FileName());
  std::error_code error;
  // A folder that cannot be created is not reported here; each write into it then fails and that
  // failure is recorded per notice.
  std::filesystem::create_directories(folder, error);
  for (Notice& mail : mails) {
    // The row id is the table's primary key, so two notices of one database never share a file
    // name.
    const std::string name = mail.jobNo + "_" + std::to_string(mail.id) + ".eml";
    if (WriteNewFile(folder + name, MailText(mail))) {
      mail.state = "written";
      mail.emlFile = name;
    } else {
      mail.state = "undeliverable: the mail file could not be written";
    }
    // The outcome is stored per notice, keeping each row in step with its file even when some
    // writes fail.
    db.Prepare("UPDATE notices SET state = ?2, eml_file = ?3 WHERE id = ?1")
        .Bind(1, mail.id)
        .Bind(2, mail.state)
        .Bind(3, mail.emlFile)
        .Run();
  }
}

std::vector<Notice> JobNotices(Database& db, const std::string& jobNo) {
  std::vector<Notice> notices;
  if (!TableExists(db)) return notices;
  // An empty jobNo makes the first condition true, so every notice is returned.
  Statement stmt = db.Prepare(
      "SELECT id, job_no, recipient_id, recipient_name, channel, address, subject, body, created, "
      "state, eml_file FROM notices WHERE ?1 = '' OR job_no = ?1 ORDER BY id");
  stmt.Bind(1, jobNo);
  while (stmt.Step()) {
    Notice n;
    n.id = stmt.ColumnInt(0);
    n.jobNo = stmt.ColumnText(1);
    n.recipientId = stmt.ColumnText(2);
    n.recipientName = stmt.ColumnText(3);
    n.channel = stmt.ColumnText(4);
    n.address = stmt.ColumnText(5);
    n.subject = stmt.ColumnText(6);
    n.body = stmt.ColumnText(7);
    n.created = stmt.ColumnText(8);
    n.state = stmt.ColumnText(9);
    n.emlFile = stmt.ColumnText(10);
    notices.push_back(std::move(n));
  }
  return notices;
}

}  // namespace standin
