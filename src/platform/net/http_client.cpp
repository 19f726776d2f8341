#include "platform/net/http_client.h"

#include <httplib.h>

#include <cctype>
#include <cstdlib>

#include "platform/text/string_utils.h"

namespace qv {

namespace {

// An empty prefix always matches here. A text shorter than the prefix never matches, so substr is
// only called on enough characters.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::string ErrorText(httplib::Error error) {
  switch (error) {
    case httplib::Error::Connection:
      return "the server cannot be reached";
    case httplib::Error::ConnectionTimeout:
      return "the connection timed out";
    case httplib::Error::Read:
      return "the answer could not be read";
    case httplib::Error::Write:
      return "the request could not be sent";
    case httplib::Error::ExceedRedirectCount:
      return "too many redirects";
    // The content receiver in HttpRequest returns false once the body passes max_body, and httplib
    // reports that stop as Canceled, hence this wording.
    case httplib::Error::Canceled:
      return "the answer was too large";
    default:
      return httplib::to_string(error);
  }
}

}  // namespace

THttpUrl ParseHttpUrl(const std::string& url) {
  // Bytes are taken unsigned so that UTF-8 bytes above 0x7f pass and only ASCII blanks, controls
  // and DEL are refused.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f)
      throw EHttpError("The address \"" + url + "\" holds a blank or a control character");
  }
  const std::string scheme = "http://";
  if (!StartsWithNoCase(url, scheme))
    throw EHttpError("The address \"" + url + "\" is not a plain HTTP address (http://...)");
  const std::string rest = url.substr(scheme.size());
  const size_t end_of_authority = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, end_of_authority);
  THttpUrl parsed;
  parsed.target = end_of_authority == std::string::npos ? "/" : rest.substr(end_of_authority);
  // The fragment is dropped, so the target above is sent as "/a?b".
  if (const size_t hash = parsed.target.find('#'); hash != std::string::npos)
    parsed.target.erase(hash);
  if (parsed.target.empty() || parsed.target[0] != '/') parsed.target.insert(0, "/");
  if (authority.find('@') != std::string::npos)
    throw EHttpError("The address \"" + url + "\" carries a user name");
  const size_t colon = authority.rfind(':');
  // An authority that holds ']' is taken whole as the host, and the port stays 80.
  if (colon != std::string::npos && authority.find(']') == std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    authority.erase(colon);
    char* stop = nullptr;
    // stop must point at the terminating NUL, so "80x" is refused. The range check also refuses 0
    // and anything over 65535.
    const long value = port.empty() ? 0 : std::strtol(port.c_str(), &stop, 10);
    if (port.empty() || *stop != '\0' || value < 1 || value > 65535)
      throw EHttpError("The address \"" + url + "\" has an invalid port");
    parsed.port = static_cast<int>(value);
  }
  if (authority.empty()) throw EHttpError("The address \"" + url + "\" names no server");
  parsed.host = authority;
  return parsed;
}

THttpResponse HttpRequest(const std::string& method, const std::string& url,
                          const std::map<std::string, std::string>& headers,
                          const std::string& body, const THttpOptions& options) {
  const THttpUrl parsed = ParseHttpUrl(url);
  const std::string verb = UpperCase(method);
  if (verb != "GET" && verb != "POST" && verb != "HEAD" && verb != "PUT" && verb != "DELETE")
    throw EHttpError("The request method \"" + method + "\" is not supported");

  httplib::Client client(parsed.host, parsed.port);
  client.set_connection_timeout(std::chrono::milliseconds(options.connect_timeout_ms));
  client.set_read_timeout(std::chrono::milliseconds(options.read_timeout_ms));
  client.set_write_timeout(std::chrono::milliseconds(options.read_timeout_ms));
  client.set_follow_location(false);

  httplib::Request request;
  request.method = verb;
  request.path = parsed.target;
  // Header names are the caller's map keys, copied as given.
  for (const auto& [name, value] : headers) request.headers.emplace(name, value);
  if (verb == "POST" || verb == "PUT") {
    request.body = body;
    // A default text content type is added only when the caller gave none.
    if (!request.has_header("Content-Type"))
      request.headers.emplace("Content-Type", "text/plain; charset=utf-8");
  }
  size_t received = 0;
  const size_t limit = options.max_body;
  std::string answer_body;
  request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
    received += length;
    // Once the running total passes the limit, the receiver returns false, the transfer stops, and
    // send fails with the Canceled error mapped above.
    if (received > limit) return false;
    answer_body.append(data, length);
    return true;
  };
  // The receiver above needs a response handler to run for every method.
  request.response_handler = [](const httplib::Response&) { return true; };

  const httplib::Result result = client.send(request);
  // A failed result has no response to read, so the error text is the only thing reported.
  if (!result) throw EHttpError("No answer from " + url + ": " + ErrorText(result.error()));
  THttpResponse response;
  response.status = result->status;
  response.reason = result->reason;
  for (const auto& [name, value] : result->headers) {
    std::string& slot = response.headers[LowerCase(name)];
    // Repeated headers are joined in arrival order: two Set-Cookie values "a" and "b" give "a, b".
    slot += (slot.empty() ? "" : ", ") + value;
  }
  response.body = std::move(answer_body);
  // Falls back to the body httplib kept on the result when the receiver collected nothing.
  if (response.body.empty() && !result->body.empty()) response.body = result->body;
  return response;
}

}  // namespace qv
