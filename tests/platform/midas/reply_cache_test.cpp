// What a server remembers of its clients' calls, so that a call sent again
// after a lost connection is answered and never run twice.

#include "platform/midas/reply_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using qv::TReplyCache;
using Verdict = TReplyCache::Verdict;
using namespace std::chrono_literals;

qv::wire::ClientIdentity Client(std::uint8_t n) {
  qv::wire::ClientIdentity id{};
  id[0] = n;
  return id;
}

TEST(ReplyCache, NewCallsRunRepeatsGetTheFirstReplyOlderOnesAreStale) {
  TReplyCache cache;
  struct Step {
    std::uint8_t client;
    std::uint32_t id;
    Verdict expected;
    qv::wire::Bytes stored;  // the reply Finish keeps after a Run
  };
  const Step steps[] = {
      {1, 1, Verdict::Run, {0xA1}},
      {1, 1, Verdict::Replay, {}},
      {1, 2, Verdict::Run, {0xA2}},
      {1, 1, Verdict::Stale, {}},  // older than the latest
      {1, 2, Verdict::Replay, {}},
      {2, 2, Verdict::Run, {0xB2}},  // another client has its own ids
      {3, 0xFFFFFFFEu, Verdict::Run, {0xC1}},
      {3, 0xFFFFFFFFu, Verdict::Run, {0xC2}},
      {3, 1, Verdict::Run, {0xC3}},  // ids wrap around, skipping 0
      {3, 0xFFFFFFFFu, Verdict::Stale, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "client " << int(step.client) << " call " << step.id);
    qv::wire::Bytes reply;
    const Verdict verdict = cache.Begin(Client(step.client), step.id, reply);
    ASSERT_EQ(verdict, step.expected);
    if (verdict == Verdict::Run) cache.Finish(Client(step.client), step.id, step.stored);
    if (verdict == Verdict::Replay) {
      EXPECT_EQ(reply, qv::wire::Bytes(1, static_cast<std::uint8_t>(step.id == 1 ? 0xA1 : 0xA2)));
    }
  }
  EXPECT_EQ(cache.ClientCount(), 3u);
  EXPECT_EQ(cache.StoredBytes(), 3u);
}

TEST(ReplyCache, ARepeatWaitsForTheRunningCallAndGetsItsReply) {
  TReplyCache cache;
  qv::wire::Bytes reply;
  ASSERT_EQ(cache.Begin(Client(1), 7, reply), Verdict::Run);
  auto repeat = std::async(std::launch::async, [&] {
    qv::wire::Bytes again;
    const Verdict verdict = cache.Begin(Client(1), 7, again);
    return std::make_pair(verdict, again);
  });
  EXPECT_EQ(repeat.wait_for(100ms), std::future_status::timeout);
  cache.Finish(Client(1), 7, {1, 2, 3});
  const auto [verdict, again] = repeat.get();
  EXPECT_EQ(verdict, Verdict::Replay);
  EXPECT_EQ(again, (qv::wire::Bytes{1, 2, 3}));
}

TEST(ReplyCache, ACallEndedWithoutAReplyOrOvertakenIsNeverRunAgain) {
  TReplyCache cache;
  qv::wire::Bytes reply;
  ASSERT_EQ(cache.Begin(Client(1), 1, reply), Verdict::Run);
  cache.Abandon(Client(1), 1);
  EXPECT_EQ(cache.Begin(Client(1), 1, reply), Verdict::Stale);

  // Call 2 is still running when the client, reconnected, goes on with 3.
  ASSERT_EQ(cache.Begin(Client(1), 2, reply), Verdict::Run);
  ASSERT_EQ(cache.Begin(Client(1), 3, reply), Verdict::Run);
  cache.Finish(Client(1), 2, {2});  // too late to be kept
  cache.Finish(Client(1), 3, {3});
  EXPECT_EQ(cache.Begin(Client(1), 2, reply), Verdict::Stale);
  EXPECT_EQ(cache.Begin(Client(1), 3, reply), Verdict::Replay);
  EXPECT_EQ(reply, qv::wire::Bytes{3});
}

TEST(ReplyCache, MemoryIsBoundedAndWhatIsDroppedIsRefusedNotRunAgain) {
  TReplyCache cache(TReplyCache::Limits{3, 80});
  qv::wire::Bytes reply;
  for (std::uint8_t c = 1; c <= 3; ++c) {
    ASSERT_EQ(cache.Begin(Client(c), 1, reply), Verdict::Run);
    cache.Finish(Client(c), 1, qv::wire::Bytes(10, c));
  }
  // A reply above an eighth of the budget is not kept.
  ASSERT_EQ(cache.Begin(Client(3), 2, reply), Verdict::Run);
  cache.Finish(Client(3), 2, qv::wire::Bytes(11, 3));
  EXPECT_EQ(cache.Begin(Client(3), 2, reply), Verdict::Stale);
  EXPECT_EQ(cache.StoredBytes(), 20u);

  // A fourth client takes the place of the least recently used one.
  ASSERT_EQ(cache.Begin(Client(4), 1, reply), Verdict::Run);
  cache.Finish(Client(4), 1, qv::wire::Bytes(10, 4));
  EXPECT_EQ(cache.ClientCount(), 3u);
  EXPECT_EQ(cache.Begin(Client(2), 1, reply), Verdict::Replay);
  EXPECT_EQ(cache.Begin(Client(4), 1, reply), Verdict::Replay);
}

}  // namespace
