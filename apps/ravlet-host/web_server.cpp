/*
 * Runs the HTTP side of the web mode on its own listening thread: it serves the shell, its
 * stylesheet and script, the current state, a server-sent stream of newer states, and a POST route
 * that forwards page commands to the bridge. Every route except the stylesheet and script passes
 * Check, which enforces an optional token and a single browser session, then Refused, which turns
 * a denial into a 403 or 409 answer. Only the shell route may claim a free session, so a browser
 * must load the page before its state, events or input calls are accepted, and open event streams
 * keep that session held.
 */
#include "web_server.h"

#include <httplib.h>

#include <array>
#include <fstream>
#include <string_view>

#include "host_session.h"
#include "web_page.h"

namespace ravlet::host {

namespace {

// Both cookies are set HttpOnly with SameSite=Strict, so the page script never reads them and the
// browser only sends them with requests to this server.
constexpr const char* kSessionCookie = "ravlet_session";
constexpr const char* kTokenCookie = "ravlet_token";

// The driver commands a page may send: the person's input and the answers
// to a lookup window, the description of the waiting lookup, an item of the
// pop-up menu a button opened, and the end of the session. Nothing that
// calls the controller or reads the server.
constexpr std::array<std::string_view, 16> kPageCommands = {
    "click", "dblclick", "key",    "keydown",     "keyup",         "press",  "type", "focus",
    "close", "answer",   "choose", "choose_date", "cancel_lookup", "lookup", "menu", "quit"};

// Reads the given number of bytes from /dev/urandom and writes each as two lowercase hex digits,
// high nibble first, so 16 bytes give a 32-character key and byte 167 gives "a7"; a short read
// throws EHostError rather than returning a weaker key.
std::string RandomHex(size_t bytes) {
  std::ifstream random("/dev/urandom", std::ios::binary);
  std::string raw(bytes, '\0');
  if (!random.read(raw.data(), static_cast<std::streamsize>(bytes)))
    throw EHostError("Cannot read /dev/urandom for a session key");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : raw) {
    text += kHex[c >> 4];
    text += kHex[c & 15];
  }
  return text;
}

// Compares without stopping at the first difference, so that the time a
// wrong token takes tells nothing about the right one.
bool SameSecret(std::string_view a, std::string_view b) {
  // Strings of different length fail at once; for equal lengths every byte is XORed into diff, so
  // the loop always runs to the end.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Splits the Cookie header on semicolons, drops leading spaces and returns the value after the
// first item that is exactly the name followed by "="; for "a=1; ravlet_session=ff" and
// ravlet_session it returns "ff". A missing header or cookie gives an empty string, which never
// matches a non-empty secret.
std::string CookieValue(const httplib::Request& request, std::string_view name) {
  const std::string cookies = request.get_header_value("Cookie");
  size_t pos = 0;
  while (pos < cookies.size()) {
    size_t end = cookies.find(';', pos);
    if (end == std::string::npos) end = cookies.size();
    std::string_view item(cookies.data() + pos, end - pos);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    if (item.size() > name.size() && item.substr(0, name.size()) == name &&
        item[name.size()] == '=')
      return std::string(item.substr(name.size() + 1));
    pos = end + 1;
  }
  return {};
}

// Every JSON answer is marked no-store so a browser never replays an old state or reply.
void SendJson(httplib::Response& response, int status, const JsonValue& body) {
  response.status = status;
  response.set_header("Cache-Control", "no-store");
  response.set_content(WriteJson(body), "application/json; charset=utf-8");
}

void SendError(httplib::Response& response, int status, const std::string& message) {
  SendJson(response, status, JsonValue::Object({{"ok", false}, {"error", message}}));
}

}  // namespace

// Counts "localhost", "::1" and any address beginning with "127." as loopback; everything else,
// the wildcard addresses included, needs a token.
bool IsLoopbackAddress(const std::string& address) {
  return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

// A non-loopback address always gets a token, a random one when none was given; on loopback the
// given token, possibly empty, is used, and an empty token turns the token check off.
THostWebServer::THostWebServer(TWebBridge& bridge, TWebOptions options)
    : bridge_(bridge), options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
  if (!IsLoopbackAddress(options_.Address))
    token_ = options_.Token.empty() ? RandomHex(16) : options_.Token;
  else
    token_ = options_.Token;
  // Requests over 64 KiB are refused by the library and reach the error handler as 413.
  server_->set_payload_max_length(64 * 1024);
  server_->set_read_timeout(5, 0);
  Routes();
  // Port 0 lets the system pick a free port, which is why Url reads port_ rather than the option.
  if (options_.Port == 0) {
    port_ = server_->bind_to_any_port(options_.Address);
    if (port_ <= 0) throw EHostError("Cannot listen on " + options_.Address);
  } else {
    if (!server_->bind_to_port(options_.Address, options_.Port))
      throw EHostError("Cannot listen on " + options_.Address + ":" +
                       std::to_string(options_.Port));
    port_ = options_.Port;
  }
  // Routes are registered and the socket bound before this thread starts, so a bind failure throws
  // in the constructor rather than on the thread.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

THostWebServer::~THostWebServer() {
  Stop();
}

void THostWebServer::Stop() {
  // exchange lets only the first caller stop and join; TWebHost's destructor calls Stop and this
  // class's destructor calls it again, and the second call returns at once.
  if (stopping_.exchange(true)) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string THostWebServer::Url() const {
  std::string host = options_.Address;
  if (host == "0.0.0.0" || host == "::") host = "127.0.0.1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  std::string url = "http://" + host + ":" + std::to_string(port_) + "/";
  if (!token_.empty()) url += "?token=" + token_;
  return url;
}

// With a token in force, the query parameter wins over the cookie, and a correct parameter also
// sets the token cookie so later script requests without it still pass. A matching session cookie
// refreshes last_seen_. Otherwise a new session is issued only when claim is set and the slot is
// free.
THostWebServer::TAccess THostWebServer::Check(const httplib::Request& request,
                                              httplib::Response& response, bool claim) {
  if (!token_.empty()) {
    const std::string given = request.has_param("token") ? request.get_param_value("token")
                                                         : CookieValue(request, kTokenCookie);
    if (!SameSecret(given, token_)) return TAccess::NoToken;
    if (request.has_param("token"))
      response.set_header("Set-Cookie", std::string(kTokenCookie) + "=" + token_ +
                                            "; Path=/; HttpOnly; SameSite=Strict");
  }
  const std::string session = CookieValue(request, kSessionCookie);
  std::lock_guard lock(session_mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (!session_.empty() && SameSecret(session, session_)) {
    last_seen_ = now;
    return TAccess::Allowed;
  }
  // The slot is free when no session exists yet, or when no event stream is open and the holder
  // has been quiet longer than ReleaseAfterMs, so a tab that closed its stream long enough ago can
  // be taken over by a new browser.
  const bool free =
      session_.empty() ||
      (streams_ == 0 && now - last_seen_ > std::chrono::milliseconds(options_.ReleaseAfterMs));
  if (!claim || !free) return TAccess::InUse;
  session_ = RandomHex(16);
  last_seen_ = now;
  // Both cookies in one header would be folded; the token cookie (when set)
  // goes first, the session one is added.
  response.headers.emplace("Set-Cookie", std::string(kSessionCookie) + "=" + session_ +
                                             "; Path=/; HttpOnly; SameSite=Strict");
  return TAccess::Allowed;
}

// Returns whether the request was answered here; page chooses an HTML message for the shell route
// and a JSON error for the script's calls.
bool THostWebServer::Refused(TAccess access, httplib::Response& response, bool page) {
  if (access == TAccess::Allowed) return false;
  if (access == TAccess::NoToken) {
    response.status = 403;
    if (page)
      response.set_content(WebMessagePage("Token required",
                                          "This address needs the token that ravlet-host "
                                          "printed when it started: open the full address."),
                           "text/html; charset=utf-8");
    else
      SendError(response, 403, "The token is missing or wrong");
    return true;
  }
  response.status = 409;
  if (page)
    response.set_content(WebMessagePage("In use",
                                        "The module's windows are in use in another browser. "
                                        "Only one person works in them at a time; try again "
                                        "once that page is closed."),
                         "text/html; charset=utf-8");
  else
    SendError(response, 409, "The windows are in use in another browser");
  return true;
}

// Only "/" passes claim as true; the stylesheet and script are served without any check.
void THostWebServer::Routes() {
  server_->Get("/", [this](const httplib::Request& request, httplib::Response& response) {
    if (Refused(Check(request, response, true), response, true)) return;
    response.set_header("Cache-Control", "no-store");
    response.set_content(WebPageHtml(), "text/html; charset=utf-8");
  });
  server_->Get("/app.css", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(WebPageCss(), "text/css; charset=utf-8");
  });
  server_->Get("/app.js", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(WebPageScript(), "text/javascript; charset=utf-8");
  });
  server_->Get("/state", [this](const httplib::Request& request, httplib::Response& response) {
    if (Refused(Check(request, response, false), response, false)) return;
    response.set_header("Cache-Control", "no-store");
    response.set_content(bridge_.Current().Json, "application/json; charset=utf-8");
  });
  server_->Get("/events", [this](const httplib::Request& request, httplib::Response& response) {
    if (Refused(Check(request, response, false), response, false)) return;
    ServeEvents(response);
  });
  server_->Post("/input", [this](const httplib::Request& request, httplib::Response& response) {
    if (Refused(Check(request, response, false), response, false)) return;
    ServeInput(request, response);
  });
  // A handler that already wrote a body keeps it; only empty bodies are replaced with a JSON
  // error.
  server_->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    if (!response.body.empty()) return;
    if (response.status == 404)
      SendError(response, 404, "No such page: " + request.method + " " + request.path);
    else if (response.status == 413)
      SendError(response, 413, "The request is too large");
    else
      SendError(response, response.status, "The request cannot be served");
  });
}

