/*
 * Starts the app server as a child process with its standard output on a pipe. It reads the first
 * line, "listening on ...:port", and takes the port after the last colon. The destructor stops the
 * child with SIGTERM and reaps it.
 */
#include "e2e/app_server_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace ravlet::host::test {

AppServerProcess::AppServerProcess() {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(RAVLET_APPSERVER_PROGRAM, RAVLET_APPSERVER_PROGRAM, "--port", "0", "--bind", "127.0.0.1",
          static_cast<char*>(nullptr));
    // If execl fails the child leaves at once with status 127, so it never returns into the
    // parent's code.
    _exit(127);
  }
  // The parent closes the write end, so read sees end of file if the child exits without printing.
  close(out[1]);
  std::string line;
  pollfd ready{out[0], POLLIN, 0};
  // The loop reads until a newline arrives. Each poll waits at most 10000 ms.
  while (line.find('\n') == std::string::npos && poll(&ready, 1, 10000) > 0) {
    char buffer[256];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  const size_t colon = line.rfind(':');
  if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
    // A constructor that throws does not run the destructor, so the child is stopped and reaped
    // here.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("ravlet-appserver did not start: " + line);
  }
  port_ = std::stoi(line.substr(colon + 1));
}

AppServerProcess::~AppServerProcess() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace ravlet::host::test
