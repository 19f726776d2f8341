/*
 * Implements an XMLHTTP-style automation object over HttpRequest. The constructor registers each
 * script-visible method and property as a lambda over the private request and answer fields. A
 * request moves from unsent to opened in Open, collects headers while opened, and reaches done in
 * Send. The answer readers all demand the done state and throw otherwise. The expected order is
 * open, setRequestHeader, send, then the readers; abort or a failed send drops back to unsent.
 */
#include "platform/net/xml_http_request.h"

#include "platform/net/http_client.h"
#include "platform/text/string_utils.h"

namespace qv {

namespace {

constexpr int kUnsent = 0;
constexpr int kOpened = 1;
constexpr int kDone = 4;

std::string TextArg(const TAutoObject::Args& a, size_t i) {
  // A missing, empty or null argument reads as an empty string. For example, send() with no body
  // sends "".
  return i < a.Count() && !a[i].IsEmpty() && !a[i].IsNull() ? VarToStr(a[i]) : std::string();
}

}  // namespace

TXmlHttpRequest::TXmlHttpRequest() : TAutoObject("TXMLHTTPRequest") {
  RegisterMethod("open", 2, 5, [this](Args& a) {
    // Only a present, non-empty, non-null and true third argument counts as asynchronous, and Open
    // refuses it.
    const bool async = a.Count() > 2 && !a[2].IsEmpty() && !a[2].IsNull() && a[2].AsBoolean();
    Open(VarToStr(a[0]), VarToStr(a[1]), async);
    return Variant();
  });
  RegisterMethod("setRequestHeader", 2, [this](Args& a) {
    RequireState(kOpened, "setRequestHeader");
    const std::string name = Trim(VarToStr(a[0]));
    const std::string value = VarToStr(a[1]);
    // A line break would let a value add headers of its own.
    if (name.empty() || name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
      throw EOleError("setRequestHeader: invalid header \"" + name + "\"");
    // Names are stored as given, so a second call with the same name replaces the first value.
    request_headers_[name] = value;
    return Variant();
  });
  RegisterMethod("send", 0, 1, [this](Args& a) {
    Send(TextArg(a, 0));
    return Variant();
  });
  RegisterMethod("abort", 0, [this](Args&) {
    // The answer fields are left as they were, but the readers refuse them because the state is no
    // longer done.
    ready_state_ = kUnsent;
    request_headers_.clear();
    return Variant();
  });
  RegisterMethod("getResponseHeader", 1, [this](Args& a) {
    RequireState(kDone, "getResponseHeader");
    // HttpRequest stores header names in lower case, so the lookup lower-cases the asked name. An
    // unknown name gives "" rather than an error.
    auto it = response_headers_.find(LowerCase(VarToStr(a[0])));
    return Variant(it == response_headers_.end() ? std::string() : it->second);
  });
  RegisterMethod("getAllResponseHeaders", 0, [this](Args&) {
    RequireState(kDone, "getAllResponseHeaders");
    std::string all;
    // Headers come out in the map's alphabetical order, each line ended by CRLF.
    for (const auto& [name, value] : response_headers_) all += name + ": " + value + "\r\n";
    return Variant(all);
  });
  RegisterProperty("readyState", [this] { return Variant(ready_state_); });
  RegisterProperty("status", [this] {
    RequireState(kDone, "status");
    return Variant(status_);
  });
  RegisterProperty("statusText", [this] {
    RequireState(kDone, "statusText");
    return Variant(status_text_);
  });
  RegisterProperty("responseText", [this] {
    RequireState(kDone, "responseText");
    return Variant(response_text_);
  });
}

void TXmlHttpRequest::RequireState(int state, const char* operation) const {
  if (ready_state_ != state)
    throw EOleError(std::string(operation) +
                    (state == kOpened ? ": the request is not open" : ": no answer yet"));
}

void TXmlHttpRequest::Open(const std::string& method, const std::string& url, bool async) {
  // The answer is only ever awaited in send; a caller that asks for an
  // asynchronous request would read it too early.
  if (async) throw EOleError("open: asynchronous requests are not supported");
  const std::string verb = UpperCase(Trim(method));
  if (verb != "GET" && verb != "POST" && verb != "HEAD" && verb != "PUT" && verb != "DELETE")
    throw EOleError("open: the method \"" + method + "\" is not supported");
  try {
    // The address is only checked here, so a bad address fails at open. Send parses it again when
    // it calls HttpRequest.
    ParseHttpUrl(url);
  } catch (const EHttpError& e) {
    throw EOleError("open: " + e.Message());
  }
  method_ = verb;
  url_ = url;
  // Everything from an earlier request is cleared, so one object can be reopened and reused.
  request_headers_.clear();
  response_headers_.clear();
  status_ = 0;
  status_text_.clear();
  response_text_.clear();
  ready_state_ = kOpened;
}

void TXmlHttpRequest::Send(const std::string& body) {
  // After a completed send the state is done, not opened, so each further send needs a new open.
  RequireState(kOpened, "send");
  try {
    THttpResponse response = HttpRequest(method_, url_, request_headers_, body);
    status_ = response.status;
    status_text_ = response.reason;
    response_text_ = std::move(response.body);
    response_headers_ = std::move(response.headers);
    ready_state_ = kDone;
  } catch (const EHttpError& e) {
    // A failed request leaves the object unsent, and the old answer fields are not readable.
    ready_state_ = kUnsent;
    throw EOleError("send: " + e.Message());
  }
}

}  // namespace qv

int QvCreateXmlHttpRequest(const char* progId, std::shared_ptr<qv::IDispatch>* out) {
  // Returns 1 for a null argument, 2 for an unknown ProgID and 0 on success. *out is written only
  // on success.
  if (progId == nullptr || out == nullptr) return 1;
  if (!qv::SameText(progId, qv::kXmlHttpProgId) && !qv::SameText(progId, "Msxml2.XMLHTTP"))
    return 2;
  *out = std::make_shared<qv::TXmlHttpRequest>();
  return 0;
}
