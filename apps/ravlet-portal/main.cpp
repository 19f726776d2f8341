// ravlet-portal: the company portal's web service on loopback, answering
// "PORTAL.getAllUser" from the demo ERP database's users.

#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/server_main.h"
#include "portal/portal_service.h"

namespace {

// Printed to stdout for --help (exit 0), and to stderr after each bad argument (exit 2).
constexpr const char* kUsage =
    "usage: ravlet-portal [--port N] [--mode MODE]\n"
    "  --port N     TCP port on 127.0.0.1 (default 8090; 0 picks a free one)\n"
    "  --mode MODE  how to answer: users (default), error (Status code 1),\n"
    "               no-status (users without a Status), empty (no text),\n"
    "               not-xml; change it while running with\n"
    "               POST /control/mode and the mode as body\n"
    "The users come from the demo ERP database in the stand-ins' data folder\n"
    "(RAVLET_DATA_DIR). Prints \"portal at ADDRESS\" once ready; SIGINT or\n"
    "SIGTERM stops it.\n";

}  // namespace

int main(int argc, char** argv) {
  int port = 8090;
  standin::TPortalMode mode = standin::TPortalMode::Users;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    // An option given as the last argument has no value, so it fails its branch below and is
    // reported as unexpected; "--mode" alone prints unexpected argument "--mode".
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (args[i] == "--port" && has_value) {
      // The ++i consumes the value so the loop does not read it as an option, and the message then
      // names the rejected value.
      if (!standin::ParsePortText(args[++i], port)) {
        std::cerr << "ravlet-portal: invalid port \"" << args[i] << "\"\n" << kUsage;
        return 2;
      }
    } else if (args[i] == "--mode" && has_value) {
      if (!standin::ParsePortalMode(args[++i], mode)) {
        std::cerr << "ravlet-portal: unknown mode \"" << args[i] << "\"\n" << kUsage;
        return 2;
      }
    } else {
      std::cerr << "ravlet-portal: unexpected argument \"" << args[i] << "\"\n" << kUsage;
      return 2;
    }
  }

  // Created before the service starts; Wait below blocks until a stop signal, then the service is
  // stopped and main returns 0.
  standin::TStopSignals stop_signals;

  standin::PortalService service(standin::ErpUsers);
  // Set before Start so the first answer already uses the chosen mode; POST /control/mode can
  // change it later.
  service.SetMode(mode);
  try {
    // A failing Start exits with 1, kept apart from 2, which means bad arguments.
    service.Start(port);
  } catch (const std::exception& e) {
    std::cerr << "ravlet-portal: " << e.what() << "\n";
    return 1;
  }
  // std::endl flushes, so a process reading stdout sees the ready line at once.
  std::cout << "portal at " << service.Address() << std::endl;
  stop_signals.Wait();
  service.Stop();
  return 0;
}
