// Remote calls over TCP: TSocketConnection against a TRemoteServer on a
// loopback port of the test's own.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/automation/auto_object.h"
#include "platform/midas/remote_server.h"
#include "platform/midas/socket_connection.h"
#include "platform/midas/socket_io.h"
#include "platform/midas/wire_format.h"
#include "support/temp_install.h"

namespace {

using qv::Variant;
using qv::VarRef;
using namespace std::chrono_literals;

// Lets a test hold a call inside the server until it says so.
struct Gate {
  // Guards both flags; `changed` is signalled whenever either one is set.
  std::mutex mutex;
  std::condition_variable changed;
  // Neither flag is ever cleared. Once Release has run, a Block call reached later does not wait
  // at all.
  bool entered = false;
  bool released = false;
  // Runs of "Tally" in every object that shares this gate.
  std::atomic<int> tally{0};

  // Marks a call as inside the server and wakes WaitUntilEntered, then holds that server thread
  // until Release.
  void EnterAndWait() {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
  }
  void WaitUntilEntered() {
    std::unique_lock lock(mutex);
    // An ASSERT inside a void helper ends only the helper. After 10 s without entry the failure is
    // recorded, and the caller goes on.
    ASSERT_TRUE(changed.wait_for(lock, 10s, [this] { return entered; }));
  }
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

class TServerObject : public qv::TAutoObject {
 public:
  explicit TServerObject(std::shared_ptr<Gate> gate) : TAutoObject("TServerObject") {
    RegisterMethod("Echo", 1, [](Args& a) { return a[0]; });
    RegisterMethod("Swap", 2, [](Args& a) {
      Variant first = a[0];
      // Swap writes both arguments back through SetRef, so the caller must pass references. By
      // value, the server refuses the call.
      a.SetRef(0, a[1]);
      a.SetRef(1, first);
      return Variant("swapped");
    });
    // count_ belongs to one object. Each connection gets its own object, so Next counts 1, 2, ...
    // separately per connection.
    RegisterMethod("Next", 0, [this](Args&) { return Variant(++count_); });
    RegisterMethod("Fail", 0,
                   [](Args&) -> Variant { throw qv::EConvertError("'x' is no number"); });
    // Returns as many 'x' as the integer argument; a non-numeric argument makes AsInteger throw.
    RegisterMethod("Text", 1, [](Args& a) { return Variant(std::string(a[0].AsInteger(), 'x')); });
    RegisterMethod("Self", 0, [this](Args&) {
      // The result is a new object, which the wire format cannot carry back.
      return Variant(std::shared_ptr<qv::IDispatch>(std::make_shared<TServerObject>(gate_)));
    });
    // Tally and Block capture the constructor's `gate` by copy, before the move below empties it.
    // Tally counts across every object, on any server, that shares the gate.
    RegisterMethod("Tally", 0, [gate](Args&) { return Variant(++gate->tally); });
    RegisterMethod("Block", 0, [gate](Args&) {
      gate->EnterAndWait();
      return Variant(true);
    });
    RegisterProperty(
        "Caption", [this] { return Variant(caption_); },
        [this](const Variant& v) { caption_ = v.AsString(); });
    // gate_ is read by Self only at call time, so moving it last leaves the copies captured above
    // intact.
    gate_ = std::move(gate);
  }

 private:
  std::shared_ptr<Gate> gate_;
  int count_ = 0;
  std::string caption_;
};

// 64 KiB, which the server reports as the limit of 65536.
constexpr std::size_t kServerFrameLimit = 64 * 1024;

class RemoteCallTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(); }

  // `allowed` becomes the server's allowedServers. The opening test passes a list, so that names
  // outside it are refused.
  void StartServer(std::vector<std::string> allowed = {}) {
    qv::TRemoteServer::Options options;
    options.bindAddress = "127.0.0.1";
    options.maxFrameSize = kServerFrameLimit;
    options.allowedServers = std::move(allowed);
    // Captures the gate pointer by value, so objects created on server threads share this
    // fixture's gate.
    options.createObject = [gate = gate_](const std::string& name) {
      // Any other name fails with an invalid-class-string error, which the client sees when
      // opening.
      if (name != "Test.Server" && name != "Test.Other") {
        throw qv::EOleError("Invalid class string \"" + name + "\"");
      }
      return Variant(std::shared_ptr<qv::IDispatch>(std::make_shared<TServerObject>(gate)));
    };
    // Called from server threads. The mutex and the notify let LogHas wait for a line.
    options.log = [this](const std::string& line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
      logChanged_.notify_all();
    };
    // port_ is 0 at the first start, so the system picks a free port. The port chosen is saved,
    // and a restart binds it again.
    options.port = port_;
    server_ = std::make_unique<qv::TRemoteServer>(options);
    server_->Start();
    port_ = server_->Port();
  }

