#pragma once
// The command line of ravlet-host.

#include <optional>
#include <string>
#include <vector>

#include "platform/variant/variant.h"

namespace ravlet::host {

struct THostOptions {
  bool Help = false;
  // Commands as JSON lines on standard input, or from a file.
  bool Driver = false;
  std::string Script;
  std::string Library;
  // Empty: the registry file built into the program.
  std::string Registry;
  std::string DataDir;
  // Open (and show) the window at start.
  bool Open = true;
  // Test aid: the window class Open creates, by name; "" for none.
  std::optional<std::string> WindowClass;
  qv::Variant StartParams;
  // Replies and job lists over several indented lines.
  bool Pretty = false;
  // Print the jobs the application server holds and end.
  bool ListJobs = false;
  // The report server object in process runs its jobs (a job runner).
  bool RunJobs = false;
  // "yyyy-mm-dd hh:nn:ss": the clock starts at that moment (tests).
  std::string Clock;
  // "host:port" of the application server the module talks to, asked for
  // the stored jobs; empty: the server in process over the data folder.
  std::string Server;
  // Serve the windows to a web browser on this port (0: a free one).
  std::optional<int> WebPort;
  // Empty: loopback. Elsewhere a token is required in the address.
  std::string WebAddress;
  std::string WebToken;
};

extern const char* const kHostUsage;

// Raises EHostError for an unknown option or a missing or bad value.
THostOptions ParseHostOptions(const std::vector<std::string>& args);

}  // namespace ravlet::host
