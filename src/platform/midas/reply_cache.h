#pragma once
// TReplyCache: what a remote server remembers so that a call a client sends
// again after losing its connection is answered, not run a second time.
//
// Each client identity (see wire_format.h) has one record: the id of its
// latest call, whether that call is still running, and its reply frame. A
// client sends one call at a time and resends only its latest, so one record
// per client is enough. A call id below the latest is stale; the latest id
// again is answered with the stored reply, after waiting for the call when it
// is still running on the connection that was lost.
//
// Memory is bounded: at most maxClients records (the least recently used
// idle one goes first) and maxBytes of stored replies (older replies are
// dropped first; a reply larger than maxBytes / 8 is not kept). A repeated
// call whose reply was dropped is refused as stale rather than run again.
// Thread-safe.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/midas/wire_format.h"

namespace qv {

class TReplyCache {
 public:
  struct Limits {
    std::size_t maxClients = 4096;
    std::size_t maxBytes = 64u << 20;
  };

  enum class Verdict {
    Run,     // a new call: run it, then Finish
    Replay,  // the call ran already; its reply is given back
    Stale,   // an older call, or one whose reply is no longer kept
  };

  TReplyCache() = default;
  explicit TReplyCache(Limits limits) : limits_(limits) {}
  TReplyCache(const TReplyCache&) = delete;
  TReplyCache& operator=(const TReplyCache&) = delete;

  // Decides what to do with a call; for Replay, reply receives the stored
  // frame. Blocks while the same call is running elsewhere.
  Verdict Begin(const wire::ClientIdentity& client, std::uint32_t callId, wire::Bytes& reply);
  // Stores the reply of a call Begin said to run. A call that a newer one of
  // the same client has overtaken is not stored.
  void Finish(const wire::ClientIdentity& client, std::uint32_t callId, const wire::Bytes& reply);
  // Ends a call Begin said to run without a reply to keep (the connection
  // went away before it was sent, or the call was refused): a resend finds
  // it stale, so it never runs twice.
  void Abandon(const wire::ClientIdentity& client, std::uint32_t callId);

  std::size_t ClientCount() const;
  std::size_t StoredBytes() const;

 private:
  struct Record {
    std::uint32_t lastId = 0;
    bool running = false;
    bool hasReply = false;
    wire::Bytes reply;
    std::uint64_t lastUse = 0;
  };

  void End(const wire::ClientIdentity& client, std::uint32_t callId, const wire::Bytes* reply);
  void MakeRoomForClient();
  void DropRepliesUntil(std::size_t bytes);

  Limits limits_;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::map<wire::ClientIdentity, Record> records_;
  std::size_t storedBytes_ = 0;
  std::uint64_t clock_ = 0;
};

}  // namespace qv
