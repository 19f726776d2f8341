// Report design and the web report through ravlet-host: the job registered
// and produced by the server module, then opened in the queue manager or in
// the web report viewer (served by this process) through the browser, the
// shell, or not at all, with every failure the person is told of. The last
// test opens the address the module built in a real headless Chromium.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appserver/report_store.h"
#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "outside/server_process.h"
#include "outside/standin_env.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "webreport/web_report_server.h"
#include "workcenter/erp_database.h"

namespace ravlet::host::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoSite =
    "WebReportSiteUrl not Exists, Please Check the table WebReportConfig";

class ReportDesignEndToEnd : public ::testing::Test {
 public:  // the failure tables prepare the fixture from plain functions
  ReportDesignEndToEnd()
      : client_(env.Root() + "/client/"),
        drive_("QVR_DRIVE_MAP", std::string("X=") + RAVLET_PUBLISHED_ROOT),
        opener_("QVR_SHELL_OPEN", env.Root() + "/opener.sh") {
    fs::create_directories(client_);
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
    // The server module comes from the published folder on drive X: into S_PKG\.
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\Hoskin\\Ferrolund]\n\"GoAhead\"=\"1\"");
    std::ofstream(client_ + "SkeldorS.ini") << "[WorkDLLPath]\r\nPath1=S_PKG\\\r\n";
    // The desktop's opener writes down what it was given.
    std::ofstream(env.Root() + "/opener.sh")
        << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << env.Root() << "/opened.txt\"\n";
    chmod((env.Root() + "/opener.sh").c_str(), 0755);
  }

  // The window for DS in the demo company, with the interval codes D001 to
  // M003 typed in unless the host hands its own conditions over.
  std::unique_ptr<HostProcess> Start(bool type_conditions = true) {
    auto host = std::make_unique<HostProcess>(std::vector<std::string>{
        "--driver", "--registry", env.RegistryFile(), "--data-dir", env.DataDir(), "--user", "DS",
        "--company", "DEMO", "--database", "DEMO", "--extra", "x"});
    const JsonValue start = host->Read();
    EXPECT_TRUE(Ok(start)) << WriteJson(start);
    if (!type_conditions) return host;
    Send(*host, Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", "D001"}}));
    Send(*host, Command("type", {{"path", "frmRavlet.sp01.edFinal"}, {"text", "M003"}}));
    return host;
  }

  void ChangeDemoData(const std::string& sql) {
    const std::string file = env.DataDir() + "erp_demo.db";
    standin::ErpDatabase built(file, "");
    standin::Database db(file, standin::Database::Mode::ReadWrite);
    db.Exec(sql);
  }
  void UseSite(const std::string& site) {
    ChangeDemoData("UPDATE CMSMA SET MA002 = '" + site + "' WHERE MA001 = 'WebReportSite'");
  }
  // Takes a ProgID out of this test's registry: its object cannot be made.
  void Unregister(const std::string& prog_id) {
    std::istringstream in(standin_test::ReadFile(env.RegistryFile()));
    std::string text, line;
    bool skipping = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[')
        skipping = line.rfind("[HKEY_CLASSES_ROOT\\" + prog_id + "]", 0) == 0;
      if (!skipping) text += line + "\n";
    }
    std::ofstream(env.RegistryFile(), std::ios::trunc) << text;
  }
  // The report server numbers no more jobs today: Request1 answers "ERROR".
  void FillTodaysJobNumbers() {
    standin::ReportStore store(env.DataDir() + "report_server.db");
    store.Db().Exec("INSERT INTO job_sequence (job_day, last_seq) VALUES ('" +
                    qv::FormatDateTime("yyyymmdd", qv::Now()) + "', 99999)");
  }

  static JsonValue Send(HostProcess& host, const JsonValue& command) {
    JsonValue reply = host.Send(command);
    EXPECT_TRUE(Ok(reply)) << WriteJson(command) << " -> " << WriteJson(reply);
    return reply;
  }
  static std::string Get(HostProcess& host, const std::string& path, const char* property) {
    return Member(
               Send(host, Command("get", {{"path", "frmRavlet." + path}, {"property", property}})),
               "value")
        .AsString();
  }
  static std::string WindowProperty(HostProcess& host, const char* name) {
    const JsonValue window =
        Member(Send(host, Command("window", {{"properties", JsonValue::Array({JsonValue(name)})}})),
               "window");
    return Member(Member(window, "properties"), name).AsString();
  }
  // Clicks the button and answers every dialog with OK; their texts.
  static std::vector<std::string> ClickThrough(HostProcess& host, const std::string& button) {
    std::vector<std::string> texts;
    JsonValue reply = Send(host, Command("click", {{"path", "frmRavlet." + button}}));
    for (int guard = 0; guard < 10; ++guard) {
      const std::string text = WaitingText(reply);
      if (text.empty()) break;
      texts.push_back(text);
      reply = Send(host, Command("answer", {{"button", "OK"}}));
    }
    return texts;
  }
  static std::vector<JsonValue> Jobs(HostProcess& host) {
    return Member(Send(host, Command("jobs")), "jobs").Items();
  }
  static JsonValue Quit(HostProcess& host) {
    Send(host, Command("quit"));
    JsonValue outcome = Member(host.Read(), "outcome");
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    return outcome;
  }
  std::string Record(const char* name) const {
    return standin_test::ReadFile(env.DataDir() + name);
  }
  // The address the browser was sent to, from its record.
  std::string NavigatedAddress(const std::string& site) const {
    const std::string record = Record("browser.jsonl");
    const size_t start = record.find(site + "/Server/ReportView.aspx?");
    if (start == std::string::npos) return {};
    return record.substr(start, record.find('"', start) - start);
  }

  standin_test::StandinEnvironment env;
  std::string client_;
  standin_test::ScopedEnv drive_;
  standin_test::ScopedEnv opener_;
};

