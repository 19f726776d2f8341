/*
 * Serves automation objects over TCP, with one thread per connection. Start binds the listener,
 * creates a stop pipe and an end pipe, and starts AcceptLoop, which polls all three. A socket that
 * MakeRoom admits gets a Connection and a thread running Serve, which opens the object once and
 * then handles frames with ServeCall until one returns false. Frame bytes are charged to a shared
 * budget through Reservation, and TReplyCache answers a repeated call id with its stored reply. A
 * thread that ends writes to the end pipe so that AcceptLoop joins it, while Stop wakes the loop,
 * shuts every socket and joins every thread.
 */
#include "platform/midas/remote_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <list>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "platform/automation/ole_error.h"
#include "platform/automation/ole_object.h"
#include "platform/midas/reply_cache.h"
#include "platform/midas/socket_io.h"
#include "platform/midas/wire_format.h"

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

// Upper bound for the opening frame. OpenObject reads that frame with the smaller of this value
// and maxFrameSize.
constexpr std::size_t kMaxOpenFrameSize = 64 * 1024;

// State of one client. It is shared by its own thread, by the accept thread (MakeRoom,
// ReapFinished) and by Stop, which is why the flags are atomic. It stays in State::connections
// through a unique_ptr, so its address stays fixed for the thread's reference until the thread is
// joined.
struct Connection {
  net::SocketHandle socket;
  std::mutex socketMutex;   // the thread closes the socket while others may shut it down
  std::string peer;         // address and port
  std::string peerAddress;  // address alone, for the per-peer limit
  std::thread thread;
  // Set by the connection's own thread after its socket is closed. ReapFinished joins and frees
  // only connections that have this flag.
  std::atomic<bool> done{false};
  // Set by MakeRoom before it shuts the socket. Counts then skip this connection, and ServeCall
  // ends it without logging or sending a refusal.
  std::atomic<bool> evicted{false};
  // True from the first byte of a frame until its reply is sent.
  std::atomic<bool> busy{false};
  // Holds a raw steady_clock tick count so the value can be atomic. MakeRoom compares these counts
  // to find the connection idle the longest.
  std::atomic<Clock::rep> lastActive{Clock::now().time_since_epoch().count()};
  // Taken from the opening frame. When every byte is zero, the connection's calls bypass the reply
  // cache.
  wire::ClientIdentity client{};

  void Touch() { lastActive = Clock::now().time_since_epoch().count(); }
  // Wakes the connection's thread, which then ends.
  void Shut() {
    std::lock_guard lock(socketMutex);
    socket.Shutdown();
  }
  // Takes the same mutex as Shut, so a shutdown from another thread never touches a handle that is
  // being reset.
  void CloseSocket() {
    std::lock_guard lock(socketMutex);
    socket.Reset();
  }
};

// A share of the server's memory budget, given back when it goes.
class Reservation {
 public:
  Reservation() = default;
  Reservation(std::atomic<std::size_t>* used, std::size_t bytes) : used_(used), bytes_(bytes) {}
  // A move transfers the duty to give the bytes back. The source's pointer becomes null, so only
  // the destination subtracts them.
  Reservation(Reservation&& other) noexcept
      : used_(std::exchange(other.used_, nullptr)), bytes_(other.bytes_) {}
  Reservation& operator=(Reservation&& other) noexcept {
    if (this != &other) {
      // Gives back any share this object already holds before it takes over the other's share.
      Release();
      used_ = std::exchange(other.used_, nullptr);
      bytes_ = other.bytes_;
    }
    return *this;
  }
  ~Reservation() { Release(); }
  // A second call does nothing, because used_ is already null.
  void Release() {
    if (used_ != nullptr) used_->fetch_sub(bytes_);
    used_ = nullptr;
  }

 private:
  std::atomic<std::size_t>* used_ = nullptr;
  std::size_t bytes_ = 0;
};

bool IsAnonymous(const wire::ClientIdentity& client) {
  for (std::uint8_t b : client) {
    if (b != 0) return false;
  }
  return true;
}

std::string AddressOf(const std::string& peer) {
  const std::size_t colon = peer.rfind(':');
  return colon == std::string::npos ? peer : peer.substr(0, colon);
}

std::string Seconds(int ms) {
  // 600000 gives "600 s", and 1500 gives "1500 ms".
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Case-insensitive comparison for ASCII letters only. Other bytes must match exactly.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The class a client is told for a failure: for an automation error that
// wraps another, the class of the one behind it.
std::string ErrorClassOf(const Exception& e) {
  if (const auto* ole = dynamic_cast<const EOleException*>(&e)) return ole->Source();
  return e.ClassName();
}

}  // namespace

