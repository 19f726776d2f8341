#pragma once
// The browser "InternetExplorer.Application". Nothing is shown: the window
// settings and the addresses it is sent to are kept on the object and
// recorded (in memory and in browser.jsonl in the data folder), so that a
// test or a person can see what the module asked for. Navigate fetches the
// page (plain HTTP) and records what came back, "200 OK" or "unreachable: …"
// with the reason; a page that cannot be fetched does not fail the call, as
// a browser shows its error page instead.
//   Visible, Left, Top, Height, Width, MenuBar, AddressBar, ToolBar  properties
//   Navigate(var url)     -> the address becomes LocationURL
//   StatusCode, Document, LocationName -> the last page's HTTP status (0 when
//                            unreachable), text and title
//   LocationURL           -> the last address navigated to ("" before)
//   Quit()
//   RecordedCalls()       -> [[operation, arguments, result], ...] of this process

#include <map>
#include <mutex>
#include <string>

#include "platform/automation/auto_object.h"

namespace standin {

inline constexpr const char* kBrowserProgId = "InternetExplorer.Application";

class TBrowser : public qv::TAutoObject {
 public:
  TBrowser();

 private:
  struct TPage {
    int status = 0;
    std::string body, title, outcome;
  };
  static TPage Fetch(const std::string& url);
  void Record(const std::string& operation, const qv::Variant& args);

  std::mutex mutex_;
  std::map<std::string, qv::Variant> settings_;  // by property name as registered
  std::string location_;
  TPage page_;
  bool quit_ = false;
};

}  // namespace standin
