#include "platform/midas/socket_connection.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "platform/automation/ole_error.h"

namespace qv {

namespace socket_detail {

// Whether a call frame may have reached the server when its exchange failed.
enum class Failure { None, NotSent, Lost, TimedOut, Unusable };

// What the connection and its remote object share: the object may outlive the
// connection (a caller keeps the variant), and then fails cleanly.
struct SocketChannel {
  std::mutex callMutex;  // one call on the socket at a time
  net::SocketHandle socket;
  std::atomic<bool> connected{false};
  // Set by Close: the owner ended the connection, nothing reconnects.
  bool closed = false;
  std::string host;
  std::uint16_t port = 0;
  std::string endpoint;
  std::string serverName;
  wire::ClientIdentity client{};
  wire::ServerInstance instance{};
  std::atomic<int> connectTimeoutMs{0};
  std::atomic<int> callTimeoutMs{0};
  std::size_t maxFrameSize = wire::kMaxFrameSize;
  std::uint32_t nextCallId = 1;

  // Called with callMutex held.
  [[noreturn]] void Fail(int code, const std::string& what) {
    connected = false;
    socket.Reset();
    throw ESocketError(code, "Socket error" + (code != 0 ? " " + std::to_string(code) : "") + ": " +
                                 what + " (" + endpoint + ")");
  }

  static std::string Seconds(int ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
  }

  // Sends a frame and reads the reply body. On failure returns its kind, with
  // code and text, and leaves the socket closed. Called with callMutex held.
  Failure Transfer(const wire::Bytes& frame, int timeoutMs, std::vector<std::uint8_t>& body,
                   int& code, std::string& text) {
    auto fail = [&](Failure kind, int c, std::string t) {
      connected = false;
      socket.Reset();
      code = c;
      text = std::move(t);
      return kind;
    };
    try {
      net::SendAll(socket.Get(), frame.data(), frame.size(), timeoutMs);
    } catch (const ESocketError& e) {
      // Some of it may have gone out.
      return fail(Failure::Lost, e.ErrorCode, net::SystemErrorText(e.ErrorCode));
    }
    net::ReadStatus status;
    const int wait = timeoutMs > 0 ? timeoutMs : -1;
    try {
      status = net::ReadFrame(socket.Get(), maxFrameSize, wait, wait, body);
    } catch (const ESocketError& e) {
      return fail(Failure::Lost, e.ErrorCode, net::SystemErrorText(e.ErrorCode));
    } catch (const EWireFormatError& e) {
      return fail(Failure::Unusable, 0, e.Message());
    }
    switch (status) {
      case net::ReadStatus::Ok:
        return Failure::None;
      case net::ReadStatus::Closed:
      case net::ReadStatus::ClosedMidway:
        return fail(Failure::Lost, ECONNRESET, "the server closed the connection");
      case net::ReadStatus::TimedOut:
      case net::ReadStatus::Idle:
        break;
    }
    return fail(Failure::TimedOut, ETIMEDOUT,
                "the application server did not answer within " + Seconds(timeoutMs));
  }

  // Connects and opens the server object; remembers the server's instance.
  // ESocketError for a transport failure, EOleException when the server
  // cannot make the object. Called with callMutex held.
  void Connect() {
    connected = false;
    socket.Reset();
    const int timeout = connectTimeoutMs;
    socket = net::ConnectTcp(host, port, timeout);
    const wire::Bytes frame = wire::EncodeOpen({serverName, client}, maxFrameSize);
    std::vector<std::uint8_t> body;
    int code = 0;
    std::string text;
    switch (Transfer(frame, timeout, body, code, text)) {
      case Failure::None:
        break;
      case Failure::TimedOut:
        Fail(code, "the application server did not answer the opening of " + serverName +
                       " within " + Seconds(timeout));
      default:
        Fail(code, text + " while opening " + serverName);
    }
    wire::OpenReply reply;
    try {
      reply = wire::DecodeOpenReply(body);
    } catch (const EWireFormatError& e) {
      Fail(0, "the server's reply to opening " + serverName + " is unusable: " + e.Message());
    }
    if (!reply.ok) {
      socket.Reset();
      throw EOleException(reply.errorMessage, reply.errorClass);
    }
    instance = reply.instance;
    connected = true;
  }