// Everything the server owns sits behind TRemoteServer's pointer. The accept thread and all
// connection threads reach it, so connections is guarded by connectionsMutex and log output by
// logMutex.
struct TRemoteServer::State {
  Options options;
  net::SocketHandle listener;
  net::SocketHandle wakeRead;
  net::SocketHandle wakeWrite;
  std::uint16_t port = 0;
  std::thread acceptThread;
  std::atomic<bool> active{false};

  net::SocketHandle reapRead;  // a byte arrives here whenever a connection ends
  net::SocketHandle reapWrite;
  // Filled with random bytes by each Start and sent in every opening reply.
  wire::ServerInstance instance{};
  std::unique_ptr<TReplyCache> replies;
  // Bytes currently reserved by every connection together.
  std::atomic<std::size_t> memoryUsed{0};

  std::mutex connectionsMutex;
  std::list<std::unique_ptr<Connection>> connections;
  std::mutex logMutex;

  // A share of the memory budget for what a frame takes; EWireFormatError
  // with the reason when the budget cannot spare it now.
  Reservation Reserve(std::size_t bytes, const char* what) {
    std::size_t used = memoryUsed.load();
    do {
      // Checked in this form so that used + bytes cannot overflow. For example, with a budget of
      // 1000, 700 used and a request for 400, the test is 700 > 600 and the call throws. If
      // another thread changes memoryUsed meanwhile, compare_exchange_weak reloads used and the
      // check runs again.
      if (bytes > options.memoryBudget || used > options.memoryBudget - bytes) {
        throw EWireFormatError("The server cannot take " + std::to_string(bytes) + " bytes for " +
                               what + " now: frames being handled already use " +
                               std::to_string(used) + " of its " +
                               std::to_string(options.memoryBudget) + " bytes; try again later");
      }
    } while (!memoryUsed.compare_exchange_weak(used, used + bytes));
    return Reservation(&memoryUsed, bytes);
  }

  void Log(const std::string& line) {
    // The lock covers the custom sink too, so lines from different threads never interleave.
    std::lock_guard lock(logMutex);
    if (options.log) {
      options.log(line);
    } else {
      std::cerr << "ravlet-appserver: " << line << std::endl;
    }
  }

  void AcceptLoop();
  void ReapFinished();
  // Whether a new connection from that peer may be served; may close the
  // connection idle the longest to make room. Called with connectionsMutex held.
  bool MakeRoom(const std::string& peer, std::string& reason);
  std::size_t ConnectionCount();
  void Serve(Connection& connection);
  bool OpenObject(Connection& connection, Variant& object);
  bool ServeCall(Connection& connection, const Variant& object, std::vector<std::uint8_t>& body);
  // Sends a refusal before the connection is dropped.
  void Refuse(Connection& connection, const wire::Bytes& frame);
};

