/*
 * Calls a web-service export in a dynamically loaded library that writes its answer to a file. The
 * library name lives in one mutex-guarded state. FindEntryPoint loads the library on first use and
 * again whenever the name has changed, and keeps the last library loaded. CallWebService creates a
 * fresh answer file, passes its name to the export, reads the file back as CR LF lines and deletes
 * it. A failure code turns the answer's text into an EWebServiceError.
 */
#include "runtime/web_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

#include "callwebservice_api.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/environment.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/dialogs/dialogs.h"
#include "runtime/text_fields.h"
#include "runtime/xml_helpers.h"

namespace ravlet {
namespace {

// Other names tried when the time's name is taken.
constexpr int kMaxNameAttempts = 100;

struct TLibraryState {
  std::mutex mutex;
  std::string name = kWebServiceLibrary;
  std::string loaded_name;
  std::unique_ptr<qv::TDynamicLibrary> library;  // stays loaded once found
};

TLibraryState& LibraryState() {
  static TLibraryState state;
  return state;
}

CallWebServiceFxProc FindEntryPoint() {
  TLibraryState& state = LibraryState();
  std::lock_guard lock(state.mutex);
  // A changed name forces a new load; a failed load keeps the previous library, but the name
  // mismatch then makes the check below return null.
  if (state.library == nullptr || state.loaded_name != state.name) {
    if (auto library = qv::TDynamicLibrary::Load(state.name)) {
      state.library = std::move(library);
      state.loaded_name = state.name;
    }
  }
  if (state.library == nullptr || state.loaded_name != state.name) return nullptr;
  return state.library->GetProc<int(const char*, const char*, const char*, const char*)>(
      kWebServiceExport);
}

// The answer file of one call, created exclusively and removed with this
// object.
class TAnswerFile {
 public:
  TAnswerFile() {
    const std::string base = WebServiceAnswerFileName(qv::Now());
    const std::string stem = base.substr(0, base.size() - 4);  // without ".tmp"
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
      // If "…123.tmp" exists, the next tries are "…123_1.tmp" and so on up to "…123_99.tmp".
      const std::string name = attempt == 0 ? base : stem + "_" + std::to_string(attempt) + ".tmp";
      // O_EXCL fails when the name exists, so calls made in the same millisecond get different
      // files; O_NOFOLLOW refuses a symbolic link at the name.
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
      if (fd >= 0) {
        ::close(fd);
        name_ = name;
        return;
      }
      // Only a taken name is worth another try; after 100 taken names, errno still reports that
      // the name exists.
      if (errno != EEXIST) break;
    }
    throw qv::EFOpenError("Cannot create the web-service answer file " + base + ": " +
                          std::strerror(errno));
  }
  // Runs on every exit from CallWebService, including the throws from ReadLines and from a failure
  // code.
  ~TAnswerFile() { ::unlink(name_.c_str()); }
  TAnswerFile(const TAnswerFile&) = delete;
  TAnswerFile& operator=(const TAnswerFile&) = delete;

  const std::string& Name() const { return name_; }

  // The file's lines, each followed by CR LF. Raises EFOpenError when the
  // file is gone (or was replaced by something that is no regular file).
  std::string ReadLines() const {
    const int fd = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // fstat on the opened descriptor checks the very file that is then read.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      if (fd >= 0) ::close(fd);
      throw qv::EFOpenError("Cannot open file \"" + name_ + "\". No such file or directory");
    }
    std::string bytes;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
      // Checked after each chunk, so reading stops at most one 64 KiB chunk past the limit.
      if (bytes.size() > kMaxXmlTextSize) {
        ::close(fd);
        throw EWebServiceError("The web service's answer is larger than " +
                               std::to_string(kMaxXmlTextSize / (1024 * 1024)) + " MiB");
      }
    }
    ::close(fd);
    std::string text;
    size_t start = 0;
    // "a\r\nb\nc" becomes "a\r\nb\r\nc\r\n"; a final newline adds no empty line, and an empty file
    // gives an empty text.
    while (start < bytes.size()) {
      size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      size_t line_end = end;
      if (line_end > start && bytes[line_end - 1] == '\r') --line_end;
      text.append(bytes, start, line_end - start);
      text += "\r\n";
      start = end + 1;
    }
    return text;
  }

 private:
  std::string name_;
};

bool TraceRequested() {
  const std::vector<std::string> arguments = qv::GetProgramArguments();
  // At least one argument must follow the program name, and the last argument must be "t" in
  // either case.
  return arguments.size() > 1 && qv::UpperCase(arguments.back()) == "T";
}

}  // namespace

std::string WebServiceAnswerFileName(double now) {
  return GetLongTempPath() + "~Orvane_" + qv::FormatDateTime("YYYYMMDDHHNNSSZZZ", now) + ".tmp";
}

std::string WebServiceLibraryName() {
  TLibraryState& state = LibraryState();
  std::lock_guard lock(state.mutex);
  return state.name;
}

void SetWebServiceLibraryName(const std::string& name) {
  TLibraryState& state = LibraryState();
  std::lock_guard lock(state.mutex);
  state.name = name;
}

std::string CallWebService(const std::string& address, const std::string& operation,
                           const std::string& request) {
  const CallWebServiceFxProc call = FindEntryPoint();
  // The trace message appears even when the library or its export is missing.
  if (TraceRequested()) qv::ShowMessage(kWebServiceTraceText);
  // Without the export, the call is skipped silently and no answer file is made.
  if (call == nullptr) return std::string();
  TAnswerFile answer;
  const int code = call(address.c_str(), operation.c_str(), request.c_str(), answer.Name().c_str());
  // The answer is read whatever the code, because on failure it carries the library's reason.
  std::string text = answer.ReadLines();
  if (code != CALLWEBSERVICE_OK) {
    std::string reason = qv::Trim(text);
    if (reason.empty())
      reason = "The web-service library failed with the code " + std::to_string(code);
    throw EWebServiceError(reason);
  }
  return text;
}

}  // namespace ravlet
