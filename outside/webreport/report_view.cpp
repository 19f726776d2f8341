/*
 * Shows a finished report job as an HTML page. FindReportJob checks the job number, reads the job
 * from the report server's storage, copies its submission fields and then looks for the newest
 * run's CSV in the work center's reports folder, making sure the resolved path stays inside that
 * folder. RenderReportFile reads that file, ParseReportFile splits it into condition lines, a
 * header and rows, and RenderReportPage builds the page from them. Visible texts are translated
 * through the Texts table by culture, and every string is passed through HtmlEscape on its way
 * into the markup.
 */
#include "webreport/report_view.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "appserver/report_store.h"
#include "common/data_folder.h"
#include "platform/core/exception.h"
#include "platform/system/date_time.h"
#include "platform/text/string_utils.h"

namespace standin {

namespace {

namespace fs = std::filesystem;

// Both identifiers are given to DataFolder to find the folder of each program: the report server's
// folder holds the job storage, and the work center's folder holds the reports.
constexpr const char* kReportServer = "ReportCounterS.dmReportCounter";
constexpr const char* kWorkCenter = "PellamWorkCenter.Manager";

// The page's own texts by culture: English, Simplified and Traditional Chinese.
struct TText {
  const char* en;
  const char* chs;
  const char* cht;
};

// The table is built once, on the first call, and is shared by every later lookup. Its keys are
// page words, the first field of condition lines, column names and HTTP statuses.
const std::map<std::string, TText>& Texts() {
  static const std::map<std::string, TText> texts = {
      {"title", {"Report", "报表", "報表"}},
      {"conditions", {"Conditions", "条件", "條件"}},
      {"rows", {"Rows", "明细", "明細"}},
      {"count", {"rows", "笔", "筆"}},
      {"empty", {"The report has no rows.", "报表没有数据。", "報表沒有資料。"}},
      {"Report", {"Report", "报表", "報表"}},
      {"Job number", {"Job number", "工作编号", "工作編號"}},
      {"Report number", {"Report number", "报表编号", "報表編號"}},
      {"Company", {"Company", "公司", "公司"}},
      {"User", {"User", "用户", "使用者"}},
      {"Database", {"Database", "数据库", "資料庫"}},
      {"Date", {"Print date", "打印日期", "列印日期"}},
      {"Selection", {"Interval codes", "间距编号", "間距編號"}},
      {"range", {"from %1 to %2", "%1 至 %2", "%1 至 %2"}},
      {"list", {"%1", "%1", "%1"}},
      {"open", {"(open)", "(不限)", "(不限)"}},
      {"Interval code", {"Interval code", "间距编号", "間距編號"}},
      {"Name", {"Name", "名称", "名稱"}},
      {"Unit", {"Unit", "单位", "單位"}},
      {"Length", {"Length", "长度", "長度"}},
      {"Remark", {"Remark", "备注", "備註"}},
      {"400", {"Bad request", "请求不正确", "請求不正確"}},
      {"403", {"Not your report", "无权查看此报表", "無權查看此報表"}},
      {"404", {"Report not found", "找不到报表", "找不到報表"}},
      {"405", {"Method not allowed", "不支持此请求方法", "不支援此請求方法"}},
      {"500", {"The report cannot be shown", "报表无法显示", "報表無法顯示"}},
  };
  return texts;
}

// The culture's text of a key; a key the table does not know is shown as it is.
std::string Text(const std::string& key, TCulture culture) {
  const auto it = Texts().find(key);
  if (it == Texts().end()) return key;
  switch (culture) {
    case TCulture::En:
      return it->second.en;
    case TCulture::ZhChs:
      return it->second.chs;
    case TCulture::ZhCht:
      return it->second.cht;
  }
  // This line is reached only for a value outside the three enumerators, and it falls back to the
  // key just as an unknown key does.
  return key;
}

const char* LanguageTag(TCulture culture) {
  switch (culture) {
    case TCulture::En:
      return "en";
    case TCulture::ZhChs:
      return "zh-Hans";
    case TCulture::ZhCht:
      return "zh-Hant";
  }
  return "en";
}

// Only the title is escaped here. The body is inserted as it is, so every caller must escape its
// own texts before passing them in.
std::string Page(TCulture culture, const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"" + std::string(LanguageTag(culture)) +
         "\"><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
         "</title>\n<style>body{font-family:sans-serif;margin:1.5em}"
         "table{border-collapse:collapse;margin:.5em 0}"
         "th,td{border:1px solid #999;padding:.2em .6em;text-align:left}"
         "th{background:#eee}</style></head>\n<body>\n" +
         body + "</body></html>\n";
}

// For a range line, an empty bound becomes "(open)". For example, ["Selection","range","A01",""]
// gives "from A01 to (open)" in English. A list line puts field 2 into "%1", and an empty list
// stays empty. Any other line joins its fields from index 1 with spaces, so ["Company","C1"] gives
// "C1".
std::string ConditionValue(const std::vector<std::string>& line, TCulture culture) {
  auto at = [&](size_t i) { return i < line.size() ? line[i] : std::string(); };
  if (at(0) == "Selection" && (at(1) == "range" || at(1) == "list")) {
    std::string text = Text(at(1), culture);
    const std::string first = at(1) == "range" && at(2).empty() ? Text("open", culture) : at(2);
    const std::string second = at(3).empty() ? Text("open", culture) : at(3);
    text = qv::StringReplace(text, "%1", first, qv::rfReplaceAll);
    return qv::StringReplace(text, "%2", second, qv::rfReplaceAll);
  }
  std::string value;
  for (size_t i = 1; i < line.size(); ++i) value += (i > 1 ? " " : "") + line[i];
  return value;
}

// Reads the whole file in binary mode. The result is false when the file cannot be opened or when
// the stream goes bad while copying.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return !in.bad();
}

// Allows 1 to 64 characters from digits, letters, '_' and '-', so a program code cannot add
// separators or dots to the file name that is built from it.
bool IsSafeName(const std::string& text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
          c == '-'))
      return false;
  return true;
}