void TRemoteServer::State::AcceptLoop() {
  for (;;) {
    pollfd fds[3] = {
        {listener.Get(), POLLIN, 0}, {wakeRead.Get(), POLLIN, 0}, {reapRead.Get(), POLLIN, 0}};
    // Waits with no timeout. It returns on a new client, on the stop byte written by Stop, or on
    // an end byte written by a finishing connection thread.
    const int rc = poll(fds, 3, -1);
    if (rc < 0) {
      if (errno == EINTR) continue;
      Log("accepting stopped: " + net::SystemErrorText(errno));
      return;
    }
    // A stop byte ends the loop at once, even if clients are waiting to be accepted.
    if (fds[1].revents != 0) return;
    if (fds[2].revents != 0) {
      char drained[64];
      // The end pipe is non-blocking, so this read takes whatever bytes are there. A single
      // ReapFinished call then handles every ended connection, however many bytes arrived.
      [[maybe_unused]] ssize_t n = read(reapRead.Get(), drained, sizeof drained);
      ReapFinished();
    }
    if ((fds[0].revents & POLLIN) == 0) continue;
    net::SocketHandle socket(accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!socket) {
      const int error = errno;
      // These errors are transient for this one client, so the loop simply polls again.
      if (error == EINTR || error == ECONNABORTED || error == EAGAIN) continue;
      Log("accept failed: " + net::SystemErrorText(error));
      // Out of descriptors or memory: give the connections a moment to end.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    // Joins ended threads before starting a new one, so their resources go first.
    ReapFinished();
    auto connection = std::make_unique<Connection>();
    connection->peer = net::PeerText(socket.Get());
    connection->peerAddress = AddressOf(connection->peer);
    connection->socket = std::move(socket);
    Connection& ref = *connection;
    std::lock_guard lock(connectionsMutex);
    std::string reason;
    if (!MakeRoom(ref.peerAddress, reason)) {
      Log("connection from " + ref.peer + " refused: " + reason);
      // The Connection's unique_ptr goes out of scope here, so a refused client never gets a
      // thread.
      continue;
    }
    connections.push_back(std::move(connection));
    // The order matters: the socket closes first, then done is set, then the byte is written.
    // AcceptLoop wakes only after done is already true, so the reap it triggers finds this
    // connection.
    ref.thread = std::thread([this, &ref] {
      Serve(ref);
      ref.CloseSocket();
      ref.done = true;
      const char byte = 1;
      [[maybe_unused]] ssize_t n = write(reapWrite.Get(), &byte, 1);
    });
  }
}

// The per-peer limit is checked first, so a peer at its limit is refused even when slots are free.
// At the global limit, only a connection that is not busy can be evicted. Connections that are
// done or evicted count toward neither limit, although they stay in the list until they are
// reaped.
bool TRemoteServer::State::MakeRoom(const std::string& peerAddress, std::string& reason) {
  std::size_t total = 0;
  std::size_t fromPeer = 0;
  Connection* idlest = nullptr;
  for (const auto& c : connections) {
    if (c->done || c->evicted) continue;
    ++total;
    if (c->peerAddress == peerAddress) ++fromPeer;
    if (!c->busy && (idlest == nullptr || c->lastActive < idlest->lastActive)) idlest = c.get();
  }
  if (fromPeer >= options.maxConnectionsPerPeer) {
    reason = "already " + std::to_string(fromPeer) + " connections from " + peerAddress;
    return false;
  }
  if (total < options.maxConnections) return true;
  if (idlest == nullptr) {
    reason = "already " + std::to_string(total) + " connections, all of them busy";
    return false;
  }
  // The flag is set before Shut, so the woken thread already knows it was evicted when its read
  // fails.
  idlest->evicted = true;
  idlest->Shut();
  Log("connection " + idlest->peer + " closed to make room: it was idle the longest");
  return true;
}

// Moves finished connections out while holding the lock, then joins their threads without the
// lock, so ConnectionCount is not held up. Each join returns quickly, because done is set only at
// the end of the thread's work.
void TRemoteServer::State::ReapFinished() {
  std::list<std::unique_ptr<Connection>> finished;
  {
    std::lock_guard lock(connectionsMutex);
    for (auto it = connections.begin(); it != connections.end();) {
      if ((*it)->done) {
        finished.push_back(std::move(*it));
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& c : finished) c->thread.join();
}

void TRemoteServer::State::Refuse(Connection& connection, const wire::Bytes& frame) {
  const int fd = connection.socket.Get();
  try {
    net::SendAll(fd, frame.data(), frame.size(), options.frameTimeoutMs);
  } catch (const ESocketError&) {
    return;  // the client is gone; the reason was logged
  }
  // Closing with unread bytes would reset the connection and could destroy
  // the refusal before the client reads it: finish sending, then drain what
  // the client still sends for a short while.
  shutdown(fd, SHUT_WR);
  std::vector<std::uint8_t> sink(64 * 1024);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    try {
      // Waits for one byte, up to the time left, and then drains everything already queued without
      // blocking. A recv result of 0 means the client closed, so the drain stops early, and it
      // never runs past 2 s.
      if (net::ReadExact(fd, sink.data(), 1, static_cast<int>(left.count()), 0) !=
          net::ReadStatus::Ok) {
        return;
      }
    } catch (const ESocketError&) {
      return;
    }
    if (recv(fd, sink.data(), sink.size(), MSG_DONTWAIT) == 0) return;
  }
}

void TRemoteServer::State::Serve(Connection& connection) {
  Log("connection from " + connection.peer);
  Variant object;
  try {
    if (OpenObject(connection, object)) {
      std::vector<std::uint8_t> body;
      // The same body buffer is reused across calls, so its capacity carries over from one frame
      // to the next.
      while (ServeCall(connection, object, body)) {
      }
    }
  } catch (const std::exception& e) {
    Log("connection " + connection.peer + " ended: " + e.what());
  }
  // The object goes with its connection, on this thread.
  object = Variant();
  Log("connection from " + connection.peer + " closed");
}

// Returns true only when an object was created and the success reply was sent, and then object
// holds it. On any refusal, object is left unset.
bool TRemoteServer::State::OpenObject(Connection& connection, Variant& object) {
  const int fd = connection.socket.Get();
  std::vector<std::uint8_t> body;
  wire::OpenRequest open;
  try {
    // An opening names a server and a client: it needs no large frame, and
    // is not counted in the memory budget.
    const net::ReadStatus status =
        net::ReadFrame(fd, std::min(options.maxFrameSize, kMaxOpenFrameSize),
                       options.frameTimeoutMs, options.frameTimeoutMs, body);
    if (status != net::ReadStatus::Ok) {
      // Timed out and Idle are both logged as "timed out", and every other status as "closed".
      const bool late = status == net::ReadStatus::TimedOut || status == net::ReadStatus::Idle;
      Log("connection " + connection.peer + ": no server name was asked for (" +
          (late ? "timed out" : "closed") + ")");
      return false;
    }
    open = wire::DecodeOpen(body);
    connection.client = open.client;
  } catch (const EWireFormatError& e) {
    Log("connection " + connection.peer + " dropped: " + e.Message());
    Refuse(connection, wire::EncodeOpenReply({false, e.ClassName(), e.Message(), {}}));
    return false;
  }

  wire::OpenReply reply;
  reply.instance = instance;
  if (!options.allowedServers.empty()) {
    bool allowed = false;
    // The name is accepted if it matches any entry, compared with ASCII case folding.
    for (const auto& name : options.allowedServers) allowed |= SameTextAscii(name, open.serverName);
    if (!allowed) {
      reply = {false, "EOleError", "Server \"" + open.serverName + "\" is not offered here", {}};
    }
  }
  if (reply.ok) {
    try {
      object = options.createObject ? options.createObject(open.serverName)
                                    : CreateOleObject(open.serverName);
      // Returning a value that is not a dispatch object counts as a failed open, and the client
      // gets the reason.
      if (!object.IsDispatch()) {
        throw EOleError("Server \"" + open.serverName + "\" made no automation object");
      }
    } catch (const Exception& e) {
      reply = {false, ErrorClassOf(e), e.Message(), {}};
    } catch (const std::exception& e) {
      reply = {false, "Exception", e.what(), {}};
    }
  }
  if (!reply.ok) Log("connection " + connection.peer + ": " + reply.errorMessage);
  const wire::Bytes frame = wire::EncodeOpenReply(reply);
  net::SendAll(fd, frame.data(), frame.size(), options.frameTimeoutMs);
  if (reply.ok) Log("connection " + connection.peer + " opened " + open.serverName);
  return reply.ok;
}

// Handles one frame. It returns true to wait for the next frame, and false to end the connection.
bool TRemoteServer::State::ServeCall(Connection& connection, const Variant& object,
                                     std::vector<std::uint8_t>& body) {
  const int fd = connection.socket.Get();
  // Between frames the connection is marked not busy and touched, which makes it a candidate for
  // eviction by MakeRoom.
  connection.busy = false;
  connection.Touch();
  // A large buffer of an earlier frame is not kept while the connection idles.
  if (body.capacity() > (1u << 20)) {
    body.clear();
    body.shrink_to_fit();
  }
  Reservation frameMemory;
  Reservation decodedMemory;
  wire::CallRequest call;
  try {
    const net::ReadStatus status = net::ReadFrame(
        fd, options.maxFrameSize, options.idleTimeoutMs > 0 ? options.idleTimeoutMs : -1,
        options.frameTimeoutMs, body, [&](std::size_t length) {
          connection.busy = true;
          frameMemory = Reserve(length, "a frame");
        });
    switch (status) {
      case net::ReadStatus::Ok:
        break;
      case net::ReadStatus::Closed:
        return false;
      case net::ReadStatus::ClosedMidway:
        Log("connection " + connection.peer +
            " dropped: the client went away in the middle of a frame");
        return false;
      case net::ReadStatus::TimedOut:
        Log("connection " + connection.peer + " dropped: a frame was not completed within " +
            std::to_string(options.frameTimeoutMs) + " ms");
        return false;
      case net::ReadStatus::Idle:
        Log("connection " + connection.peer + " closed: no call for " +
            Seconds(options.idleTimeoutMs));
        return false;
    }
    connection.busy = true;
    const wire::FrameInfo info = wire::ExamineFrame(body);
    if (info.type != wire::FrameType::Call) call = wire::DecodeCall(body);  // names the fault
    // The decoded share is reserved before decoding, while the raw frame's share is still held, so
    // for a moment both are counted.
    decodedMemory = Reserve(info.decodedSize, "the decoded values of a frame");
    call = wire::DecodeCall(body);
  } catch (const EWireFormatError& e) {
    // MakeRoom already shut this socket, so no refusal is sent and nothing more is logged.
    if (connection.evicted) return false;
    Log("connection " + connection.peer + " dropped: " + e.Message());
    wire::CallReply refusal;
    refusal.ok = false;
    refusal.errorClass = e.ClassName();
    refusal.errorMessage = e.Message();
    // The frame's share is returned before Refuse, which can hold the thread for up to the send
    // timeout plus 2 s.
    frameMemory.Release();
    Refuse(connection, wire::EncodeReply(refusal));
    return false;
  }
  // The raw frame's share is given back once it is decoded. The decoded values keep their own
  // share until the reply is built.
  frameMemory.Release();

  // A call sent again after a reconnection gets the reply of its first run.
  const bool remembered = !IsAnonymous(connection.client);
  // A call that ends without a reply to keep is never run again either.
  struct Unfinished {
    TReplyCache* cache = nullptr;
    const wire::ClientIdentity* client = nullptr;
    std::uint32_t id = 0;
    ~Unfinished() {
      if (cache != nullptr) cache->Abandon(*client, id);
    }
  } unfinished;
  if (remembered) {
    wire::Bytes stored;
    // Run means the call runs now. Replay means its stored reply is resent. Stale means it already
    // ran and no reply is kept, so it is refused. In the Replay and Stale cases the connection
    // stays open.
    switch (replies->Begin(connection.client, call.callId, stored)) {
      case TReplyCache::Verdict::Run:
        unfinished.client = &connection.client;
        unfinished.id = call.callId;
        unfinished.cache = replies.get();
        break;
      case TReplyCache::Verdict::Replay:
        Log("connection " + connection.peer + ": call " + std::to_string(call.callId) + " (" +
            call.operation + ") was sent again; answered with its first reply");
        net::SendAll(fd, stored.data(), stored.size(), options.frameTimeoutMs);
        return true;
      case TReplyCache::Verdict::Stale: {
        wire::CallReply stale;
        stale.callId = call.callId;
        stale.ok = false;
        stale.errorClass = "EOleError";
        stale.errorMessage = "Call " + std::to_string(call.callId) + " (" + call.operation +
                             ") was already run; its reply is no longer kept, so it is not run "
                             "again";
        Log("connection " + connection.peer + ": " + stale.errorMessage);
        const wire::Bytes frame = wire::EncodeReply(stale);
        net::SendAll(fd, frame.data(), frame.size(), options.frameTimeoutMs);
        return true;
      }
    }
  }

  // The arguments live here; by-reference ones are handed to the object as
  // references so that it can change them, and their values go back.
  std::vector<Variant> values;
  values.reserve(call.args.size());
  for (auto& arg : call.args) values.push_back(std::move(arg.value));
  std::vector<DispatchArg> args;
  args.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (call.args[i].byRef) {
      // VarRef lets the object write into values[i], which lives until the reply is built.
      args.emplace_back(VarRef(values[i]));
    } else {
      args.emplace_back(values[i]);
    }
  }

  wire::CallReply reply;
  reply.callId = call.callId;
  try {
    reply.result = object.AsDispatch()->Invoke(call.operation, call.kind, args);
    for (std::size_t i = 0; i < args.size(); ++i) {
      // Each by-reference argument is sent back with its position, so the client can match it to
      // its argument.
      if (call.args[i].byRef) reply.refs.emplace_back(static_cast<std::uint32_t>(i), values[i]);
    }
  } catch (const Exception& e) {
    reply.ok = false;
    reply.errorClass = ErrorClassOf(e);
    reply.errorMessage = e.Message();
  } catch (const std::exception& e) {
    reply.ok = false;
    reply.errorClass = "Exception";
    reply.errorMessage = e.what();
  }
  // The values are freed before their budget share is returned, so the budget never under-counts
  // what is still held.
  values.clear();
  decodedMemory.Release();
  wire::Bytes frame;
  try {
    // Limited to maxFrameSize. A result too big to send becomes the failure reply below.
    frame = wire::EncodeReply(reply, options.maxFrameSize);
  } catch (const EWireFormatError& e) {
    // The call ran but its result cannot travel: the client learns why.
    wire::CallReply failure;
    failure.callId = call.callId;
    failure.ok = false;
    failure.errorClass = e.ClassName();
    failure.errorMessage = "The result of " + call.operation + " cannot be sent: " + e.Message();
    frame = wire::EncodeReply(failure, options.maxFrameSize);
  }
  // Kept before it is sent: a client that loses the connection now finds it.
  if (remembered) {
    // Stored before it is sent, so a client that drops now and resends the id gets this frame.
    // Setting cache to null keeps Unfinished from abandoning a call that has finished.
    replies->Finish(connection.client, call.callId, frame);
    unfinished.cache = nullptr;
  }
  net::SendAll(fd, frame.data(), frame.size(), options.frameTimeoutMs);
  return true;
}

// Only stores the options. Nothing is bound until Start.
TRemoteServer::TRemoteServer(Options options) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
}