  std::unique_ptr<qv::TSocketConnection> Connect(const std::string& serverName = "Test.Server") {
    auto connection = std::make_unique<qv::TSocketConnection>();
    connection->SetAddress("127.0.0.1");
    connection->SetPort(server_->Port());
    connection->SetServerName(serverName);
    connection->Open();
    return connection;
  }

  // True once a log line contains the text (the server logs from its own
  // threads, after the client has seen the outcome).
  bool LogHas(const std::string& text) {
    std::unique_lock lock(logMutex_);
    // Re-checks every line each time the log changes, for up to 10 s; false means the text never
    // arrived.
    return logChanged_.wait_for(lock, 10s, [&] {
      for (const auto& line : log_) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }

  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::mutex logMutex_;
  std::condition_variable logChanged_;
  std::vector<std::string> log_;
  std::unique_ptr<qv::TRemoteServer> server_;
  // The port of the first server; a restarted one listens there again.
  std::uint16_t port_ = 0;
};

// Returns the message of an E thrown by `action`, while exceptions of other types pass through. If
// nothing is thrown, the result names the missing type, so a later find on it fails with a
// readable message.
template <class E>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return "(no " + std::string(typeid(E).name()) + ")";
}

TEST_F(RemoteCallTest, CallsCarryValuesReferencesAndPropertiesBothWays) {
  auto connection = Connect();
  ASSERT_TRUE(connection->Connected());
  const Variant& server = connection->AppServer();

  // A 2 × 3 array with bounds 0..1 and 1..3, whose last element holds a nested array. Echo must
  // bring nesting, narrow text and a date back equal.
  Variant table = qv::VarArrayCreate({0, 1, 1, 3});
  table.At(1, 3) = qv::VarArrayOf({Variant::Narrow("\xB1\xA8"), Variant::FromDate(45000.5)});
  EXPECT_TRUE(server.Call("Echo", {table}) == table);

  Variant a = u"左";
  Variant b = 42;
  // The lowercase "swap" still reaches Swap, so method names match regardless of case. Both
  // variables go by reference and come back exchanged.
  EXPECT_EQ(server.Call("swap", {VarRef(a), VarRef(b)}).AsString(), "swapped");
  EXPECT_EQ(a, Variant(42));
  EXPECT_EQ(b, Variant(u"左"));

  // A property set over the wire is read back through Get from the same server object.
  server.Put("Caption", "报表");
  EXPECT_EQ(server.Get("Caption").AsString(), "报表");
}

TEST_F(RemoteCallTest, AFailedCallRaisesTheServersErrorAndTheConnectionGoesOn) {
  auto connection = Connect();
  const Variant& server = connection->AppServer();
  struct Case {
    const char* label;
    std::function<void()> call;
    const char* source;
    const char* text;
  };
  // Each case gives the expected exception source and a fragment of its message; an empty fragment
  // matches any message. The last case's result holds as many characters as the whole frame limit,
  // so its reply cannot fit.
  const Case cases[] = {
      {"unknown operation", [&] { server.Call("Xyz"); }, "EOleError", "Unknown name \"Xyz\""},
      {"the object's own error", [&] { server.Call("Fail"); }, "EConvertError", "'x' is no number"},
      {"wrong argument kind", [&] { server.Call("Text", {"many"}); }, "EVariantTypeCastError", ""},
      {"wrong argument count", [&] { server.Call("Echo"); }, "EOleError", "Echo"},
      {"by value where the object writes",
       [&] {
         // Swap writes to its arguments, so plain values are refused before it runs.
         server.Call("Swap", {1, 2});
       },
       "EOleError", "argument 1 of Swap must be passed by reference"},
      {"a result that cannot travel", [&] { server.Call("Self"); }, "EWireFormatError",
       "The result of Self cannot be sent"},
      {"a result larger than the frame limit",
       [&] { server.Call("Text", {static_cast<int>(kServerFrameLimit)}); }, "EWireFormatError",
       "exceed the limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const qv::EOleException& e) {
      EXPECT_EQ(e.Source(), c.source);
      EXPECT_NE(e.Message().find(c.text), std::string::npos) << e.Message();
    }
    // After every failed call, the same connection must still serve a plain call.
    EXPECT_TRUE(connection->Connected());
    EXPECT_EQ(server.Call("Echo", {5}).AsInteger(), 5);
  }

  // An object argument is refused before anything is sent.
  EXPECT_THROW(server.Call("Echo", {server}), qv::EWireFormatError);
  // The refused object argument left the connection usable.
  EXPECT_EQ(server.Call("Echo", {6}).AsInteger(), 6);
}

TEST_F(RemoteCallTest, EachConnectionHasItsOwnObjectAndClientsRunAtOnce) {
  constexpr int kClients = 6;
  constexpr int kCalls = 40;
  std::vector<std::thread> clients;
  // Each thread writes only its own slot. The checks run on the main thread after every thread has
  // joined.
  std::vector<std::string> failures(kClients);
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      try {
        auto connection = Connect();
        const Variant& server = connection->AppServer();
        for (int i = 1; i <= kCalls; ++i) {
          // Next must count 1..40 on this connection alone, which would fail if connections shared
          // an object.
          if (server.Call("Next").AsInteger() != i) throw std::runtime_error("count mixed up");
          Variant mine = "client " + std::to_string(c) + " call " + std::to_string(i);
          Variant other = i;
          server.Call("Swap", {VarRef(mine), VarRef(other)});
          // After the swap, `other` must hold this client's own text for this call; any other text
          // means a reply reached the wrong client.
          if (other.AsString() != "client " + std::to_string(c) + " call " + std::to_string(i)) {
            throw std::runtime_error("reply of another client");
          }
        }
      } catch (const std::exception& e) {
        failures[c] = e.what();
      }
    });
  }
  for (auto& t : clients) t.join();
  for (int c = 0; c < kClients; ++c) EXPECT_EQ(failures[c], "") << "client " << c;
}

