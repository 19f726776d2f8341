#pragma once
// The server's web report viewer: "GET /Server/ReportView.aspx" with the
// parameters of the module's web report address answers the job's report
// as an HTML page (report_view.h) in the culture asked for.
//
//   UserID, CompanyID, DbName  the job must be this user's, in this company
//                              and database (403 otherwise)
//   Culture                    "en", "zh-CHS" or "zh-CHT"
//   ReportID                   the program code
//   ExtName                    may be empty, must be given
//   MainTable                  ReportID, job number, report number (the job
//                              number's day and "0001") and ExtName joined
//   IsPageBreak                'N' or 'Y' (quotes optional), may be left out
//   SendKey                    fourteen digits
//
// Answers: 200 with the report; 400 for a missing, repeated, overlong
// (over 256 bytes) or malformed parameter; 403 for another user's job; 404
// for an unknown job, a job without output or another path; 405 for
// another method; 500 when the storage or file cannot be read. Every error
// is an HTML page that says why. Listens on 127.0.0.1 only.

#include <map>
#include <memory>
#include <string>
#include <thread>

namespace standin {

struct TWebReportAnswer {
  int status = 200;
  std::string html;
};

// The answer for the request's parameters (every value as the client sent
// it, decoded; a name given twice is listed twice). Used by the server and
// by tests without one.
TWebReportAnswer AnswerReportView(const std::multimap<std::string, std::string>& params);

class WebReportServer {
 public:
  WebReportServer();
  ~WebReportServer();
  WebReportServer(const WebReportServer&) = delete;
  WebReportServer& operator=(const WebReportServer&) = delete;

  // Listens on 127.0.0.1 and the port (0: a free one) on a thread of its
  // own; raises std::runtime_error when the port cannot be bound.
  void Start(int port);
  void Stop();
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>", the site that the configuration names.
  std::string Site() const;

 private:
  struct TServer;
  std::unique_ptr<TServer> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace standin
