/*
 * Turns a server-module request for the interval report into a CSV file. ReadRequest validates and
 * copies either the twelve-element normal array or the seven-element batch array. ReadSelection
 * and ReadPrintDate then read its Values, SelectIntervals reads the matching rows from the SQLite
 * database, and WriteIntervalReport writes them under a file name not used before. Narrow texts
 * are converted from code page 936 by TextOf, and a malformed element raises ERequestError naming
 * its index and meaning.
 */
#include "servermodule/interval_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/sqlite_db.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/system/paths.h"
#include "platform/text/code_page.h"
#include "platform/text/string_utils.h"
#include "svr_controller_api.h"

namespace svrmodule {
namespace {

// Narrow texts of a request are in the code page of the server boundary.
constexpr int kRequestCodePage = 936;
// The single-character text in the first element of a condition that tells a range from a list.
constexpr char kRangeMark = '\x04';
constexpr char kListMark = '\x05';

// Wide texts are taken as they are; only narrow ones are converted from the request code page.
std::string TextOf(const qv::Variant& value) {
  if (value.IsNarrowStr()) return qv::CodePageToUtf8(value.NarrowView(), kRequestCodePage);
  return value.AsString();
}

std::string TextElement(const qv::Variant& request, int index, const char* name) {
  const qv::Variant& value = request[index];
  if (!value.IsStr())
    throw ERequestError(std::string("Request element ") + std::to_string(index) + " (" + name +
                        ") is no text but " + qv::VarTypeAsText(value.VarType()));
  return TextOf(value);
}

int32_t IntegerElement(const qv::Variant& request, int index, const char* name) {
  const qv::Variant& value = request[index];
  // A Boolean is an ordinal variant but is refused here, so a Boolean cannot stand in for a
  // number.
  if (!value.IsOrdinal() || value.VarType() == qv::varBoolean)
    throw ERequestError(std::string("Request element ") + std::to_string(index) + " (" + name +
                        ") is no integer but " + qv::VarTypeAsText(value.VarType()));
  return value.AsInteger();
}

qv::Variant ArrayElement(const qv::Variant& request, int index, const char* name) {
  const qv::Variant& value = request[index];
  if (!value.IsArray() || qv::VarArrayDimCount(value) != 1)
    throw ERequestError(std::string("Request element ") + std::to_string(index) + " (" + name +
                        ") is no one-dimensional array");
  return value;
}

bool IsDateText(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // std::stoi cannot fail here because all eight characters are digits, and the calendar check
  // rejects texts such as month 13 or day 00.
  return qv::IsValidDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                         std::stoi(text.substr(6, 2)));
}

std::string CsvField(const std::string& text) {
  // A field is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled,
  // so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvLine(std::initializer_list<std::string> fields) {
  std::string line;
  // Fields are joined by commas and each line ends in CRLF, the same line end used for the blank
  // separator line.
  for (const std::string& field : fields) line += (line.empty() ? "" : ",") + CsvField(field);
  return line + "\r\n";
}

// Keeps letters, digits, "-" and "_" of a name part from the request.
std::string SafeNamePart(const std::string& text) {
  // Example: " 12/34 " becomes "1234"; the result may be empty, and the caller then falls back to
  // another name.
  std::string safe;
  for (char c : qv::Trim(text))
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
        c == '_')
      safe += c;
  return safe;
}

// Creates a new file of the folder, never one that exists already.
std::FILE* CreateReportFile(const std::string& folder, const std::string& stem, std::string& path) {
  // Mode "wbx" fails with EEXIST when the file exists, so an earlier report is never overwritten;
  // the names tried are stem.csv, then stem_2.csv, up to stem_9999.csv.
  for (int attempt = 1; attempt < 10000; ++attempt) {
    path = folder + stem + (attempt == 1 ? "" : "_" + std::to_string(attempt)) + ".csv";
    if (std::FILE* file = std::fopen(path.c_str(), "wbx")) return file;
    // Any error other than an existing file ends the search at once and is reported for that name.
    if (errno != EEXIST) break;
  }
  // errno is taken before the message is built; after 9999 existing names it is EEXIST and path is
  // the last name tried.
  const int code = errno;
  throw qv::EInOutError(code, "Cannot create the report file " + path + ": " + std::strerror(code));
}

}  // namespace