TEST_F(RemoteCallTest, OpeningFailsWithAClearTextAndLeavesTheConnectionClosed) {
  // The server is restarted with an allow list. No.Such is allowed but createObject refuses it,
  // while Test.Other exists but is not allowed.
  server_->Stop();
  StartServer({"Test.Server", "No.Such"});
  struct Case {
    const char* label;
    std::function<void(qv::TSocketConnection&)> setUp;
    const char* text;
  };
  const Case cases[] = {
      {"unknown server", [](auto& c) { c.SetServerName("No.Such"); },
       "Invalid class string \"No.Such\""},
      {"server not offered", [](auto& c) { c.SetServerName("Test.Other"); },
       "\"Test.Other\" is not offered here"},
      {"no server name", [](auto& c) { c.SetServerName(""); }, "no server name"},
      {"no address", [](auto& c) { c.SetAddress(""); }, "no address"},
      {"port out of range", [](auto& c) { c.SetPort(70000); }, "port 70000 is out of range"},
      {"callbacks", [](auto& c) { c.SetSupportCallbacks(true); }, "callbacks"},
      {"unresolvable host", [](auto& c) { c.SetAddress("no-such-host.invalid"); },
       "cannot be resolved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from a valid setup and spoils exactly one setting.
    qv::TSocketConnection connection;
    connection.SetAddress("127.0.0.1");
    connection.SetPort(server_->Port());
    connection.SetServerName("Test.Server");
    c.setUp(connection);
    const std::string message = MessageOf<qv::Exception>([&] { connection.Open(); });
    EXPECT_NE(message.find(c.text), std::string::npos) << message;
    EXPECT_FALSE(connection.Connected());
    // A failed Open leaves no server object behind.
    EXPECT_TRUE(connection.AppServer().IsEmpty());
  }
}

TEST_F(RemoteCallTest, NoServerListeningIsASocketErrorNamingTheAddress) {
  std::uint16_t port = 0;
  // Listening on port 0 yields a free port, and Reset closes the listener at once, so connecting
  // there is refused.
  qv::net::ListenTcp("127.0.0.1", 0, &port).Reset();  // a port nobody listens on now
  qv::TSocketConnection connection;
  connection.SetAddress("127.0.0.1");
  connection.SetPort(port);
  connection.SetServerName("Test.Server");
  try {
    // SetConnected(true) opens the connection. A refusal comes back as ESocketError carrying the
    // errno and the address.
    connection.SetConnected(true);
    FAIL() << "connected";
  } catch (const qv::ESocketError& e) {
    EXPECT_EQ(e.ErrorCode, ECONNREFUSED);
    EXPECT_EQ(e.Message(), "Socket error " + std::to_string(ECONNREFUSED) + ": " +
                               qv::net::SystemErrorText(ECONNREFUSED) +
                               " (127.0.0.1:" + std::to_string(port) + ")");
  }
  EXPECT_FALSE(connection.Connected());
}

TEST_F(RemoteCallTest, ServerStoppedInTheMiddleOfACall) {
  auto connection = Connect();
  Variant server = connection->AppServer();
  std::string error;
  // The caller thread sits in Block until the server side goes away.
  std::thread caller([&] { error = MessageOf<qv::ESocketError>([&] { server.Call("Block"); }); });
  // The stop begins only once Block is running inside the server.
  gate_->WaitUntilEntered();
  // Stopping waits for the running call; the client learns at once.
  std::thread stopper([&] { server_->Stop(); });
  // This join comes before Release. If the client learned of the stop only when the call ended,
  // the join would never return.
  caller.join();
  gate_->Release();
  // Stop returns only now, after the held call has finished.
  stopper.join();

  // The connection is tried once more, and the server is gone.
  const std::string lost = "the connection to the application server was lost";
  // port_ is the server's own port, since the connection went straight to it.
  const std::string address = "(127.0.0.1:" + std::to_string(port_) + ")";
  EXPECT_NE(error.find(lost), std::string::npos) << error;
  EXPECT_TRUE(error.ends_with(address)) << error;
  EXPECT_FALSE(connection->Connected());
  // Later calls fail the same way, because nothing listens on the port any more.
  const std::string later = MessageOf<qv::ESocketError>([&] { server.Call("Next"); });
  EXPECT_NE(later.find(lost), std::string::npos) << later;
  EXPECT_TRUE(later.ends_with(address)) << later;
}

TEST_F(RemoteCallTest, ServerGoneBetweenCallsAndSlowRepliesFailTheNextCall) {
  auto idle = Connect();
  auto slow = Connect();
  // A 300 ms call timeout, which the message shows as 0.3 s.
  slow->SetCallTimeout(300);
  // The reply does not come in time: the connection cannot be trusted any more.
  const std::string timedOut =
      MessageOf<qv::ESocketError>([&] { slow->AppServer().Call("Block"); });
  EXPECT_NE(timedOut.find("the application server did not answer within 0.3 s"), std::string::npos)
      << timedOut;
  EXPECT_FALSE(slow->Connected());
  // Lets the still-held Block on the server finish. Because `released` stays set, any later Block
  // returns at once.
  gate_->Release();

  // `idle` was opened before the stop and has been unused since; its next call fails and leaves it
  // closed.
  server_->Stop();
  EXPECT_THROW(idle->AppServer().Call("Next"), qv::ESocketError);
  EXPECT_FALSE(idle->Connected());
}

TEST_F(RemoteCallTest, ClosingTheConnectionDropsTheServerObject) {
  auto connection = Connect();
  // A copy of the server variant, kept past the close.
  Variant kept = connection->AppServer();
  EXPECT_EQ(kept.Call("Next").AsInteger(), 1);
  // Closing empties AppServer, and the kept copy no longer reaches any server object.
  connection->SetConnected(false);
  EXPECT_TRUE(connection->AppServer().IsEmpty());
  EXPECT_THROW(kept.Call("Next"), qv::ESocketError);
  // Opened again: a new object on the server.
  connection->Open();
  // The reopened connection gets a fresh object, which counts from 1 again.
  EXPECT_EQ(connection->AppServer().Call("Next").AsInteger(), 1);
}

// What a raw client sends after opening, and what the server must log.
struct RawCase {
  const char* label;
  // Sent raw after a successful opening.
  std::vector<std::uint8_t> bytes;
  // Text that both the server's refusal reply and its log must contain.
  const char* logged;
};

// Prefixes `body` with its size as four little-endian bytes. For example, a 4-byte body gets 04 00
// 00 00 in front.
std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> out(body.size() + 4);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(body.size() >> (8 * i));
  std::copy(body.begin(), body.end(), out.begin() + 4);
  return out;
}

