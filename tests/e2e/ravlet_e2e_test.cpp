// The module's own window, the interval-code report, driven through
// ravlet-host as the ERP client drives it: conditions, output options,
// footer and sign-off codes, timing, submissions and the direct query, with
// the jobs checked where the application server stored them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/sqlite_db.h"
#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "outside/server_process.h"
#include "outside/standin_env.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "workcenter/erp_database.h"

namespace ravlet::host::test {
namespace {

// Each test gets its own StandinEnvironment and a client folder under its root, which the registry
// names as both client and server path.
class RavletEndToEnd : public ::testing::Test {
 protected:
  RavletEndToEnd() : client_(env.Root() + "/client/") {
    std::filesystem::create_directories(client_);
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
  }

  // The module's own window, opened and shown for DS in the demo company.
  std::unique_ptr<HostProcess> Start() {
    auto host = std::make_unique<HostProcess>(std::vector<std::string>{
        "--driver", "--registry", env.RegistryFile(), "--data-dir", env.DataDir(), "--user", "DS",
        "--company", "DEMO", "--database", "DEMO", "--extra", "x"});
    const JsonValue start = host->Read();
    EXPECT_TRUE(Ok(start)) << WriteJson(start);
    // Besides being Ok, the start reply must carry result 0.
    EXPECT_EQ(Member(start, "result").AsInteger(), 0) << WriteJson(start);
    return host;
  }

  // Changes the demo ERP data before the host starts.
  void ChangeDemoData(const std::string& sql) {
    const std::string file = env.DataDir() + "erp_demo.db";
    standin::ErpDatabase built(file, "");
    standin::Database db(file, standin::Database::Mode::ReadWrite);
    db.Exec(sql);
  }

  void UseServerAt(const std::string& address, int port) {
    // Writes SkeldorC.ini with CRLF line ends; the stream truncates the file, so this and
    // UseEnglishInterface each replace what the other wrote.
    std::ofstream(client_ + "SkeldorC.ini") << "[Server Information]\r\nComputerName=" << address
                                            << "\r\nServerPort=" << port << "\r\n";
  }

  // An English user interface with the language packages of the build.
  void UseEnglishInterface() {
    // Links the MultiLanguage folder beside the host program into the client folder, then chooses
    // UI code page 437.
    std::filesystem::create_directory_symlink(
        std::filesystem::path(RAVLET_HOST_PROGRAM).parent_path() / "MultiLanguage",
        client_ + "MultiLanguage");
    std::ofstream(client_ + "SkeldorC.ini") << "[CodePage]\r\nUICodePage=437\r\n";
  }

  static JsonValue Send(HostProcess& host, const JsonValue& command) {
    JsonValue reply = host.Send(command);
    EXPECT_TRUE(Ok(reply)) << WriteJson(command) << " -> " << WriteJson(reply);
    return reply;
  }
  // Reads a property of frmRavlet.path as text.
  static std::string Get(HostProcess& host, const std::string& path, const char* property) {
    return Member(
               Send(host, Command("get", {{"path", "frmRavlet." + path}, {"property", property}})),
               "value")
        .AsString();
  }
  static JsonValue Click(HostProcess& host, const std::string& path) {
    return Send(host, Command("click", {{"path", "frmRavlet." + path}}));
  }
  static void Answer(HostProcess& host, const char* button = "OK") {
    Send(host, Command("answer", {{"button", button}}));
  }
  static void ShowSystemPage(HostProcess& host) {
    Send(host, Command("key", {{"key", "Tab"}, {"shift", "Ctrl"}}));
    // ASSERT_EQ returns only from this helper; the calling test goes on after a failed check.
    ASSERT_EQ(Get(host, "pgOption", "ActivePage"), "tsOption2");
  }
  // OK, the announcement acknowledged; the stored job.
  static JsonValue Submit(HostProcess& host) {
    // OK must leave a message whose text holds "2"; it is answered with OK before the stored
    // request is read.
    const JsonValue click = Click(host, "btnOk");
    EXPECT_NE(WaitingText(click).find("2"), std::string::npos) << WriteJson(click);
    Answer(host);
    return LastRequest(host);
  }
  static JsonValue LastRequest(HostProcess& host) {
    return Member(Send(host, Command("last_request")), "request");
  }
  static std::vector<JsonValue> Jobs(HostProcess& host) {
    return Member(Send(host, Command("jobs")), "jobs").Items();
  }
  // Element i of the stored request's environment, labels or values.
  static const JsonValue& Element(const JsonValue& stored, int part, int index) {
    // part 0, 1 or 2 selects an array, and index counts from the array's low bound: with bounds
    // [1,5], index 1 reads items[0].
    const JsonValue& array = Member(stored, "request").Items().at(static_cast<size_t>(part));
    const int64_t low = Member(array, "bounds").Items().at(0).AsInteger();
    return Member(array, "items").Items().at(static_cast<size_t>(index - low));
  }
  // Dates travel as objects whose "date" member holds the day count as a double.
  static double DateOf(const JsonValue& value) { return Member(value, "date").AsDouble(); }

