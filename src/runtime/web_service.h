#pragma once
// Calls of a web service through the library "CallWebService.dll" (export
// "CallWebServiceFx"), which writes the service's answer into a temporary
// answer file: "~Orvane_" + "YYYYMMDDHHNNSSZZZ" of now + ".tmp" in the
// temporary folder. The file is created here, exclusively and readable only
// by this user, before the call (a name already taken, by a file or a link,
// is never opened: "_1", "_2", … are tried behind the time), and removed
// after every call, also when the call fails.
//
// When the host program's last command-line argument is "T" (any case),
// every call first shows a message and waits, so that a debugger can be
// attached to the library before it runs.

#include <string>

#include "platform/core/exception.h"

namespace ravlet {

// The library answered with a failure; the message is its reason.
class EWebServiceError : public qv::Exception {
 public:
  using qv::Exception::Exception;
  std::string ClassName() const override { return "EWebServiceError"; }
};

inline constexpr const char* kWebServiceLibrary = "CallWebService.dll";
inline constexpr const char* kWebServiceExport = "CallWebServiceFx";
inline constexpr const char* kWebServiceTraceText =
    "跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。";

// The answer text, each of its lines followed by CR LF. Empty when the
// library or its export is missing (nothing is shown then). Raises
// EWebServiceError when the library reports a failure or the answer is
// larger than kMaxXmlTextSize, qv::EFOpenError when no answer file can be
// created or the answer file is gone after the call.
std::string CallWebService(const std::string& address, const std::string& operation,
                           const std::string& request);

// The name of the temporary answer file for the time given (days since
// 1899-12-30), in the temporary folder.
std::string WebServiceAnswerFileName(double now);

// The library that calls load: kWebServiceLibrary unless changed (tests).
std::string WebServiceLibraryName();
void SetWebServiceLibraryName(const std::string& name);

}  // namespace ravlet
