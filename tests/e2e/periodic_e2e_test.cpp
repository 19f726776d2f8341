// Periodic jobs through ravlet-host: the periodic page sends the schedule and
// rules, and the report server in the host's process (--run-jobs) runs the
// job with the program's server module at every due time as the test moves
// the host's clock, and lists what it did and what comes next.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appserver/report_counter.h"
#include "appserver/sample_request.h"
#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "outside/standin_env.h"
#include "platform/system/date_time.h"
#include "platform/variant/variant.h"

namespace ravlet::host::test {
namespace {

// Each test gets its own StandinEnvironment and a client folder under its root, which the registry
// names as both client and server path.
class PeriodicEndToEnd : public ::testing::Test {
 protected:
  PeriodicEndToEnd() : client_(env.Root() + "/client/") {
    std::filesystem::create_directories(client_);
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
  }

  // The host's clock starts at `clock`.
  std::unique_ptr<HostProcess> Start(const char* clock, bool open = true) {
    // --run-jobs runs the report server inside the host, and --clock fixes the host's time, so
    // runs happen only when the test calls Clock.
    std::vector<std::string> args = {"--driver",   "--run-jobs",
                                     "--registry", env.RegistryFile(),
                                     "--data-dir", env.DataDir(),
                                     "--user",     "DS",
                                     "--company",  "DEMO",
                                     "--database", "DEMO",
                                     "--extra",    "x"};
    args.push_back("--clock");
    args.push_back(clock);
    // Without the window (--no-open) the host only serves job listings, for jobs stored before it
    // started.
    if (!open) args.push_back("--no-open");
    auto host = std::make_unique<HostProcess>(args);
    const JsonValue start = host->Read();
    EXPECT_TRUE(Ok(start)) << WriteJson(start);
    return host;
  }

  static JsonValue Send(HostProcess& host, const JsonValue& command) {
    JsonValue reply = host.Send(command);
    EXPECT_TRUE(Ok(reply)) << WriteJson(command) << " -> " << WriteJson(reply);
    return reply;
  }
  static void SetValue(HostProcess& host, const char* path, const char* value) {
    Send(host, Command("set", {{"path", std::string("frmRavlet.") + path},
                               {"property", "Value"},
                               {"value", value}}));
  }
  static void Clock(HostProcess& host, const char* at) {
    // Moving the clock makes every run that is due by then take place, so jobs listed afterwards
    // show them.
    Send(host, Command("clock", {{"at", at}}));
  }
  static JsonValue Job(HostProcess& host) {
    const std::vector<JsonValue> jobs = Member(Send(host, Command("jobs")), "jobs").Items();
    // Exactly one job is expected; when there is none, an empty JsonValue is returned after the
    // failure is recorded.
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? JsonValue() : jobs[0];
  }
  // Element `index` of a variant array as the driver writes it: a plain list
  // from index 0, else with its bounds.
  static const JsonValue& Item(const JsonValue& array, int index) {
    // With bounds [1,5], Item(array, 3) reads items[2]; a plain list answers Item(array, 3) with
    // its element 3.
    if (array.Find("bounds") == nullptr) return array.Items().at(static_cast<size_t>(index));
    const int64_t low = Member(array, "bounds").Items().at(0).AsInteger();
    return Member(array, "items").Items().at(static_cast<size_t>(index - low));
  }
  static std::vector<std::string> Column(const JsonValue& rows, const char* name) {
    std::vector<std::string> texts;
    // One member is collected from every row, in row order.
    for (const JsonValue& row : rows.Items()) texts.push_back(Member(row, name).AsString());
    return texts;
  }