  standin_test::StandinEnvironment env;
  std::string client_;
};

TEST_F(RavletEndToEnd, FreshWindowSubmitsQueueModeNowAndItsConditionsInOrder) {
  auto host = Start();
  Send(*host, Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", "D001"}}));
  Send(*host, Command("type", {{"path", "frmRavlet.sp01.edFinal"}, {"text", "M003"}}));
  // The time just before OK, for the element 11 check.
  const double before = qv::Now();
  const JsonValue stored = Submit(*host);

  EXPECT_EQ(Member(stored, "operation").AsString(), "Request");
  // Element 10 is 0 for "now", and element 11 must lie within 2.0 / 1440 of a day, two minutes, of
  // the time before OK.
  EXPECT_EQ(Element(stored, 0, 10).AsInteger(), 0);
  EXPECT_NEAR(DateOf(Element(stored, 0, 11)), before, 2.0 / 1440);
  // Element 13 holds the output flags; 1 is the default.
  EXPECT_EQ(Element(stored, 0, 13).AsInteger(), 1);
  EXPECT_EQ(Element(stored, 0, 14).AsString(), "");

  // Each label pairs a text with a control name, in the order of indexes 1 to 5.
  const std::vector<std::pair<std::string, std::string>> labels = {{"选择间距编号", "sp01"},
                                                                   {"签核", "grpSignIn"},
                                                                   {"页脚", "grpNote"},
                                                                   {"日期类型", "cboDateType"},
                                                                   {"制表日期", "edPrintDate"}};
  // The label array's upper bound is 5.
  EXPECT_EQ(Member(Member(stored, "request").Items().at(1), "bounds").Items().at(1).AsInteger(), 5);
  for (size_t i = 0; i < labels.size(); ++i) {
    const JsonValue& label = Element(stored, 1, static_cast<int>(i + 1));
    EXPECT_EQ(label.Items().at(0).AsString(), labels[i].first) << i + 1;
    EXPECT_EQ(label.Items().at(1).AsString(), labels[i].second) << i + 1;
  }
  EXPECT_EQ(WriteJson(Element(stored, 2, 1)), R"(["\u0004","D001","M003"])");
  // The program's print defaults: footer F001 and sign-off S001 with their lines.
  EXPECT_EQ(WriteJson(Element(stored, 2, 2)),
            R"(["每页打印签核",false,"S001","制表:","审核:","核准:"])");
  EXPECT_EQ(WriteJson(Element(stored, 2, 3)),
            R"(["每页打印页脚",false,"F001","本报表仅供内部使用","",""])");
  // Date type 1 together with its text.
  EXPECT_EQ(WriteJson(Element(stored, 2, 4)), R"([1,"公历 YYYYMMDD"])");

  // The window closed after the submission and the host got the job number.
  const JsonValue result = Send(*host, Command("result"));
  EXPECT_EQ(Member(result, "ResultCode").AsInteger(), 1);
  EXPECT_EQ(Member(result, "ResultData").AsString(), Member(stored, "jobNo").AsString());
  EXPECT_TRUE(Member(Send(*host, Command("is_closed")), "result").AsBool());
}

TEST_F(RavletEndToEnd, GivenTimeIsSentAsModeTwoWithThatDateAndTime) {
  auto host = Start();
  ShowSystemPage(*host);
  // rdoExceptTime makes element 10 mode 2 and takes the date and time from edDate, edHour and
  // edMin.
  Click(*host, "rdoExceptTime");
  Send(*host,
       Command("set",
               {{"path", "frmRavlet.edDate"}, {"property", "Text"}, {"value", "2024/03/05"}}));
  Send(*host,
       Command("set", {{"path", "frmRavlet.edHour"}, {"property", "Value"}, {"value", "8"}}));
  Send(*host, Command("set", {{"path", "frmRavlet.edMin"}, {"property", "Value"}, {"value", "5"}}));
  const JsonValue stored = Submit(*host);
  EXPECT_EQ(Element(stored, 0, 10).AsInteger(), 2);
  const double expected = qv::EncodeDate(2024, 3, 5) + qv::EncodeTime(8, 5, 0, 0);
  // The tolerance 0.5 / 86400 of a day is half a second.
  EXPECT_NEAR(DateOf(Element(stored, 0, 11)), expected, 0.5 / 86400);
}

TEST_F(RavletEndToEnd, ProcessWithoutLeavingKeepsTheWindowForASecondSubmission) {
  auto host = Start();
  Send(*host, Command("click", {{"path", "frmRavlet.btnSpd"}}));
  // miOKNoExit submits and leaves the window open for a second submission.
  const JsonValue first = Send(*host, Command("menu", {{"path", "frmRavlet.miOKNoExit"}}));
  EXPECT_FALSE(WaitingText(first).empty()) << WriteJson(first);
  Answer(*host);
  EXPECT_FALSE(Member(Send(*host, Command("is_closed")), "result").AsBool());
  const JsonValue second = Submit(*host);
  EXPECT_EQ(Jobs(*host).size(), 2u);
  // The host reads the last reply once the window goes.
  Send(*host, Command("quit"));
  const JsonValue outcome = Member(host->Read(), "outcome");
  EXPECT_EQ(Member(outcome, "ResultData").AsString(), Member(second, "jobNo").AsString());
  EXPECT_EQ(host->Finish(), 0);
}

TEST_F(RavletEndToEnd, OutputBoxesSetElementThirteenAndTheLastOneCannotBeCleared) {
  auto host = Start();
  ShowSystemPage(*host);
  // Output flags add up: View is 1 and HTML is 2, so the first click gives 3 and clearing View
  // leaves 2, web only.
  Click(*host, "chkHTML");
  Click(*host, "chkView");
  // Clearing the last box is refused with a message; the flags stay "web only".
  EXPECT_FALSE(WaitingText(Click(*host, "chkHTML")).empty());
  Answer(*host);
  EXPECT_EQ(Element(Submit(*host), 0, 13).AsInteger(), 2);
}

TEST_F(RavletEndToEnd, ViewAndHtmlTogetherSendThree) {
  auto host = Start();
  ShowSystemPage(*host);
  Click(*host, "chkHTML");
  // View (1) and HTML (2) together give 3.
  EXPECT_EQ(Element(Submit(*host), 0, 13).AsInteger(), 3);
}

TEST_F(RavletEndToEnd, FooterAndSignOffCodesAreCheckedOnLeavingTheirEdit) {
  auto host = Start();
  ShowSystemPage(*host);
  struct Case {
    const char* code_edit;
    const char* code;
    const char* line_edit;
    const char* line;  // nullptr: unknown, warned about
  };
  const Case cases[] = {
      {"edNoteID", "F002", "edNote1", "机密文件, 请勿外传"},
      {"edSignInID", "S002", "edSignIn2", "主管:"},
      {"edNoteID", "ZZ", "edNote1", nullptr},
      {"edSignInID", "F001", "edSignIn1", nullptr},  // a footer code is no sign-off code
  };
  // Each round focuses the code edit, sets its text, then leaves for cboDateType, which runs the
  // check.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code_edit) + " " + c.code);
    Send(*host, Command("focus", {{"path", std::string("frmRavlet.") + c.code_edit}}));
    Send(*host, Command("set", {{"path", std::string("frmRavlet.") + c.code_edit},
                                {"property", "Text"},
                                {"value", c.code}}));
    const JsonValue left = Send(*host, Command("focus", {{"path", "frmRavlet.cboDateType"}}));
    // A known code fills its line and shows no message.
    if (c.line != nullptr) {
      EXPECT_EQ(WaitingText(left), "");
      EXPECT_EQ(Get(*host, c.code_edit, "Text"), c.code);
      EXPECT_EQ(Get(*host, c.line_edit, "Text"), c.line);
      continue;
    }
    // An unknown code shows a message, clears both code and line, and puts the focus back on the
    // code edit.
    EXPECT_FALSE(WaitingText(left).empty()) << WriteJson(left);
    Answer(*host);
    EXPECT_EQ(Get(*host, c.code_edit, "Text"), "");
    EXPECT_EQ(Get(*host, c.line_edit, "Text"), "");
    const JsonValue window = Member(Send(*host, Command("window")), "window");
    EXPECT_EQ(Member(window, "focus").AsString(), c.code_edit);
  }
  // Leaving a code as it was entered runs no check: the empty code stays.
  const JsonValue left = Send(*host, Command("focus", {{"path", "frmRavlet.cboDateType"}}));
  EXPECT_EQ(WaitingText(left), "");
}

TEST_F(RavletEndToEnd, CompanyWithoutRocDatesOffersOnlyGregorianStyles) {
  // With SYS026 at 2, only the three Gregorian date styles are offered.
  ChangeDemoData("UPDATE SYSSET SET VALUE = '2' WHERE COMPANY = '*' AND NAME = 'SYS026'");
  {
    // The inner braces end this host before the English interface is set up for the second one.
    auto host = Start();
    EXPECT_EQ(Get(*host, "cboDateType", "Items"),
              "公历 YYYYMMDD\r\n公历 MMDDYYYY\r\n公历 DDMMYYYY\r\n");
  }
  // The English package names all five styles; the two left out stay out.
  UseEnglishInterface();
  auto host = Start();
  EXPECT_EQ(Get(*host, "cboDateType", "Items"),
            "Gregorian YYYYMMDD\r\nGregorian MMDDYYYY\r\nGregorian DDMMYYYY\r\n");
}

// The ini points the module at the server process; with it, direct query and design are disabled
// while web design stays on.
TEST_F(RavletEndToEnd, RemoteApplicationServerDisablesDirectQueryAndDesign) {
  standin_test::ServerProcess server;
  UseServerAt("localhost", server.Port());
  auto host = Start();
  EXPECT_EQ(Get(*host, "btnQuery", "Enabled"), "False");
  EXPECT_EQ(Get(*host, "btnDesign", "Enabled"), "False");
  EXPECT_EQ(Get(*host, "btnWebDesign", "Enabled"), "True");
  // Jobs still reach the server over the connection.
  EXPECT_EQ(Member(Submit(*host), "programCode").AsString(), "RAVLET");
}

// With --server the host asks the server the module talks to for its jobs,
// not its own data folder.
TEST_F(RavletEndToEnd, JobsComeFromTheServerTheModuleTalksTo) {
  standin_test::ServerProcess server;
  UseServerAt("localhost", server.Port());
  const std::string address = "localhost:" + std::to_string(server.Port());
  const std::string elsewhere = env.Root() + "/elsewhere/";
  std::filesystem::create_directories(elsewhere);
  // Runs the host with --list-jobs on an empty data folder, closes its input, reads lines until
  // Read throws (end of output or 10 s), requires exit status 0, and returns the lines and the
  // error output.
  auto list_jobs = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--list-jobs", "--data-dir", elsewhere});
    HostProcess lister(args);
    std::vector<JsonValue> lines;
    lister.CloseInput();
    try {
      for (;;) lines.push_back(lister.Read(std::chrono::seconds(10)));
    } catch (const std::runtime_error&) {
      // The output ended.
    }
    EXPECT_EQ(lister.Finish(), 0) << lister.Errors();
    return std::make_pair(lines, lister.Errors());
  };
  // Before any submission the server reports that it holds no jobs.
  EXPECT_NE(list_jobs({"--server", address}).second.find("holds no jobs"), std::string::npos);

