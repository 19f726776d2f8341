// What the stand-in server programs share on their command line and at their
// stop: reading a port argument, and waiting for SIGINT or SIGTERM.
#pragma once

#include <signal.h>

#include <string_view>

namespace standin {

// A port "0" to "65535" (0 lets the system pick a free one) into port; false,
// leaving port as it was, for anything else (empty, signs, other characters).
bool ParsePortText(std::string_view text, int& port);

// Blocks SIGINT and SIGTERM for the calling thread and the threads it starts
// afterwards, and ignores SIGPIPE (a client that goes away must not end the
// server). Construct it before starting any server thread.
class TStopSignals {
 public:
  TStopSignals();
  // Waits for SIGINT or SIGTERM and answers the signal's number.
  int Wait();

 private:
  sigset_t signals_;
};

}  // namespace standin
