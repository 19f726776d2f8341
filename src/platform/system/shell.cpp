/*
 * Carries out the "open" verb by finding the desktop's opener and starting it directly with
 * posix_spawn, without a shell. After the spawn it checks the child every 20 ms for up to five
 * seconds. An exit code of 0 counts as opened and any other exit as a failure with a reason. A
 * child still running at the deadline counts as started.
 */
#include "platform/system/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/text/string_utils.h"

// Passed to posix_spawn so that the opener inherits this process's environment.
extern char** environ;

namespace qv {

namespace {

constexpr auto kWaitForOpener = std::chrono::seconds(5);

bool IsExecutable(const std::string& path) {
  struct stat info {};
  // S_ISREG excludes folders, which would otherwise pass the X_OK check through their search
  // permission.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& name) {
  const char* path = getenv("PATH");
  if (path == nullptr) return {};
  const std::string folders = path;
  size_t start = 0;
  // The <= bound also checks the part after the last colon. An empty part means the current
  // folder, so "/usr/bin::/bin" tries "/usr/bin", "." and "/bin".
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    if (IsExecutable(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string ShellOpener() {
  if (const char* own = getenv("QVR_SHELL_OPEN"); own != nullptr && *own != '\0') {
    const std::string opener = own;
    // A name containing a slash is taken as a path and is not looked up on PATH.
    if (opener.find('/') != std::string::npos) return IsExecutable(opener) ? opener : std::string();
    return FindOnPath(opener);
  }
  return FindOnPath("xdg-open");
}

TShellResult ShellExecute(const std::string& verb, const std::string& target) {
  TShellResult result;
  // Trim and SameText let " Open " and "OPEN" through.
  if (!SameText(Trim(verb), "open")) {
    result.reason = "The shell verb \"" + verb + "\" is not supported";
    return result;
  }
  if (target.empty() || target[0] == '-') {
    result.reason = "Nothing to open: \"" + target + "\"";
    return result;
  }
  const std::string opener = ShellOpener();
  if (opener.empty()) {
    result.reason =
        "This desktop has no program to open \"" + target + "\" (xdg-open is not installed)";
    return result;
  }
  // argv[0] is the opener's own path, and the target is its only argument.
  std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(target.c_str()),
                             nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    result.reason = "Cannot run " + opener + ": " + std::strerror(spawned);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + kWaitForOpener;
  for (;;) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.started = true;
      } else {
        result.reason = opener + " could not open \"" + target + "\" (" +
                        (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                           : std::string("ended by a signal")) +
                        ")";
      }
      return result;
    }
    // A failing waitpid also counts as started, because the spawn itself has already succeeded.
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
      // Still running: the opener has the target and carries on by itself.
      result.started = true;
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace qv
