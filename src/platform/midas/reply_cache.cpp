/*
 * Keeps one record per client and decides for each incoming call id whether to run it, replay the
 * stored reply, or refuse it as stale. Begin opens a call, and Finish or Abandon close it through
 * End. MakeRoomForClient and DropRepliesUntil hold the record count and stored reply bytes within
 * limits_. All state sits under mutex_, and ended_ wakes callers waiting on a running duplicate.
 * clock_ gives each use a rising stamp that picks eviction order.
 */
#include "platform/midas/reply_cache.h"

namespace qv {

namespace {

// Call ids rise by one per call and wrap after 2^32; compared as a sequence.
bool Older(std::uint32_t id, std::uint32_t than) {
  // The wrapped difference decides, not the raw values. Older(0xFFFFFFFF, 1) is true (difference
  // -2), and Older(1, 0xFFFFFFFF) is false (difference 2), so ids stay ordered across the wrap.
  return static_cast<std::int32_t>(id - than) < 0;
}

}  // namespace

TReplyCache::Verdict TReplyCache::Begin(const wire::ClientIdentity& client, std::uint32_t callId,
                                        wire::Bytes& reply) {
  std::unique_lock lock(mutex_);
  auto it = records_.find(client);
  if (it == records_.end()) {
    MakeRoomForClient();
    it = records_.emplace(client, Record{}).first;
  } else if (it->second.lastId == callId) {
    Record& record = it->second;
    // The wait releases mutex_ and wakes when End or a newer Begin notifies. The same call may be
    // running on a connection that was lost.
    ended_.wait(lock, [&] { return !record.running || record.lastId != callId; });
    record.lastUse = ++clock_;
    // Refused if a newer call overtook this one, or if the call ended with no kept reply
    // (abandoned, too large, or dropped for space).
    if (record.lastId != callId || !record.hasReply) return Verdict::Stale;
    reply = record.reply;
    return Verdict::Replay;
  } else if (Older(callId, it->second.lastId)) {
    return Verdict::Stale;
  }
  Record& record = it->second;
  // Reached for a new client or a newer id. The old reply is subtracted first so storedBytes_
  // always equals the sum of kept replies.
  storedBytes_ -= record.reply.size();
  record.reply.clear();
  record.reply.shrink_to_fit();
  record.hasReply = false;
  record.lastId = callId;
  record.running = true;
  record.lastUse = ++clock_;
  // A waiter for the call this one overtakes learns that it is stale.
  ended_.notify_all();
  return Verdict::Run;
}

void TReplyCache::Finish(const wire::ClientIdentity& client, std::uint32_t callId,
                         const wire::Bytes& reply) {
  End(client, callId, &reply);
}

void TReplyCache::Abandon(const wire::ClientIdentity& client, std::uint32_t callId) {
  End(client, callId, nullptr);
}

void TReplyCache::End(const wire::ClientIdentity& client, std::uint32_t callId,
                      const wire::Bytes* reply) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(client);
  // A late Finish for an overtaken or already ended call is ignored, so it cannot overwrite a
  // newer call's record.
  if (it == records_.end() || it->second.lastId != callId || !it->second.running) return;
  Record& record = it->second;
  record.running = false;
  // With maxBytes at 64 MiB, replies up to 8 MiB are kept. This record's hasReply is already false
  // from Begin, so the drop below never frees it.
  if (reply != nullptr && reply->size() <= limits_.maxBytes / 8) {
    DropRepliesUntil(limits_.maxBytes - reply->size());
    record.reply = *reply;
    record.hasReply = true;
    storedBytes_ += reply->size();
  }
  ended_.notify_all();
}

void TReplyCache::MakeRoomForClient() {
  // Evicts the least recently used idle record until there is room; a running record is never
  // removed.
  while (records_.size() >= limits_.maxClients) {
    auto oldest = records_.end();
    for (auto it = records_.begin(); it != records_.end(); ++it) {
      if (it->second.running) continue;
      if (oldest == records_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    // Every record belongs to a running call: room comes when one ends.
    if (oldest == records_.end()) return;
    storedBytes_ -= oldest->second.reply.size();
    records_.erase(oldest);
  }
}

void TReplyCache::DropRepliesUntil(std::size_t bytes) {
  // Each pass scans all records for the oldest kept reply by lastUse. It stops when nothing is
  // left to drop.
  while (storedBytes_ > bytes) {
    Record* oldest = nullptr;
    for (auto& [id, record] : records_) {
      if (record.hasReply && (oldest == nullptr || record.lastUse < oldest->lastUse)) {
        oldest = &record;
      }
    }
    if (oldest == nullptr) return;
    storedBytes_ -= oldest->reply.size();
    oldest->reply.clear();
    oldest->reply.shrink_to_fit();
    oldest->hasReply = false;
  }
}

std::size_t TReplyCache::ClientCount() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

std::size_t TReplyCache::StoredBytes() const {
  std::lock_guard lock(mutex_);
  return storedBytes_;
}

}  // namespace qv
