/*
 * Runs the job runner against a job database under a clock the test controls, and checks when
 * periodic and queued jobs run, which dates each run gets, and how runs are recorded. Jobs are
 * submitted through the report-counter automation object, which writes them to the same file the
 * runner reads. RunLog stands in for the run step and records every order. Each step moves now_,
 * wakes the runner and waits until it is idle, so assertions see a settled state. One test forks a
 * runner and kills it in the middle of a run to check recovery after a restart.
 */
#include "appserver/job_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "appserver/report_counter.h"
#include "appserver/sample_request.h"
#include "outside/standin_env.h"
#include "platform/automation/ole_call.h"
#include "platform/system/clock.h"
#include "platform/variant/variant.h"

namespace {

using namespace std::chrono_literals;
using qv::Variant;

// Upper bound for every wait on a runner; a runner that never goes idle fails the test instead of
// hanging it.
constexpr auto kPatience = 10s;

// The runs a runner asked for, answered as the module would: a file per run,
// or a failure for the program "FAIL".
class RunLog {
 public:
  // Called from the runner's worker threads, hence the lock. The file name uses the order count so
  // far, so the second order of a job gives jobNo_2.csv. Program "FAIL" gets a fixed error text
  // that the queue test searches for.
  standin::RunResult Run(const standin::RunOrder& order) {
    std::lock_guard lock(mutex_);
    orders_.push_back(order);
    standin::RunResult result;
    result.ok = order.programCode != "FAIL";
    if (result.ok)
      result.outputFile = order.jobNo + "_" + std::to_string(orders_.size()) + ".csv";
    else
      result.error = "no interval code in the range";
    return result;
  }
  // Returns a copy so callers can read it while workers keep appending.
  std::vector<standin::RunOrder> Orders() {
    std::lock_guard lock(mutex_);
    return orders_;
  }
  // The print date (value 5) of every run so far.
  std::vector<std::string> PrintDates() {
    std::vector<std::string> dates;
    for (const auto& order : Orders()) dates.push_back(order.values[5].AsString());
    return dates;
  }

 private:
  std::mutex mutex_;
  std::vector<standin::RunOrder> orders_;
};

class JobRunnerTest : public ::testing::Test {
 protected:
  // Members are initialized in declaration order, so env_ exists before file_ is built from its
  // folder, and file_ before the server object opens it. The clock reads now_ atomically because
  // runner threads read it while the test changes it.
  JobRunnerTest()
      : clock_([this] { return now_.load(); }),
        file_(env_.DataDir() + "report_server.db"),
        server_(std::shared_ptr<qv::IDispatch>(std::make_shared<standin::TReportCounter>(file_))) {}

  // Each runner sends its orders to log_ instead of running a program. Start is called before
  // returning, so callers only get runners that are already running.
  std::unique_ptr<standin::JobRunner> NewRunner(int workers = 2) {
    standin::JobRunner::Options options;
    options.workers = workers;
    options.execute = [this](const standin::RunOrder& order) { return log_.Run(order); };
    auto runner = std::make_unique<standin::JobRunner>(file_, options);
    runner->Start();
    return runner;
  }

  // Stores the job as a client does; a runner already running is told, as
  // the server object tells the runner of its process.
  std::string Submit(const Variant& request, standin::JobRunner* runner = nullptr) {
    // "ERROR" means the server refused the request, and ErrorDescript on the same object says why.
    // Without a runner, the job waits in the file until a runner starts and finds it.
    const std::string jobNo = server_.Call("Request", {request}).AsString();
    EXPECT_NE(jobNo, "ERROR") << server_.Call("ErrorDescript").AsString();
    if (runner != nullptr) runner->JobArrived(jobNo);
    return jobNo;
  }

  // Moves the clock and lets the runner do what is due.
  void MoveTo(int year, int month, int day, int hour, int minute, standin::JobRunner& runner) {
    // The time is set before Wake so the runner's check already sees it.
    now_ = qv::EncodeDateTime(year, month, day, hour, minute, 0, 0);
    runner.Wake();
    ASSERT_TRUE(runner.WaitIdle(kPatience));
  }

  std::string Status(const std::string& jobNo) {
    // Element 1 of the GetJob answer is the status text.
    return server_.Call("GetJob", {Variant(jobNo)})[1].AsString();
  }
  Variant Details(const std::string& jobNo) { return server_.Call("JobDetails", {Variant(jobNo)}); }

  // A periodic sample job: daily at 07:05 from 2024-03-15, print date = run day - 1.
  static Variant Periodic(const Variant& range) {
    standin::SampleRequestOptions options;
    options.periodic = true;
    options.submitted = options.start = qv::EncodeDateTime(2024, 3, 15, 7, 5, 0, 0);
    Variant request = standin::SampleRequest(options);
    // Element 3 of the schedule is the range. Its second element picks the limit: 1 with a run
    // count and 2 with an end date, as the tests below use them.
    request[3][3] = range;
    return request;
  }

