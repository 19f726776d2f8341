#pragma once
// One door to HTTP for the platform and the programs built on it: a single
// request to an "http://" address, answered with the status, headers and
// body. Plain HTTP only (the module's outside systems all sit on the local
// network); "https://" and other schemes are refused before anything is sent.
//
// Failure: EHttpError for an address that is not a plain-HTTP address and for
// a request that gets no answer (no server, refused, timed out, the
// connection broken). An answer with an error status (404, 500, ...) is an
// answer, not a failure: the caller reads Status.

#include <map>
#include <string>

#include "platform/core/exception.h"

namespace qv {

QV_DECLARE_EXCEPTION(EHttpError, Exception);

struct THttpUrl {
  std::string host;
  int port = 80;
  std::string target;  // path and query, at least "/"
};

// Splits "http://host[:port][/path][?query]". EHttpError for another scheme,
// an empty host, a port that is no number from 1 to 65535, or a text with
// blanks or control characters (an address is sent as it is written).
THttpUrl ParseHttpUrl(const std::string& url);

struct THttpResponse {
  int status = 0;
  std::string reason;
  // Header names in lower case; a repeated header keeps its values joined by ", ".
  std::map<std::string, std::string> headers;
  std::string body;
};

struct THttpOptions {
  int connect_timeout_ms = 5000;
  int read_timeout_ms = 30000;
  // Answers larger than this end the request with EHttpError.
  size_t max_body = 64u << 20;
};

// Sends method (GET, POST, HEAD, PUT, DELETE, any case) to the address with the
// headers and, for POST and PUT, the body. Redirects are not followed.
THttpResponse HttpRequest(const std::string& method, const std::string& url,
                          const std::map<std::string, std::string>& headers = {},
                          const std::string& body = {}, const THttpOptions& options = {});

}  // namespace qv
