// The web report viewer: its answers for good and bad parameters, the page
// it renders, the same over TCP, and the queue manager and browser that show
// its pages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "appserver/report_store.h"
#include "common/call_recorder.h"
#include "outside/standin_env.h"
#include "platform/automation/ole_object.h"
#include "platform/net/http_client.h"
#include "platform/system/clock.h"
#include "webreport/report_view.h"
#include "webreport/web_report_server.h"

namespace {

using Params = std::multimap<std::string, std::string>;

// A report laid out as the server module writes it: key-value header lines, a blank line, the
// column header, then two rows. The first row quotes a name that holds a comma and a remark with
// doubled quotes. The second row carries markup as its name. Pages built from it therefore
// exercise both CSV unquoting and HTML escaping. The Selection line leaves the range end empty.
constexpr const char* kReport =
    "Report,RAVLET\r\nJob number,JOB\r\nReport number,REP\r\nCompany,DEMO\r\nUser,DS\r\n"
    "Database,DEMO\r\nDate,20240301\r\nSelection,range,D001,\r\n\r\n"
    "Interval code,Name,Unit,Length,Remark\r\n"
    "D001,\"Drill, small\",PCS,12,\"say \"\"hi\"\"\"\r\n"
    "D007,<script>alert(1)</script>,PCS,7,\r\n";

class WebReportTest : public ::testing::Test {
 protected:
  // Clears the named recorders before each test, so each test sees only its own recorded calls.
  void SetUp() override {
    standin::CallRecorder::Named("queue_manager").Clear();
    standin::CallRecorder::Named("browser").Clear();
  }

  // A job of DS in DEMO, stored as the report server stores it; with_output
  // writes its report file as the server module does.
  std::string AddJob(bool with_output, const std::string& program = "RAVLET") {
    // The job is stored in report_server.db in the same data folder that the viewer reads.
    standin::ReportStore store(env_.DataDir() + "report_server.db");
    standin::JobSubmission job;
    job.operation = "Request1";
    job.programCode = program;
    job.companyId = "DEMO";
    job.userId = "DS";
    job.dbName = "DEMO";
    job.progId = "RAVLETC.Report";
    job.reportKind = "R";
    job.status = "Registered";
    job.request = qv::Variant("request");
    // SubmitJob assigns the job number; the fixed submission time keeps the runs alike.
    const std::string job_no = store.SubmitJob(job, qv::EncodeDateTime(2024, 3, 1, 9, 0, 0, 0));
    // The file is named <program>_<job number>.csv under reports. Binary mode keeps the report's
    // CRLF line ends byte for byte.
    if (with_output) {
      std::filesystem::create_directories(env_.DataDir() + "reports");
      std::ofstream(env_.DataDir() + "reports/" + program + "_" + job_no + ".csv", std::ios::binary)
          << kReport;
    }
    return job_no;
  }

  // The parameters the module's address carries for the job.
  static Params For(const std::string& job_no, const std::string& culture = "en") {
    // MainTable joins three parts: the report id, the job number, and a report number made of the
    // job number's first eight characters plus "0001". The cases below show that the viewer checks
    // each part against the job. SendKey is fourteen digits, and IsPageBreak carries its quotes.
    return {{"UserID", "DS"},
            {"CompanyID", "DEMO"},
            {"DbName", "DEMO"},
            {"Culture", culture},
            {"ReportID", "RAVLET"},
            {"ExtName", ""},
            {"MainTable", "RAVLET" + job_no + job_no.substr(0, 8) + "0001"},
            {"IsPageBreak", "'N'"},
            {"SendKey", "20240301090503"}};
  }
  static Params With(Params params, const std::string& name, const std::string& value) {
    // multimap::erase by key removes every entry with that name, so With always leaves exactly
    // one. A repeated name must be built with emplace instead, as the repeated-user case does.
    params.erase(name);
    params.emplace(name, value);
    return params;
  }

