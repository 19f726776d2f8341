/*
 * Parses a port argument and prepares a synchronous stop. The constructor blocks SIGINT and
 * SIGTERM so that Wait can take them with sigwait instead of a handler.
 */
#include "common/server_main.h"

#include <pthread.h>

namespace standin {

bool ParsePortText(std::string_view text, int& port) {
  // At most five digits means the value is at most 99999, so the loop cannot overflow int.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return false;
  port = value;
  return true;
}

TStopSignals::TStopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int TStopSignals::Wait() {
  int number = 0;
  sigwait(&signals_, &number);
  return number;
}

}  // namespace standin
