#include "webreport/web_report_server.h"

#include <httplib.h>

#include <chrono>
#include <set>
#include <stdexcept>

#include "platform/text/string_utils.h"
#include "platform/text/unicode.h"
#include "webreport/report_view.h"

namespace standin {

namespace {

constexpr const char* kViewPath = "/Server/ReportView.aspx";
// The limit is in bytes, checked before the UTF-8 check.
constexpr size_t kMaxValue = 256;

TWebReportAnswer Error(int status, const std::string& reason, TCulture culture) {
  return {status, RenderErrorPage(status, reason, culture)};
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Invalid sequences come back as U+FFFD, so a round trip tells them apart.
bool IsValidUtf8(const std::string& text) {
  return qv::Utf16ToUtf8(qv::Utf8ToUtf16(text)) == text;
}

}  // namespace

// The find result is dereferenced only when count is exactly 1, because of the short circuit. If
// parsing fails, culture stays En, so errors before the culture check are written in English.
TWebReportAnswer AnswerReportView(const std::multimap<std::string, std::string>& params) {
  // The culture comes first: every later answer is written in it.
  TCulture culture = TCulture::En;
  const auto culture_entry = params.find("Culture");
  const bool culture_ok =
      params.count("Culture") == 1 && ParseCulture(culture_entry->second, culture);

  // Only these names are checked for repeats, length and encoding. IsPageBreak is the only
  // optional one.
  static const std::set<std::string> known = {"UserID",    "CompanyID",   "DbName",
                                              "Culture",   "ReportID",    "ExtName",
                                              "MainTable", "IsPageBreak", "SendKey"};
  std::map<std::string, std::string> values;
  for (const auto& [name, value] : params) {
    if (!known.count(name)) continue;  // other parameters are left to other viewers
    // A repeated name is refused on its first occurrence, before any later parameter is checked.
    if (params.count(name) > 1)
      return Error(400, "The parameter " + name + " is given more than once", culture);
    if (value.size() > kMaxValue)
      return Error(400, "The parameter " + name + " is too long", culture);
    if (!IsValidUtf8(value))
      return Error(400, "The parameter " + name + " is not valid text", culture);
    values[name] = value;
  }
  for (const char* required : {"UserID", "CompanyID", "DbName", "Culture", "ReportID", "ExtName",
                               "MainTable", "SendKey"}) {
    if (!values.count(required))
      return Error(400, std::string("The parameter ") + required + " is missing", culture);
  }
  // This check comes after the presence check, so the message quotes the value that was actually
  // sent.
  if (!culture_ok)
    return Error(400, "The culture \"" + values["Culture"] + "\" is not en, zh-CHS or zh-CHT",
                 culture);
  const std::string& send_key = values["SendKey"];
  if (send_key.size() != 14 || !AllDigits(send_key))
    return Error(400, "The send key \"" + send_key + "\" is not fourteen digits", culture);
  if (values.count("IsPageBreak")) {
    std::string page_break = values["IsPageBreak"];
    // The quoted form "'Y'" is reduced to "Y"; any other length is compared as it is.
    if (page_break.size() == 3 && page_break.front() == '\'' && page_break.back() == '\'')
      page_break = page_break.substr(1, 1);
    if (page_break != "N" && page_break != "Y")
      return Error(400, "IsPageBreak is \"" + values["IsPageBreak"] + "\", not 'N' or 'Y'",
                   culture);
  }
  const std::string& report_id = values["ReportID"];
  const std::string& ext_name = values["ExtName"];
  const std::string& main_table = values["MainTable"];
  if (report_id.empty()) return Error(400, "The parameter ReportID is empty", culture);
  // MainTable = ReportID, job number (13), report number (12), ExtName.
  const size_t middle = 13 + 12;
  // For example, with ReportID "QVR01" (5 characters) and ExtName ".X" (2 characters), MainTable
  // must be 32 characters long, start with "QVR01" and end with ".X". The 25 characters in between
  // are then split into the job number and the report number.
  if (main_table.size() != report_id.size() + middle + ext_name.size() ||
      main_table.compare(0, report_id.size(), report_id) != 0 ||
      main_table.compare(main_table.size() - ext_name.size(), ext_name.size(), ext_name) != 0)
    return Error(400, "MainTable \"" + main_table + "\" does not belong to report " + report_id,
                 culture);
  const std::string job_no = main_table.substr(report_id.size(), 13);
  const std::string report_no = main_table.substr(report_id.size() + 13, 12);
  if (!IsJobNumber(job_no))
    return Error(400, "MainTable \"" + main_table + "\" names no job number", culture);
  // The report number must be the job number's first eight digits followed by "0001", which makes
  // 12 characters.
  if (report_no != job_no.substr(0, 8) + "0001")
    return Error(400, "The report number " + report_no + " does not belong to job " + job_no,
                 culture);

  TReportJob job;
  TFindStatus found;
  try {
    // An exception from the storage becomes a 500 page instead of escaping from the handler.
    found = FindReportJob(job_no, job);
  } catch (const std::exception&) {
    return Error(500, "The report server's storage cannot be read", culture);
  }
  if (found == TFindStatus::NoJob) return Error(404, "There is no job " + job_no, culture);
  // Ownership is compared, without regard to case, before the NoOutput check. A job that belongs
  // to someone else therefore gets 403 whether or not its file exists.
  if (!qv::SameText(job.program_code, report_id) || !qv::SameText(job.user_id, values["UserID"]) ||
      !qv::SameText(job.company_id, values["CompanyID"]) ||
      !qv::SameText(job.db_name, values["DbName"]))
    return Error(
        403,
        "Job " + job_no + " is not a report " + report_id + " of this user, company and database",
        culture);
  if (found == TFindStatus::NoOutput)
    return Error(404, "The report of job " + job_no + " has not been produced", culture);
  try {
    return {200, RenderReportFile(job, culture)};
  } catch (const std::exception&) {
    return Error(500, "The report file of job " + job_no + " cannot be read", culture);
  }
}

// Keeps httplib out of the header; only this file sees the library type.
struct WebReportServer::TServer {
  httplib::Server http;
};

WebReportServer::WebReportServer() = default;

// Stopping here joins the listener thread before server_ is destroyed.
WebReportServer::~WebReportServer() {
  Stop();
}

void WebReportServer::Start(int port) {
  // Start may be called only once until Stop or a failed bind resets server_.
  if (server_) throw std::runtime_error("The web report server is running already");
  server_ = std::make_unique<TServer>();
  httplib::Server& http = server_->http;
  // nosniff, together with a policy that forbids all loading, keeps the browser on the declared
  // HTML. 'unsafe-inline' is there only for the style block that Page writes.
  auto send = [](httplib::Response& res, const TWebReportAnswer& answer) {
    res.status = answer.status;
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.set_content(answer.html, "text/html; charset=utf-8");
  };
  // Copying into a multimap keeps repeated names, so AnswerReportView can refuse them.
  http.Get(kViewPath, [send](const httplib::Request& req, httplib::Response& res) {
    std::multimap<std::string, std::string> params(req.params.begin(), req.params.end());
    send(res, AnswerReportView(params));
  });
  // Anything else: another method on the viewer, or another path.
  auto other = [send](const httplib::Request& req, httplib::Response& res) {
    if (req.path == kViewPath)
      send(res, {405, RenderErrorPage(405, "Only GET is answered here", TCulture::En)});
    else
      send(res, {404, RenderErrorPage(404, "There is no page " + req.path, TCulture::En)});
  };
  // ".*" catches every path for these methods, so the viewer path can answer 405 and other paths
  // 404.
  http.Post(".*", other);
  http.Put(".*", other);
  http.Delete(".*", other);
  http.Patch(".*", other);
  // Replaces the library's error answers that have no body with an error page. Answers whose body
  // was already set by a handler are kept, except that a 404 on another path is rewritten to name
  // that path.
  http.set_error_handler([send](const httplib::Request& req, httplib::Response& res) {
    // Statuses the library set itself (414, 400) keep their number.
    if (res.status == 404 && req.path != kViewPath)
      send(res, {404, RenderErrorPage(404, "There is no page " + req.path, TCulture::En)});
    else if (res.status >= 400 && res.body.empty())
      send(res, {res.status, RenderErrorPage(res.status >= 500 ? 500 : 400,
                                             "The request cannot be answered", TCulture::En)});
  });
  // The exception itself is not shown, so its text never reaches the page.
  http.set_exception_handler(
      [send](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        send(res, {500, RenderErrorPage(500, "The report cannot be shown", TCulture::En)});
      });
  // With port 0, bind_to_any_port returns the port it chose. Otherwise port_ takes the requested
  // number and bind_to_port is tried next.
  port_ = port == 0 ? http.bind_to_any_port("127.0.0.1") : port;
  if (port_ <= 0 || (port != 0 && !http.bind_to_port("127.0.0.1", port))) {
    // Resetting server_ lets a later Start try again.
    server_.reset();
    throw std::runtime_error("Cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  // The thread reads server_ through this, which is safe because Stop resets server_ only after
  // join.
  thread_ = std::thread([this] { server_->http.listen_after_bind(); });
  // A Stop before the loop runs would be lost and the join would wait forever.
  while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Does nothing when the server is not running, so calling it again, as the destructor does, is
// harmless.
void WebReportServer::Stop() {
  if (!server_) return;
  server_->http.stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::string WebReportServer::Site() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace standin