TEST_F(ReportDesignEndToEnd, DesignRegistersTheJobAndOpensItsReportInTheQueueManager) {
  auto host = Start();
  EXPECT_TRUE(ClickThrough(*host, "btnDesign").empty());
  EXPECT_EQ(Get(*host, "btnDesign", "Enabled"), "True");
  const std::vector<JsonValue> jobs = Jobs(*host);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string job_no = Member(jobs[0], "jobNo").AsString();
  EXPECT_EQ(Member(jobs[0], "operation").AsString(), "Request1");
  // The queue manager was asked for the job and its report number and
  // wrote the report's page.
  const std::string calls = Record("queue_manager.jsonl");
  EXPECT_NE(calls.find(job_no), std::string::npos) << calls;
  EXPECT_NE(calls.find(job_no.substr(0, 8) + "0001"), std::string::npos) << calls;
  EXPECT_NE(calls.find("\"result\":0"), std::string::npos) << calls;
  const std::string page = Record(("RAVLET_" + job_no + ".html").c_str());
  for (const char* code : {"D001", "D007", "M003"})
    EXPECT_NE(page.find("<td>" + std::string(code) + "</td>"), std::string::npos) << code;
  // The running window came and went.
  const JsonValue window = Member(Send(*host, Command("window")), "window");
  EXPECT_EQ(WriteJson(window).find("frmRunningWinC"), std::string::npos);
  // The registered job is the window's outcome for the host.
  const std::string outcome = WriteJson(Quit(*host));
  EXPECT_NE(outcome.find(job_no), std::string::npos) << outcome;
}

