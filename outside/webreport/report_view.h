#pragma once
// A finished report as a web page: the report server's job, the report file
// its run wrote into the reports folder, and the HTML page that shows its
// title, conditions and rows in the culture asked for. The web report server
// and the queue manager's OpenReport both show a report this way.
//
// Files read: <report server data folder>/report_server.db (the job) and
// <work center data folder>/reports/<program>_<job>.csv (its output, the
// latest run when there are several: "_2", "_3", ...). Only names built from
// a checked job number and program code are read, and only inside the
// reports folder.

#include <string>
#include <utility>
#include <vector>

namespace standin {

enum class TCulture { En, ZhChs, ZhCht };

// "en", "zh-CHS", "zh-CHT" (any case); false for another text.
bool ParseCulture(const std::string& text, TCulture& culture);
// 437 → En, 950 → ZhCht, anything else → ZhChs.
TCulture CultureOfCodePage(int code_page);

// The report file's contents: "key,value..." lines up to a blank line, then
// a header line and the rows.
struct TReportFile {
  std::vector<std::vector<std::string>> head;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

// Reads the CSV text (quoted fields with "" inside, CR LF or LF lines).
TReportFile ParseReportFile(const std::string& text);

struct TReportJob {
  std::string job_no;
  std::string program_code, user_id, company_id, db_name;
  std::string status;
  std::string file;  // the report file; empty when the job has none yet
};

enum class TFindStatus { Found, NoJob, NoOutput };

// A job number is "yyyymmdd" of a real date and five digits.
bool IsJobNumber(const std::string& text);

// Looks the job up in the report server's storage and its output in the
// reports folder. Raises standin::EDatabaseError / qv::EInOutError when
// the storage cannot be read.
TFindStatus FindReportJob(const std::string& job_no, TReportJob& job);

// The page for a report; every text is HTML-escaped.
std::string RenderReportPage(const TReportJob& job, const TReportFile& report, TCulture culture);
// The page for a failure: its title by status (400, 403, 404, 405, 500) in
// the culture, and the reason, escaped.
std::string RenderErrorPage(int status, const std::string& reason, TCulture culture);

std::string HtmlEscape(const std::string& text);

// Reads the job's report file and renders it. Raises qv::EInOutError when
// the file cannot be read.
std::string RenderReportFile(const TReportJob& job, TCulture culture);

}  // namespace standin
