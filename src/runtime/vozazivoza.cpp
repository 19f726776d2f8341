/*
 * Binds to the download library at run time and adapts its C calls. The library name is
 * process-wide state behind one mutex. Each constructor reads that name once, loads the library
 * and resolves three exports. Each call turns its UTF-8 arguments into ANSI code-page bytes,
 * refusing any text that would not survive the round trip, and turns the library's message buffer
 * back into UTF-8.
 */
#include "runtime/vozazivoza.h"

#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/core/exception.h"
#include "platform/text/code_page.h"

namespace ravlet {
namespace {

std::mutex& NameLock() {
  // Created on first use, so the order of static initialisation does not matter.
  static std::mutex lock;
  return lock;
}

std::string& LibraryNameSetting() {
  static std::string name = "VOZaziVoza.dll";
  return name;
}

// The library takes texts in the ANSI code page. A text that code page
// cannot hold would reach it with "?" in place of its characters and name
// another file, so it is refused instead.
std::string ToAnsi(const std::string& utf8) {
  std::string bytes = qv::Utf8ToAnsi(utf8);
  // Converting back has to reproduce the input exactly, and no zero byte may appear, because the
  // library would stop reading the C string at that byte.
  if (qv::AnsiToUtf8(bytes) != utf8 || bytes.find('\0') != std::string::npos)
    throw qv::EConvertError("Text [" + utf8 + "] cannot be written in code page " +
                            std::to_string(qv::GetAnsiCodePage()));
  return bytes;
}

// A message buffer of the library's size with room for a zero byte the
// library might have left out.
struct MessageBuffer {
  // The extra zero-initialised byte gives the text an ending even when the library fills all
  // VOZAZIVOZA_MESSAGE_SIZE bytes.
  char bytes[VOZAZIVOZA_MESSAGE_SIZE + 1] = {};
  std::string Text() const {
    return qv::AnsiToUtf8(std::string(bytes, ::strnlen(bytes, VOZAZIVOZA_MESSAGE_SIZE)));
  }
};

}  // namespace

QV_DEFINE_CLASS(TVOZaziVoza, qv::TObject, builder) {}

std::string TVOZaziVoza::LibraryName() {
  std::lock_guard<std::mutex> guard(NameLock());
  return LibraryNameSetting();
}

void TVOZaziVoza::SetLibraryName(const std::string& name) {
  std::lock_guard<std::mutex> guard(NameLock());
  LibraryNameSetting() = name;
}

// A library that fails to load leaves all three entry points null.
TVOZaziVoza::TVOZaziVoza() : library_(qv::TDynamicLibrary::Load(LibraryName())) {
  if (!library_) return;
  file_ex_ = library_->GetProc<std::remove_pointer_t<VOZaziVozaFileExProc>>("VOZaziVozaFileEx");
  un_zip_ = library_->GetProc<std::remove_pointer_t<UnZipFilesOrDirProc>>("UnZipFilesOrDir");
  compare_ = library_->GetProc<std::remove_pointer_t<CompareFileToDownProc>>("CompareFileToDown");
}

TVOZaziVoza::~TVOZaziVoza() = default;

bool TVOZaziVoza::CompareFileToDown(const std::string& stamp, const std::string& local_file) {
  // Unlike the other two calls, this one raises; DownloadNewFile catches the exception.
  if (compare_ == nullptr) throw qv::Exception("function VoZaziVoza.CompareFileToDown not found!");
  // The converted temporaries live until the end of the full expression, so both pointers stay
  // valid through the call.
  return compare_(ToAnsi(stamp).c_str(), ToAnsi(local_file).c_str()) != 0;
}

bool TVOZaziVoza::VOZaziVozaFile(const std::string& remote_archive,
                                 const std::string& local_archive, std::string& message) {
  if (file_ex_ == nullptr) {
    message = "function VoZaziVoza.VOZaziVozaFile not found!";
    return false;
  }
  MessageBuffer buffer;
  int size = 0;
  int error = 0;
  bool ok = file_ex_(0, server_.c_str(), "Hoskin", "60", ToAnsi(remote_archive).c_str(),
                     ToAnsi(local_archive).c_str(), &size, buffer.bytes, &error, 0) != 0;
  // message is overwritten even on success, with whatever the library left in the buffer.
  message = buffer.Text();
  return ok;
}

bool TVOZaziVoza::UnZipFilesOrDir(const std::string& archive, const std::string& target_folder,
                                  std::string& message) {
  if (un_zip_ == nullptr) {
    message = "function VoZaziVoza.UnZipFilesOrDir not found!";
    return false;
  }
  MessageBuffer buffer;
  int count = 0;
  bool ok =
      un_zip_(ToAnsi(archive).c_str(), ToAnsi(target_folder).c_str(), buffer.bytes, &count) != 0;
  message = buffer.Text();
  return ok;
}

}  // namespace ravlet
