/*
 * Wraps POSIX sockets for the midas transport: resolving, connecting with a timeout, listening,
 * sending whole buffers and reading length-prefixed frames. Waits go through WaitFor, which polls
 * against a steady-clock deadline and restarts after EINTR. Errors become ESocketError carrying
 * errno, the system text and the endpoint. ReadFrame reads the prefix and then the body through
 * ReadUntil, sharing one deadline that starts at the first byte. PeerHasClosed lets a caller
 * check, without blocking, whether an idle connection was dropped.
 */
#include "platform/midas/socket_io.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/midas/wire_format.h"

namespace qv::net {

namespace {

using Clock = std::chrono::steady_clock;

// Both variants of strerror_r: the GNU one returns the text, the XSI one fills buf.
[[maybe_unused]] std::string StrErrorResult(const char* text, const char*) {
  return text;
}
[[maybe_unused]] std::string StrErrorResult(int, const char* buf) {
  return buf;
}

// Lets AddrInfoList free the getaddrinfo result on every exit path, including the throw in
// ConnectTcp's loop.
struct AddrInfoDeleter {
  void operator()(addrinfo* list) const noexcept { freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

[[noreturn]] void Fail(int error, const std::string& endpoint) {
  throw ESocketError(error, "Socket error " + std::to_string(error) + ": " +
                                SystemErrorText(error) + " (" + endpoint + ")");
}

AddrInfoList Resolve(const std::string& host, std::uint16_t port, bool passive) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    // Only EAI_SYSTEM leaves a meaningful errno; other resolver failures report code 0 with
    // gai_strerror's text.
    const int error = rc == EAI_SYSTEM ? errno : 0;
    throw ESocketError(error, "Socket error: host \"" + host + "\" cannot be resolved: " +
                                  gai_strerror(rc) + " (" + EndpointText(host, port) + ")");
  }
  return AddrInfoList(list);
}

int RemainingMs(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped at 0, so a passed deadline makes poll return at once rather than get a negative,
  // endless timeout.
  return left < 0 ? 0 : static_cast<int>(left);
}

// 1 ready, 0 timed out; ESocketError on failure. timeoutMs < 0 waits forever.
int WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  // Computing the deadline once means a poll restarted after EINTR waits only for the time left.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    const int rc = poll(&p, 1, timeoutMs < 0 ? -1 : RemainingMs(deadline));
    if (rc > 0) return 1;
    if (rc == 0) return 0;
    if (errno != EINTR) Fail(errno, PeerText(fd));
  }
}

void SetNonBlocking(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL, 0);
  // If F_GETFL fails, the mode is left unchanged.
  if (flags >= 0) fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

}  // namespace

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
  if (this != &other) {
    Reset();
    // The self check keeps Reset from closing the descriptor about to be taken.
    fd_ = other.Release();
  }
  return *this;
}

