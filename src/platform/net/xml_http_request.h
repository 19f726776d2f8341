#pragma once
// TXmlHttpRequest: the platform's XMLHTTP request object, created by ProgID
// ("Microsoft.XMLHTTP" and "Msxml2.XMLHTTP", registered with the library
// qvplatform and the export QvCreateXmlHttpRequest) or directly in C++.
// Requests go out through HttpRequest (plain HTTP).
//
//   open(method, url[, async[, user[, password]]])  async must be false:
//       the caller waits for the answer in send
//   setRequestHeader(name, value)   after open, before send
//   send([body])                    raises when no answer comes (no server,
//       refused, timed out) or the address is no plain-HTTP address; an
//       error status is an answer and does not raise
//   abort()                         back to the state before open
//   readyState (0 unsent, 1 opened, 4 done), status, statusText,
//   responseText, getResponseHeader(name), getAllResponseHeaders()
//
// Every failure reaches the caller as qv::EOleError. One object serves one
// caller at a time (as the original): it keeps no lock.

#include <map>
#include <string>

#include "platform/automation/auto_object.h"

namespace qv {

inline constexpr const char* kXmlHttpProgId = "Microsoft.XMLHTTP";

class TXmlHttpRequest : public TAutoObject {
 public:
  TXmlHttpRequest();

 private:
  void Open(const std::string& method, const std::string& url, bool async);
  void Send(const std::string& body);
  void RequireState(int state, const char* operation) const;

  int ready_state_ = 0;
  std::string method_, url_;
  std::map<std::string, std::string> request_headers_;
  int status_ = 0;
  std::string status_text_, response_text_;
  std::map<std::string, std::string> response_headers_;
};

}  // namespace qv

extern "C" {
// The factory the registry names for the XMLHTTP ProgIDs; 0 and a new object
// in *out, 1 for null arguments, 2 for another ProgID.
int QvCreateXmlHttpRequest(const char* progId, std::shared_ptr<qv::IDispatch>* out);
}