  standin_test::StandinEnvironment env_;
  // Starts before the sample's 07:05 due time, so a job submitted at construction has nothing due
  // yet.
  std::atomic<double> now_{qv::EncodeDateTime(2024, 3, 15, 6, 0, 0, 0)};
  qv::ScopedClock clock_;
  std::string file_;
  Variant server_;
  RunLog log_;
};

// A count of 3 from the 15th gives due times on the 15th, 16th and 17th. Each print date is the
// run day minus one: 14, 15 and 16.
TEST_F(JobRunnerTest, PeriodicJobRunsAtEachDueTimeWithTheDatesOfThatRun) {
  auto runner = NewRunner();
  const std::string jobNo = Submit(
      Periodic(qv::VarArrayOf({Variant("20240315"), Variant(1), Variant("3")})), runner.get());

  // Before any run the listing shows what will happen.
  Variant details = Details(jobNo);
  EXPECT_EQ(details[3].AsString(), "every day at 07:05, from 2024-03-15, 3 times");
  // The preview lists all three due times, at indices 0 to 2.
  ASSERT_EQ(qv::VarArrayHighBound(details[5], 1), 2);
  EXPECT_EQ(details[5][0][0].AsString(), "2024-03-15 07:05");
  EXPECT_EQ(details[5][2][2][5].AsString(), "20240316") << "run day 17th minus one";

  MoveTo(2024, 3, 15, 7, 4, *runner);
  EXPECT_TRUE(log_.Orders().empty()) << "a minute early";
  MoveTo(2024, 3, 15, 7, 5, *runner);
  EXPECT_EQ(log_.PrintDates(), (std::vector<std::string>{"20240314"}));
  EXPECT_EQ(Status(jobNo), "Periodic");
  MoveTo(2024, 3, 16, 7, 5, *runner);
  // A minute after the due time, the 17th's run still happens.
  MoveTo(2024, 3, 17, 7, 6, *runner);
  // The 18th adds nothing: the three repetitions are used up and the job is Done.
  MoveTo(2024, 3, 18, 7, 5, *runner);
  EXPECT_EQ(log_.PrintDates(), (std::vector<std::string>{"20240314", "20240315", "20240316"}));
  EXPECT_EQ(Status(jobNo), "Done");

  details = Details(jobNo);
  // details[4] holds the three past runs. Entry 1 is the second run: number 2, due on the 16th,
  // print date the 15th, Done, and the file RunLog named for the second order.
  ASSERT_EQ(qv::VarArrayHighBound(details[4], 1), 2);
  EXPECT_EQ(details[4][1][0].AsInteger(), 2);
  EXPECT_EQ(details[4][1][1].AsString(), "2024-03-16 07:05");
  EXPECT_EQ(details[4][1][2].AsString(), "20240316");
  EXPECT_EQ(details[4][1][3][5].AsString(), "20240315");
  EXPECT_EQ(details[4][1][4].AsString(), "Done");
  EXPECT_EQ(details[4][1][5].AsString(), jobNo + "_2.csv");
  // A high bound of -1 means the preview array is empty.
  EXPECT_EQ(qv::VarArrayHighBound(details[5], 1), -1) << "nothing left to preview";
}

// Mode 2 with an end date of the 16th stops after two runs, though the clock reaches the 18th. The
// 08:00 steps are late but still run.
TEST_F(JobRunnerTest, EndDateStopsTheRunsAndTheJobNumberIsPassedOn) {
  auto runner = NewRunner();
  const std::string jobNo =
      Submit(Periodic(qv::VarArrayOf({Variant("20240315"), Variant(2), Variant("20240316")})),
             runner.get());
  for (int day = 15; day <= 18; ++day) MoveTo(2024, 3, day, 8, 0, *runner);
  const auto orders = log_.Orders();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].jobNo, jobNo);
  EXPECT_EQ(orders[0].programCode, "RAVLET");
  EXPECT_EQ(orders[0].reportKind, "R");
  EXPECT_EQ(Status(jobNo), "Done");
}