TRemoteServer::~TRemoteServer() {
  Stop();
}

void TRemoteServer::Start() {
  // Calling Start while the server is active does nothing.
  if (state_->active) return;
  State& s = *state_;
  s.listener = net::ListenTcp(s.options.bindAddress, s.options.port, &s.port);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    const int error = errno;
    s.listener.Reset();
    throw ESocketError(error, "Socket error " + std::to_string(error) + ": " +
                                  net::SystemErrorText(error) + " (creating the stop signal)");
  }
  s.wakeRead = net::SocketHandle(pipeFds[0]);
  s.wakeWrite = net::SocketHandle(pipeFds[1]);
  // The end pipe is non-blocking, so a finishing thread's write cannot block when the pipe is
  // full, and the drain read in AcceptLoop cannot wait.
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    s.listener.Reset();
    throw ESocketError(error, "Socket error " + std::to_string(error) + ": " +
                                  net::SystemErrorText(error) + " (creating the end signal)");
  }
  s.reapRead = net::SocketHandle(pipeFds[0]);
  s.reapWrite = net::SocketHandle(pipeFds[1]);
  std::random_device random;
  for (auto& b : s.instance) b = static_cast<std::uint8_t>(random());
  s.replies = std::make_unique<TReplyCache>(
      TReplyCache::Limits{s.options.replyCacheClients, s.options.replyCacheBytes});
  // Set before the accept thread starts, so a Stop that follows sees an active server and joins
  // that thread.
  s.active = true;
  // The thread captures State by reference. Stop, which the destructor also calls, joins it before
  // State can go away.
  s.acceptThread = std::thread([&s] { s.AcceptLoop(); });
  s.Log("listening on " + net::EndpointText(s.options.bindAddress, s.port));
}