  standin_test::StandinEnvironment env;
  std::string client_;
};

TEST_F(PeriodicEndToEnd, AJobSetUpOnThePeriodicPageRunsAtItsDueTimesAndStopsAfterItsRuns) {
  auto host = Start("2024-03-15 10:00:00");
  // The condition is the interval D001 to D007.
  Send(*host, Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", "D001"}}));
  Send(*host, Command("type", {{"path", "frmRavlet.sp01.edFinal"}, {"text", "D007"}}));
  Send(*host, Command("click", {{"path", "frmRavlet.btnPeriod"}}));
  // The run time is 11:05, and meCycleRang_2 limits the job to 3 runs.
  SetValue(*host, "sePeriodHour", "11");
  SetValue(*host, "sePeriodMin", "5");
  SetValue(*host, "meCycleRang_2", "3");
  const JsonValue click = Send(*host, Command("click", {{"path", "frmRavlet.btnOk"}}));
  ASSERT_FALSE(WaitingText(click).empty()) << WriteJson(click);
  Send(*host, Command("answer", {{"button", "OK"}}));

  const JsonValue stored = Member(Send(*host, Command("last_request")), "request");
  const JsonValue& request = Member(stored, "request");
  // The periodic request has five arrays; array 3 holds the schedule, with the time "11:05" at 1
  // and the start date 20240315 first in item 3.
  ASSERT_EQ(request.Items().size(), 5u) << WriteJson(stored);
  const JsonValue& schedule = Item(request, 3);
  EXPECT_EQ(Item(schedule, 1).AsString(), "11:05");
  EXPECT_EQ(Item(Item(schedule, 3), 0).AsString(), "20240315");

  JsonValue job = Job(*host);
  EXPECT_EQ(Member(job, "schedule").AsString(), "every day at 11:05, from 2024-03-15, 3 times");
  // Three runs are planned, one a day from the start date at 11:05.
  EXPECT_EQ(Column(Member(job, "nextRuns"), "due"),
            (std::vector<std::string>{"2024-03-15 11:05", "2024-03-16 11:05", "2024-03-17 11:05"}));
  EXPECT_TRUE(Member(job, "runs").Items().empty());

  // At 11:05 the first run takes place and writes an output file; the status stays Periodic while
  // runs are left.
  Clock(*host, "2024-03-15 11:05:00");
  job = Job(*host);
  ASSERT_EQ(Member(job, "runs").Items().size(), 1u) << WriteJson(job);
  const JsonValue& run = Member(job, "runs").Items()[0];
  EXPECT_EQ(Member(run, "outcome").AsString(), "Done") << WriteJson(run);
  EXPECT_TRUE(std::filesystem::exists(Member(run, "output").AsString())) << WriteJson(run);
  EXPECT_EQ(Member(job, "status").AsString(), "Periodic");

  // The run made with the clock at 12:00 on the 17th is still listed as due at 11:05, and the 18th
  // brings no fourth run because the three runs are used up.
  for (const char* at : {"2024-03-16 11:05:00", "2024-03-17 12:00:00", "2024-03-18 11:05:00"})
    Clock(*host, at);
  job = Job(*host);
  EXPECT_EQ(Column(Member(job, "runs"), "due"),
            (std::vector<std::string>{"2024-03-15 11:05", "2024-03-16 11:05", "2024-03-17 11:05"}));
  EXPECT_EQ(Column(Member(job, "runs"), "outcome"),
            (std::vector<std::string>{"Done", "Done", "Done"}));
  EXPECT_EQ(Member(job, "status").AsString(), "Done");
  EXPECT_TRUE(Member(job, "nextRuns").Items().empty());
  Send(*host, Command("quit"));
}

TEST_F(PeriodicEndToEnd, EachRunGetsTheDatesOfItsOwnRunDayUntilTheEndDate) {
  // A job as a client sends it: weekly on Friday at 07:05 until 2024-03-29,
  // the print date (condition 5) the day before the run.
  standin::SampleRequestOptions options;
  options.periodic = true;
  // The start is 2024-03-15 at 07:05, a Friday.
  options.start = qv::EncodeDateTime(2024, 3, 15, 7, 5, 0, 0);
  qv::Variant request = standin::SampleRequest(options);
  // The same interval condition the window sends, D001 to D007.
  request[2][1] = qv::VarArrayOf(
      {qv::Variant(std::string(1, '\x04')), qv::Variant("D001"), qv::Variant("D007")});
  request[3][2] =
      qv::VarArrayOf({qv::Variant(1), qv::VarArrayOf({qv::Variant("1"), qv::Variant(5)})});
  // The start date 20240315 and the end date 20240329.
  request[3][3] =
      qv::VarArrayOf({qv::Variant("20240315"), qv::Variant(2), qv::Variant("20240329")});
  {
    // The job is stored straight through the report server on the default database file before the
    // host starts; the braces end the server object first.
    const qv::Variant server(std::shared_ptr<qv::IDispatch>(
        std::make_shared<standin::TReportCounter>(standin::TReportCounter::DefaultDatabaseFile())));
    ASSERT_NE(server.Call("Request", {request}).AsString(), "ERROR")
        << server.Call("ErrorDescript").AsString();
  }

  // The host starts at 06:00 with no window, so the job comes only from the stored request.
  auto host = Start("2024-03-15 06:00:00", false);
  JsonValue job = Job(*host);
  EXPECT_EQ(Member(job, "schedule").AsString(),
            "every week on Friday at 07:05, from 2024-03-15 until 2024-03-29");
  const JsonValue& next = Member(job, "nextRuns");
  // Fridays 15, 22 and 29 March fall within the end date, so three runs are planned; the third has
  // the print date 20240328, the day before 29 March.
  ASSERT_EQ(next.Items().size(), 3u) << WriteJson(job);
  ASSERT_EQ(Member(next.Items()[2], "error").AsString(), "") << WriteJson(job);
  EXPECT_EQ(Item(Member(next.Items()[2], "values"), 5).AsString(), "20240328");

  // The clock at 2024-04-05 is past the end date, so no fourth run takes place.
  for (const char* at :
       {"2024-03-15 07:05:00", "2024-03-22 07:05:00", "2024-03-29 07:05:00", "2024-04-05 07:05:00"})
    Clock(*host, at);
  job = Job(*host);
  std::vector<std::string> print_dates;
  for (const JsonValue& run : Member(job, "runs").Items())
    print_dates.push_back(Item(Member(run, "values"), 5).AsString());
  // Each run's print date is the day before its own run day: 14, 21 and 28 March.
  EXPECT_EQ(print_dates, (std::vector<std::string>{"20240314", "20240321", "20240328"}));
  EXPECT_EQ(Column(Member(job, "runs"), "outcome"),
            (std::vector<std::string>{"Done", "Done", "Done"}));
  EXPECT_EQ(Member(job, "status").AsString(), "Done");
  Send(*host, Command("quit"));
}

}  // namespace
}  // namespace ravlet::host::test
