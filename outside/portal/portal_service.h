#pragma once
// The company portal's web service, as far as the module uses it: the
// operation "PORTAL.getAllUser" (named in the SOAPAction header of a POST to
// any path) answers every user of the demo ERP database (table QVRMA) as
//
//   <?xml version="1.0" encoding="UTF-8"?><Response>
//     <Status code="0" Description="OK"/>
//     <Record><Field name="Id" value="DS"/><Field name="Name" value="…"/></Record> …
//   </Response>
//
// The service can be told how to answer (TPortalMode), from the program's
// command line or at run time with "POST /control/mode" and the mode's name
// as body: for tests of a portal that fails. "GET /control/last-request"
// gives the last request body. HTTP through cpp-httplib, on loopback only.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace standin {

enum class TPortalMode {
  Users,     // Status code "0" and the users
  Error,     // Status code "1" with a Description
  NoStatus,  // the users without a Status element
  Empty,     // status 200 with no text at all
  NotXml,    // a text that is no XML
};

// "users", "error", "no-status", "empty", "not-xml"; false for another name.
bool ParsePortalMode(const std::string& name, TPortalMode& mode);

struct PortalUser {
  std::string id, name;
};

class PortalService {
 public:
  // users: where the users come from (read at every request).
  explicit PortalService(std::function<std::vector<PortalUser>()> users);
  ~PortalService();
  PortalService(const PortalService&) = delete;
  PortalService& operator=(const PortalService&) = delete;

  // Listens on 127.0.0.1 and the port (0: a free one) on a thread of its
  // own; raises std::runtime_error when the port cannot be bound.
  void Start(int port);
  void Stop();
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>/portal/ws"
  std::string Address() const;

  void SetMode(TPortalMode mode) { mode_ = mode; }
  TPortalMode Mode() const { return mode_; }
  std::string LastRequest() const;

  // The answer for the mode (also used by tests without a server).
  std::string Answer(TPortalMode mode, const std::string& operation) const;

 private:
  struct TServer;
  std::function<std::vector<PortalUser>()> users_;
  std::atomic<TPortalMode> mode_{TPortalMode::Users};
  std::unique_ptr<TServer> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::string last_request_;
};

// The users of the demo ERP database in the stand-ins' data folder.
std::vector<PortalUser> ErpUsers();

}  // namespace standin
