/*
 * Tests the report-counter automation object as a client sees it, calling operations by name: job
 * submission and numbering, request checks, listing and status, saved condition schemes, rights
 * lookup, and where the data folder lives. Each fixture has its own environment and a fixed clock.
 * JobCount opens the database file directly to show that refused requests store nothing. Job
 * numbers come from a sequence kept per day in the shared file, so separate objects and threads
 * still get distinct numbers. ErrorDescript belongs to one object and explains why its last call
 * answered "ERROR".
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "appserver/report_counter.h"
#include "appserver/sample_request.h"
#include "outside/standin_env.h"
#include "platform/automation/ole_object.h"
#include "platform/system/clock.h"
#include "platform/variant/variant.h"

namespace {

using qv::Variant;
using qv::VarRef;

class ReportServerTest : public ::testing::Test {
 protected:
  // Every object made here uses the same data folder, so each sees the jobs the others stored.
  Variant NewServer() { return qv::CreateOleObject("ReportCounterS.dmReportCounter"); }

  // Opens the store for one query and closes it again, reading what the objects committed.
  int64_t JobCount() {
    standin::ReportStore store(env_.DataDir() + "report_server.db");
    auto stmt = store.Db().Prepare("SELECT COUNT(*) FROM jobs");
    stmt.Step();
    return stmt.ColumnInt(0);
  }

  standin_test::StandinEnvironment env_;
  qv::ScopedClock clock_{qv::EncodeDateTime(2023, 12, 5, 9, 30, 0, 0)};
  Variant server_ = NewServer();
};

TEST_F(ReportServerTest, RequestStoresTheWholeRequestUnderADailyNumber) {
  standin::SampleRequestOptions options;
  options.listRows = 3;
  Variant request = standin::SampleRequest(options);

  // A job number is the day as yyyymmdd followed by a five-digit counter that starts at 00001.
  EXPECT_EQ(server_.Call("Request", {request}).AsString(), "2023120500001");
  EXPECT_EQ(server_.Call("Request", {request}).AsString(), "2023120500002");

  Variant job = server_.Call("GetJob", {"2023120500001"});
  EXPECT_EQ(job[1].AsString(), "Queued");
  // The stored copy reads back equal to the whole request that was sent.
  EXPECT_TRUE(job[3] == request) << "the stored request differs from the one sent";
}

TEST_F(ReportServerTest, ListJobsGivesEveryJobOldestFirst) {
  // Even an empty list is an array: high bound minus low bound plus one gives 0.
  Variant none = server_.Call("ListJobs");
  ASSERT_TRUE(none.IsArray());
  EXPECT_EQ(qv::VarArrayHighBound(none, 1) - qv::VarArrayLowBound(none, 1) + 1, 0);

  Variant request = standin::SampleRequest();
  server_.Call("Request", {request});
  // Request1 adds a workstation name, and its job is Registered instead of Queued.
  server_.Call("Request1", {request, "PC-07"});
  Variant jobs = server_.Call("ListJobs");
  ASSERT_EQ(qv::VarArrayHighBound(jobs, 1), 1);
  const char* const expected[][3] = {{"2023120500001", "Request", "Queued"},
                                     {"2023120500002", "Request1", "Registered"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Variant& row = jobs[i];
    // Ten fields per row, 0 to 9. This test checks field 0 (number), 1 (operation), 7 (status) and
    // 9 (the submission time, formatted).
    EXPECT_EQ(qv::VarArrayHighBound(row, 1), 9);
    EXPECT_EQ(row[0].AsString(), expected[i][0]);
    EXPECT_EQ(row[1].AsString(), expected[i][1]);
    EXPECT_EQ(row[7].AsString(), expected[i][2]);
    EXPECT_EQ(row[9].AsString(), "2023-12-05 09:30:00");
  }
}

// Rows written before the store used the platform's JSON mapping keep
// reading: the texts below are as that writer left them.
TEST_F(ReportServerTest, StoredRequestsInTheEarlierTextStillRead) {
  Variant request = standin::SampleRequest();
  const std::string job_no = server_.Call("Request", {request}).AsString();
  // Each case writes an older text straight into the request column and reads it back through
  // FindJob. Both value and variant type must match, so the int64 kept as a string must come back
  // as a 64-bit integer.
  const struct {
    const char* stored;
    Variant expected;
  } cases[] = {
      {R"({"double":1.5})", Variant(1.5)},
      {R"({"int64":"9000000000"})", Variant(int64_t{9000000000})},
      {R"({"date":45000.5,"text":"2023-03-15 12:00:00"})", Variant::FromDate(45000.5)},
      {R"("tab\tquote\"\u0001选")", Variant("tab\tquote\"\x01选")},
      {R"({"bounds":[1,2],"items":[{"empty":0},null]})",
       [] {
         // The bounds make an array indexed 1 to 2. Element 1 stays as created, and the null item
         // becomes Null.
         Variant array = qv::VarArrayCreate({1, 2});
         array[2] = Variant::Null();
         return array;
       }()},
  };
  standin::ReportStore store(env_.DataDir() + "report_server.db");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store.Db()
        .Prepare("UPDATE jobs SET request = ?1 WHERE job_no = ?2")
        .Bind(1, std::string(c.stored))
        .Bind(2, job_no)
        .Run();
    const Variant stored = store.FindJob(job_no)->submission.request;
    EXPECT_TRUE(stored == c.expected);
    EXPECT_EQ(stored.VarType(), c.expected.VarType());
  }
}

// Each step sets the clock one second before midnight of day 5 or 6. Counters are kept per day, so
// returning to day 5 continues at 3 and day 6 continues at 2.
TEST_F(ReportServerTest, JobNumbersRestartEachDayAndContinueWhenTheDayComesBack) {
  Variant request = standin::SampleRequest();
  struct Step {
    int day;
    const char* expected;
  } steps[] = {{5, "2023120500001"},
               {5, "2023120500002"},
               {6, "2023120600001"},
               {5, "2023120500003"},
               {6, "2023120600002"}};
  for (const Step& step : steps) {
    // The clock override ends with each iteration, so every step sets its own day.
    qv::ScopedClock day(qv::EncodeDateTime(2023, 12, step.day, 23, 59, 59, 0));
    EXPECT_EQ(server_.Call("Request", {request}).AsString(), step.expected);
  }
}

TEST_F(ReportServerTest, ADayWithoutNumbersLeftRefusesInsteadOfReusingOne) {
  {
    standin::ReportStore store(env_.DataDir() + "report_server.db");
    // Presets the day's counter to 99998, so the next number is 99999, the last one with five
    // digits. The brace closes this store before the server uses the file.
    store.Db().Exec("INSERT INTO job_sequence VALUES ('20231205', 99998)");
  }
  Variant request = standin::SampleRequest();
  // The next request has no number left and is refused, so exactly one job is stored.
  EXPECT_EQ(server_.Call("Request", {request}).AsString(), "2023120599999");
  EXPECT_EQ(server_.Call("Request", {request}).AsString(), "ERROR");
  EXPECT_NE(server_.Call("ErrorDescript").AsString().find("99999"), std::string::npos);
  EXPECT_EQ(JobCount(), 1);
}

// Mode 0 gives Queued, 1 gives Immediate, 2 gives Scheduled, and 2 with a periodic schedule gives
// Periodic. Each stored request still matches the one sent.
TEST_F(ReportServerTest, StatusFollowsTheGenerationMode) {
  struct Case {
    int mode;
    bool periodic;
    const char* status;
  } cases[] = {{0, false, "Queued"},
               {1, false, "Immediate"},
               {2, false, "Scheduled"},
               {2, true, "Periodic"}};
  for (const Case& c : cases) {
    standin::SampleRequestOptions options;
    options.generationMode = c.mode;
    options.periodic = c.periodic;
    Variant request = standin::SampleRequest(options);
    std::string jobNo = server_.Call("Request", {request}).AsString();
    ASSERT_NE(jobNo, "ERROR") << server_.Call("ErrorDescript").AsString();
    Variant job = server_.Call("GetJob", {jobNo});
    EXPECT_EQ(job[1].AsString(), c.status);
    EXPECT_TRUE(job[3] == request);
  }
}

// Each case spoils one part of a good request; the server must say "ERROR",
// explain it, and store nothing.
TEST_F(ReportServerTest, MalformedRequestsAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::function<void(Variant&)> spoil;
    const char* reason;
  } cases[] = {
      {"not an array", [](Variant& r) { r = Variant("text"); }, "array"},
      {"four elements", [](Variant& r) { qv::VarArrayRedim(r, 3); }, "3 elements"},
      {"short environment", [](Variant& r) { qv::VarArrayRedim(r[0], 8); }, "at least 9"},
      {"environment size disagrees", [](Variant& r) { r[0][2] = Variant(12); }, "says it holds 12"},
      {"environment element null", [](Variant& r) { r[0][6] = Variant::Null(); }, "element 6"},
      {"no user", [](Variant& r) { r[0][5] = Variant("  "); }, "user is empty"},
      {"submission time not a date", [](Variant& r) { r[0][7] = Variant("yesterday"); },
       "submission time"},
      {"generation mode 3", [](Variant& r) { r[0][10] = Variant(3); }, "generation mode"},
      {"label count", [](Variant& r) { qv::VarArrayRedim(r[1], 4); }, "4 labels"},
      {"label not a pair", [](Variant& r) { r[1][2] = Variant("签核"); }, "Label 2"},
      {"value missing", [](Variant& r) { r[2][3] = Variant(); }, "Value 3"},
      {"lower-case kind without schedule", [](Variant& r) { r[0][9] = Variant("r"); },
       "needs a schedule"},
      {"an object among the values",
       [](Variant& r) { r[2][1] = qv::CreateOleObject("ReportCounterS.dmReportCounter"); },
       "automation object"},
  };
  // Every case starts from a new valid request, so each refusal comes from its one change.
  // Lower-case kind "r" needs a schedule, while upper-case "R" with a schedule is refused in the
  // periodic test below.
  for (const Case& c : cases) {
    Variant request = standin::SampleRequest();
    c.spoil(request);
    EXPECT_EQ(server_.Call("Request", {request}).AsString(), "ERROR") << c.name;
    std::string why = server_.Call("ErrorDescript").AsString();
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
  // None of the refused requests left a row.
  EXPECT_EQ(JobCount(), 0);
}

TEST_F(ReportServerTest, PeriodicSchedulesAndRulesAreChecked) {
  struct Case {
    const char* name;
    std::function<void(Variant&)> spoil;
    const char* reason;
  } cases[] = {
      {"schedule with upper-case kind", [](Variant& r) { r[0][9] = Variant("R"); },
       "only with a periodic job"},
      {"not at a given time", [](Variant& r) { r[0][10] = Variant(0); }, "mode 2"},
      {"run time without leading zero", [](Variant& r) { r[3][1] = Variant("7:05"); }, "hh:mm"},
      {"cycle mode 4", [](Variant& r) { r[3][2][0] = Variant(4); }, "cycle mode"},
      {"weekday 7",
       [](Variant& r) {
         // Cycle mode 1 takes a weekday, and 7 is out of range.
         r[3][2] = qv::VarArrayOf({Variant(1), qv::VarArrayOf({Variant("1"), Variant(7)})});
       },
       "weekday"},
      {"zero hours",
       [](Variant& r) {
         // Cycle mode 3 takes a number of hours, which must be above 0.
         r[3][2] = qv::VarArrayOf({Variant(3), Variant(0.0)});
       },
       "above 0"},
      {"end before start", [](Variant& r) { r[3][3][2] = Variant("20240314"); },
       "before the start"},
      {"start not a date", [](Variant& r) { r[3][3][0] = Variant("20240230"); }, "yyyymmdd"},
      {"rule count", [](Variant& r) { r[4][0] = Variant(2); }, "says 2 rules"},
      {"rule without fields", [](Variant& r) { r[4][1] = Variant("1\x03sp01"); }, "fewer than 8"},
  };
  // Each case spoils a valid periodic request. The start date 20240230 is refused because February
  // has no 30th.
  for (const Case& c : cases) {
    standin::SampleRequestOptions options;
    options.periodic = true;
    Variant request = standin::SampleRequest(options);
    c.spoil(request);
    EXPECT_EQ(server_.Call("Request", {request}).AsString(), "ERROR") << c.name;
    std::string why = server_.Call("ErrorDescript").AsString();
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
  EXPECT_EQ(JobCount(), 0);
}

// A failure on one object leaves the other's ErrorDescript empty, so error texts are not shared
// through the file.
TEST_F(ReportServerTest, ErrorDescriptBelongsToTheObjectThatFailed) {
  Variant other = NewServer();
  // A bare integer is not a request array.
  EXPECT_EQ(server_.Call("Request", {Variant(1)}).AsString(), "ERROR");
  EXPECT_NE(other.Call("Request", {standin::SampleRequest()}).AsString(), "ERROR");
  EXPECT_FALSE(server_.Call("ErrorDescript").AsString().empty());
  EXPECT_TRUE(other.Call("ErrorDescript").AsString().empty());
}

TEST_F(ReportServerTest, Request1RegistersForTheWorkstationAndUpdateStatus1RecordsTheRun) {
  Variant request = standin::SampleRequest();
  Variant jobNo = server_.Call("Request1", {request, "PC-07"});
  ASSERT_EQ(jobNo.AsString(), "2023120500001");
  Variant job = server_.Call("GetJob", {jobNo});
  EXPECT_EQ(job[1].AsString(), "Registered");
  EXPECT_EQ(job[4].AsString(), "PC-07");

  struct Case {
    const char* texts;
    const char* status;
  } cases[] = {{"", "Done"}, {"; ;", "Done"}, {"生成失败; ", "Failed"}};
  // Empty or separator-only texts count as success, and any other text fails the job. The texts
  // given last are kept as the job's field 2.
  for (const Case& c : cases) {
    server_.Call("UpdateStatus1", {VarRef(jobNo), c.texts, Variant::FromDate(qv::Now())});
    job = server_.Call("GetJob", {jobNo});
    EXPECT_EQ(job[1].AsString(), c.status) << c.texts;
  }
  EXPECT_EQ(job[2].AsString(), "生成失败; ");

  // An empty workstation name is refused with "ERROR".
  EXPECT_EQ(server_.Call("Request1", {request, ""}).AsString(), "ERROR");
  // The refusal answer used as a job number raises instead of answering "ERROR".
  Variant failed("ERROR");
  EXPECT_THROW(server_.Call("UpdateStatus1", {VarRef(failed), "", Variant::FromDate(qv::Now())}),
               qv::EOleError);
}

TEST_F(ReportServerTest, SchemesAreSavedListedRenamedAndDeleted) {
  // Fields: name, user, date, program, field list, values, replace flag.
  auto record = [](const char* name, const char* values, bool replace) {
    return qv::VarArrayOf({Variant(name), Variant("DS"), Variant("20231205"), Variant("RAVLET"),
                           Variant("edNote1.text;"), Variant(values), Variant(replace)});
  };
  // A scheme is identified by name, user and program.
  auto key = [](const char* name, const char* user = "DS") {
    return qv::VarArrayOf({Variant(name), Variant(user), Variant("RAVLET")});
  };
  // Answers are texts: empty means success, and anything else is the reason for refusal.
  auto call = [&](const char* op, Variant a) { return server_.Call(op, {VarRef(a)}).AsString(); };
  auto rename = [&](Variant from, Variant to) {
    return server_.Call("ChangeConName", {VarRef(from), VarRef(to)}).AsString();
  };

  EXPECT_EQ(call("InsertConTable", record("月报", "A\r\n", false)), "");
  EXPECT_EQ(call("InsertConTable", record("周报", "B\r\n", false)), "");
  EXPECT_NE(call("InsertConTable", record("月报", "C\r\n", false)), "")
      << "duplicate without replace";
  // With the replace flag set, the duplicate name overwrites the stored values with D.
  EXPECT_EQ(call("InsertConTable", record("月报", "D\r\n", true)), "");
  EXPECT_NE(call("InsertConTable", record(" ", "E\r\n", false)), "") << "blank name";

  Variant selection = qv::VarArrayOf({Variant("DS"), Variant("RAVLET")});
  // LoadTable selects a user and program. AS_GetRecords then serves the matching rows as a packet:
  // [0] holds the field names and [2] holds the values, read by column and row.
  server_.Call("LoadTable", {VarRef(selection)});
  Variant packet = server_.Call("AS_GetRecords", {"pvdConSave"});
  // A high bound of 1 in dimension 2 means two rows.
  ASSERT_EQ(qv::VarArrayHighBound(packet[2], 2), 1);
  EXPECT_EQ(packet[0][0].AsString(), "NCONDITION");
  EXPECT_EQ(packet[2].At(0, 0).AsString(), "周报");
  EXPECT_EQ(packet[2].At(0, 1).AsString(), "月报");
  EXPECT_EQ(packet[2].At(4, 1).AsString(), "D\r\n");
  EXPECT_EQ(packet[2].At(5, 1).AsString(), "20231205");

  // Each refused rename names a case: the target name taken, the source missing, a different user,
  // or an empty name.
  EXPECT_NE(rename(key("月报"), key("周报")), "") << "to another scheme's name";
  EXPECT_NE(rename(key("年报"), key("季报")), "") << "a scheme that does not exist";
  EXPECT_NE(rename(key("月报"), key("季报", "LIN")), "") << "to another user";
  EXPECT_NE(rename(key("月报"), key("")), "") << "to an empty name";
  EXPECT_EQ(rename(key("月报"), key("季报")), "");

  EXPECT_EQ(call("DeleteConTable", key("周报")), "");
  EXPECT_NE(call("DeleteConTable", key("周报")), "") << "deleted twice";

  // The selection persists, so this fetch shows the rename and the delete without another
  // LoadTable.
  packet = server_.Call("AS_GetRecords", {"pvdConSave"});
  ASSERT_EQ(qv::VarArrayHighBound(packet[2], 2), 0);
  EXPECT_EQ(packet[2].At(0, 0).AsString(), "季报");
  EXPECT_EQ(packet[2].At(4, 0).AsString(), "D\r\n");
}

// Before LoadTable there is no selection, so the packet holds no rows.
TEST_F(ReportServerTest, TheProviderServesOnlyTheSelectedUsersSchemesOfTheProgram) {
  Variant packet = server_.Call("AS_GetRecords", {"pvdConSave"});
  EXPECT_TRUE(packet[2].IsEmpty()) << "nothing selected yet";

  struct Row {
    const char *name, *user, *program;
  } rows[] = {{"A", "DS", "RAVLET"}, {"B", "LIN", "RAVLET"}, {"C", "DS", "OTHER"}};
  for (const Row& row : rows) {
    Variant r = qv::VarArrayOf({Variant(row.name), Variant(row.user), Variant("20231205"),
                                Variant(row.program), Variant(""), Variant(""), Variant(false)});
    ASSERT_EQ(server_.Call("InsertConTable", {VarRef(r)}).AsString(), "");
  }
  Variant selection = qv::VarArrayOf({Variant("DS"), Variant("RAVLET")});
  Variant loaded = server_.Call("LoadTable", {VarRef(selection)});
  // The provider name matches regardless of case, and LoadTable answers the same packet.
  packet = server_.Call("AS_GetRecords", {"PVDCONSAVE"});
  EXPECT_TRUE(loaded == packet);
  // Only A matches: B belongs to another user and C to another program.
  ASSERT_EQ(qv::VarArrayHighBound(packet[2], 2), 0);
  EXPECT_EQ(packet[2].At(0, 0).AsString(), "A");

  // An unknown provider name raises.
  EXPECT_THROW(server_.Call("AS_GetRecords", {"pvdOther"}), qv::EOleError);
}

TEST_F(ReportServerTest, GetPowerAnswersTheMostSpecificRights) {
  // The query is a four-element array whose elements 1 and 2 are the user and the program.
  auto power = [&](const char* user, const char* program) {
    return server_.Call(
        "GetPower",
        {qv::VarArrayOf({Variant("DEMO"), Variant(user), Variant(program), Variant("")})});
  };
  Variant admin = power("DS", "RAVLET");
  EXPECT_EQ(admin[1].AsString(), "ADMIN,Y,Y,YYYYYYYY,ALL,");
  EXPECT_EQ(admin[5][0].AsInteger(), 0);

  // The program name matches regardless of case. In [5], element 0 holds 2 and the high bound is
  // 2, so two entries follow it.
  Variant clerk = power("LIN", "ravlet");
  EXPECT_EQ(clerk[1].AsString(), "CLERK,Y,N,YYYNYNYN,,");
  EXPECT_EQ(clerk[4].AsString(), "W01");
  ASSERT_EQ(qv::VarArrayHighBound(clerk[5], 1), 2);
  EXPECT_EQ(clerk[5][0].AsInteger(), 2);
  EXPECT_EQ(clerk[5][2].AsString(), "W02");

  // With no rights stored for this program, the user gets the GUEST defaults.
  EXPECT_EQ(power("LIN", "OTHER")[1].AsString(), "GUEST,N,N,YNNNYNNN,,");

  standin::ReportStore store(env_.DataDir() + "report_server.db");
  standin::UserRights rights;
  rights.rightsCode = "MRP";
  rights.mask = "YYYYYYYN";
  // Rights stored for one program apply only to it: the user's rights for the other program stay
  // the same.
  store.SetRights("DEMO", "LIN", "OTHER", rights);
  EXPECT_EQ(power("LIN", "OTHER")[1].AsString(), "MRP,N,N,YYYYYYYN,,");
  EXPECT_EQ(power("LIN", "RAVLET")[1].AsString(), "CLERK,Y,N,YYYNYNYN,,");
}

// Calls of the wrong shape raise EOleError instead of answering "ERROR": a misspelt operation, a
// missing argument, a wrong argument type, a short array or an unknown job.
TEST_F(ReportServerTest, CallsOfTheWrongShapeRaise) {
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"unknown operation", [&] { server_.Call("Requets", {Variant(1)}); }},
      {"missing argument", [&] { server_.Call("Request1", {standin::SampleRequest()}); }},
      {"rights of a text", [&] { server_.Call("GetPower", {Variant("DS")}); }},
      {"short rights query",
       [&] { server_.Call("GetPower", {qv::VarArrayOf({Variant("DEMO")})}); }},
      {"scheme of five fields",
       [&] {
         Variant r = qv::VarArrayOf(
             {Variant("A"), Variant("DS"), Variant("20231205"), Variant("RAVLET"), Variant("")});
         server_.Call("InsertConTable", {VarRef(r)});
       }},
      {"unknown job", [&] { server_.Call("GetJob", {"2023120500001"}); }},
  };
  for (const Case& c : cases) EXPECT_THROW(c.call(), qv::EOleError) << c.name;
}

// A DataDir value under the class's registry key can name the folder for the database.
TEST_F(ReportServerTest, TheRegistryCanNameTheDataFolder) {
  std::string elsewhere = env_.Root() + "/elsewhere";
  env_.AppendRegistry("[HKEY_CLASSES_ROOT\\ReportCounterS.dmReportCounter]\n\"DataDir\"=\"" +
                      elsewhere + "\"");
  // With RAVLET_DATA_DIR empty, the registry value decides where the file goes.
  standin_test::ScopedEnv noFolder("RAVLET_DATA_DIR", "");
  Variant server = NewServer();
  EXPECT_EQ(server.Call("Request", {standin::SampleRequest()}).AsString(), "2023120500001");
  EXPECT_TRUE(std::filesystem::exists(elsewhere + "/report_server.db"));
}

// Six threads each make 25 requests through their own object, 150 in all.
TEST_F(ReportServerTest, ConcurrentSubmissionsGetDistinctNumbersAndAreAllStored) {
  const int kThreads = 6, kJobsEach = 25;
  std::vector<std::vector<std::string>> numbers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Variant server = NewServer();
      Variant request = standin::SampleRequest();
      for (int i = 0; i < kJobsEach; ++i)
        numbers[t].push_back(server.Call("Request", {request}).AsString());
    });
  }
  for (auto& thread : threads) thread.join();

  std::set<std::string> distinct;
  for (const auto& list : numbers) {
    for (const std::string& n : list) {
      EXPECT_NE(n, "ERROR");
      distinct.insert(n);
    }
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kJobsEach));
  EXPECT_EQ(JobCount(), kThreads * kJobsEach);
  // The highest number is the 150th counter: 100000 + 150 = 100150, and dropping the first digit
  // gives 00150.
  EXPECT_EQ(*distinct.rbegin(),
            "20231205" + std::to_string(100000 + kThreads * kJobsEach).substr(1));
}

}  // namespace