TEST_F(JobRunnerTest, MissedDueTimesRunOnceAfterARestart) {
  const std::string jobNo =
      Submit(Periodic(qv::VarArrayOf({Variant("20240315"), Variant(1), Variant("5")})));
  {
    // This runner runs the 15th's due time and is destroyed at the closing brace, before the clock
    // jumps.
    auto runner = NewRunner();
    MoveTo(2024, 3, 15, 7, 5, *runner);
  }
  // Down from the 15th to the 18th: the 16th, 17th and 18th were missed.
  now_ = qv::EncodeDateTime(2024, 3, 18, 9, 0, 0, 0);
  // The new runner starts past three due times, and Start alone triggers the catch-up without a
  // Wake.
  auto runner = NewRunner();
  ASSERT_TRUE(runner->WaitIdle(kPatience));
  // One catch-up run on the 18th stands for the 16th, 17th and 18th, and takes the 18th's print
  // date, the 17th.
  EXPECT_EQ(log_.PrintDates(), (std::vector<std::string>{"20240314", "20240317"}));
  const Variant runs = Details(jobNo)[4];
  // Two runs are recorded (bounds 0 to 1). Field 7 of the catch-up lists only the skipped times,
  // not the one it ran for.
  ASSERT_EQ(qv::VarArrayHighBound(runs, 1), 1);
  EXPECT_EQ(runs[1][1].AsString(), "2024-03-18 07:05");
  EXPECT_EQ(runs[1][7].AsString(),
            "stands in for the missed due times 2024-03-16 07:05, 2024-03-17 07:05");
  // Coalesced due times count as repetitions: one is left.
  MoveTo(2024, 3, 19, 7, 5, *runner);
  // Count 5: the 15th plus three counted at the restart leaves only the 19th, so the 20th adds
  // nothing and three orders exist.
  MoveTo(2024, 3, 20, 7, 5, *runner);
  EXPECT_EQ(log_.Orders().size(), 3u);
  EXPECT_EQ(Status(jobNo), "Done");
}

// Queued jobs run as soon as a runner starts, in the order they were submitted. A job with a given
// time waits for that time, and a failing run marks its job Failed with the run's error text.
TEST_F(JobRunnerTest, QueuedJobsRunInOrderAndGivenTimesWait) {
  standin::SampleRequestOptions options;
  options.submitted = now_;
  // Submitted first but due at 09:00, so it runs last.
  options.generationMode = 2;
  options.start = qv::EncodeDateTime(2024, 3, 15, 9, 0, 0, 0);
  const std::string later = Submit(standin::SampleRequest(options));
  options.generationMode = 0;
  options.userId = "Q1";
  const std::string first = Submit(standin::SampleRequest(options));
  options.userId = "Q2";
  const std::string second = Submit(standin::SampleRequest(options));
  options.programCode = "FAIL";
  const std::string failing = Submit(standin::SampleRequest(options));

  // A single worker makes the log order the order in which the runner took the jobs.
  auto runner = NewRunner(1);
  ASSERT_TRUE(runner->WaitIdle(kPatience));
  auto orders = log_.Orders();
  // Two good orders and the failing one; the 09:00 job has not run yet.
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0].jobNo, first);
  EXPECT_EQ(orders[1].jobNo, second);
  EXPECT_EQ(Status(first), "Done");
  EXPECT_EQ(Status(failing), "Failed");
  EXPECT_NE(server_.Call("GetJob", {Variant(failing)})[2].AsString().find("no interval code"),
            std::string::npos);
  EXPECT_EQ(Status(later), "Scheduled");

  MoveTo(2024, 3, 15, 9, 0, *runner);
  EXPECT_EQ(log_.Orders().back().jobNo, later);
  EXPECT_EQ(Status(later), "Done");
  // Status history: submitted, running, done.
  const Variant history = Details(later)[6];
  // Three history entries, at 0 to 2: submitted, running, done.
  ASSERT_EQ(qv::VarArrayHighBound(history, 1), 2);
  EXPECT_EQ(history[1][1].AsString(), "Running");
  EXPECT_EQ(history[2][1].AsString(), "Done");
}