TEST_F(ReportDesignEndToEnd, HostHandOverWithActionThreeRunsTheDesignAndCloses) {
  auto host = Start(false);
  const JsonValue reply = host->Send(ParseJson(
      R"({"cmd":"apply_data","kind":5,"data":[3,[true,[[["选择间距编号","sp01"]],[["\u0004","D001","D007"]]]]]})"));
  ASSERT_TRUE(Ok(reply)) << WriteJson(reply);
  EXPECT_EQ(WaitingText(reply), "") << WriteJson(reply);
  Send(*host, Command("wait_event", {{"code", 304}}));
  const std::vector<JsonValue> jobs = Jobs(*host);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string job_no = Member(jobs[0], "jobNo").AsString();
  EXPECT_NE(Record("queue_manager.jsonl").find(job_no), std::string::npos);
  const std::string page = Record(("RAVLET_" + job_no + ".html").c_str());
  EXPECT_NE(page.find("<td>D007</td>"), std::string::npos) << page;
}

TEST_F(ReportDesignEndToEnd, DesignFailuresAreShownAndTheButtonComesBack) {
  struct Case {
    const char* name;
    void (*prepare)(ReportDesignEndToEnd&);
    std::vector<std::string> texts;   // a part of each dialog, in order
    const char* queue_manager_asked;  // a part of its record, or "" when not asked
  } cases[] = {
      {"no queue manager",
       [](ReportDesignEndToEnd& t) { t.Unregister("QueueManagerC.Class1"); },
       {"启动队列管理员失败! "},
       ""},
      // The failed registration still asks the designer, for the job "ERROR".
      {"Request1 refused",
       [](ReportDesignEndToEnd& t) { t.FillTodaysJobNumbers(); },
       {"Request1 refused: All 99999 job numbers", "开启报表失败! "},
       "\"ERROR\""},
      // The server module finds no interval codes: no report, nothing to open.
      {"the report is not produced",
       [](ReportDesignEndToEnd& t) { t.ChangeDemoData("DELETE FROM MRPMB"); },
       {"产生报表失败! 原因: "},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(env.DataDir() + "queue_manager.jsonl");
    fs::remove(env.DataDir() + "report_server.db");
    std::ofstream(client_ + "SkeldorS.ini") << "[WorkDLLPath]\r\nPath1=S_PKG\\\r\n";
    std::filesystem::copy_file(RAVLET_REGISTRY_FILE, env.RegistryFile(),
                               fs::copy_options::overwrite_existing);
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\Hoskin\\Ferrolund]\n\"GoAhead\"=\"1\"");
    c.prepare(*this);
    auto host = Start();
    const std::vector<std::string> texts = ClickThrough(*host, "btnDesign");
    ASSERT_EQ(texts.size(), c.texts.size()) << (texts.empty() ? "" : texts[0]);
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_NE(texts[i].find(c.texts[i]), std::string::npos) << texts[i];
    EXPECT_EQ(Get(*host, "btnDesign", "Enabled"), "True");
    const std::string calls = Record("queue_manager.jsonl");
    if (*c.queue_manager_asked == '\0')
      EXPECT_EQ(calls, "");
    else
      EXPECT_NE(calls.find(c.queue_manager_asked), std::string::npos) << calls;
    Quit(*host);
  }
}