// Whether the path, with links resolved, lies inside the folder.
bool Inside(const fs::path& folder, const fs::path& path) {
  std::error_code error;
  const fs::path base = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path full = fs::weakly_canonical(path, error);
  if (error) return false;
  auto b = base.begin();
  auto f = full.begin();
  for (; b != base.end(); ++b, ++f) {
    if (b->empty()) continue;  // the trailing separator of the folder
    if (f == full.end() || *b != *f) return false;
  }
  return f != full.end();
}

}  // namespace

// On false, culture is left unchanged, so the caller's default remains.
bool ParseCulture(const std::string& text, TCulture& culture) {
  if (qv::SameText(text, "en")) {
    culture = TCulture::En;
  } else if (qv::SameText(text, "zh-CHS")) {
    culture = TCulture::ZhChs;
  } else if (qv::SameText(text, "zh-CHT")) {
    culture = TCulture::ZhCht;
  } else {
    return false;
  }
  return true;
}

TCulture CultureOfCodePage(int code_page) {
  if (code_page == 437) return TCulture::En;
  if (code_page == 950) return TCulture::ZhCht;
  return TCulture::ZhChs;
}

// Works as a small state machine. "any" marks a line that had content even when its last field is
// empty, so a line holding only "," gives two empty fields while a truly blank line gives an empty
// vector. A quote starts quoted mode even in the middle of a field, and a line break inside quotes
// stays in the field.
TReportFile ParseReportFile(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) fields.push_back(std::move(field));
      lines.push_back(std::move(fields));
      fields.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  // Keeps the last line when the text does not end with a line break.
  if (any || !field.empty()) {
    fields.push_back(std::move(field));
    lines.push_back(std::move(fields));
  }

  TReportFile report;
  size_t i = 0;
  // The head ends at the first blank line. For "Company,C1\n\nName,Unit\nA,m\n" the head is
  // [[Company,C1]], the columns are [Name,Unit] and the rows are [[A,m]]. A file with no blank
  // line is all head and has no columns or rows.
  for (; i < lines.size() && !lines[i].empty(); ++i) report.head.push_back(lines[i]);
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i < lines.size()) report.columns = lines[i++];
  for (; i < lines.size(); ++i)
    if (!lines[i].empty()) report.rows.push_back(lines[i]);
  return report;
}

// All thirteen characters must be digits. This keeps the stoi calls from throwing, and the first
// eight digits must form a real date.
bool IsJobNumber(const std::string& text) {
  if (text.size() != 13) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return qv::IsValidDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                         std::stoi(text.substr(6, 2)));
}

