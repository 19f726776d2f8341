#pragma once
// ravlet-appserver as a child process on a free port of the loopback
// interface; it is stopped when the object goes.

#include <sys/types.h>

namespace ravlet::host::test {

class AppServerProcess {
 public:
  AppServerProcess();
  ~AppServerProcess();
  AppServerProcess(const AppServerProcess&) = delete;
  AppServerProcess& operator=(const AppServerProcess&) = delete;
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace ravlet::host::test
