// ravlet-webreport: the server's web report viewer on loopback, answering
// "/Server/ReportView.aspx" from the report server's jobs and the reports
// their runs wrote.

#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "common/server_main.h"
#include "webreport/web_report_server.h"

namespace {

constexpr const char* kUsage =
    "usage: ravlet-webreport [--port N]\n"
    "  --port N  TCP port on 127.0.0.1 (default 8095; 0 picks a free one)\n"
    "Jobs come from the report server's storage and reports from the work\n"
    "center's reports folder, in the stand-ins' data folder (RAVLET_DATA_DIR).\n"
    "Prints \"web reports at SITE\" once ready; SIGINT or SIGTERM stops it.\n";

}  // namespace

int main(int argc, char** argv) {
  int port = 8095;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (args[i] == "--port" && i + 1 < args.size()) {
      // The ++i consumes the value, so the message names the rejected text.
      if (!standin::ParsePortText(args[++i], port)) {
        std::cerr << "ravlet-webreport: invalid port \"" << args[i] << "\"\n" << kUsage;
        return 2;
      }
    } else {
      std::cerr << "ravlet-webreport: unexpected argument \"" << args[i] << "\"\n" << kUsage;
      return 2;
    }
  }

  // Created before the server starts; Wait blocks until SIGINT or SIGTERM, then the server is
  // stopped.
  standin::TStopSignals stop_signals;

  standin::WebReportServer server;
  try {
    // Exit code 1 means the server could not start, unlike 2 for bad arguments.
    server.Start(port);
  } catch (const std::exception& e) {
    std::cerr << "ravlet-webreport: " << e.what() << "\n";
    return 1;
  }
  // std::endl flushes, so the ready line reaches a reader of stdout at once.
  std::cout << "web reports at " << server.Site() << std::endl;
  stop_signals.Wait();
  server.Stop();
  return 0;
}
