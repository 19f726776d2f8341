/*
 * Reports facts about the process and machine from environment variables, /proc and system calls,
 * most of them letting a QVR_ variable win over what the system says. GetOSVersionText and
 * SetOSVersionText share one override string behind a mutex, so a thread may set it while others
 * read it.
 */
#include "platform/system/environment.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace qv {
namespace {

// An unset variable and one set to "" both give "", so callers treat an empty value as unset.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a folder counts as a folder.
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string FolderOf(const std::string& file) {
  auto slash = file.rfind('/');
  // "/usr/bin/app" gives "/usr/bin/"; a name with no slash gives "".
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string AbsolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  // When realpath fails, for instance because the file is gone, the path is returned as the loader
  // gave it.
  if (::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

std::string ProgramFile() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return std::string();
  return std::string(buffer.data(), static_cast<size_t>(length));
}

// Function-local statics are created on first use, so they exist before any caller needs them.
std::mutex& VersionMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& VersionOverride() {
  static std::string version;
  return version;
}

// "6.5.0-17-generic" gives "6.5.0"; "6.1" gives "6.1.0".
std::string KernelVersion() {
  utsname name{};
  // A failing uname reads as "0.0.0".
  if (::uname(&name) != 0) return "0.0.0";
  std::string text = name.release;
  std::string numbers[3] = {"0", "0", "0"};
  size_t pos = 0;
  for (int part = 0; part < 3 && pos < text.size(); ++part) {
    size_t end = pos;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // A release that starts with a non-digit keeps all three parts at "0".
    if (end == pos) break;
    numbers[part] = text.substr(pos, end - pos);
    if (end >= text.size() || text[end] != '.') break;
    pos = end + 1;
  }
  return numbers[0] + "." + numbers[1] + "." + numbers[2];
}

}  // namespace

std::vector<std::string> GetProgramArguments() {
  std::vector<std::string> arguments;
  std::FILE* file = std::fopen("/proc/self/cmdline", "rb");
  if (file == nullptr) return arguments;
  std::string current;
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    // Each argument in /proc/self/cmdline ends in a zero byte, so an empty argument still yields
    // an empty string.
    if (c == '\0') {
      arguments.push_back(std::move(current));
      current.clear();
    } else {
      current += static_cast<char>(c);
    }
  }
  // This keeps a last argument that has no zero byte after it.
  if (any && !current.empty()) arguments.push_back(std::move(current));
  std::fclose(file);
  return arguments;
}

std::string GetWindowsUserName() {
  for (const char* name : {"QVR_USER_NAME", "USER", "LOGNAME"}) {
    std::string value = EnvironmentValue(name);
    if (!value.empty()) return value;
  }
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when there is no fixed limit, so 16384 bytes are used instead.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name) {
    return found->pw_name;
  }
  return std::string();
}

std::string GetComputerName() {
  std::string value = EnvironmentValue("QVR_COMPUTER_NAME");
  if (!value.empty()) return value;
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the zero-filled buffer leaves a terminating zero even when the name
  // is cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

std::string GetTempFolder() {
  std::string folder = EnvironmentValue("TMPDIR");
  // Falls back to /tmp when TMPDIR is unset or names no existing folder.
  if (!IsFolder(folder)) folder = "/tmp";
  return WithTrailingSlash(folder);
}

std::string GetHostProgramFolder() {
  return FolderOf(ProgramFile());
}

std::string GetModuleFileNameOf(const void* addressInModule) {
  Dl_info info{};
  link_map* map = nullptr;
  if (addressInModule == nullptr ||
      ::dladdr1(addressInModule, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
    return std::string();
  }
  // The program itself has no name of its own in the loader's list.
  if (map != nullptr && (map->l_name == nullptr || *map->l_name == '\0')) return ProgramFile();
  if (info.dli_fname == nullptr || *info.dli_fname == '\0') return std::string();
  return AbsolutePath(info.dli_fname);
}

std::string GetOSVersionText() {
  {
    // The lock is held only while the override is copied; the environment and the kernel are read
    // without it.
    std::lock_guard lock(VersionMutex());
    if (!VersionOverride().empty()) return VersionOverride();
  }
  std::string configured = EnvironmentValue("QVR_OS_VERSION");
  if (!configured.empty()) return configured;
  return KernelVersion();
}

void SetOSVersionText(const std::string& version) {
  std::lock_guard lock(VersionMutex());
  // An empty text clears the override, so GetOSVersionText falls back to QVR_OS_VERSION.
  VersionOverride() = version;
}

}  // namespace qv