TIntervalRequest ReadRequest(const qv::Variant& request) {
  if (!request.IsArray() || qv::VarArrayDimCount(request) != 1)
    throw ERequestError("The request is no one-dimensional array");
  const int low = qv::VarArrayLowBound(request, 1);
  const int count = qv::VarArrayHighBound(request, 1) - low + 1;
  // Only a 0-based array is accepted, so a 1-based array of the right length is still refused.
  if (low != 0 || (count != rrCount && count != brCount))
    throw ERequestError("The request must have the bounds 0..11 or 0..6, not " +
                        std::to_string(low) + ".." + std::to_string(low + count - 1));
  TIntervalRequest r;
  // The twelve-element form is read through the rr indexes and the seven-element batch form
  // through the br indexes, which place the same fields differently.
  if (count == rrCount) {
    r.JobNo = TextElement(request, rrJobNo, "job number");
    r.ExtName = TextElement(request, rrExtName, "extension name");
    r.CompanyID = TextElement(request, rrCompanyID, "company");
    r.UserID = TextElement(request, rrUserID, "user");
    r.DbName = TextElement(request, rrDbName, "database");
    r.Values = ArrayElement(request, rrValues, "values");
    r.Mode = IntegerElement(request, rrMode, "mode");
    r.ReportKind = TextElement(request, rrReportKind, "report kind");
    r.ReportNo = TextElement(request, rrReportNo, "report number");
    r.ProductID = IntegerElement(request, rrProductID, "product");
    if (request[rrCollectMark].VarType() != qv::varBoolean)
      throw ERequestError("Request element 10 (collect mark) is no Boolean");
    r.CollectMark = request[rrCollectMark].AsBoolean();
    r.UICodePage = TextElement(request, rrUICodePage, "code page");
    // A twelve-element request may not claim to be a batch; the seven-element form sets ReportKind
    // to "B" itself.
    if (r.ReportKind == "B") throw ERequestError("A batch request has seven elements, not twelve");
  } else {
    r.JobNo = TextElement(request, brJobNo, "job number");
    r.CompanyID = TextElement(request, brCompanyID, "company");
    r.UserID = TextElement(request, brUserID, "user");
    r.Values = ArrayElement(request, brValues, "values");
    r.DbName = TextElement(request, brDbName, "database");
    r.ReportNo = TextElement(request, brReportNo, "report number");
    r.ProductID = IntegerElement(request, brProductID, "product");
    r.ReportKind = "B";
  }
  return r;
}

TIntervalSelection ReadSelection(const qv::Variant& values) {
  // The condition is the first element of Values, whatever its lower bound.
  const qv::Variant& condition = values[qv::VarArrayLowBound(values, 1)];
  if (!condition.IsArray() || qv::VarArrayDimCount(condition) != 1)
    throw ERequestError("The interval-code condition is no range or list");
  const int low = qv::VarArrayLowBound(condition, 1);
  const int high = qv::VarArrayHighBound(condition, 1);
  const qv::Variant& mark = condition[low];
  // A mark that is no text leaves mark_text empty and ends in the error below.
  const std::string mark_text = mark.IsStr() ? TextOf(mark) : std::string();

  TIntervalSelection selection;
  if (mark_text.size() == 1 && mark_text[0] == kRangeMark) {
    // Exactly three elements are allowed: the mark, then begin and end, both trimmed, and either
    // may be empty.
    if (high - low != 2) throw ERequestError("An interval-code range has three elements");
    selection.IsRange = true;
    selection.Begin = qv::Trim(TextOf(condition[low + 1]));
    selection.End = qv::Trim(TextOf(condition[low + 2]));
    return selection;
  }
  if (mark_text.size() != 1 || mark_text[0] != kListMark)
    throw ERequestError("The interval-code condition is no range or list");
  selection.IsRange = false;
  for (int i = low + 1; i <= high; ++i) {
    const qv::Variant& row = condition[i];
    // A row is either an array whose first element is the code or the code itself.
    const qv::Variant& first = row.IsArray() ? row[qv::VarArrayLowBound(row, 1)] : row;
    if (!first.IsStr())
      throw ERequestError("Row " + std::to_string(i) + " of the list has no code");
    std::string code = qv::Trim(TextOf(first));
    // Blank codes are skipped and repeats dropped, keeping the order in which codes first appear;
    // a list left with no code is refused below.
    if (code.empty()) continue;
    bool seen = false;
    for (const std::string& kept : selection.Codes) seen = seen || kept == code;
    if (!seen) selection.Codes.push_back(code);
  }
  if (selection.Codes.empty()) throw ERequestError("No interval code is selected");
  return selection;
}