TFindStatus FindReportJob(const std::string& job_no, TReportJob& job) {
  if (!IsJobNumber(job_no)) return TFindStatus::NoJob;
  const std::string database = DataFolder(kReportServer) + "report_server.db";
  // A server that never stored a job has no storage to open (and none is made).
  if (!fs::exists(database)) return TFindStatus::NoJob;
  ReportStore store(database);
  const std::optional<StoredJob> stored = store.FindJob(job_no);
  if (!stored) return TFindStatus::NoJob;
  // The job is reset so that no field from an earlier lookup survives.
  job = TReportJob();
  job.job_no = stored->jobNo;
  job.program_code = stored->submission.programCode;
  job.user_id = stored->submission.userId;
  job.company_id = stored->submission.companyId;
  job.db_name = stored->submission.dbName;
  job.status = stored->status;
  // The job fields are already filled when NoOutput is returned, so the caller can still check
  // ownership before reporting that no output exists.
  if (!IsSafeName(job.program_code)) return TFindStatus::NoOutput;

  const std::string folder = DataFolder(kWorkCenter) + "reports/";
  const std::string stem = folder + job.program_code + "_" + job_no;
  // Runs add "_2", "_3", ...: the last one is the newest.
  std::string found;
  // The search stops at the first missing run. If files "_J.csv" and "_J_2.csv" exist but
  // "_J_3.csv" does not, the second one is chosen. If the run without a suffix is missing, nothing
  // is found even when later runs exist.
  for (int run = 1; run < 10000; ++run) {
    const std::string path = stem + (run == 1 ? "" : "_" + std::to_string(run)) + ".csv";
    if (!fs::is_regular_file(path)) break;
    found = path;
  }
  if (found.empty() || !Inside(folder, found)) return TFindStatus::NoOutput;
  job.file = found;
  return TFindStatus::Found;
}

// These five replacements make text safe both between tags and inside attribute values quoted with
// double or single quotes.
std::string HtmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The first field of each condition line and each column name go through Text, while cell values
// are shown as they are. When there are no rows, the page ends with a note instead of an empty
// table.
std::string RenderReportPage(const TReportJob& job, const TReportFile& report, TCulture culture) {
  const std::string title = Text("title", culture) + " " + job.program_code + " " + job.job_no;
  std::string body = "<h1 id=\"title\">" + HtmlEscape(title) + "</h1>\n";
  body += "<h2>" + HtmlEscape(Text("conditions", culture)) + "</h2>\n<table id=\"conditions\">\n";
  for (const std::vector<std::string>& line : report.head) {
    if (line.empty()) continue;
    body += "<tr><th>" + HtmlEscape(Text(line[0], culture)) + "</th><td>" +
            HtmlEscape(ConditionValue(line, culture)) + "</td></tr>\n";
  }
  body += "</table>\n<h2>" + HtmlEscape(Text("rows", culture)) + "</h2>\n";
  if (report.rows.empty()) {
    body += "<p id=\"empty\">" + HtmlEscape(Text("empty", culture)) + "</p>\n";
    return Page(culture, title, body);
  }
  body += "<table id=\"rows\">\n<thead><tr>";
  for (const std::string& column : report.columns)
    body += "<th>" + HtmlEscape(Text(column, culture)) + "</th>";
  body += "</tr></thead>\n<tbody>\n";
  for (const std::vector<std::string>& row : report.rows) {
    body += "<tr>";
    for (const std::string& cell : row) body += "<td>" + HtmlEscape(cell) + "</td>";
    body += "</tr>\n";
  }
  body += "</tbody></table>\n<p id=\"count\">" + std::to_string(report.rows.size()) + " " +
          HtmlEscape(Text("count", culture)) + "</p>\n";
  return Page(culture, title, body);
}

// A status that is not in the table shows its number as the title, because Text returns an unknown
// key unchanged.
std::string RenderErrorPage(int status, const std::string& reason, TCulture culture) {
  const std::string title = Text(std::to_string(status), culture);
  const std::string body = "<h1 id=\"title\">" + HtmlEscape(title) + "</h1>\n<p id=\"error\">" +
                           HtmlEscape(reason) + "</p>\n";
  return Page(culture, title, body);
}

// The exception carries the errno left by the failed read. ParseReportFile accepts any text, so no
// further failure can follow here.
std::string RenderReportFile(const TReportJob& job, TCulture culture) {
  std::string text;
  if (!ReadFile(job.file, text))
    throw qv::EInOutError(errno, "The report file of job " + job.job_no + " cannot be read");
  return RenderReportPage(job, ParseReportFile(text), culture);
}

}  // namespace standin
