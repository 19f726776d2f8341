#pragma once
// ravlet-host --web: the driver takes its commands from the page instead of
// standard input. This joins the pieces for one run: the bridge draws the
// screen with the renderers of the window model and describes the waiting
// lookup from the driver, the server serves the page, and Ctrl+C or a
// termination signal end the run as the end of a script does.

#include <pthread.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "driver.h"
#include "web_bridge.h"
#include "web_server.h"

namespace qv {
class TPopupMenu;
}

namespace ravlet::host {

// The pop-up menu a button opened, for the page to show: the model draws
// nothing and only records each pop-up, so the newest one since the last
// drawing is the one that is open.
class TPopupWatch {
 public:
  // {"x","y","items":[{"path","caption","enabled","checked","items"}]} or null.
  JsonValue Describe();

 private:
  std::map<const qv::TPopupMenu*, int> seen_;
};

class TWebHost {
 public:
  // Starts serving; raises EHostError when the address cannot be bound.
  // Prints the address to open on `announce`.
  TWebHost(TWebBridge& bridge, TDriver& driver, TWebOptions options, std::ostream& announce);
  // Gives an open page a moment to show the end of the run, then stops.
  ~TWebHost();
  TWebHost(const TWebHost&) = delete;
  TWebHost& operator=(const TWebHost&) = delete;

  THostWebServer& Server() { return *server_; }

 private:
  TWebBridge& bridge_;
  TPopupWatch popups_;
  std::unique_ptr<THostWebServer> server_;
  std::thread signals_;
  pthread_t signals_handle_{};
};

}  // namespace ravlet::host
