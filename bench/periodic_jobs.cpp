// Periodic jobs: the first run date of each kind of cycle; the date rules of
// a request with 20 rule-driven date conditions evaluated for one run day;
// the report server's runner planning the next runs of 10,000 stored
// periodic jobs after a restart (goal: under 100 ms); and how late a due run
// starts after its time on the real clock (goal: within 50 ms; the
// "delay_ms" counter is the mean).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "appserver/job_runner.h"
#include "appserver/report_store.h"
#include "appserver/request_check.h"
#include "appserver/sample_request.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "rules/cycle_schedule.h"
#include "rules/date_rules.h"

namespace {

constexpr int kRules = 20;
constexpr int kPlannedJobs = 10000;

qv::Variant Cycle(int kind) {
  switch (kind) {
    case 0:
      return qv::VarArrayOf({qv::Variant(0), qv::Variant("3")});
    case 1:
      return qv::VarArrayOf({qv::Variant(1), qv::VarArrayOf({qv::Variant("2"), qv::Variant(5)})});
    case 2:
      return qv::VarArrayOf(
          {qv::Variant(2), qv::VarArrayOf({qv::Variant(0), qv::Variant("1"), qv::Variant("31")})});
    default:
      return qv::VarArrayOf({qv::Variant(2), qv::VarArrayOf({qv::Variant(1), qv::Variant("2"),
                                                             qv::Variant(4), qv::Variant(5)})});
  }
}

void BM_FirstRunDate(benchmark::State& state) {
  const qv::Variant cycle = Cycle(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ravlet::rules::FirstRunDate("20240315", cycle));
}
BENCHMARK(BM_FirstRunDate)->DenseRange(0, 3);

// 20 conditions: ten dates and ten ranges, half of them year-months, each
// driven by a rule.
void BM_EvaluateDateRules20(benchmark::State& state) {
  qv::Variant values = qv::VarArrayCreate({1, kRules});
  qv::Variant rules = qv::VarArrayCreate({0, kRules});
  rules[0] = qv::Variant(kRules);
  const char sep = ravlet::rules::kRuleSeparator;
  for (int i = 1; i <= kRules; ++i) {
    const bool month = i % 2 == 0;
    const std::string kind = month ? "M" : "D";
    const std::string base = month ? "202401" : "20240101";
    const std::string index = std::to_string(i);
    if (i <= kRules / 2) {
      values[i] = qv::Variant(base);
      rules[i] = qv::Variant("1" + std::string(1, sep) + "ed" + index + sep + "Y" + sep + "-1" +
                             sep + "1" + sep + "2" + sep + "0" + sep + kind + sep + index);
    } else {
      values[i] = qv::VarArrayOf(
          {qv::Variant(std::string(1, '\x04')), qv::Variant(base), qv::Variant(base)});
      rules[i] = qv::Variant("0" + std::string(1, sep) + "sp" + index + sep + "Y" + sep + "0" +
                             sep + "0" + sep + "1" + sep + "0" + sep + "Y" + sep + "0" + sep + "0" +
                             sep + "0" + sep + "-1" + sep + kind + sep + index);
    }
  }
  qv::Variant input = qv::VarArrayCreate({1, 3});
  input[1] = values;
  input[2] = qv::Variant();
  input[3] = rules;
  for (auto _ : state) {
    qv::Variant result = ravlet::rules::EvaluateDateRules(input, "20240315");
    if (!result.IsArray()) state.SkipWithError("the rules did not apply");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_EvaluateDateRules20);

std::string TempDatabase(const char* name) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/ravlet_bench_" +
                             std::to_string(getpid()) + "/";
  std::filesystem::create_directories(folder);
  return folder + name;
}

// 10,000 periodic jobs of mixed cycles, stored once for the run.
const std::string& PlannedDatabase() {
  static const std::string file = [] {
    const std::string path = TempDatabase("planned.db");
    standin::ReportStore store(path);
    standin::SampleRequestOptions options;
    options.periodic = true;
    for (int i = 0; i < kPlannedJobs; ++i) {
      qv::Variant request = standin::SampleRequest(options);
      request[3][2] = Cycle(i % 4);
      standin::JobSubmission job = standin::InspectRequest(request);
      job.operation = "Request";
      store.SubmitJob(job, options.submitted + i / 100000.0);
    }
    // The server that stored them planned them once before it stopped.
    standin::JobRunner(path).Replan();
    return path;
  }();
  return file;
}

void BM_PlanAfterRestart10000(benchmark::State& state) {
  const std::string& file = PlannedDatabase();
  qv::ScopedClock clock(qv::EncodeDateTime(2024, 6, 1, 12, 0, 0, 0));
  // A restarted runner.
  standin::JobRunner runner(file);
  size_t planned = 0;
  for (auto _ : state) planned = runner.Replan();
  if (planned != kPlannedJobs) state.SkipWithError("not every job was planned");
  state.counters["jobs"] = static_cast<double>(planned);
}
BENCHMARK(BM_PlanAfterRestart10000)->Unit(benchmark::kMillisecond);

// A queued job given a time 100 ms ahead on the real clock: how long after
// that time the run starts.
void BM_DueRunDelay(benchmark::State& state) {
  const std::string file = TempDatabase("delay.db");
  std::mutex mutex;
  std::atomic<double> started{0};
  standin::JobRunner::Options options;
  options.workers = 2;
  options.execute = [&](const standin::RunOrder&) {
    started = qv::Now();
    standin::RunResult result;
    result.ok = true;
    return result;
  };
  standin::JobRunner runner(file, options);
  runner.Start();
  standin::ReportStore store(file);
  double total_ms = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    started = 0;
    standin::SampleRequestOptions request;
    request.generationMode = 2;
    request.submitted = qv::Now();
    request.start = qv::Now() + 0.1 / 86400.0;
    standin::JobSubmission job = standin::InspectRequest(standin::SampleRequest(request));
    job.operation = "Request";
    const std::string jobNo = store.SubmitJob(job, qv::Now());
    runner.JobArrived(jobNo);
    state.ResumeTiming();
    while (started.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    state.PauseTiming();
    total_ms += (started.load() - *job.startTime) * 86400.0 * 1000.0;
    ++runs;
    runner.WaitIdle(std::chrono::seconds(5));
    state.ResumeTiming();
  }
  state.counters["delay_ms"] = runs > 0 ? total_ms / runs : 0;
}
BENCHMARK(BM_DueRunDelay)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