  // Connects again after the connection was lost. ESocketError saying so,
  // with the address, when that fails.
  void Reconnect(const std::string& what) {
    try {
      Connect();
    } catch (const ESocketError& e) {
      Fail(e.ErrorCode,
           "the connection to the application server was lost and could not be "
           "made again for " +
               what + ": " + FirstPart(e.Message()));
    }
  }

  // A socket error's text without its "Socket error N: " and "(address)".
  static std::string FirstPart(const std::string& message) {
    std::string text = message;
    const std::size_t colon = text.find(": ");
    if (text.starts_with("Socket error") && colon != std::string::npos) text.erase(0, colon + 2);
    const std::size_t paren = text.rfind(" (");
    if (paren != std::string::npos && text.ends_with(")")) text.erase(paren);
    return text;
  }

  // One call: reconnects first when the connection is gone, and sends the
  // frame again after a loss only to the same run of the server.
  std::vector<std::uint8_t> Call(const wire::Bytes& frame, const std::string& what) {
    if (!connected || net::PeerHasClosed(socket.Get())) Reconnect(what);
    std::vector<std::uint8_t> body;
    int code = 0;
    std::string text;
    const int timeout = callTimeoutMs;
    Failure failure = Transfer(frame, timeout, body, code, text);
    if (failure == Failure::Lost) {
      const wire::ServerInstance sentTo = instance;
      Reconnect(what);
      if (instance != sentTo) {
        Fail(code, "the connection to the application server was lost during " + what +
                       " and the server has restarted since; whether it ran is not known");
      }
      failure = Transfer(frame, timeout, body, code, text);
    }
    switch (failure) {
      case Failure::None:
        return body;
      case Failure::TimedOut:
        Fail(code, text + " (" + what + ")");
      case Failure::Unusable:
        Fail(code, "the server's reply to " + what + " is unusable: " + text);
      default:
        Fail(code,
             "the connection to the application server was lost during " + what + ": " + text);
    }
  }
};

}  // namespace socket_detail

namespace {

using socket_detail::SocketChannel;

class TRemoteObject : public IDispatch {
 public:
  TRemoteObject(std::shared_ptr<SocketChannel> channel, std::string serverName)
      : channel_(std::move(channel)), serverName_(std::move(serverName)) {}

  std::string ClassName() const override { return serverName_ + " (remote)"; }

  Variant Invoke(std::string_view name, DispatchKind kind, std::span<DispatchArg> args) override;