// streams_ is raised before the stream starts and lowered in the done callback, so the session
// stays held for as long as any stream is open.
void THostWebServer::ServeEvents(httplib::Response& response) {
  {
    std::lock_guard lock(session_mutex_);
    ++streams_;
  }
  response.set_header("Cache-Control", "no-store");
  // last starts at 0, so the first state with a version above 0 becomes the stream's first event;
  // both counters are shared pointers because the provider lambda is copied and called repeatedly.
  auto last = std::make_shared<uint64_t>(0);
  auto idle = std::make_shared<int>(0);
  response.set_chunked_content_provider(
      "text/event-stream",
      [this, last, idle](size_t, httplib::DataSink& sink) {
        if (stopping_) return false;
        // Short waits, so that a stopping server and a closed tab are noticed.
        const TWebBridge::TState state = bridge_.WaitNewer(*last, 500);
        if (stopping_ || !sink.is_writable()) return false;
        // Each new state is one event, "data:" plus the JSON and a blank line; after 20 waits in a
        // row bring nothing newer, a comment line is written so a closed connection shows up as a
        // failed write.
        if (state.Version > *last) {
          *last = state.Version;
          *idle = 0;
          const std::string event = "data: " + state.Json + "\n\n";
          if (!sink.write(event.data(), event.size())) return false;
        } else if (++*idle >= 20) {
          *idle = 0;
          static constexpr std::string_view kKeepAlive = ": still here\n\n";
          if (!sink.write(kKeepAlive.data(), kKeepAlive.size())) return false;
        }
        return true;
      },
      [this](bool) {
        // last_seen_ is set at the moment the stream closes, so the ReleaseAfterMs grace period
        // counts from then.
        std::lock_guard lock(session_mutex_);
        --streams_;
        last_seen_ = std::chrono::steady_clock::now();
      });
}

