#pragma once
// The host's small web server: the page that shows the module's windows, the
// stream of their drawings (server-sent events) and the door for the page's
// input. It listens on loopback unless told otherwise; bound to another
// address it asks for a token in the address. One person at a time: the
// first browser holds the session until its page is closed, a second one
// gets an "in use" page.
//
// Routes: GET / (the page), /app.css, /app.js, /events (the drawings as
// server-sent events), /state (the current drawing once), POST /input (one
// command of the driver's input set, answered with the driver's reply).

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "web_bridge.h"

namespace httplib {
class Server;
class Request;
class Response;
}  // namespace httplib

namespace ravlet::host {

struct TWebOptions {
  // 0 picks a free port.
  int Port = 0;
  std::string Address = "127.0.0.1";
  // Required in the address when bound elsewhere than loopback; empty there:
  // a random one is made.
  std::string Token;
  // How long a page may be gone before another browser may take over.
  int ReleaseAfterMs = 3000;
  // How long /input waits for the driver's reply.
  int ReplyTimeoutMs = 10000;
  // Commands that may wait at once; more are refused.
  size_t MaxPending = 64;
};

class THostWebServer {
 public:
  // Binds at once; raises EHostError when the address cannot be bound.
  THostWebServer(TWebBridge& bridge, TWebOptions options);
  // Stops serving and waits for the server's threads.
  ~THostWebServer();
  THostWebServer(const THostWebServer&) = delete;
  THostWebServer& operator=(const THostWebServer&) = delete;

  int Port() const { return port_; }
  // The address to open, with the token when one is required.
  std::string Url() const;
  bool RequiresToken() const { return !token_.empty(); }
  void Stop();

 private:
  enum class TAccess { Allowed, NoToken, InUse };
  // Checks the token and the session; `claim` lets a new browser take a
  // free session (the page itself does).
  TAccess Check(const httplib::Request& request, httplib::Response& response, bool claim);
  bool Refused(TAccess access, httplib::Response& response, bool page);
  void Routes();
  void ServeEvents(httplib::Response& response);
  void ServeInput(const httplib::Request& request, httplib::Response& response);

  TWebBridge& bridge_;
  TWebOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::string token_;
  std::atomic<bool> stopping_{false};

  std::mutex session_mutex_;
  std::string session_;
  int streams_ = 0;
  std::chrono::steady_clock::time_point last_seen_;
};

// Whether an address is the local machine's loopback.
bool IsLoopbackAddress(const std::string& address);

}  // namespace ravlet::host