  // This host's data folder is also elsewhere, so the job can only reach the server.
  auto host = std::make_unique<HostProcess>(std::vector<std::string>{
      "--driver", "--registry", env.RegistryFile(), "--data-dir", elsewhere, "--server", address,
      "--user", "DS", "--company", "DEMO", "--database", "DEMO", "--extra", "x"});
  ASSERT_TRUE(Ok(host->Read()));
  const JsonValue stored = Submit(*host);
  EXPECT_EQ(Member(stored, "programCode").AsString(), "RAVLET");
  // The request as the server stored it: the three arrays of the request.
  EXPECT_EQ(Member(stored, "request").Items().size(), 3u) << WriteJson(stored);
  const std::vector<JsonValue> jobs = Jobs(*host);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(Member(jobs[0], "jobNo"), Member(stored, "jobNo"));

  // The remote listing finds the job just submitted.
  const auto [remote, remote_errors] = list_jobs({"--server", address});
  ASSERT_EQ(remote.size(), 1u) << remote_errors;
  EXPECT_EQ(Member(remote[0], "jobNo"), Member(stored, "jobNo"));
  // The local data folder holds no server database.
  const auto [local, local_errors] = list_jobs({});
  EXPECT_TRUE(local.empty());
  EXPECT_NE(local_errors.find("holds no jobs"), std::string::npos);
}

// The workstation's code page for the hosts started while it lives.
class ScopedWorkstationCodePage {
 public:
  explicit ScopedWorkstationCodePage(const char* code_page) {
    // The last argument 1 overwrites any value already set; the destructor removes the variable
    // and does not put back an earlier value.
    setenv("QVR_ANSI_CODEPAGE", code_page, 1);
  }
  ~ScopedWorkstationCodePage() { unsetenv("QVR_ANSI_CODEPAGE"); }
  ScopedWorkstationCodePage(const ScopedWorkstationCodePage&) = delete;
  ScopedWorkstationCodePage& operator=(const ScopedWorkstationCodePage&) = delete;
};

// The same conditions submitted from workstations in Simplified Chinese,
// Traditional Chinese and English: the server stores the database's
// Simplified texts exactly, whatever the workstation's code page can hold,
// and the job number it answers is announced readably.
TEST_F(RavletEndToEnd, TextsReachTheServerIntactOnEveryWorkstation) {
  struct Case {
    const char* code_page;
    const char* typed;  // what a person there types for the same value
  } const cases[] = {{"936", "机密"}, {"950", "機密"}, {"437", "机密"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    ScopedWorkstationCodePage workstation(c.code_page);
    auto host = Start();
    Send(*host, Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", c.typed}}));
    Send(*host, Command("type", {{"path", "frmRavlet.sp01.edFinal"}, {"text", c.typed}}));
    const JsonValue click = Click(*host, "btnOk");
    // The message after OK must name the job number the server stored.
    const std::string announced = WaitingText(click);
    Answer(*host);
    const JsonValue stored = LastRequest(*host);
    EXPECT_NE(announced.find(Member(stored, "jobNo").AsString()), std::string::npos) << announced;

    const char* const labels[] = {"选择间距编号", "签核", "页脚", "日期类型", "制表日期"};
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(Element(stored, 1, i).Items().at(0).AsString(), labels[i - 1]) << i;
    // The stored conditions are the Simplified 机密 on every code page, even where 機密 was typed.
    EXPECT_EQ(WriteJson(Element(stored, 2, 1)), R"(["\u0004","机密","机密"])");
    // The texts of the values; in mode 2 the flags travel as texts too.
    const auto texts = [&](int value, std::vector<size_t> at) {
      std::vector<std::string> found;
      for (size_t i : at) found.push_back(Element(stored, 2, value).Items().at(i).AsString());
      return found;
    };
    EXPECT_EQ(texts(2, {0, 2, 3, 4, 5}),
              (std::vector<std::string>{"每页打印签核", "S001", "制表:", "审核:", "核准:"}));
    EXPECT_EQ(texts(3, {0, 2, 3}),
              (std::vector<std::string>{"每页打印页脚", "F001", "本报表仅供内部使用"}));
    EXPECT_EQ(texts(4, {1}), std::vector<std::string>{"公历 YYYYMMDD"});
    Send(*host, Command("quit"));
    // Reads the outcome line so that Finish sees the host exit on its own.
    host->Read();
    EXPECT_EQ(host->Finish(), 0);
  }
}

// The work center answers message texts in the workstation's language.
TEST_F(RavletEndToEnd, MessagesFollowTheWorkstationsLanguage) {
  // Each code page is paired with a piece of the message for an unknown footer code.
  const std::pair<const char*, const char*> cases[] = {{"936", "不存在"},
                                                       {"437", "does not exist"}};
  for (const auto& [code_page, said] : cases) {
    SCOPED_TRACE(code_page);
    ScopedWorkstationCodePage workstation(code_page);
    auto host = Start();
    ShowSystemPage(*host);
    Send(*host, Command("focus", {{"path", "frmRavlet.edNoteID"}}));
    Send(*host,
         Command("set", {{"path", "frmRavlet.edNoteID"}, {"property", "Text"}, {"value", "ZZ"}}));
    const JsonValue left = Send(*host, Command("focus", {{"path", "frmRavlet.cboDateType"}}));
    EXPECT_NE(WaitingText(left).find(said), std::string::npos) << WriteJson(left);
    Answer(*host);
    Send(*host, Command("quit"));
    host->Read();
    EXPECT_EQ(host->Finish(), 0);
  }
}

// A tab sheet owns no components; the driver lists the controls on it.
TEST_F(RavletEndToEnd, ATabSheetListsTheControlsOnIt) {
  auto host = Start();
  const JsonValue reply = Send(*host, Command("components", {{"path", "frmRavlet.tsOption2"}}));
  std::vector<std::string> names;
  for (const JsonValue& component : Member(reply, "components").Items())
    names.push_back(Member(component, "name").AsString());
  for (const char* on_it : {"edNoteID", "edSignInID", "cboDateType"})
    EXPECT_NE(std::find(names.begin(), names.end(), on_it), names.end()) << on_it;
  // sp01 is not among the controls listed for tsOption2.
  EXPECT_EQ(std::find(names.begin(), names.end(), "sp01"), names.end());
}

TEST_F(RavletEndToEnd, DirectQueryRegistersTheJobOnlyWhenTheProgramKeepsALog) {
  // The log case runs first, because ChangeDemoData changes the shared data file for every host
  // started after it.
  for (const bool log : {true, false}) {
    SCOPED_TRACE(log ? "log kept" : "no log");
    if (!log) ChangeDemoData("UPDATE ADMMB SET MB005 = 'N' WHERE MB001 = 'RAVLET'");
    auto host = Start();
    const size_t jobs_before = Jobs(*host).size();
    // No server module is installed here: the failure is reported, not passed over.
    const JsonValue query = Click(*host, "btnQuery");
    EXPECT_NE(WaitingText(query).find("产生报表失败"), std::string::npos) << WriteJson(query);
    Answer(*host);
    EXPECT_EQ(Get(*host, "btnQuery", "Enabled"), "True");
    const std::vector<JsonValue> jobs = Jobs(*host);
    // A failed direct query adds a job only when the program keeps a log, and that job's operation
    // is Request1.
    ASSERT_EQ(jobs.size(), jobs_before + (log ? 1 : 0));
    if (log) {
      EXPECT_EQ(Member(jobs.back(), "operation").AsString(), "Request1");
    }
    Send(*host, Command("quit"));
    host->Read();
    EXPECT_EQ(host->Finish(), 0);
  }
}

TEST_F(RavletEndToEnd, HostHandOverWithActionFourRunsTheDirectQueryAndCloses) {
  auto host = Start();
  // An apply_data hand-over of kind 5 with action 4 and one condition, D001 to D007; it runs the
  // direct query, which fails here as in the test above.
  const JsonValue hand_over = ParseJson(
      R"({"cmd":"apply_data","kind":5,"data":[4,[true,[[["选择间距编号","sp01"]],[["\u0004","D001","D007"]]]]]})");
  const JsonValue reply = host->Send(hand_over);
  ASSERT_TRUE(Ok(reply)) << WriteJson(reply);
  EXPECT_NE(WaitingText(reply).find("产生报表失败"), std::string::npos) << WriteJson(reply);
  Answer(*host);
  // The jobs are read only after the host reports event 304.
  Send(*host, Command("wait_event", {{"code", 304}}));
  const std::vector<JsonValue> jobs = Jobs(*host);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(Member(jobs[0], "operation").AsString(), "Request1");
}

TEST_F(RavletEndToEnd, IntervalCodesTakeFourCharactersAndEnterLeadsToTheSystemPage) {
  auto host = Start();
  // Only four characters are kept: "ABCDEF" becomes "ABCD".
  Send(*host, Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", "ABCDEF"}}));
  EXPECT_EQ(Get(*host, "sp01.edBegin", "Text"), "ABCD");
  Send(*host, Command("key", {{"key", "Enter"}}));
  EXPECT_EQ(Member(Member(Send(*host, Command("window")), "window"), "focus").AsString(),
            "edFinal");
  // Without a path the text goes to the focused edFinal, and "WXYZ12" is cut to "WXYZ".
  Send(*host, Command("type", {{"text", "WXYZ12"}}));
  EXPECT_EQ(Get(*host, "sp01.edFinal", "Text"), "WXYZ");
  // Enter in edFinal moves on to the system page.
  Send(*host, Command("key", {{"key", "Enter"}}));
  EXPECT_EQ(Get(*host, "pgOption", "ActivePage"), "tsOption2");
}

TEST_F(RavletEndToEnd, F2InTheBeginEditLooksIntervalCodesUpFromTheTypedText) {
  auto host = Start();
  Send(*host, Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", "W"}}));
  Send(*host, Command("key", {{"key", "F2"}}));
  // F2 opens a lookup of MRPMB with key "01" that starts from the typed "W"; choosing row 0 puts
  // D001 into edBegin.
  const JsonValue lookup = Member(Send(*host, Command("lookup")), "lookup");
  ASSERT_FALSE(lookup.IsNull());
  EXPECT_EQ(Member(lookup, "table").AsString(), "MRPMB");
  EXPECT_EQ(Member(lookup, "key").AsString(), "01");
  EXPECT_EQ(Member(lookup, "startText").AsString(), "W");
  Send(*host, Command("choose", {{"rows", 0}}));
  EXPECT_EQ(Get(*host, "sp01.edBegin", "Text"), "D001");
}

}  // namespace
}  // namespace ravlet::host::test