TEST_F(ReportDesignEndToEnd, WebReportOpensTheViewersPageInTheBrowser) {
  standin::WebReportServer server;
  server.Start(0);
  UseSite(server.Site());
  auto host = Start();
  EXPECT_TRUE(ClickThrough(*host, "btnWebDesign").empty());
  EXPECT_EQ(Get(*host, "btnWebDesign", "Enabled"), "True");
  EXPECT_EQ(WindowProperty(*host, "ReportKind"), "R");
  const std::vector<JsonValue> jobs = Jobs(*host);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string job_no = Member(jobs[0], "jobNo").AsString();

  const std::string address = NavigatedAddress(server.Site());
  EXPECT_EQ(address.rfind(server.Site() +
                              "/Server/ReportView.aspx?UserID=DS&CompanyID=DEMO&DbName=DEMO&"
                              "Culture=zh-CHS&ReportID=RAVLET&ExtName=&MainTable=RAVLET" +
                              job_no + job_no.substr(0, 8) + "0001&IsPageBreak='N'&SendKey=",
                          0),
            0u)
      << address;
  // The browser's window was set up before it was sent there, and the page
  // it fetched was the report.
  const std::string record = Record("browser.jsonl");
  size_t last = 0;
  for (const char* call :
       {"\"Visible :=\"", "\"Left :=\"", "\"Top :=\"", "\"Height :=\"", "\"Width :=\"",
        "\"MenuBar :=\"", "\"AddressBar :=\"", "\"ToolBar :=\"", "\"Navigate\""}) {
    const size_t at = record.find(call, last);
    ASSERT_NE(at, std::string::npos) << call << " in order in " << record;
    last = at;
  }
  EXPECT_NE(record.find("200 OK"), std::string::npos) << record;
  EXPECT_FALSE(fs::exists(env.Root() + "/opened.txt"));
  Quit(*host);
}

