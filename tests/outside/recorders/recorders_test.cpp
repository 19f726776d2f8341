#include <gtest/gtest.h>

#include "common/call_recorder.h"
#include "outside/standin_env.h"
#include "platform/automation/ole_object.h"
#include "platform/variant/variant.h"

namespace {

using qv::Variant;
using qv::VarRef;

class RecordersTest : public ::testing::Test {
 protected:
  // The recorders are looked up by name, so calls from an earlier test would otherwise still be
  // counted in this test's RecordedCalls and in the size checks.
  void SetUp() override {
    standin::CallRecorder::Named("queue_manager").Clear();
    standin::CallRecorder::Named("browser").Clear();
  }
  standin_test::StandinEnvironment env_;
};

// Builds the request shape OpenReport accepts: an inner array of job number, report number, "DS"
// and 1, then "DS" and true. The "a job of three parts" case drops the inner 1 to get answer 1.
Variant OpenReportRequest(Variant jobNo, Variant reportNo) {
  return qv::VarArrayOf(
      {qv::VarArrayOf({jobNo, reportNo, Variant("DS"), Variant(1)}), Variant("DS"), Variant(true)});
}

TEST_F(RecordersTest, OpenReportAnswersWhetherItCouldOpenTheJobAndRecordsEveryCall) {
  Variant manager = qv::CreateOleObject("QueueManagerC.Class1");
  struct Case {
    const char* name;
    Variant request;
    int expected;
  } cases[] = {
      // Well formed, but the report server never stored it.
      {"a job the server does not know",
       OpenReportRequest(Variant("2023120500017"), Variant("202312050001")), 4},
      {"the failed registration", OpenReportRequest(Variant("ERROR"), Variant("ERROR0001")), 2},
      {"a date that does not exist",
       OpenReportRequest(Variant("2023023000001"), Variant("202302300001")), 2},
      {"another job's report", OpenReportRequest(Variant("2023120500017"), Variant("202312040001")),
       3},
      {"a bare job number", Variant("2023120500017"), 1},
      {"a job of three parts",
       qv::VarArrayOf(
           {qv::VarArrayOf({Variant("2023120500017"), Variant("202312050001"), Variant("DS")}),
            Variant("DS"), Variant(true)}),
       1},
  };
  for (const Case& c : cases) {
    // The cases give 4 for a well-formed job the server does not know, 2 for the failed
    // registration and for an impossible date, 3 for a report number of another day, and 1 for
    // either wrong shape.
    EXPECT_EQ(manager.Call("OpenReport", {c.request}).AsInteger(), c.expected) << c.name;
  }

  Variant recorded = manager.Call("RecordedCalls");
  // A high bound of 5 means six records, one for each case, including the malformed ones answered
  // 1.
  ASSERT_EQ(qv::VarArrayHighBound(recorded, 1), 5);
  EXPECT_EQ(recorded[0][0].AsString(), "OpenReport");
  EXPECT_EQ(recorded[0][1][0][0][0].AsString(), "2023120500017");
  // The third field of a record is the answer, here the second case's 2.
  EXPECT_EQ(recorded[1][2].AsInteger(), 2);
  std::string file = standin_test::ReadFile(env_.DataDir() + "queue_manager.jsonl");
  EXPECT_NE(file.find("202312050001"), std::string::npos);
  EXPECT_NE(file.find("\"result\":3"), std::string::npos);
}

TEST_F(RecordersTest, TheBrowserKeepsItsWindowSettingsAndAddressAndRecordsThem) {
  Variant browser = qv::CreateOleObject("InternetExplorer.Application");
  browser.Put("Visible", Variant(-1));
  browser.Put("left", Variant(0));
  browser.Put("top", Variant(0));
  browser.Put("height", Variant(720));
  browser.Put("width", Variant(1024));
  browser.Put("menubar", Variant(0));
  browser.Put("addressbar", Variant(0));
  browser.Put("toolbar", Variant(0));
  // Port 1 answers nobody here: the navigation is kept and its failure recorded.
  Variant url(
      "http://127.0.0.1:1/QVReport/Server/ReportView.aspx?UserID=DS&SendKey=20240301090503");
  browser.Call("Navigate", {VarRef(url)});

  EXPECT_TRUE(browser.Get("Visible").AsBoolean());
  // Properties were set as "width" and "toolbar" and are read back as "Width" and "ToolBar", so
  // the names are matched without regard to case.
  EXPECT_EQ(browser.Get("Width").AsInteger(), 1024);
  EXPECT_FALSE(browser.Get("ToolBar").AsBoolean());
  EXPECT_EQ(browser.Get("LocationURL").AsString(), url.AsString());

  Variant recorded = browser.Call("RecordedCalls");
  // Eight property writes plus Navigate make nine records, so the high bound is 8, and the
  // Navigate record is at index 8.
  ASSERT_EQ(qv::VarArrayHighBound(recorded, 1), 8);
  EXPECT_EQ(recorded[0][0].AsString(), "Visible :=");
  EXPECT_EQ(recorded[8][0].AsString(), "Navigate");
  EXPECT_EQ(recorded[8][2].AsString().rfind("unreachable: ", 0), 0u);
  EXPECT_NE(standin_test::ReadFile(env_.DataDir() + "browser.jsonl").find("SendKey=20240301090503"),
            std::string::npos);
}

// A blank address, a width that is not a number, and any call after Quit each throw EOleError.
TEST_F(RecordersTest, TheBrowserRefusesWhatARealOneWouldNot) {
  Variant browser = qv::CreateOleObject("InternetExplorer.Application");
  Variant empty("  ");
  EXPECT_THROW(browser.Call("Navigate", {VarRef(empty)}), qv::EOleError);
  EXPECT_THROW(browser.Put("Width", Variant("wide")), qv::EOleError);
  browser.Call("Quit");
  Variant url("http://127.0.0.1/");
  EXPECT_THROW(browser.Call("Navigate", {VarRef(url)}), qv::EOleError);
}

TEST_F(RecordersTest, ARecordThatCannotBeWrittenIsReportedAndKeptInMemory) {
  Variant manager = qv::CreateOleObject("QueueManagerC.Class1");
  // A folder put where the record file goes makes the write fail. The call throws, yet the record
  // stays in memory.
  std::filesystem::create_directories(env_.DataDir() + "queue_manager.jsonl");
  EXPECT_THROW(manager.Call("OpenReport", {Variant(1)}), qv::EOleError);
  EXPECT_EQ(standin::CallRecorder::Named("queue_manager").Calls().size(), 1u);
}

}  // namespace