void TRemoteServer::Stop() {
  State& s = *state_;
  // exchange makes only the first Stop do the work. Later calls, or a Stop on a server never
  // started, return here.
  if (!s.active.exchange(false)) return;
  const char wake = 1;
  [[maybe_unused]] ssize_t written = write(s.wakeWrite.Get(), &wake, 1);
  // The accept thread is joined before connections is taken, so no new connection can be added
  // after the swap.
  s.acceptThread.join();
  s.listener.Reset();
  std::list<std::unique_ptr<Connection>> all;
  {
    std::lock_guard lock(s.connectionsMutex);
    all.swap(s.connections);
  }
  // Every socket is shut first, then every thread is joined, so the connections wind down together
  // instead of one after another.
  for (auto& c : all) c->Shut();
  for (auto& c : all) c->thread.join();
  all.clear();
  // The pipes are closed only after every connection thread has been joined, because those threads
  // write to reapWrite.
  s.wakeRead.Reset();
  s.wakeWrite.Reset();
  s.reapRead.Reset();
  s.reapWrite.Reset();
  s.Log("stopped");
}

bool TRemoteServer::Active() const {
  return state_->active;
}

std::uint16_t TRemoteServer::Port() const {
  return state_->port;
}

std::size_t TRemoteServer::State::ConnectionCount() {
  std::lock_guard lock(connectionsMutex);
  std::size_t n = 0;
  // Connections that are done or evicted but not yet reaped are left out of the count.
  for (const auto& c : connections) n += c->done || c->evicted ? 0 : 1;
  return n;
}

std::size_t TRemoteServer::ConnectionCount() const {
  return state_->ConnectionCount();
}

}  // namespace qv