  standin_test::StandinEnvironment env_;
};

// One good job: the page must carry the title, the selection read as an open range, the print
// date, the column headers, the CSV fields unquoted and then HTML-escaped, and a row count.
TEST_F(WebReportTest, TheJobsReportIsAPageWithTitleConditionsAndEscapedRows) {
  const std::string job_no = AddJob(true);
  const standin::TWebReportAnswer answer = standin::AnswerReportView(For(job_no));
  ASSERT_EQ(answer.status, 200) << answer.html;
  for (const std::string& part :
       {"<title>Report RAVLET " + job_no + "</title>",
        std::string("<th>Interval codes</th><td>from D001 to (open)</td>"),
        std::string("<th>Print date</th><td>20240301</td>"),
        std::string("<th>Interval code</th><th>Name</th>"),
        std::string("<td>D001</td><td>Drill, small</td>"),
        std::string("<td>say &quot;hi&quot;</td>"),
        std::string("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"), std::string("2 rows")})
    EXPECT_NE(answer.html.find(part), std::string::npos) << part << "\n" << answer.html;
  // No raw script tag may appear anywhere: the markup in the second row is escaped, and the page
  // adds none of its own.
  EXPECT_EQ(answer.html.find("<script>"), std::string::npos);
}

// Cultures are compared without regard to case, as "ZH-cht" shows, and map to the html lang values
// zh-Hans and zh-Hant.
TEST_F(WebReportTest, ThePagesTextsFollowTheCulture) {
  const std::string job_no = AddJob(true);
  struct Case {
    const char* culture;
    const char* lang;
    const char* title;
    const char* column;
  } cases[] = {{"en", "lang=\"en\"", "Report RAVLET", "<th>Name</th>"},
               {"zh-CHS", "lang=\"zh-Hans\"", "报表 RAVLET", "<th>名称</th>"},
               {"ZH-cht", "lang=\"zh-Hant\"", "報表 RAVLET", "<th>名稱</th>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culture);
    const standin::TWebReportAnswer answer = standin::AnswerReportView(For(job_no, c.culture));
    ASSERT_EQ(answer.status, 200);
    for (const char* part : {c.lang, c.title, c.column})
      EXPECT_NE(answer.html.find(part), std::string::npos) << part;
  }
}

TEST_F(WebReportTest, BadParametersAndOtherJobsGetAnErrorPageWithTheRightStatus) {
  const std::string job_no = AddJob(true);
  const std::string bare = AddJob(false);
  const std::string other_program = AddJob(true, "RAVLEX");
  // Longer than any real parameter, to check the length limit and that the error page does not
  // echo the value whole.
  const std::string huge(100000, 'A');
  // Each case names the reason text expected in the page. Forging ReportID and MainTable onto the
  // RAVLEX job still gives 403, because the job's own program is compared. The last case has an
  // empty reason_part, which find always matches, so it checks only the status and the escaping of
  // a non-ASCII user id that carries markup.
  struct Case {
    const char* name;
    Params params;
    int status;
    std::string reason_part;
  } cases[] = {
      {"unknown job", For("2024030199999"), 404, "There is no job 2024030199999"},
      {"job without output", For(bare), 404, "has not been produced"},
      {"another user", With(For(job_no), "UserID", "EVE"), 403, "not a report RAVLET"},
      {"another company", With(For(job_no), "CompanyID", "X"), 403, "of this user"},
      {"another program's job",
       With(With(For(other_program), "ReportID", "RAVLET"), "MainTable",
            "RAVLET" + other_program + other_program.substr(0, 8) + "0001"),
       403, "not a report RAVLET"},
      {"missing culture",
       [&] {
         // Immediately invoked lambdas build the sets that With cannot: here a parameter is
         // removed, and further down a parameter is given twice.
         Params p = For(job_no);
         p.erase("Culture");
         return p;
       }(),
       400, "Culture is missing"},
      {"missing ExtName",
       [&] {
         Params p = For(job_no);
         p.erase("ExtName");
         return p;
       }(),
       400, "ExtName is missing"},
      {"unknown culture", With(For(job_no), "Culture", "fr"), 400, "not en, zh-CHS or zh-CHT"},
      {"repeated user",
       [&] {
         Params p = For(job_no);
         p.emplace("UserID", "EVE");
         return p;
       }(),
       400, "more than once"},
      {"huge value", With(For(job_no), "UserID", huge), 400, "UserID is too long"},
      {"not UTF-8", With(For(job_no), "UserID", "\xff\xfe"), 400, "not valid text"},
      {"send key of letters", With(For(job_no), "SendKey", "2024030109050x"), 400,
       "fourteen digits"},
      {"page break of another kind", With(For(job_no), "IsPageBreak", "maybe"), 400, "IsPageBreak"},
      {"main table of another report", With(For(job_no), "MainTable", "RPT01" + job_no), 400,
       "does not belong to report RAVLET"},
      {"report number of another day",
       With(For(job_no), "MainTable", "RAVLET" + job_no + "202301010001"), 400,
       "does not belong to job"},
      {"a path in the main table",
       With(For(job_no), "MainTable", "RAVLET../../../../etc/passwd..."), 400,
       "names no job number"},
      {"quotes and markup are escaped",
       With(For(job_no), "Culture", "\"><script>alert('x')</script>"), 400,
       "&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"non-ASCII user, escaped not refused", With(For(job_no), "UserID", "张三&<b>"), 403, ""},
  };
  // Every error answer must be a page with the error paragraph, must contain no raw script or b
  // tag from echoed values, and must stay under 5000 bytes, even for the 100000-character value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const standin::TWebReportAnswer answer = standin::AnswerReportView(c.params);
    EXPECT_EQ(answer.status, c.status) << answer.html.substr(0, 2000);
    EXPECT_NE(answer.html.find("<p id=\"error\">"), std::string::npos);
    EXPECT_NE(answer.html.find(c.reason_part), std::string::npos) << answer.html.substr(0, 2000);
    EXPECT_EQ(answer.html.find("<script"), std::string::npos);
    EXPECT_EQ(answer.html.find("<b>"), std::string::npos);
    EXPECT_LT(answer.html.size(), 5000u);
  }
}

TEST_F(WebReportTest, AReportFileLinkedOutOfTheReportsFolderIsNotRead) {
  const std::string job_no = AddJob(false);
  // secret.csv lies in the environment root, outside reports; the job's report path inside reports
  // is made a symbolic link to it.
  const std::string outside = env_.Root() + "/secret.csv";
  std::ofstream(outside) << kReport;
  std::filesystem::create_directories(env_.DataDir() + "reports");
  std::filesystem::create_symlink(outside, env_.DataDir() + "reports/RAVLET_" + job_no + ".csv");
  // The viewer answers 404, as it does for a job without output, instead of showing the rows of
  // the linked file.
  EXPECT_EQ(standin::AnswerReportView(For(job_no)).status, 404);
}

TEST_F(WebReportTest, OverTcpTheServerAnswersTheViewerAndNothingElse) {
  const std::string job_no = AddJob(true);
  standin::WebReportServer server;
  // Port 0 lets the server take a free port; Site gives the base address the URLs are built from.
  server.Start(0);
  const std::string view = server.Site() + "/Server/ReportView.aspx?";
  std::string query;
  // The parameters are joined as name=value& with a trailing ampersand.
  for (const auto& [name, value] : For(job_no)) query += name + "=" + value + "&";

  const qv::THttpResponse page = qv::HttpRequest("GET", view + query);
  EXPECT_EQ(page.status, 200);
  // Header names are looked up in lower case; at throws if a header is absent, which fails the
  // test.
  EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
  EXPECT_NE(page.headers.at("content-security-policy").find("default-src 'none'"),
            std::string::npos);
  EXPECT_NE(page.body.find("<td>D007</td>"), std::string::npos);

  // %26 decodes to an ampersand inside the value, so UserID arrives a second time as D&S and the
  // viewer refuses the repeat. Climbing paths, plain or percent-encoded, get 404 like any unknown
  // page. A POST gets 405, and an address of 20000 characters gets 414.
  struct Case {
    const char* name;
    std::string method, url;
    int status;
  } cases[] = {
      {"encoded ampersand in a value", "GET", view + query + "UserID=D%26S",
       400},  // now given twice
      {"another page", "GET", server.Site() + "/Server/Other.aspx", 404},
      {"a climb out of the site", "GET", server.Site() + "/Server/../../etc/passwd", 404},
      {"an encoded climb", "GET", server.Site() + "/Server/%2e%2e/%2e%2e/etc/passwd", 404},
      {"a post to the viewer", "POST", view + query, 405},
      {"no parameters", "GET", view, 400},
      {"an address longer than any report's", "GET", view + "UserID=" + std::string(20000, 'x'),
       414},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qv::THttpResponse response = qv::HttpRequest(c.method, c.url);
    EXPECT_EQ(response.status, c.status) << response.body.substr(0, 500);
    // No answer may carry text from the file that the climbing paths aim at.
    EXPECT_EQ(response.body.find("root:"), std::string::npos);
  }
  server.Stop();
}

TEST_F(WebReportTest, TheQueueManagerOpensTheReportPageOfAJobWithOutput) {
  const std::string job_no = AddJob(true);
  const std::string bare = AddJob(false);
  qv::Variant manager = qv::CreateOleObject("QueueManagerC.Class1");
  // OpenReport takes one array: an inner array of job number, report number, user and 1, followed
  // by the user and true. It answers an integer code.
  auto open = [&](const std::string& job) {
    return manager
        .Call("OpenReport", {qv::VarArrayOf({qv::VarArrayOf({qv::Variant(job),
                                                             qv::Variant(job.substr(0, 8) + "0001"),
                                                             qv::Variant("DS"), qv::Variant(1)}),
                                             qv::Variant("DS"), qv::Variant(true)})})
        .AsInteger();
  };
  // 0 when the page was written, 5 for a job without output, and 4 for an unknown job.
  EXPECT_EQ(open(job_no), 0);
  EXPECT_EQ(open(bare), 5);
  EXPECT_EQ(open("2024030199999"), 4);
  // The page is written into the data folder as RAVLET_<job>.html.
  const std::string page = standin_test::ReadFile(env_.DataDir() + "RAVLET_" + job_no + ".html");
  EXPECT_NE(page.find("<td>D001</td><td>Drill, small</td>"), std::string::npos) << page;
  // The workstation's code page is 936: the page speaks Simplified Chinese.
  EXPECT_NE(page.find("报表 RAVLET"), std::string::npos);
  // The job without output gets no page file.
  EXPECT_FALSE(std::filesystem::exists(env_.DataDir() + "RAVLET_" + bare + ".html"));
}

TEST_F(WebReportTest, TheBrowserFetchesWhereItNavigatesAndRecordsWhatCameBack) {
  const std::string job_no = AddJob(true);
  standin::WebReportServer server;
  server.Start(0);
  std::string query;
  for (const auto& [name, value] : For(job_no)) query += name + "=" + value + "&";
  // The browser is created through automation by its ProgID and records every navigation.
  qv::Variant browser = qv::CreateOleObject("InternetExplorer.Application");

  qv::Variant page(server.Site() + "/Server/ReportView.aspx?" + query);
  // Navigate takes the address by reference. StatusCode, LocationName and Document then describe
  // the page it got, with LocationName being the page title.
  browser.Call("Navigate", {qv::VarRef(page)});
  EXPECT_EQ(browser.Get("StatusCode").AsInteger(), 200);
  EXPECT_EQ(browser.Get("LocationName").AsString(), "Report RAVLET " + job_no);
  EXPECT_NE(browser.Get("Document").AsString().find("<td>D007</td>"), std::string::npos);

  qv::Variant missing(server.Site() + "/Server/ReportView.aspx");
  browser.Call("Navigate", {qv::VarRef(missing)});
  EXPECT_EQ(browser.Get("StatusCode").AsInteger(), 400);
  server.Stop();
  // Nothing answers any more; the browser shows its own error page.
  browser.Call("Navigate", {qv::VarRef(page)});
  // With no listener left, the status is 0.
  EXPECT_EQ(browser.Get("StatusCode").AsInteger(), 0);

  const qv::Variant recorded = browser.Call("RecordedCalls");
  // A high bound of 2 means three recorded navigations. Element 2 of each holds the status line,
  // and the unreachable one starts with "unreachable: ". The same record is also written to
  // browser.jsonl in the data folder.
  ASSERT_EQ(qv::VarArrayHighBound(recorded, 1), 2);
  EXPECT_EQ(recorded[0][2].AsString(), "200 OK");
  EXPECT_EQ(recorded[1][2].AsString(), "400 Bad Request");
  EXPECT_EQ(recorded[2][2].AsString().rfind("unreachable: ", 0), 0u) << recorded[2][2].AsString();
  EXPECT_NE(standin_test::ReadFile(env_.DataDir() + "browser.jsonl").find("unreachable"),
            std::string::npos);
}

}  // namespace
