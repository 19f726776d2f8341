// Jobs submitted at the same time through several connections of one file
// share commits: each still gets its own number, is stored when its number
// comes back, and a job that cannot be numbered fails alone.

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "appserver/report_store.h"
#include "appserver/sample_request.h"
#include "outside/standin_env.h"
#include "platform/system/date_time.h"

namespace {

TEST(ReportStoreGroupCommit, ConcurrentJobsGetTheirOwnNumbersAndFailAlone) {
  standin_test::StandinEnvironment env;
  const std::string file = env.DataDir() + "report_server.db";
  const qv::TDateTime day = qv::EncodeDateTime(2026, 12, 13, 9, 0, 0, 0);
  {
    // Ten numbers are left for the day.
    standin::ReportStore store(file);
    store.Db().Exec("INSERT INTO job_sequence (job_day, last_seq) VALUES ('20261213', 99989)");
  }
  constexpr int kClients = 8, kJobsEach = 4;
  std::vector<std::vector<std::string>> numbers(kClients);
  std::vector<int> rejected(kClients, 0);
  std::vector<std::string> failures(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      try {
        standin::ReportStore store(file);
        standin::JobSubmission job;
        job.operation = "Request";
        job.userId = "U" + std::to_string(c);
        job.status = "Queued";
        job.request = standin::SampleRequest();
        for (int i = 0; i < kJobsEach; ++i) {
          try {
            numbers[c].push_back(store.SubmitJob(job, day));
          } catch (const standin::EJobRejected&) {
            ++rejected[c];
          }
        }
      } catch (const std::exception& e) {
        failures[c] = e.what();
      }
    });
  }
  for (auto& t : clients) t.join();

  std::set<std::string> distinct;
  int rejections = 0;
  for (int c = 0; c < kClients; ++c) {
    EXPECT_EQ(failures[c], "") << "client " << c;
    distinct.insert(numbers[c].begin(), numbers[c].end());
    rejections += rejected[c];
  }
  EXPECT_EQ(distinct.size(), 10u);
  EXPECT_EQ(rejections, kClients * kJobsEach - 10);
  EXPECT_EQ(*distinct.begin(), "2026121399990");
  EXPECT_EQ(*distinct.rbegin(), "2026121399999");
  // Every number that came back is a stored job, with its own submitter.
  standin::ReportStore reader(file);
  EXPECT_EQ(reader.Jobs().size(), 10u);
  for (int c = 0; c < kClients; ++c) {
    for (const std::string& n : numbers[c]) {
      const auto job = reader.FindJob(n);
      ASSERT_TRUE(job) << n;
      EXPECT_EQ(job->submission.userId, "U" + std::to_string(c));
    }
  }
}

}  // namespace
