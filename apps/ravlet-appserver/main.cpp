// ravlet-appserver: hosts application-server objects for clients on other
// machines. A client names a ProgID when it connects; the object is made with
// CreateOleObject from the registry file named by QVR_REGISTRY.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/server_main.h"
#include "platform/automation/ole_object.h"
#include "platform/core/exception.h"
#include "platform/midas/remote_server.h"

namespace {

// Printed to standard output for --help, and to standard error after each argument error, which
// then exits with status 2.
constexpr const char* kUsage =
    "usage: ravlet-appserver [--port N] [--bind ADDRESS] [--idle-timeout SECONDS]\n"
    "                        [--max-per-peer N] [--allow PROGID]... [--no-run-jobs]\n"
    "  --port N        TCP port to listen on (default 211; 0 picks a free one)\n"
    "  --bind ADDRESS  address to listen on (default 127.0.0.1, this machine only;\n"
    "                  0.0.0.0 for every interface)\n"
    "  --idle-timeout SECONDS  close a connection that sends no call for this long\n"
    "                  (default 600; 0 never)\n"
    "  --max-per-peer N  connections one client address may hold (default 64)\n"
    "  --allow PROGID  offer only these server objects (default: every registered one)\n"
    "  --no-run-jobs   store the report server's jobs without running them (by default\n"
    "                  the report server object runs them at their due times)\n"
    "Prints \"listening on ADDRESS:PORT\" once ready; SIGINT or SIGTERM stops it.\n";

constexpr const char* kReportServerProgId = "ReportCounterS.dmReportCounter";

// A decimal number up to max.
bool ParseCount(std::string_view text, long max, long& value) {
  // Nine digits at most keep v below one billion, so the loop cannot overflow a long. An empty
  // text, a sign or any non-digit is refused. For example "600" gives 600.
  if (text.empty() || text.size() > 9) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // The bound is inclusive: with max 100000, "100000" passes and "100001" fails, and value is left
  // untouched.
  if (v > max) return false;
  value = v;
  return true;
}

}  // namespace

// Exits 0 after --help or a stop signal, 1 when the server cannot listen, and 2 on an argument
// error.
int main(int argc, char** argv) {
  qv::TRemoteServer::Options options;
  options.bindAddress = "127.0.0.1";
  int port = 211;
  bool runJobs = true;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that needs a value but comes last has none, so it falls through to the
    // unexpected-argument branch instead of reading past the end.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--port" && hasValue) {
      if (!standin::ParsePortText(args[++i], port)) {
        std::cerr << "ravlet-appserver: invalid port \"" << args[i] << "\"\n" << kUsage;
        return 2;
      }
    } else if (arg == "--bind" && hasValue) {
      options.bindAddress = args[++i];
    } else if (arg == "--no-run-jobs") {
      runJobs = false;

    } else if (arg == "--idle-timeout" && hasValue) {
      long seconds = 0;
      // Capped at one week, 604800 seconds, so the milliseconds (604800000 at most) still fit in
      // an int.
      if (!ParseCount(args[++i], 7 * 24 * 3600, seconds)) {
        std::cerr << "ravlet-appserver: invalid idle time-out \"" << args[i] << "\"\n" << kUsage;
        return 2;
      }
      options.idleTimeoutMs = static_cast<int>(seconds * 1000);
    } else if (arg == "--max-per-peer" && hasValue) {
      long count = 0;
      // ParseCount accepts 0, but it is refused here.
      if (!ParseCount(args[++i], 100000, count) || count == 0) {
        std::cerr << "ravlet-appserver: invalid connection count \"" << args[i] << "\"\n" << kUsage;
        return 2;
      }
      options.maxConnectionsPerPeer = static_cast<std::size_t>(count);
    } else if (arg == "--allow" && hasValue) {
      options.allowedServers.push_back(args[++i]);
    } else {
      std::cerr << "ravlet-appserver: unexpected argument \"" << arg << "\"\n" << kUsage;
      return 2;
    }
  }
  // The port is narrowed to 16 bits only after every argument has been accepted.
  options.port = static_cast<std::uint16_t>(port);
  // Only a warning: the server still starts and listens.
  if (std::getenv("QVR_REGISTRY") == nullptr) {
    std::cerr << "ravlet-appserver: warning: QVR_REGISTRY is not set; no server object can be "
                 "created\n";
  }

  // Signals are taken by the wait below, never by a handler on a random thread:
  // blocked before any thread starts so that every thread inherits the mask.
  standin::TStopSignals stopSignals;

  qv::TRemoteServer server(options);
  try {
    server.Start();
  } catch (const qv::Exception& e) {
    std::cerr << "ravlet-appserver: cannot listen: " << e.Message() << "\n";
    return 1;
  }
  // The report server object runs its jobs while one lives in the process;
  // this one lives as long as the server.
  qv::Variant reportServer;
  // The variable is set before the object is created, so it is already in the environment while
  // creation runs. --no-run-jobs removes it, so a value inherited from the parent process does not
  // carry over.
  if (runJobs) {
    setenv("RAVLET_RUN_JOBS", "1", 1);
    try {
      reportServer = qv::CreateOleObject(kReportServerProgId);
    } catch (const std::exception& e) {
      // A failed creation only warns; reportServer stays empty and the server keeps serving.
      std::cerr << "ravlet-appserver: warning: jobs are not run: " << e.what() << "\n";
    }
  } else {
    unsetenv("RAVLET_RUN_JOBS");
  }
  // Prints server.Port() rather than options.port, so a requested port 0 shows the port actually
  // chosen. std::endl flushes the line for a reader that waits on it.
  std::cout << "listening on " << options.bindAddress << ":" << server.Port() << std::endl;

  const int signalNumber = stopSignals.Wait();
  std::cerr << "ravlet-appserver: signal " << signalNumber << ", stopping\n";
  server.Stop();
  return 0;
}
