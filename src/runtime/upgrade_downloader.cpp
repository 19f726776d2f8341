/*
 * Decides whether a module library needs refreshing and, if it does, refreshes it.
 * UpdateModuleFile takes the stamp and the published folder out of a file-list text and passes
 * them to DownloadNewFile. DownloadNewFile checks the registry switch and asks the download
 * library whether the local file is stale. If it is, DownloadNewFile downloads the published ZIP
 * archive into the temporary folder and unpacks it into the local file's folder; the download has
 * to come first, because the unpack reads the archive it wrote. Every failure ends as a logged
 * message and a false result.
 */
#include "runtime/upgrade_downloader.h"

#include <exception>

#include "platform/core/exception.h"
#include "platform/system/paths.h"
#include "platform/system/registry.h"
#include "platform/text/format.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/dialogs/dialogs.h"
#include "runtime/text_fields.h"
#include "runtime/upgrader_log.h"
#include "runtime/vozazivoza.h"

namespace ravlet {
namespace {

const char kLogName[] = "VOZaziVozaNewFileU";
const char kRegistryKey[] = "Software\\Hoskin\\Ferrolund";

// The text between open and close after the first open; empty when either
// marker is missing.
std::string Between(std::string_view text, std::string_view open, std::string_view close) {
  size_t start = text.find(open);
  if (start == std::string_view::npos) return "";
  // The close marker is searched for only after the open one, so for "x<Path>a\b.dll</Path>" the
  // result is "a\b.dll".
  start += open.size();
  size_t end = text.find(close, start);
  if (end == std::string_view::npos) return "";
  return std::string(text.substr(start, end - start));
}

// The XML-like form, or else the quoted form.
std::string FileListValue(std::string_view text, const std::string& tag) {
  std::string value = Between(text, "<" + tag + ">", "</" + tag + ">");
  // An empty XML value also falls through to the quoted form, so "<Path></Path>Path = 'a\b.dll'"
  // still yields "a\b.dll".
  if (value.empty()) value = Between(text, tag + " = '", "'");
  return value;
}

// Runs one library step until it succeeds; after a failure an interactive run
// asks whether to retry. Raises the failure's message when not retried.
template <class Step>
void RunWithRetry(Step step, const std::string& failure_format, const std::string& local_file,
                  bool interactive) {
  // An interactive run may retry without limit, and reason starts empty for each attempt.
  for (;;) {
    std::string reason;
    if (step(reason)) return;
    std::string message = qv::Format(failure_format, {local_file, reason});
    if (!interactive ||
        qv::MessageDlg(message, qv::mtError, {qv::mbAbort, qv::mbRetry}) != qv::mrRetry)
      throw qv::Exception(message);
  }
}

}  // namespace

TFileListInfo ParseFileList(std::string_view text) {
  TFileListInfo info;
  info.Stamp = FileListValue(text, "Modify");
  std::string path = FileListValue(text, "Path");
  // Either separator ends the folder: "a\b\m.dll" gives "a\b\", and a path with neither separator
  // leaves PublishedFolder empty.
  size_t last = path.find_last_of("\\/");
  if (last != std::string::npos) info.PublishedFolder = path.substr(0, last + 1);
  return info;
}

std::string EnsureBackslash(const std::string& folder) {
  std::string trimmed = qv::Trim(folder);
  if (!trimmed.empty() && trimmed.back() != '\\') trimmed += '\\';
  return trimmed;
}

std::string RemoteArchiveName(const std::string& published_folder, const std::string& local_file) {
  // A native folder already ends in its own separator.
  std::string folder = qv::Trim(published_folder);
  // For the folder "a\b" and the local file "C:\m\Mod.DLL" this gives "a\b\mod.dll.zip"; an empty
  // folder gives just "mod.dll.zip".
  if (folder.empty() || folder.back() != '/') folder = EnsureBackslash(folder);
  return qv::LowerCase(folder + qv::ExtractFileName(local_file)) + ".zip";
}

std::string LocalArchiveName(const std::string& local_file) {
  return qv::IncludeTrailingBackslash(GetLongTempPath()) + qv::ExtractFileName(local_file) + ".zip";
}

bool UpgraderEnabled() {
  try {
    qv::TRegistry registry(qv::HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(kRegistryKey)) {
      WriteUpgraderLog(kLogName, "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH", "D");
      return false;
    }
    // Any other value, including an empty one, leaves updating off.
    return qv::Trim(registry.ReadString("GoAhead")) == "1";
  } catch (const std::exception& e) {
    // A switch that cannot be read (not a text, say) leaves updating off.
    WriteUpgraderLog(kLogName, std::string("Read Upgrader Registry Error: ") + e.what(), "D");
    return false;
  }
}

bool DownloadNewFile(const std::string& stamp, const std::string& published_folder,
                     const std::string& local_file, bool interactive, std::string& message) {
  message.clear();
  // A switched-off updater counts as success with an empty message.
  if (!UpgraderEnabled()) return true;
  try {
    // The library is loaded for this call only and is unloaded when downloader goes out of scope.
    TVOZaziVoza downloader;
    // A missing CompareFileToDown export raises here, and the catch below handles it.
    if (!downloader.CompareFileToDown(stamp, local_file)) return true;
    // A path with two backslashes in a row anywhere in it, such as a share path, is refused before
    // anything is fetched.
    if (local_file.find("\\\\") != std::string::npos)
      throw qv::Exception(qv::Format("Net File can't update![%s]", {local_file}));

    const std::string remote_archive = RemoteArchiveName(published_folder, local_file);
    const std::string local_archive = LocalArchiveName(local_file);
    const std::string target = qv::ExtractFilePath(local_file);
    RunWithRetry(
        [&](std::string& reason) {
          return downloader.VOZaziVozaFile(remote_archive, local_archive, reason);
        },
        "DownLoad new file[%s] failed. %s", local_file, interactive);
    RunWithRetry(
        [&](std::string& reason) {
          return downloader.UnZipFilesOrDir(local_archive, target, reason);
        },
        "Unzip new file[%s] failed. %s", local_file, interactive);
    return true;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  WriteUpgraderLog(kLogName, message, "D");
  return false;
}

bool UpdateModuleFile(const std::string& file_list_text, const std::string& local_file,
                      bool interactive, std::string& message) {
  TFileListInfo info = ParseFileList(file_list_text);
  return DownloadNewFile(info.Stamp, info.PublishedFolder, local_file, interactive, message);
}

}  // namespace ravlet