std::string ReadPrintDate(const qv::Variant& values) {
  // When Values holds only the condition, its last element is that array, which is no text, so
  // today's date is used.
  const qv::Variant& last = values[qv::VarArrayHighBound(values, 1)];
  if (last.IsStr()) {
    std::string text = qv::Trim(TextOf(last));
    if (IsDateText(text)) return text;
  }
  return qv::FormatDateTime("yyyymmdd", qv::Now());
}

std::vector<TIntervalRow> SelectIntervals(const std::string& database_file,
                                          const TIntervalSelection& selection,
                                          std::vector<std::string>& unknown) {
  if (!qv::FileExists(database_file))
    throw ERequestError("The ERP database " + database_file + " does not exist");
  standin::Database db(database_file, standin::Database::Mode::ReadOnly);
  auto read_row = [](standin::Statement& stmt) {
    return TIntervalRow{stmt.ColumnText(0), stmt.ColumnText(1), stmt.ColumnText(2),
                        stmt.ColumnText(3), stmt.ColumnText(4)};
  };
  std::vector<TIntervalRow> rows;
  if (selection.IsRange) {
    // An empty begin or end makes its side of the condition true, so an empty begin and end select
    // every row.
    standin::Statement stmt = db.Prepare(
        "SELECT MB001, MB002, MB003, MB004, MB005 FROM MRPMB "
        "WHERE (?1 = '' OR MB001 >= ?1) AND (?2 = '' OR MB001 <= ?2) ORDER BY MB001");
    stmt.Bind(1, selection.Begin).Bind(2, selection.End);
    while (stmt.Step()) rows.push_back(read_row(stmt));
    return rows;
  }
  standin::Statement stmt =
      db.Prepare("SELECT MB001, MB002, MB003, MB004, MB005 FROM MRPMB WHERE MB001 = ?1");
  // One prepared statement serves all codes and is reset before each bind; rows come in list
  // order, and each code without a row is appended to unknown, which is not cleared first.
  for (const std::string& code : selection.Codes) {
    stmt.Reset();
    stmt.Bind(1, code);
    if (stmt.Step())
      rows.push_back(read_row(stmt));
    else
      unknown.push_back(code);
  }
  return rows;
}

std::string WriteIntervalReport(const std::string& folder, const TIntervalRequest& request,
                                const TIntervalSelection& selection, const std::string& print_date,
                                const std::vector<TIntervalRow>& rows) {
  const std::string target = qv::IncludeTrailingPathDelimiter(folder);
  // ForceDirectories also creates missing parent folders; errno is read right after it fails.
  if (!qv::DirectoryExists(target) && !qv::ForceDirectories(target)) {
    const int code = errno;
    throw qv::EInOutError(
        code, "Cannot create the reports folder " + target + ": " + std::strerror(code));
  }
  // The stem falls back from the job number to the report number to "report" when sanitizing
  // leaves nothing.
  std::string stem = SafeNamePart(request.JobNo);
  if (stem.empty()) stem = SafeNamePart(request.ReportNo);
  if (stem.empty()) stem = "report";

  // The whole text is built before the file is created, so an exception while building it leaves
  // no file behind.
  std::string text;
  text += CsvLine({"Report", "RAVLET"});
  text += CsvLine({"Job number", request.JobNo});
  text += CsvLine({"Report number", request.ReportNo});
  text += CsvLine({"Company", request.CompanyID});
  text += CsvLine({"User", request.UserID});
  text += CsvLine({"Database", request.DbName});
  text += CsvLine({"Date", print_date});
  if (selection.IsRange) {
    text += CsvLine({"Selection", "range", selection.Begin, selection.End});
  } else {
    std::string codes;
    for (const std::string& code : selection.Codes) codes += (codes.empty() ? "" : " ") + code;
    text += CsvLine({"Selection", "list", codes});
  }
  text += "\r\n";
  text += CsvLine({"Interval code", "Name", "Unit", "Length", "Remark"});
  for (const TIntervalRow& row : rows)
    text += CsvLine({row.Code, row.Name, row.Unit, row.Length, row.Remark});

  std::string path;
  std::FILE* file = CreateReportFile(target, "RAVLET_" + stem, path);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose is checked as well, because buffered data may fail to reach the file only when it is
  // closed; on either failure errno is taken before remove can change it, and the partial file is
  // removed.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int code = errno;
    std::remove(path.c_str());
    throw qv::EInOutError(code, "Cannot write the report file " + path);
  }
  return path;
}

}  // namespace svrmodule