 private:
  std::shared_ptr<SocketChannel> channel_;
  std::string serverName_;
};

wire::ClientIdentity NewClientIdentity() {
  std::random_device random;
  wire::ClientIdentity id{};
  for (auto& b : id) b = static_cast<std::uint8_t>(random());
  id[0] |= 1;  // never all zero, which would mean "no identity"
  return id;
}

}  // namespace

Variant TRemoteObject::Invoke(std::string_view name, DispatchKind kind,
                              std::span<DispatchArg> args) {
  auto& ch = *channel_;
  std::lock_guard lock(ch.callMutex);
  const std::string what = "the call to " + std::string(name);
  if (ch.closed) {
    throw ESocketError(ENOTCONN, "Socket error: not connected to the application server; " + what +
                                     " cannot be made (" + ch.endpoint + ")");
  }
  wire::CallRequest call;
  call.callId = ch.nextCallId;
  call.operation = std::string(name);
  call.kind = kind;
  call.args.reserve(args.size());
  for (const DispatchArg& arg : args) call.args.push_back({arg.IsByRef(), arg.Value()});
  // Encoding failures (an object as argument, too much data) leave the
  // connection as it is: nothing was sent.
  const wire::Bytes frame = wire::EncodeCall(call, ch.maxFrameSize);
  // Each frame that may go out takes a new id; 0 marks the server's refusals.
  if (++ch.nextCallId == 0) ch.nextCallId = 1;

  const std::vector<std::uint8_t> body = ch.Call(frame, what);
  wire::CallReply reply;
  try {
    reply = wire::DecodeReply(body);
  } catch (const EWireFormatError& e) {
    ch.Fail(0, "the server's reply to " + what + " is unusable: " + e.Message());
  }
  if (reply.callId == 0 && !reply.ok) {
    ch.Fail(0, "the server refused " + what + ": " + reply.errorMessage);
  }
  if (reply.callId != call.callId) {
    ch.Fail(0, "the server answered call " + std::to_string(reply.callId) + " instead of " +
                   std::to_string(call.callId));
  }
  if (!reply.ok) throw EOleException(reply.errorMessage, reply.errorClass);
  for (const auto& [index, value] : reply.refs) {
    if (index >= args.size() || !args[index].IsByRef()) {
      ch.Fail(0, "the server's reply to " + what + " changes argument " +
                     std::to_string(index + 1) + ", which was not passed by reference");
    }
  }
  for (auto& [index, value] : reply.refs) args[index].Value() = std::move(value);
  return std::move(reply.result);
}

TSocketConnection::TSocketConnection() : maxFrameSize_(wire::kMaxFrameSize) {}

TSocketConnection::~TSocketConnection() {
  Close();
}

void TSocketConnection::SetCallTimeout(int ms) noexcept {
  callTimeoutMs_ = ms;
  if (channel_) channel_->callTimeoutMs = ms;
}

bool TSocketConnection::Connected() const noexcept {
  return channel_ && channel_->connected;
}

void TSocketConnection::SetConnected(bool connected) {
  if (connected) {
    Open();
  } else {
    Close();
  }
}

void TSocketConnection::Open() {
  if (Connected()) return;
  Close();
  const std::string endpoint = net::EndpointText(address_, static_cast<std::uint16_t>(port_));
  auto settingError = [&](const std::string& text) {
    return ESocketError(0, "Socket error: " + text + " (" + endpoint + ")");
  };
  if (address_.empty()) throw settingError("no address of the application server");
  if (port_ <= 0 || port_ > 65535)
    throw settingError("port " + std::to_string(port_) + " is out of range");
  if (serverName_.empty()) throw settingError("no server name to open");
  if (supportCallbacks_) throw settingError("callbacks from the server are not supported");
  if (objectBroker_ != nullptr) throw settingError("object brokers are not supported");

  auto channel = std::make_shared<SocketChannel>();
  channel->host = address_;
  channel->port = static_cast<std::uint16_t>(port_);
  channel->endpoint = endpoint;
  channel->serverName = serverName_;
  // A new identity for each opening: the server object, and with it the
  // calls it remembers, belong to this opening alone.
  channel->client = NewClientIdentity();
  channel->connectTimeoutMs = connectTimeoutMs_;
  channel->callTimeoutMs = callTimeoutMs_;
  channel->maxFrameSize = maxFrameSize_;
  {
    std::lock_guard lock(channel->callMutex);
    channel->Connect();
  }
  channel_ = channel;
  appServer_ =
      Variant(std::shared_ptr<IDispatch>(std::make_shared<TRemoteObject>(channel, serverName_)));
}

void TSocketConnection::Close() {
  appServer_ = Variant();
  if (!channel_) return;
  auto channel = std::move(channel_);
  std::lock_guard lock(channel->callMutex);
  channel->closed = true;
  channel->connected = false;
  channel->socket.Reset();
}

}  // namespace qv