int SocketHandle::Release() noexcept {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void SocketHandle::Reset() noexcept {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void SocketHandle::Shutdown() const noexcept {
  if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
}

std::string EndpointText(const std::string& host, std::uint16_t port) {
  // IPv6 literals get brackets so the port stays readable: "::1" and 211 give "[::1]:211".
  if (host.find(':') != std::string::npos) return "[" + host + "]:" + std::to_string(port);
  return host + ":" + std::to_string(port);
}

std::string SystemErrorText(int error) {
  std::array<char, 256> buf{};
  // The overloads pick by strerror_r's return type, so either the GNU or the XSI variant compiles.
  return StrErrorResult(strerror_r(error, buf.data(), buf.size()), buf.data());
}

SocketHandle ConnectTcp(const std::string& host, std::uint16_t port, int timeoutMs) {
  const std::string endpoint = EndpointText(host, port);
  if (host.empty()) {
    throw ESocketError(0, "Socket error: no address to connect to (" + endpoint + ")");
  }
  AddrInfoList list = Resolve(host, port, false);
  // Reported when every address fails before setting its own error; an empty list never runs the
  // loop.
  int lastError = ECONNREFUSED;
  for (addrinfo* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    SocketHandle s(socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
    if (!s) {
      lastError = errno;
      continue;
    }
    // Non-blocking so that connect returns EINPROGRESS and the wait below can apply timeoutMs.
    SetNonBlocking(s.Get(), true);
    int rc = connect(s.Get(), ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      // A timeout of 0 or less waits forever. A timed-out address moves on to the next one.
      if (WaitFor(s.Get(), POLLOUT, timeoutMs > 0 ? timeoutMs : -1) == 0) {
        lastError = ETIMEDOUT;
        continue;
      }
      int soError = 0;
      socklen_t len = sizeof soError;
      // After POLLOUT, SO_ERROR holds the connect result. Copying it into errno lets the check
      // below treat both paths alike.
      getsockopt(s.Get(), SOL_SOCKET, SO_ERROR, &soError, &len);
      rc = soError == 0 ? 0 : -1;
      errno = soError;
    }
    if (rc != 0) {
      lastError = errno;
      continue;
    }
    // Blocking again, since SendAll and ReadUntil bound their waits with poll.
    SetNonBlocking(s.Get(), false);
    int one = 1;
    // Disables Nagle so small request frames go out without delay.
    setsockopt(s.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
  }
  Fail(lastError, endpoint);
}

SocketHandle ListenTcp(const std::string& bindAddress, std::uint16_t port,
                       std::uint16_t* boundPort) {
  const std::string endpoint = EndpointText(bindAddress, port);
  AddrInfoList list = Resolve(bindAddress, port, true);
  int lastError = EADDRNOTAVAIL;
  for (addrinfo* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    SocketHandle s(socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
    if (!s) {
      lastError = errno;
      continue;
    }
    int one = 1;
    // Lets the server bind again at once while old connections sit in TIME_WAIT.
    setsockopt(s.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(s.Get(), ai->ai_addr, ai->ai_addrlen) != 0 || listen(s.Get(), SOMAXCONN) != 0) {
      lastError = errno;
      continue;
    }
    // With port 0 the kernel picks the port, and this reports the one it chose.
    if (boundPort != nullptr) {
      sockaddr_storage addr{};
      socklen_t len = sizeof addr;
      getsockname(s.Get(), reinterpret_cast<sockaddr*>(&addr), &len);
      *boundPort =
          ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    }
    return s;
  }
  Fail(lastError, endpoint);
}

std::string PeerText(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return "unknown peer";
  std::array<char, INET6_ADDRSTRLEN> text{};
  if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, text.data(), text.size());
    return EndpointText(text.data(), ntohs(a->sin6_port));
  }
  const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
  inet_ntop(AF_INET, &a->sin_addr, text.data(), text.size());
  return EndpointText(text.data(), ntohs(a->sin_port));
}

void SendAll(int fd, const std::uint8_t* data, std::size_t size, int timeoutMs) {
  // The deadline is only used when timeoutMs is positive; 0 or less sends without a limit.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t sent = 0;
  while (sent < size) {
    if (timeoutMs > 0 && WaitFor(fd, POLLOUT, RemainingMs(deadline)) == 0) {
      Fail(ETIMEDOUT, PeerText(fd));
    }
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE.
    const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, PeerText(fd));
    }
    sent += static_cast<std::size_t>(n);
  }
}

namespace {

// Reads exactly size bytes; *deadline is set by the first byte that comes
// (when it is still unset) and bounds everything after it.
ReadStatus ReadUntil(int fd, std::uint8_t* data, std::size_t size, int firstByteMs,
                     std::chrono::milliseconds rest, std::optional<Clock::time_point>& deadline) {
  std::size_t got = 0;
  while (got < size) {
    const bool started = deadline.has_value();
    const int wait = started ? RemainingMs(*deadline) : firstByteMs;
    // Before any byte, a timeout is Idle (nothing started); after one, it is TimedOut partway.
    if (WaitFor(fd, POLLIN, wait) == 0) return started ? ReadStatus::TimedOut : ReadStatus::Idle;
    const ssize_t n = recv(fd, data + got, size - got, 0);
    if (n < 0) {
      // EAGAIN after POLLIN is treated like EINTR and retried.
      if (errno == EINTR || errno == EAGAIN) continue;
      if (errno == ECONNRESET) return started ? ReadStatus::ClosedMidway : ReadStatus::Closed;
      Fail(errno, PeerText(fd));
    }
    if (n == 0) return started ? ReadStatus::ClosedMidway : ReadStatus::Closed;
    // The first arrival starts the rest budget, which then bounds every later read sharing this
    // deadline.
    if (!started) deadline = Clock::now() + rest;
    got += static_cast<std::size_t>(n);
  }
  return ReadStatus::Ok;
}

}  // namespace

ReadStatus ReadExact(int fd, std::uint8_t* data, std::size_t size, int firstByteMs, int restMs) {
  std::optional<Clock::time_point> deadline;
  return ReadUntil(fd, data, size, firstByteMs, std::chrono::milliseconds(restMs), deadline);
}

ReadStatus ReadFrame(int fd, std::size_t maxFrameSize, int firstByteMs, int restMs,
                     std::vector<std::uint8_t>& body, const FrameLengthHook& onLength) {
  std::optional<Clock::time_point> deadline;
  const std::chrono::milliseconds rest(restMs);
  std::array<std::uint8_t, wire::kLengthSize> prefix{};
  ReadStatus status = ReadUntil(fd, prefix.data(), prefix.size(), firstByteMs, rest, deadline);
  if (status != ReadStatus::Ok) return status;
  // The announced length is checked against maxFrameSize in wire::ReadFrameLength before any body
  // memory is taken.
  const std::size_t length = wire::ReadFrameLength(prefix, maxFrameSize);
  if (onLength) onLength(length);
  // The buffer grows with the bytes that really come, not with the length a
  // peer merely announces.
  constexpr std::size_t kChunk = 1u << 20;
  body.clear();
  while (body.size() < length) {
    const std::size_t offset = body.size();
    const std::size_t chunk = std::min(kChunk, length - offset);
    body.resize(offset + chunk);
    // The prefix already set the deadline, so firstByteMs 0 is never the wait used here.
    status = ReadUntil(fd, body.data() + offset, chunk, 0, rest, deadline);
    if (status != ReadStatus::Ok) {
      // Once the prefix has arrived, any close counts as midway through the frame.
      return status == ReadStatus::Closed ? ReadStatus::ClosedMidway : status;
    }
  }
  return ReadStatus::Ok;
}

bool PeerHasClosed(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A zero timeout makes this a non-blocking probe; nothing ready means the connection looks
  // alive.
  if (poll(&p, 1, 0) <= 0) return false;
  if ((p.revents & (POLLERR | POLLHUP)) != 0) return true;
  if ((p.revents & POLLIN) == 0) return false;
  std::uint8_t byte = 0;
  const ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  // A peek returning 0 is an orderly close. Pending data is left unread, and EAGAIN or EINTR count
  // as still open.
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
}

}  // namespace qv::net
