#pragma once
// Helpers shared by the fuzz programs. A program gives its input to one
// parser; the parser's documented failures (the platform's exceptions) are
// expected answers to bad input, anything else that escapes — another
// exception, a crash, a sanitizer report — is a fault libFuzzer reports.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ravlet::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A file in memory with a path, for readers that only read files.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("fuzz-input", 0)) {
    if (fd_ < 0) std::abort();
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the contents.
  void Write(std::string_view bytes) {
    if (ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

// Stops the program when a property the code promises does not hold.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace ravlet::fuzz