TEST_F(ReportDesignEndToEnd, WebReportFailuresAreShownAndTheBrowserIsLeftAlone) {
  struct Case {
    const char* name;
    const char* sql;
    size_t dialogs;
    std::vector<std::string> parts;  // in order, over the dialogs' texts
  } cases[] = {
      // Port 1 of the loopback answers nobody.
      {"unreachable site",
       "UPDATE CMSMA SET MA002 = 'http://127.0.0.1:1' WHERE MA001 = 'WebReportSite'",
       1,
       {"web报表网址配置不正确或无法访问！\r", "No answer from http://127.0.0.1:1/Server/"}},
      {"a site that is no web address",
       "UPDATE CMSMA SET MA002 = 'ftp://reports' WHERE MA001 = 'WebReportSite'",
       1,
       {"web报表网址配置不正确或无法访问！\r", "not a plain HTTP address"}},
      {"no site configured", "DELETE FROM CMSMA", 2, {kNoSite, "开启报表失败! "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeDemoData(c.sql);
    auto host = Start();
    const std::vector<std::string> texts = ClickThrough(*host, "btnWebDesign");
    std::string all;
    for (const std::string& text : texts) all += text + "\n";
    EXPECT_EQ(texts.size(), c.dialogs) << all;
    size_t at = 0;
    for (const std::string& part : c.parts) {
      at = all.find(part, at);
      ASSERT_NE(at, std::string::npos) << part << " in " << all;
    }
    EXPECT_EQ(Get(*host, "btnWebDesign", "Enabled"), "True");
    EXPECT_EQ(WindowProperty(*host, "ReportKind"), "R");
    EXPECT_EQ(Record("browser.jsonl").find("Navigate"), std::string::npos);
    Quit(*host);
  }
  EXPECT_FALSE(fs::exists(env.Root() + "/opened.txt"));
}

// On an English interface the unreachable site has its own English text, not
// the one of a report that failed, and the viewer is asked for English.
TEST_F(ReportDesignEndToEnd, EnglishInterfaceGetsItsOwnUnreachableTextAndCulture) {
  fs::create_directory_symlink(fs::path(RAVLET_HOST_PROGRAM).parent_path() / "MultiLanguage",
                               client_ + "MultiLanguage");
  std::ofstream(client_ + "SkeldorC.ini") << "[CodePage]\r\nUICodePage=437\r\n";
  ChangeDemoData("UPDATE CMSMA SET MA002 = 'http://127.0.0.1:1' WHERE MA001 = 'WebReportSite'");
  {
    auto host = Start();
    const std::vector<std::string> texts = ClickThrough(*host, "btnWebDesign");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("The web report address is not configured correctly or cannot be "
                             "reached! \rsend: No answer",
                             0),
              0u)
        << texts[0];
    Quit(*host);
  }
  standin::WebReportServer server;
  server.Start(0);
  UseSite(server.Site());
  auto host = Start();
  EXPECT_TRUE(ClickThrough(*host, "btnWebDesign").empty());
  EXPECT_NE(NavigatedAddress(server.Site()).find("&Culture=en&"), std::string::npos)
      << Record("browser.jsonl");
  EXPECT_NE(Record("browser.jsonl").find("200 OK"), std::string::npos);
  Quit(*host);
}

TEST_F(ReportDesignEndToEnd, WithoutABrowserObjectTheShellOpensTheAddressSilently) {
  standin::WebReportServer server;
  server.Start(0);
  UseSite(server.Site());
  Unregister("InternetExplorer.Application");
  auto host = Start();
  EXPECT_TRUE(ClickThrough(*host, "btnWebDesign").empty());
  const std::string opened = standin_test::ReadFile(env.Root() + "/opened.txt");
  EXPECT_EQ(opened.rfind(server.Site() + "/Server/ReportView.aspx?UserID=DS&", 0), 0u) << opened;
  EXPECT_EQ(Record("browser.jsonl"), "");
  Quit(*host);
}

// The application server in another process: the job is registered there,
// the viewer reads it from the same storage.
TEST_F(ReportDesignEndToEnd, WebReportWithTheApplicationServerOverTcp) {
  standin_test::ServerProcess app_server;
  std::ofstream(client_ + "SkeldorC.ini") << "[Server Information]\r\nComputerName=localhost"
                                          << "\r\nServerPort=" << app_server.Port() << "\r\n";
  standin::WebReportServer server;
  server.Start(0);
  UseSite(server.Site());
  auto host = Start();
  EXPECT_EQ(Get(*host, "btnDesign", "Enabled"), "False");
  EXPECT_TRUE(ClickThrough(*host, "btnWebDesign").empty());
  EXPECT_NE(Record("browser.jsonl").find("200 OK"), std::string::npos) << Record("browser.jsonl");
  Quit(*host);
}

// The address the module built, opened in a real headless Chromium (Debian's
// chromium and chromium-driver with python3-selenium), shows the report.
TEST_F(ReportDesignEndToEnd, TheAddressShowsTheReportsRowsInARealBrowser) {
  const char* python = "/usr/bin/python3";
  for (const char* needed : {"/usr/bin/chromium", "/usr/bin/chromedriver", python}) {
    if (!fs::exists(needed))
      GTEST_SKIP() << needed << " is not installed (scripts/install-deps.sh installs it)";
  }
  if (std::system("/usr/bin/python3 -c 'import selenium' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-selenium is not installed (scripts/install-deps.sh installs it)";

  standin::WebReportServer server;
  server.Start(0);
  UseSite(server.Site());
  auto host = Start();
  ASSERT_TRUE(ClickThrough(*host, "btnWebDesign").empty());
  const std::string address = NavigatedAddress(server.Site());
  ASSERT_FALSE(address.empty()) << Record("browser.jsonl");
  Quit(*host);

  // The script prints the page's title, then each row of the report table.
  const std::string output = env.Root() + "/chromium.txt";
  const std::string address_file = env.Root() + "/address.txt";
  std::ofstream(address_file) << address;
  const std::string command = std::string(python) + " " + RAVLET_E2E_DIR + "/chromium_page.py " +
                              address_file + " > " + output + " 2>&1";
  const int status = std::system(command.c_str());
  const std::string seen = standin_test::ReadFile(output);
  ASSERT_EQ(status, 0) << seen;
  EXPECT_NE(seen.find("title: 报表 RAVLET "), std::string::npos) << seen;
  for (const char* row : {"D001", "D007", "M001", "M003"})
    EXPECT_NE(seen.find(std::string("row: ") + row + "|"), std::string::npos) << row << "\n"
                                                                              << seen;
  EXPECT_EQ(seen.find("row: W001|"), std::string::npos) << seen;
}

}  // namespace
}  // namespace ravlet::host::test