TEST_F(RemoteCallTest, ABadFrameEndsOnlyItsOwnConnection) {
  auto bystander = Connect();
  // The encoded call, cut 3 bytes short, so the frame stops before the length it announces.
  std::vector<std::uint8_t> halfFrame = qv::wire::EncodeCall({1, "Next", {}, {}});
  halfFrame.resize(halfFrame.size() - 3);
  // The oversized case's length bytes announce a body far above kServerFrameLimit, which is
  // refused before any body is read.
  const RawCase cases[] = {
      {"oversized", {0x00, 0x00, 0x00, 0x04, qv::wire::kVersion, 3}, "exceeds the limit of 65536"},
      {"wrong version", Frame({9, 3, 0, 0}), "Unsupported frame version 9"},
      {"garbage call", Frame({qv::wire::kVersion, 3, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
       "Malformed frame"},
      {"an open frame again", qv::wire::EncodeOpen({"Test.Server"}), "Unexpected open frame"},
      {"client gone in the middle of a frame", halfFrame, "in the middle of a frame"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case uses a new raw connection, because every bad frame ends its own connection.
    qv::net::SocketHandle raw = qv::net::ConnectTcp("127.0.0.1", server_->Port(), 5000);
    const qv::wire::Bytes open = qv::wire::EncodeOpen({"Test.Server"});
    qv::net::SendAll(raw.Get(), open.data(), open.size(), 5000);
    std::vector<std::uint8_t> body;
    // The client side reads with a 1 MiB limit and 5 s timeouts.
    ASSERT_EQ(qv::net::ReadFrame(raw.Get(), 1 << 20, 5000, 5000, body), qv::net::ReadStatus::Ok);
    EXPECT_TRUE(qv::wire::DecodeOpenReply(body).ok);

    qv::net::SendAll(raw.Get(), c.bytes.data(), c.bytes.size(), 5000);
    // This case just hangs up, so there is no refusal to read; only the server log shows the
    // outcome.
    if (std::string(c.label).starts_with("client gone")) {
      raw.Reset();
    } else {
      // The server answers with its reason, then closes.
      ASSERT_EQ(qv::net::ReadFrame(raw.Get(), 1 << 20, 5000, 5000, body), qv::net::ReadStatus::Ok);
      const qv::wire::CallReply refusal = qv::wire::DecodeReply(body);
      EXPECT_FALSE(refusal.ok);
      EXPECT_NE(refusal.errorMessage.find(c.logged), std::string::npos) << refusal.errorMessage;
      // After the refusal the server closes, so the next read sees the end of the stream.
      EXPECT_EQ(qv::net::ReadFrame(raw.Get(), 1 << 20, 5000, 5000, body),
                qv::net::ReadStatus::Closed);
    }
    EXPECT_TRUE(LogHas(c.logged));
    // The other connection keeps working after every case.
    EXPECT_EQ(bystander->AppServer().Call("Echo", {"still here"}).AsString(), "still here");
  }
}

TEST_F(RemoteCallTest, AClientFrameOverTheServersLimitIsRefusedWithItsReason) {
  auto connection = Connect();
  // A string of kServerFrameLimit characters makes a call frame over the server's limit. The
  // client raises the server's stated reason and closes the connection.
  const std::string message = MessageOf<qv::ESocketError>(
      [&] { connection->AppServer().Call("Echo", {std::string(kServerFrameLimit, 'x')}); });
  EXPECT_NE(message.find("the server refused the call to Echo: Frame of"), std::string::npos)
      << message;
  EXPECT_FALSE(connection->Connected());
  EXPECT_TRUE(LogHas("exceeds the limit"));
}

TEST(RemoteServer, ConnectionsBeyondTheLimitAreTurnedAwayWhileAllAreBusy) {
  auto gate = std::make_shared<Gate>();
  qv::TRemoteServer::Options options;
  options.maxConnections = 2;
  options.log = [](const std::string&) {};
  options.createObject = [gate](const std::string&) {
    return Variant(std::shared_ptr<qv::IDispatch>(std::make_shared<TServerObject>(gate)));
  };
  qv::TRemoteServer server(options);
  server.Start();
  auto open = [&](qv::TSocketConnection& c) {
    c.SetAddress("127.0.0.1");
    c.SetPort(server.Port());
    c.SetServerName("Test.Server");
    c.Open();
  };
  qv::TSocketConnection first, second, third;
  open(first);
  open(second);
  // Both connections stay inside Block, so neither slot is idle.
  std::thread one([&] { first.AppServer().Call("Block"); });
  std::thread two([&] { second.AppServer().Call("Block"); });
  // WaitUntilEntered returns once the first call is inside; the sleep gives the second call time
  // to arrive as well.
  gate->WaitUntilEntered();
  std::this_thread::sleep_for(200ms);  // the other call reaches the server too
  // No slot is idle, so nothing can be closed to make room, and the third connection is turned
  // away.
  EXPECT_THROW(open(third), qv::ESocketError);
  EXPECT_FALSE(third.Connected());

  gate->Release();
  one.join();
  two.join();
  // Idle again: the longer idle one makes room.
  open(third);
  EXPECT_EQ(third.AppServer().Call("Next").AsInteger(), 1);
  // second kept its object, and Block leaves count_ alone, so its first Next gives 1.
  EXPECT_EQ(second.AppServer().Call("Next").AsInteger(), 1);
}

TEST(RemoteServer, CreatesObjectsByProgIdFromTheRegistry) {
  // The registry file maps the ProgID to a library and a factory name. With no createObject set,
  // the server builds the object from that entry.
  ravlet::testing::TempInstall install;
  install.WriteRegistry(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CLASSES_ROOT\\QvTest.Counter]\r\n"
      "\"Library\"=\"qvtest_objects.dll\"\r\n"
      "\"Factory\"=\"CreateQvTestObject\"\r\n");
  qv::TRemoteServer::Options options;
  options.log = [](const std::string&) {};
  qv::TRemoteServer server(options);
  server.Start();
  qv::TSocketConnection connection;
  connection.SetAddress("127.0.0.1");
  connection.SetPort(server.Port());
  connection.SetServerName("QvTest.Counter");
  connection.Open();
  EXPECT_EQ(connection.AppServer().Call("Add", {2, 3}).AsInteger(), 5);

  qv::TSocketConnection unknown;
  unknown.SetAddress("127.0.0.1");
  unknown.SetPort(server.Port());
  unknown.SetServerName("QvTest.Unknown");
  // A ProgID missing from the registry fails with EOleError.
  EXPECT_THROW(unknown.Open(), qv::EOleError);
}

// Forwards one client connection at a time to a server; on request it drops
// the connection instead of passing the server's next bytes on, as a network
// that fails after a call went out would.
class Relay {
 public:
  // Listens on a free loopback port and starts the forwarding thread at construction.
  explicit Relay(std::uint16_t target) : target_(target) {
    listener_ = qv::net::ListenTcp("127.0.0.1", 0, &port_);
    thread_ = std::thread([this] { Run(); });
  }
  // Run and Pump poll with a 50 ms timeout, so the thread sees stop_ within about 50 ms and the
  // join returns.
  ~Relay() {
    stop_ = true;
    thread_.join();
  }
  std::uint16_t Port() const { return port_; }
  // target_ is atomic because Run reads it on the relay thread for each new client.
  void SetTarget(std::uint16_t target) { target_ = target; }
  void DropNextReply() { dropNext_ = true; }

 private:
  // Serves one client at a time. Pump returns when either side closes or a reply is dropped, and
  // both sockets close as they leave scope before the next accept.
  void Run() {
    while (!stop_) {
      pollfd wait{listener_.Get(), POLLIN, 0};
      if (poll(&wait, 1, 50) <= 0) continue;
      qv::net::SocketHandle client(accept(listener_.Get(), nullptr, nullptr));
      if (!client) continue;
      qv::net::SocketHandle server = qv::net::ConnectTcp("127.0.0.1", target_, 5000);
      Pump(client.Get(), server.Get());
    }
  }
  void Pump(int client, int server) {
    std::vector<std::uint8_t> buffer(1 << 16);
    while (!stop_) {
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (poll(fds, 2, 50) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        const ssize_t n = recv(fds[i].fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) return;
        // Only data from the server (i == 1) is dropped. The exchange clears the flag, so exactly
        // one reply is lost, and returning closes both ends.
        if (i == 1 && dropNext_.exchange(false)) return;
        qv::net::SendAll(i == 0 ? server : client, buffer.data(), static_cast<std::size_t>(n),
                         5000);
      }
    }
  }

  qv::net::SocketHandle listener_;
  std::uint16_t port_ = 0;
  std::atomic<std::uint16_t> target_;
  std::atomic<bool> dropNext_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(RemoteCallTest, ACallWhoseReplyWasLostIsAnsweredAgainNotRunTwice) {
  Relay relay(server_->Port());
  qv::TSocketConnection connection;
  connection.SetAddress("127.0.0.1");
  connection.SetPort(relay.Port());
  connection.SetServerName("Test.Server");
  connection.Open();
  const Variant& server = connection.AppServer();
  EXPECT_EQ(server.Call("Tally").AsInteger(), 1);
  // The reply to the next call is cut, and the client reconnects through the relay to the same
  // server.
  relay.DropNextReply();
  // Sent again over a new connection under its id: the first run's reply.
  EXPECT_EQ(server.Call("Tally").AsInteger(), 2);
  EXPECT_EQ(gate_->tally, 2);
  EXPECT_TRUE(LogHas("was sent again; answered with its first reply"));
  EXPECT_EQ(server.Call("Tally").AsInteger(), 3);

  // The server that ran it is gone: the call is not sent to its successor.
  auto second = std::make_unique<qv::TRemoteServer>([this] {
    // A second server sharing the gate, so its Tally continues the same count.
    qv::TRemoteServer::Options options;
    options.log = [](const std::string&) {};
    options.createObject = [gate = gate_](const std::string&) {
      return Variant(std::shared_ptr<qv::IDispatch>(std::make_shared<TServerObject>(gate)));
    };
    return options;
  }());
  second->Start();
  relay.DropNextReply();
  // The call still travels over the relay's open connection to the first server. The reconnect
  // after the lost reply reaches the second server instead.
  relay.SetTarget(second->Port());
  const std::string message = MessageOf<qv::ESocketError>([&] { server.Call("Tally"); });
  EXPECT_NE(message.find("the server has restarted since; whether it ran is not known"),
            std::string::npos)
      << message;
  // The first server ran the call, so the tally is 4. The second server did not run it again, and
  // the client reports the outcome as unknown.
  EXPECT_EQ(gate_->tally, 4);
  // The next call goes to the new server.
  EXPECT_EQ(server.Call("Tally").AsInteger(), 5);
}

TEST_F(RemoteCallTest, AfterAServerRestartTheNextCallConnectsAgain) {
  auto connection = Connect();
  const Variant& server = connection->AppServer();
  EXPECT_EQ(server.Call("Next").AsInteger(), 1);
  server_->Stop();
  StartServer();
  ASSERT_EQ(server_->Port(), port_);
  // A new object on the restarted server.
  EXPECT_EQ(server.Call("Next").AsInteger(), 1);
  // The connection reconnected by itself and stays connected.
  EXPECT_TRUE(connection->Connected());
}

TEST(RemoteConnection, ASilentServerFailsWithinTheTimeoutsNamingTheServer) {
  // Accepts connections (the system does) but never answers.
  std::uint16_t port = 0;
  // Nothing ever accepts on this listener. The connect completes anyway, and the time runs out
  // while waiting for the reply to the opening.
  qv::net::SocketHandle silent = qv::net::ListenTcp("127.0.0.1", 0, &port);
  qv::TSocketConnection connection;
  connection.SetAddress("127.0.0.1");
  connection.SetPort(port);
  connection.SetServerName("Test.Server");
  // The 5 s bound shows that this 300 ms timeout, not some longer wait, ended the opening.
  connection.SetConnectTimeout(300);
  const auto started = std::chrono::steady_clock::now();
  const std::string message = MessageOf<qv::ESocketError>([&] { connection.Open(); });
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(message, "Socket error " + std::to_string(ETIMEDOUT) +
                         ": the application server did not answer the opening of Test.Server "
                         "within 0.3 s (127.0.0.1:" +
                         std::to_string(port) + ")");
  EXPECT_FALSE(connection.Connected());
}

// Raw connections that open a server object and then do as the test says.
qv::net::SocketHandle OpenRaw(std::uint16_t port, const char* fromAddress = "127.0.0.1") {
  qv::net::SocketHandle s(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, fromAddress, &local.sin_addr);
  // Binding the local side first chooses the address the server sees as the peer. On Linux, any
  // 127.x.y.z address reaches the loopback interface.
  EXPECT_EQ(bind(s.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  EXPECT_EQ(connect(s.Get(), reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0);
  const qv::wire::Bytes open = qv::wire::EncodeOpen({"Test.Server", {}});
  // Sends the open frame but reads no reply; Opened does that.
  qv::net::SendAll(s.Get(), open.data(), open.size(), 5000);
  return s;
}

// Whether the server answered the opening (true) or closed the connection.
bool Opened(int fd) {
  std::vector<std::uint8_t> body;
  // A refusal reply counts as not opened, just like a closed connection.
  return qv::net::ReadFrame(fd, 1 << 20, 5000, 5000, body) == qv::net::ReadStatus::Ok &&
         qv::wire::DecodeOpenReply(body).ok;
}

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  // Each entry is one open descriptor of this process. The iterator's own descriptor is counted
  // too, equally on every call.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++n;
  }
  return n;
}

bool Eventually(const std::function<bool()>& condition) {
  // Polls up to 500 times at 10 ms, about 5 s in all, then checks once more.
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

class ServerLimitsTest : public ::testing::Test {
 protected:
  void Start(std::function<void(qv::TRemoteServer::Options&)> adjust) {
    qv::TRemoteServer::Options options;
    // Log lines arrive from server threads, so they are appended under the mutex; Log returns a
    // copy.
    options.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_ += line + "\n";
    };
    options.createObject = [gate = gate_](const std::string&) {
      return Variant(std::shared_ptr<qv::IDispatch>(std::make_shared<TServerObject>(gate)));
    };
    // Each test changes only the options it needs before the server is built.
    adjust(options);
    server_ = std::make_unique<qv::TRemoteServer>(options);
    server_->Start();
  }
  std::string Log() {
    std::lock_guard lock(mutex_);
    return log_;
  }

  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::mutex mutex_;
  std::string log_;
  std::unique_ptr<qv::TRemoteServer> server_;
};

TEST_F(ServerLimitsTest, IdleAndDroppedConnectionsAreClosedAtOnce) {
  Start([](auto& o) { o.idleTimeoutMs = 300; });
  const std::size_t before = OpenDescriptors();
  // A client that goes away: its connection is closed without waiting for
  // another client to connect.
  {
    qv::net::SocketHandle gone = OpenRaw(server_->Port());
    ASSERT_TRUE(Opened(gone.Get()));
    ASSERT_EQ(server_->ConnectionCount(), 1u);
  }
  // The socket is closed first, then the connection leaves the list.
  EXPECT_TRUE(Eventually([&] { return OpenDescriptors() == before; }));
  EXPECT_TRUE(Eventually([&] { return server_->ConnectionCount() == 0; }));

  // A client that opens and then says nothing is closed after the idle time.
  qv::net::SocketHandle idle = OpenRaw(server_->Port());
  ASSERT_TRUE(Opened(idle.Get()));
  std::vector<std::uint8_t> body;
  // The server closes this connection after 300 ms without a call, well before the 5 s read
  // timeout.
  EXPECT_EQ(qv::net::ReadFrame(idle.Get(), 1 << 20, 5000, 5000, body), qv::net::ReadStatus::Closed);
  EXPECT_TRUE(Eventually([&] { return server_->ConnectionCount() == 0; }));
  EXPECT_NE(Log().find("closed: no call for 300 ms"), std::string::npos) << Log();
}

TEST_F(ServerLimitsTest, WhenAllSlotsAreTakenTheLongestIdleMakesRoom) {
  Start([](auto& o) { o.maxConnections = 3; });
  qv::net::SocketHandle oldest = OpenRaw(server_->Port());
  ASSERT_TRUE(Opened(oldest.Get()));
  // The pause makes `oldest` strictly the longest idle of the three.
  std::this_thread::sleep_for(20ms);
  auto busy = std::make_unique<qv::TSocketConnection>();
  busy->SetAddress("127.0.0.1");
  busy->SetPort(server_->Port());
  busy->SetServerName("Test.Server");
  busy->Open();
  // busy stays inside a call, so it never counts as idle.
  std::thread blocked([&] { busy->AppServer().Call("Block"); });
  gate_->WaitUntilEntered();
  qv::net::SocketHandle newer = OpenRaw(server_->Port());
  ASSERT_TRUE(Opened(newer.Get()));

  // All three taken: the one idle the longest goes, not the busy one.
  qv::net::SocketHandle newest = OpenRaw(server_->Port());
  // The fourth connection is let in by closing `oldest`.
  EXPECT_TRUE(Opened(newest.Get()));
  std::vector<std::uint8_t> body;
  EXPECT_EQ(qv::net::ReadFrame(oldest.Get(), 1 << 20, 5000, 5000, body),
            qv::net::ReadStatus::Closed);
  EXPECT_NE(Log().find("closed to make room: it was idle the longest"), std::string::npos);
  gate_->Release();
  blocked.join();
  EXPECT_EQ(busy->AppServer().Call("Echo", {"still served"}).AsString(), "still served");
}

TEST_F(ServerLimitsTest, OnePeerCannotTakeEverySlot) {
  Start([](auto& o) { o.maxConnectionsPerPeer = 2; });
  qv::net::SocketHandle a = OpenRaw(server_->Port());
  qv::net::SocketHandle b = OpenRaw(server_->Port());
  ASSERT_TRUE(Opened(a.Get()));
  ASSERT_TRUE(Opened(b.Get()));
  qv::net::SocketHandle c = OpenRaw(server_->Port());
  // A third connection from the same address is closed without an opening reply.
  EXPECT_FALSE(Opened(c.Get()));
  EXPECT_NE(Log().find("refused: already 2 connections from 127.0.0.1"), std::string::npos)
      << Log();
  // Another workstation is still served.
  qv::net::SocketHandle other = OpenRaw(server_->Port(), "127.0.0.2");
  EXPECT_TRUE(Opened(other.Get()));
}

TEST_F(ServerLimitsTest, FramesBeyondTheMemoryBudgetAreRefusedWithTheReason) {
  Start([](auto& o) {
    o.maxFrameSize = 1 << 20;
    // A 1 MiB frame limit and a 1 MiB memory budget.
    o.memoryBudget = 1 << 20;
  });
  qv::TSocketConnection connection;
  connection.SetAddress("127.0.0.1");
  connection.SetPort(server_->Port());
  connection.SetServerName("Test.Server");
  connection.Open();
  // 100,000 Empty values fit in a frame of 100 KB but would take megabytes.
  Variant empties = qv::VarArrayCreate({0, 99999});
  // The refusal is raised as a socket error whose text gives the decoded size as the reason.
  const std::string message =
      MessageOf<qv::ESocketError>([&] { connection.AppServer().Call("Echo", {empties}); });
  EXPECT_NE(message.find("once decoded"), std::string::npos) << message;
  // A text that fits the frame but not what is left of the budget.
  Variant text = std::string(400000, 'x');  // 800 KB as wide text
  // The text needs about 800 KB; this refusal asks the caller to try later rather than calling the
  // frame too large.
  const std::string refused =
      MessageOf<qv::ESocketError>([&] { connection.AppServer().Call("Echo", {text}); });
  EXPECT_NE(refused.find("try again later"), std::string::npos) << refused;
  // A small call still goes through after both refusals.
  EXPECT_EQ(connection.AppServer().Call("Echo", {"small"}).AsString(), "small");
}

TEST(FrameReading, TheWholeFrameMustArriveWithinItsTimeOfTheFirstByte) {
  int pair[2];
  // A connected socket pair gives a writer and a reader end with no server involved.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  qv::net::SocketHandle reader(pair[0]);
  qv::net::SocketHandle writer(pair[1]);
  // A peer that trickles a frame byte by byte, 10 bytes announced.
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    // Fourteen bytes in all, sent 150 ms apart, so the whole frame would take about 2 s.
    const std::uint8_t frame[] = {10, 0, 0, 0, qv::wire::kVersion, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::uint8_t byte : frame) {
      if (stop || send(writer.Get(), &byte, 1, MSG_NOSIGNAL) != 1) return;
      std::this_thread::sleep_for(150ms);
    }
  });
  std::vector<std::uint8_t> body;
  const auto started = std::chrono::steady_clock::now();
  // The 800 ms frame time runs from the first byte, so the read gives up after about six bytes,
  // close to 800 ms.
  EXPECT_EQ(qv::net::ReadFrame(reader.Get(), 1 << 20, 5000, 800, body),
            qv::net::ReadStatus::TimedOut);
  const auto took = std::chrono::steady_clock::now() - started;
  stop = true;
  trickle.join();
  EXPECT_GE(took, 750ms);
  // Restarting the deadline at the body would have taken ~1.4 s.
  EXPECT_LT(took, 1200ms);
}

}  // namespace
