/*
 * Loads the server module library named by RAVLETS_FILE, takes its controller from the
 * GetSvrController export and drives it with request arrays built by the helpers at the top. Each
 * test prepares the ERP database with BuildDatabase and runs requests through Run, which turns a
 * raise into text prefixed "raised: ". ReportRows reads the written CSV back as "code name" lines.
 * Reports land under reports in the environment's data folder. The last test skips BuildDatabase
 * and expects the run to raise and write nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outside/standin_env.h"
#include "platform/system/dynamic_library.h"
#include "platform/text/code_page.h"
#include "platform/text/string_utils.h"
#include "svr_controller_api.h"
#include "workcenter/erp_database.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

qv::Variant Text(const std::string& text) {
  return qv::Variant(text);
}

// The value array of the module's window: the interval-code condition at 1,
// the print date at 5.
qv::Variant Values(const qv::Variant& condition, const std::string& print_date = "20240315") {
  // Bounds 1..5, so the indexes match the window's positions; elements 2 to 4 are left unassigned.
  qv::Variant values = qv::VarArrayCreate({1, 5});
  values[1] = condition;
  values[5] = Text(print_date);
  return values;
}

qv::Variant Range(const std::string& begin, const std::string& end) {
  // The range form is a tag text followed by the begin and end codes. An empty side leaves that
  // side open, as the expected rows show: ("W","") yields W001 and W002, and ("","D001") yields
  // only D001.
  return qv::VarArrayOf({Text("\x04"), Text(begin), Text(end)});
}

qv::Variant List(const std::vector<qv::Variant>& codes) {
  // Bounds 0..n: element 0 holds the list tag, and elements 1..n each pair a code with the
  // placeholder name "name". Five codes give bounds 0..5; an empty vector gives 0..0, the tag
  // alone.
  qv::Variant list = qv::VarArrayCreate({0, static_cast<int>(codes.size())});
  list[0] = Text("\x05");
  for (size_t i = 0; i < codes.size(); ++i)
    list[static_cast<int>(i) + 1] = qv::VarArrayOf({codes[i], Text("name")});
  return list;
}

qv::Variant Request(const std::string& job, const qv::Variant& values) {
  // Twelve elements, bounds 0..11: the job at 0, the company at 2, the value array at 5, the mode
  // at 6, the report number at 8 and the collect mark at 10. The report number is the job's first
  // eight characters plus "0001", so job "R1" gives "R10001".
  return qv::VarArrayOf({Text(job), Text(""), Text("DEMO"), Text("DS"), Text("DEMO"), values,
                         qv::Variant(1), Text("R"), Text(job.substr(0, 8) + "0001"), qv::Variant(3),
                         qv::Variant(true), Text("936")});
}

class ServerModuleTest : public ::testing::Test {
 protected:
  // A failed load or a missing export throws from the constructor, so the test fails before any
  // request runs.
  ServerModuleTest() : library_(qv::TDynamicLibrary::Load(RAVLETS_FILE)) {
    if (!library_) throw std::runtime_error(qv::TDynamicLibrary::LastError());
    auto* get = library_->GetProc<svrmodule::GetSvrControllerProc>("GetSvrController");
    if (get == nullptr) throw std::runtime_error("no GetSvrController");
    // controller_ takes ownership of the object the export returns.
    controller_.reset(get());
  }
  // The controller is released in this body, while the library that supplied its code is still
  // loaded; library_ is destroyed only after this body finishes.
  ~ServerModuleTest() override { controller_.reset(); }

  void BuildDatabase() { standin::ErpDatabase::OpenDefault(); }

  // Runs the request; the error text it leaves, or "raised: " and the text.
  std::string Run(const qv::Variant& request) {
    // A raise must leave the same text in ErrorText as the exception carries. The "raised: "
    // prefix lets callers tell a raise apart from a run that ended normally with a message.
    try {
      controller_->Run(request);
    } catch (const std::exception& e) {
      const std::string text = qv::Variant(controller_->ErrorText()).AsString();
      EXPECT_EQ(text, e.what()) << "the error text tells what the run raised";
      return "raised: " + text;
    }
    // A run that did not raise may still leave text, as the list case with an unknown code does;
    // empty text means a clean run.
    return qv::Variant(controller_->ErrorText()).AsString();
  }

  fs::path Report(const std::string& name) const {
    return fs::path(env_.DataDir()) / "reports" / name;
  }

  // The interval codes and names of a report's rows.
  Lines ReportRows(const std::string& name) const {
    // Rows start after the line that begins "Interval code,". Each later non-empty trimmed line
    // gives its first two comma-separated fields joined by a space.
    Lines rows;
    bool in_rows = false;
    for (const std::string& line : qv::SplitString(standin_test::ReadFile(Report(name)), '\n')) {
      std::string text = qv::Trim(line);
      if (in_rows && !text.empty()) {
        Lines fields = qv::SplitString(text, ',');
        rows.push_back(fields[0] + " " + fields[1]);
      }
      // The flag is set after the row check, so the column header itself is never taken as a row.
      if (text.rfind("Interval code,", 0) == 0) in_rows = true;
    }
    return rows;
  }

  // env_ is declared first, so the environment is built before the library loads and torn down
  // after the library is gone.
  standin_test::StandinEnvironment env_;
  std::unique_ptr<qv::TDynamicLibrary> library_;
  std::unique_ptr<svrmodule::TSvrController> controller_;
};

TEST_F(ServerModuleTest, TheSelectedIntervalCodesAreWrittenAsAReport) {
  BuildDatabase();
  const qv::Variant narrow_w001 = qv::Variant::Narrow("W001");
  struct Case {
    const char* job;
    qv::Variant condition;
    Lines rows;
    const char* error_text;
  } const cases[] = {
      {"R1", Range("D007", "M003"), {"D007 七日", "M001 每月", "M003 每季"}, ""},
      {"R2", Range("W", ""), {"W001 每周", "W002 双周"}, ""},
      {"R3", Range("", "D001"), {"D001 每日"}, ""},
      // Narrow texts are read in code page 936; repeats and blanks drop out,
      // unknown codes are named in the error text of a run that succeeds.
      {"L1",
       List({Text("M012"), narrow_w001, Text(" W001 "), Text(""), Text("Z999")}),
       {"M012 每年", "W001 每周"},
       "Interval codes not found: Z999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    EXPECT_EQ(Run(Request(c.job, Values(c.condition))), c.error_text);
    EXPECT_EQ(ReportRows(std::string("RAVLET_") + c.job + ".csv"), c.rows);
  }
  // The L1 header echoes the company, user, database and print date. Its selection line reduces
  // the five given codes to three: the blank is dropped, the narrow W001 and the padded W001
  // merge, and the unknown Z999 is kept.
  const std::string header = standin_test::ReadFile(Report("RAVLET_L1.csv"));
  EXPECT_NE(header.find("Company,DEMO\r\nUser,DS\r\nDatabase,DEMO\r\nDate,20240315\r\n"
                        "Selection,list,M012 W001 Z999\r\n"),
            std::string::npos)
      << header;
}

// A second run of job J1 writes RAVLET_J1_2.csv and leaves the first report with its D001 row in
// place.
TEST_F(ServerModuleTest, ALaterReportOfTheSameJobIsKeptBesideTheFirst) {
  BuildDatabase();
  ASSERT_EQ(Run(Request("J1", Values(Range("D001", "D001")))), "");
  ASSERT_EQ(Run(Request("J1", Values(Range("M001", "M001")))), "");
  EXPECT_EQ(ReportRows("RAVLET_J1.csv"), (Lines{"D001 每日"}));
  EXPECT_EQ(ReportRows("RAVLET_J1_2.csv"), (Lines{"M001 每月"}));
}

TEST_F(ServerModuleTest, ABatchRequestWithoutJobNumberIsNamedByItsReportNumber) {
  BuildDatabase();
  // A batch request has seven elements, bounds 0..6: an empty job at 0, the value array at 3 with
  // an empty print date, and report number "0001" at 5. With no job number, the file is named
  // RAVLET_0001.csv.
  const qv::Variant batch =
      qv::VarArrayOf({Text(""), Text("DEMO"), Text("DS"), Values(Range("M006", "M012"), ""),
                      Text("DEMO"), Text("0001"), qv::Variant(3)});
  ASSERT_EQ(Run(batch), "");
  EXPECT_EQ(ReportRows("RAVLET_0001.csv"), (Lines{"M006 半年", "M012 每年"}));
}

TEST_F(ServerModuleTest, RequestsItCannotServeRaiseAndSayWhy) {
  BuildDatabase();
  const qv::Variant good = Request("J9", Values(Range("D001", "D001")));
  // Copies the good request and replaces one element, named by the module's rr index constants, so
  // each case breaks exactly one thing.
  auto with = [&](int index, const qv::Variant& value) {
    qv::Variant request = good;
    request[index] = value;
    return request;
  };
  // Each text is the start of the raise. A bare text is no array, and two elements give bounds
  // 0..1. Report kind "B" marks a batch while twelve elements are present. M999 to D001 is a range
  // that no code falls in.
  struct Case {
    qv::Variant request;
    const char* text;
  } const cases[] = {
      {Text("J9"), "The request is no one-dimensional array"},
      {qv::VarArrayOf({Text("J9"), Text("DEMO")}),
       "The request must have the bounds 0..11 or 0..6, not 0..1"},
      {with(svrmodule::rrCompanyID, qv::Variant(5)), "Request element 2 (company) is no text"},
      {with(svrmodule::rrValues, Text("none")),
       "Request element 5 (values) is no one-dimensional array"},
      {with(svrmodule::rrMode, Text("1")), "Request element 6 (mode) is no integer"},
      {with(svrmodule::rrCollectMark, qv::Variant(1)),
       "Request element 10 (collect mark) is no Boolean"},
      {with(svrmodule::rrReportKind, Text("B")), "A batch request has seven elements, not twelve"},
      {Request("J9", Values(Text("D001"))), "The interval-code condition is no range or list"},
      {Request("J9", Values(qv::VarArrayOf({Text("\x04"), Text("D001")}))),
       "An interval-code range has three elements"},
      {Request("J9", Values(List({Text(""), Text("  ")}))), "No interval code is selected"},
      {Request("J9", Values(Range("M999", "D001"))), "No interval code matches the condition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string outcome = Run(c.request);
    // A prefix check: the outcome must begin with "raised: " and the expected reason, and it may
    // go on after that.
    EXPECT_EQ(outcome.rfind(std::string("raised: ") + c.text, 0), 0u) << outcome;
  }
  // None of the failing requests left a report behind for J9.
  EXPECT_FALSE(fs::exists(Report("RAVLET_J9.csv")));
  EXPECT_EQ(Run(good), "") << "a good run clears the last error";
  EXPECT_TRUE(fs::exists(Report("RAVLET_J9.csv")));
}

TEST_F(ServerModuleTest, WithoutTheErpDatabaseNothingIsWritten) {
  // BuildDatabase is not called, so the run raises, naming the missing erp_demo.db, and no report
  // is written.
  const std::string outcome = Run(Request("J10", Values(Range("D001", "D001"))));
  EXPECT_EQ(outcome.rfind("raised: The ERP database ", 0), 0u) << outcome;
  EXPECT_NE(outcome.find("erp_demo.db does not exist"), std::string::npos) << outcome;
  EXPECT_FALSE(fs::exists(Report("RAVLET_J10.csv")));
}

}  // namespace
