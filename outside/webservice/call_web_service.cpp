// CallWebServiceFx over HTTP: one POST of the request to the address, the
// answer written into the caller's file.

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <string>

#include "callwebservice_api.h"

namespace {

// Seconds to connect and to wait for the answer.
constexpr time_t kConnectSeconds = 5;
// Also used as the write timeout for sending the request.
constexpr time_t kReadSeconds = 30;

struct Address {
  std::string scheme_host_port;
  std::string path;
};

bool SplitAddress(const std::string& address, Address& out) {
  // Only the http scheme matches, in any letter case. The server part runs up to the first '/',
  // '?' or '#', and the rest is the path. Whitespace anywhere fails the match, and so does an
  // https address.
  static const std::regex kHttp(R"(^(http://[^/?#\s]+)([^\s]*)$)", std::regex::icase);
  std::smatch match;
  if (!std::regex_match(address, match, kHttp)) return false;
  out.scheme_host_port = match[1].str();
  out.path = match[2].str().empty() ? "/" : match[2].str();
  return true;
}

// Writes the text into the existing file: no creation, no symbolic link
// followed, the old content dropped.
bool WriteAnswer(const char* file, const std::string& text) {
  // Without O_CREAT the file must already exist. O_NOFOLLOW makes the open fail when the name is a
  // symbolic link.
  const int fd = ::open(file, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const char* data = text.data();
  size_t left = text.size();
  bool ok = true;
  // write may take only part of the text, so the loop moves past what was written. EINTR retries
  // the same chunk.
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // A failed close counts as a failed write too.
  return ::close(fd) == 0 && ok;
}

// The reason is written as a best effort: its write result is ignored, and the code is returned
// either way.
int Fail(int code, const char* file, const std::string& reason) {
  WriteAnswer(file, reason);
  return code;
}

}  // namespace

extern "C" CALLWEBSERVICE_API int CallWebServiceFx(const char* address, const char* operation,
                                                   const char* request, const char* answer_file) {
  // With no file named, there is nowhere to put a reason, so nothing is written.
  if (answer_file == nullptr || *answer_file == '\0') return CALLWEBSERVICE_FILE_ERROR;
  const std::string target = address ? address : "";
  Address parts;
  if (!SplitAddress(target, parts))
    return Fail(CALLWEBSERVICE_BAD_ADDRESS, answer_file,
                "The web-service address \"" + target + "\" is no http address");
  try {
    httplib::Client client(parts.scheme_host_port);
    client.set_connection_timeout(kConnectSeconds, 0);
    client.set_read_timeout(kReadSeconds, 0);
    client.set_write_timeout(kReadSeconds, 0);
    // A null operation or request is sent as an empty SOAPAction header or an empty body.
    httplib::Headers headers = {{"SOAPAction", operation ? operation : ""}};
    auto result =
        client.Post(parts.path.c_str(), headers, request ? request : "", "text/xml; charset=utf-8");
    if (!result)
      return Fail(CALLWEBSERVICE_NO_ANSWER, answer_file,
                  "The web service at " + target + " did not answer (" +
                      httplib::to_string(result.error()) + ")");
    // Only 200 counts. For any other status the body is dropped and the file gets the status text
    // instead.
    if (result->status != 200)
      return Fail(CALLWEBSERVICE_HTTP_STATUS, answer_file,
                  "The web service at " + target + " answered with the HTTP status " +
                      std::to_string(result->status));
    // No reason follows here, since the file itself is what failed.
    if (!WriteAnswer(answer_file, result->body)) return CALLWEBSERVICE_FILE_ERROR;
    return CALLWEBSERVICE_OK;
  } catch (const std::exception& e) {
    // Any exception raised by the client is reported in the same way as a missing answer.
    return Fail(CALLWEBSERVICE_NO_ANSWER, answer_file,
                std::string("The web-service call failed: ") + e.what());
  }
}