// A runner killed in the middle of a run must leave a record that a restarted runner completes
// exactly once.
TEST_F(JobRunnerTest, ARunCutOffByAKilledServerIsDoneOnceAfterRestart) {
  const std::string jobNo =
      Submit(Periodic(qv::VarArrayOf({Variant("20240315"), Variant(1), Variant("2")})));
  // The clock sits exactly on the first due time before the fork, so the child's runner starts
  // that run at once.
  now_ = qv::EncodeDateTime(2024, 3, 15, 7, 5, 0, 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The server that will be killed: its run never ends.
    standin::JobRunner::Options options;
    // The run never returns, so it stays recorded as running when the child is killed.
    options.execute = [](const standin::RunOrder&) -> standin::RunResult {
      for (;;) std::this_thread::sleep_for(1s);
    };
    standin::JobRunner runner(file_, options);
    runner.Start();
    // Keeps the child alive until the parent kills it, so the child never returns into the test
    // framework.
    for (;;) std::this_thread::sleep_for(1s);
  }
  bool running = false;
  // Polls every 20 ms, up to kPatience, opening a new store each time to read what the child
  // wrote, until the run shows as running.
  for (auto waited = 0ms; waited < kPatience && !running; waited += 20ms) {
    std::this_thread::sleep_for(20ms);
    standin::ReportStore store(file_);
    standin::RunStore runs(store.Db());
    const auto list = runs.Runs(jobNo);
    running = !list.empty() && list[0].outcome == standin::kRunRunning;
  }
  // SIGKILL gives the child no chance to update its record. waitpid reaps the child before the
  // file is reused.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Asserted only after the kill, so a failure still ends the child.
  ASSERT_TRUE(running);

  // The new runner finds the interrupted run and completes it. The second Wake at the same time
  // must not start it again.
  auto runner = NewRunner();
  ASSERT_TRUE(runner->WaitIdle(kPatience));
  runner->Wake();
  ASSERT_TRUE(runner->WaitIdle(kPatience));
  EXPECT_EQ(log_.Orders().size(), 1u) << "done once";
  const Variant details = Details(jobNo);
  ASSERT_EQ(qv::VarArrayHighBound(details[4], 1), 0);
  EXPECT_EQ(details[4][0][4].AsString(), "Done");
  // Two attempts: the killed one and this one, recorded as one run.
  EXPECT_EQ(details[4][0][8].AsInteger(), 2) << "attempts";
  bool interrupted = false;
  // Some entry in the status history must be Interrupted.
  for (int i = 0; i <= qv::VarArrayHighBound(details[6], 1); ++i)
    interrupted |= details[6][i][1].AsString() == "Interrupted";
  EXPECT_TRUE(interrupted);

  // A second runner on the same file finds nothing left to do for that due time.
  auto other = NewRunner();
  ASSERT_TRUE(other->WaitIdle(kPatience));
  EXPECT_EQ(log_.Orders().size(), 1u);
}

// Each case spoils a valid periodic request, and the server must refuse it with a reason that
// contains the given text.
TEST_F(JobRunnerTest, BadPeriodicRequestsAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::function<void(Variant&)> spoil;
    const char* reason;
  } cases[] = {
      {"count 0", [](Variant& r) { r[3][2][1] = Variant("0"); }, "between 1 and 999"},
      {"hourly 0.0001",
       [](Variant& r) {
         r[3][2] = qv::VarArrayOf({Variant(3), Variant("0.0001")});
       },
       "one minute"},
      {"hourly huge",
       [](Variant& r) {
         r[3][2] = qv::VarArrayOf({Variant(3), Variant("999999")});
       },
       "at most"},
      {"no run before the end",
       [](Variant& r) {
         r[3][2] = qv::VarArrayOf({Variant(1), qv::VarArrayOf({Variant("1"), Variant(1)})});
         r[3][3] = qv::VarArrayOf({Variant("20240315"), Variant(2), Variant("20240316")});
       },
       "no run before its end"},
      {"rule index outside the values",
       [](Variant& r) {
         r[4][1] = Variant(
             "1\x03x\x03Y\x03"
             "0\x03"
             "0\x03"
             "0\x03"
             "1\x03"
             "D\x03"
             "9");
       },
       "cannot be applied"},
      {"rule array not an array", [](Variant& r) { r[4] = Variant("1"); }, "rule list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Base range for every case: start on the 15th with limit mode 0.
    Variant request = Periodic(qv::VarArrayOf({Variant("20240315"), Variant(0)}));
    c.spoil(request);
    EXPECT_EQ(server_.Call("Request", {request}).AsString(), "ERROR");
    const std::string why = server_.Call("ErrorDescript").AsString();
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

// A monthly rule on day 31 runs on the last day of shorter months, and the print-date rule moves
// each run day by one month.
TEST_F(JobRunnerTest, MonthRuleFromThe31stRunsOnTheLastDayOfShorterMonths) {
  now_ = qv::EncodeDateTime(2024, 1, 10, 6, 0, 0, 0);
  auto runner = NewRunner();
  Variant request = Periodic(qv::VarArrayOf({Variant("20240110"), Variant(1), Variant(3)}));
  // Cycle mode 2 with day 31. The runs fall on January 31, February 29 (leap year) and March 31.
  request[3][2] =
      qv::VarArrayOf({Variant(2), qv::VarArrayOf({Variant(0), Variant("1"), Variant("31")})});
  // Print date: the run day moved by one month.
  request[4][1] = Variant(
      "1\x03"
      "edPrintDate\x03Y\x03"
      "1\x03"
      "1\x03"
      "0\x03"
      "0\x03"
      "D\x03"
      "5");
  // The three print dates follow. January 31 plus one month clamps to February 29, February 29
  // gives March 29, and March 31 clamps to April 30.
  Submit(request, runner.get());
  MoveTo(2024, 1, 31, 8, 0, *runner);
  MoveTo(2024, 2, 29, 8, 0, *runner);
  MoveTo(2024, 3, 31, 8, 0, *runner);
  EXPECT_EQ(log_.PrintDates(), (std::vector<std::string>{"20240229", "20240329", "20240430"}));
}

}  // namespace
