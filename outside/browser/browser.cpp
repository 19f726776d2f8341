/*
 * Implements the scripted browser object. The constructor registers each window setting as a
 * property backed by settings_, along with Navigate, the page-reading properties, Quit and
 * RecordedCalls. Navigate fetches the address through Fetch, records the call together with the
 * fetch outcome, and then stores the address and page. Setters and Quit log through Record;
 * Navigate records its own entry so that the outcome can be attached. All of them write to the
 * recorder shared under the "browser" log name. mutex_ guards settings_, location_, page_ and
 * quit_ against concurrent property calls.
 */
#include "browser/browser.h"

#include "common/call_recorder.h"
#include "platform/net/http_client.h"
#include "platform/system/clock.h"
#include "platform/text/string_utils.h"

namespace standin {

namespace {

constexpr const char* kLog = "browser";
// A page larger than this is not kept.
constexpr size_t kMaxPage = 8u << 20;

}  // namespace

TBrowser::TBrowser() : TAutoObject("TInternetExplorer") {
  struct Setting {
    const char* name;
    bool boolean;
  } settings[] = {{"Visible", true}, {"Left", false},   {"Top", false},       {"Height", false},
                  {"Width", false},  {"MenuBar", true}, {"AddressBar", true}, {"ToolBar", true}};
  for (const Setting& s : settings) {
    std::string name = s.name;
    bool boolean = s.boolean;
    // Boolean settings start true only for AddressBar, MenuBar and ToolBar, so Visible starts
    // false. The numeric settings start at 0.
    settings_[name] =
        boolean ? qv::Variant(name == "AddressBar" || name == "MenuBar" || name == "ToolBar")
                : qv::Variant(0);
    // Both lambdas capture name by value, so each property keeps its own name after the loop's
    // string is gone.
    RegisterProperty(
        name,
        [this, name] {
          std::lock_guard lock(mutex_);
          return settings_[name];
        },
        [this, name, boolean](const qv::Variant& v) {
          // Converting first rejects a value the real property would not take.
          qv::Variant value = boolean ? qv::Variant(v.AsBoolean()) : qv::Variant(v.AsInteger());
          // The raw argument is recorded before the value is stored. If Record throws because the
          // log file cannot be written, the setting keeps its old value.
          Record(name + " :=", qv::VarArrayOf({v}));
          std::lock_guard lock(mutex_);
          settings_[name] = value;
        });
  }
  RegisterMethod("Navigate", 1, 5, [this](Args& a) {
    std::string url = qv::Trim(qv::VarToStr(a[0]));
    if (url.empty()) throw qv::EOleError("Navigate needs an address");
    {
      std::lock_guard lock(mutex_);
      if (quit_) throw qv::EOleError("The browser has quit");
    }
    // Copies every passed argument (one to five) into a zero-based array so the record shows the
    // full call.
    qv::Variant args = qv::VarArrayCreate({0, static_cast<int>(a.Count()) - 1});
    for (size_t i = 0; i < a.Count(); ++i) args[static_cast<int>(i)] = a[i];
    // The page is fetched as a browser would; what came back (or why
    // nothing did) goes into the record, so an unreachable page is seen.
    TPage page = Fetch(url);
    // Unlike Record, this entry carries the fetch outcome as its result, for example "200 OK" or
    // "unreachable: …".
    CallRecorder::Named(kLog).Record(
        {qv::Now(), kBrowserProgId, "Navigate", args, qv::Variant(page.outcome)});
    // The address and page are replaced under one lock, so LocationURL and the page properties
    // always describe the same navigation.
    std::lock_guard lock(mutex_);
    location_ = url;
    page_ = std::move(page);
    return qv::Variant();
  });
  RegisterProperty("StatusCode", [this] {
    std::lock_guard lock(mutex_);
    return qv::Variant(page_.status);
  });
  RegisterProperty("Document", [this] {
    std::lock_guard lock(mutex_);
    return qv::Variant(page_.body);
  });
  RegisterProperty("LocationName", [this] {
    std::lock_guard lock(mutex_);
    return qv::Variant(page_.title);
  });
  RegisterProperty("LocationURL", [this] {
    std::lock_guard lock(mutex_);
    return qv::Variant(location_);
  });
  RegisterMethod("Quit", 0, [this](Args&) {
    // Bounds {0, -1} make an empty array, since Quit takes no arguments.
    Record("Quit", qv::VarArrayCreate({0, -1}));
    std::lock_guard lock(mutex_);
    quit_ = true;
    return qv::Variant();
  });
  RegisterMethod("RecordedCalls", 0,
                 [](Args&) { return RecordedCallsAsVariant(CallRecorder::Named(kLog).Calls()); });
}

// No std::exception escapes from here. On failure, status stays 0, body and title stay empty, and
// only outcome explains what happened.
TBrowser::TPage TBrowser::Fetch(const std::string& url) {
  TPage page;
  try {
    qv::THttpOptions options;
    options.max_body = kMaxPage;
    qv::THttpResponse response = qv::HttpRequest("GET", url, {}, {}, options);
    page.status = response.status;
    page.body = std::move(response.body);
    page.outcome = std::to_string(response.status) + " " + response.reason;
    const size_t open = page.body.find("<title>");
    // The closing tag is searched from the opening one. The match is case-sensitive. Example: body
    // "<title>Hi</title>" gives open 0 and close 9, so substr(7, 2) yields "Hi".
    const size_t close = page.body.find("</title>", open == std::string::npos ? 0 : open);
    if (open != std::string::npos && close != std::string::npos)
      page.title = page.body.substr(open + 7, close - open - 7);
  } catch (const std::exception& e) {
    page.outcome = std::string("unreachable: ") + e.what();
  }
  return page;
}

void TBrowser::Record(const std::string& operation, const qv::Variant& args) {
  CallRecorder::Named(kLog).Record({qv::Now(), kBrowserProgId, operation, args, qv::Variant()});
}

}  // namespace standin

// Returns 1 for a null argument, 2 when progId does not match by SameText, and 0 after storing a
// new browser in *out.
extern "C" __attribute__((visibility("default"))) int QvCreateBrowser(
    const char* progId, std::shared_ptr<qv::IDispatch>* out) {
  if (out == nullptr || progId == nullptr) return 1;
  if (!qv::SameText(progId, standin::kBrowserProgId)) return 2;
  *out = std::make_shared<standin::TBrowser>();
  return 0;
}
