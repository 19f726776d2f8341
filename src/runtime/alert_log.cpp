/*
 * Writes alert and generator log lines to append-only text files under a Log folder, which is
 * taken from the installation key or a fallback. It also formats exception blocks for the
 * generator log. WriteAlertLog and WriteGeneratorLog build the folder, a dated file name and a
 * timestamped line, then pass them to AppendLine, which converts the line to the ANSI code page
 * and appends it with CR LF. The LogException overloads route an exception to the qv::Exception
 * form when they can, and otherwise name it by its demangled C++ type. Each item runs inside
 * Guarded, and the public writers catch everything and report failure as false.
 */
#include "runtime/alert_log.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/system/environment.h"
#include "platform/system/paths.h"
#include "platform/text/code_page.h"
#include "platform/text/format.h"
#include "platform/text/string_utils.h"
#include "runtime/install_key.h"

namespace ravlet {
namespace {

// Thirty-four dashes go on each side of the location text in a separator line.
const std::string kSeparator(34, '-');

// ClientPath, else ServerPath; empty when the key cannot be opened.
std::string ReadInstallFolder() {
  InstallValues values = ReadInstallValues();
  return values.ClientPath.empty() ? values.ServerPath : values.ClientPath;
}

std::string DateStamp(qv::TDateTime today, std::string_view period) {
  // Only an exact "M" or "Y" is recognised; any other period, including lowercase or empty, gives
  // a daily yyyymmdd stamp.
  if (period == "M") return qv::FormatDateTime("yyyymm", today);
  if (period == "Y") return qv::FormatDateTime("yyyy", today);
  return qv::FormatDateTime("yyyymmdd", today);
}

std::string ToAnsiBytes(const std::string& utf8) {
  std::string bytes;
  // When the text cannot be converted to the ANSI code page, its UTF-8 bytes are written
  // unchanged, so the line is not lost.
  if (qv::TryUtf8ToCodePage(utf8, qv::GetAnsiCodePage(), bytes)) return bytes;
  return utf8;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Appends one line ending in CR LF, creating the folder and the file when
// they are missing.
bool AppendLine(const std::string& folder, const std::string& file_name, const std::string& line) {
  if (!qv::DirectoryExists(folder) && !qv::ForceDirectories(folder)) return false;
  std::string bytes = ToAnsiBytes(line) + "\r\n";
  std::unique_ptr<std::FILE, FileCloser> file(
      std::fopen(qv::ToNativePath(file_name).c_str(), "ab"));
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // release() hands the FILE over so the deleter does not close it a second time. A failed fclose
  // counts as a failed write, because buffered bytes may not have reached the file.
  return std::fclose(file.release()) == 0 && written;
}

std::string TypeName(const std::exception& e) {
  const char* raw = typeid(e).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(raw, nullptr, nullptr, &status), &std::free);
  // __cxa_demangle allocates with malloc, hence the free deleter. When demangling fails (status
  // not 0), the raw mangled name is returned.
  return status == 0 && demangled ? demangled.get() : raw;
}

bool IsBlank(const std::string& text) {
  return qv::Trim(text).empty();
}

void WriteSeparator(const std::string& location) {
  // A blank location gives the two dash runs joined directly; any other location is framed by
  // spaces, as in " on Foo ".
  std::string part = IsBlank(location) ? "" : " on " + location + " ";
  WriteGeneratorLog(kSeparator + part + kSeparator);
}

void WriteOtherException(const std::string& class_name, const std::string& message) {
  // The message is appended, not formatted: it may hold "%" itself.
  WriteGeneratorLog(qv::Format("Exception is %s\r\nMessage %.2d: ", {class_name, 1}) + message);
  WriteGeneratorLog(qv::Format("ErrorMessage Count: %d", {1}));
}

void WriteErrorLines(const qv::Exception& e) {
  if (auto* db = dynamic_cast<const qv::EDBEngineError*>(&e)) {
    // n counts the engine's errors so that the count line matches the lines written; with no
    // errors, only "ErrorMessage Count: 0" appears.
    int n = 0;
    for (const auto& err : db->Errors) {
      ++n;
      WriteGeneratorLog(qv::Format("EDBEngineError Error %.2d: Code: %d, Message: %s",
                                   {n, err.ErrorCode, err.Message}));
    }
    WriteGeneratorLog(qv::Format("ErrorMessage Count: %d", {n}));
  } else if (auto* win = dynamic_cast<const qv::EWin32Error*>(&e)) {
    WriteGeneratorLog(qv::Format("EWin32Error Error %.2d: Code: %d, Message: %s",
                                 {1, static_cast<long long>(win->ErrorCode), win->Message()}));
    WriteGeneratorLog(qv::Format("ErrorMessage Count: %d", {1}));
  } else if (auto* io = dynamic_cast<const qv::EInOutError*>(&e)) {
    WriteGeneratorLog(qv::Format("EInOutError Error %.2d: Code: %d, Message: %s",
                                 {1, io->ErrorCode, io->Message()}));
    WriteGeneratorLog(qv::Format("ErrorMessage Count: %d", {1}));
  } else {
    WriteOtherException(e.ClassName(), e.Message());
  }
}

void WriteProgrammerMessage(const std::string& programmer_message) {
  if (!IsBlank(programmer_message)) WriteGeneratorLog("Programer Message: " + programmer_message);
}

// Each item of the block is written on its own; a failed write (or a
// formatting failure) must not stop the following ones.
template <class Step>
void Guarded(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

std::string GetLogRoot() {
  try {
    return ReadInstallFolder();
  } catch (...) {
    return "";
  }
}

std::string GetGeneratorLogRoot() {
  try {
    std::string root = ReadInstallFolder();
    // An empty install folder falls back to the temp folder. If either lookup throws, or both come
    // back empty, control reaches the fixed path below, so the result is never empty.
    if (root.empty()) root = qv::GetTempFolder();
    if (!root.empty()) return root;
  } catch (...) {
  }
  return "C:\\Temp";
}

bool WriteAlertLog(const std::string& name, const std::string& text, std::string_view period) {
  // The name becomes part of a file name: it must not lead out of the folder.
  if (name.find_first_of("\\/:") != std::string::npos) return false;
  try {
    std::string root = GetLogRoot();
    // Unlike the generator log, the alert log falls back to the host program's folder rather than
    // the temp folder.
    if (root.empty()) root = qv::GetHostProgramFolder();
    std::string folder = root + "\\Log";
    qv::TDateTime now = qv::Now();
    std::string file = folder + "\\Alert_" + name + "_" + DateStamp(now, period);
    // A name containing a dot is taken to carry its own extension: "x.txt" with a daily period
    // gives "Alert_x.txt_<yyyymmdd>" and no ".log".
    if (name.find('.') == std::string::npos) file += ".log";
    std::string line = "[" + qv::FormatDateTime("YYYY/MM/DD hh:nn:ss:zzz", now) + "] " + text;
    return AppendLine(folder, file, line);
  } catch (...) {
    return false;
  }
}

bool WriteGeneratorLog(const std::string& text) {
  try {
    std::string folder = GetGeneratorLogRoot() + "\\Log";
    qv::TDateTime now = qv::Now();
    // The generator log is always daily, whatever period the alert logs use.
    std::string file = folder + "\\Alert_BrammelGenerator_" + DateStamp(now, "D") + ".log";
    // Unlike the alert log's fixed format, the stamp here follows the platform's date and time
    // formatting.
    std::string line = "[" + qv::DateToStr(now) + " " + qv::TimeToStr(now) + "] " + text;
    return AppendLine(folder, file, line);
  } catch (...) {
    return false;
  }
}

void LogException(const qv::Exception* e, const std::string& location,
                  const std::string& programmer_message) {
  Guarded([&] { WriteSeparator(location); });
  if (e) {
    Guarded([&] { WriteGeneratorLog("讯息信息:"); });
    Guarded([&] { WriteErrorLines(*e); });
  }
  Guarded([&] { WriteProgrammerMessage(programmer_message); });
}

void LogException(const std::exception* e, const std::string& location,
                  const std::string& programmer_message) {
  // A platform exception passed as a std::exception is rerouted so it gets the detailed per-kind
  // lines. A null e also fails the cast and falls through, giving only the separator and the
  // message.
  if (auto* platform_error = dynamic_cast<const qv::Exception*>(e)) {
    LogException(platform_error, location, programmer_message);
    return;
  }
  Guarded([&] { WriteSeparator(location); });
  if (e) {
    Guarded([&] { WriteGeneratorLog("讯息信息:"); });
    Guarded([&] { WriteOtherException(TypeName(*e), e->what()); });
  }
  Guarded([&] { WriteProgrammerMessage(programmer_message); });
}

void LogException(std::nullptr_t, const std::string& location,
                  const std::string& programmer_message) {
  // The cast selects the qv::Exception overload, so a literal nullptr does not leave the call
  // ambiguous between the two pointer overloads.
  LogException(static_cast<const qv::Exception*>(nullptr), location, programmer_message);
}

}  // namespace ravlet