// Rejects with 400 a body that is not JSON, not an object with a string cmd, or names a command
// outside kPageCommands.
void THostWebServer::ServeInput(const httplib::Request& request, httplib::Response& response) {
  JsonValue command;
  try {
    command = ParseJson(request.body);
  } catch (const std::exception& e) {
    SendError(response, 400, std::string("The event is no JSON: ") + e.what());
    return;
  }
  const JsonValue* name = command.IsObject() ? command.Find("cmd") : nullptr;
  if (name == nullptr || !name->IsString()) {
    SendError(response, 400, "An event is a JSON object with \"cmd\"");
    return;
  }
  bool known = false;
  for (std::string_view allowed : kPageCommands) known = known || allowed == name->AsString();
  if (!known) {
    SendError(response, 400, "The page cannot send \"" + name->AsString() + "\"");
    return;
  }
  try {
    std::optional<JsonValue> reply =
        bridge_.Send(std::move(command), options_.ReplyTimeoutMs, options_.MaxPending);
    // No reply within ReplyTimeoutMs is answered 202 with pending; an exception from Send, raised
    // when more than MaxPending commands wait, is answered 429.
    if (!reply) {
      SendJson(response, 202, JsonValue::Object({{"ok", true}, {"pending", true}}));
      return;
    }
    SendJson(response, 200, *reply);
  } catch (const std::exception& e) {
    SendError(response, 429, e.what());
  }
}

}  // namespace ravlet::host
