// Completion notification through ravlet-host: the recipients dialog with
// the ERP's user lookup or the portal's users (the portal stand-in runs in
// this process), the list sent with the job, and the notices the report
// server writes when the job's outcome is recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appserver/report_counter.h"
#include "common/sqlite_db.h"
#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "outside/standin_env.h"
#include "platform/automation/ole_object.h"
#include "platform/variant/variant.h"
#include "portal/portal_service.h"
#include "workcenter/erp_database.h"

namespace ravlet::host::test {
namespace {

using Row = std::vector<std::string>;

// The XML declaration that every recipients list starts with; the tests compare whole strings, so
// this header must match the host's output exactly.
constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

// Each test gets its own StandinEnvironment and a client folder under its root, which the registry
// names as both client and server path.
class NotifyEndToEnd : public ::testing::Test {
 protected:
  NotifyEndToEnd() : client_(env.Root() + "/client/") {
    std::filesystem::create_directories(client_);
    // The registry entry is appended in the constructor, so every host started later by Start()
    // already finds ClientPath and ServerPath, both ending with a slash.
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
  }

  // Starts the host in driver mode as user DS in company and database DEMO; the first line it
  // writes is the start reply, and it must be Ok before commands are sent.
  std::unique_ptr<HostProcess> Start() {
    auto host = std::make_unique<HostProcess>(std::vector<std::string>{
        "--driver", "--registry", env.RegistryFile(), "--data-dir", env.DataDir(), "--user", "DS",
        "--company", "DEMO", "--database", "DEMO", "--extra", "x"});
    const JsonValue start = host->Read();
    EXPECT_TRUE(Ok(start)) << WriteJson(start);
    return host;
  }
  // Runs sql on erp_demo.db in the data folder through a read-write connection; the tests call it
  // before Start.
  void ChangeDemoData(const std::string& sql) {
    const std::string file = env.DataDir() + "erp_demo.db";
    standin::ErpDatabase built(file, "");
    standin::Database db(file, standin::Database::Mode::ReadWrite);
    db.Exec(sql);
  }
  // The two values are pasted into the SQL between single quotes, so neither may hold a quote;
  // SetPortal("N", "") makes F2 open the QVRMA user lookup, while "Y" with an address makes it ask
  // the portal.
  void SetPortal(const std::string& flag, const std::string& address) {
    ChangeDemoData("UPDATE QVRINTMA SET MA003 = '" + flag + "' WHERE MA001 = 'StartupPortal';" +
                   "UPDATE QVRINTMA SET MA003 = '" + address + "' WHERE MA001 = 'Portal WS'");
  }

  // A reply that is not Ok is recorded as a non-fatal failure, with the command and the reply, but
  // it is still returned so the test can look at it.
  static JsonValue Send(HostProcess& host, const JsonValue& command) {
    JsonValue reply = host.Send(command);
    EXPECT_TRUE(Ok(reply)) << WriteJson(command) << " -> " << WriteJson(reply);
    return reply;
  }
  static JsonValue Key(HostProcess& host, const char* key, const char* shift = nullptr) {
    std::vector<JsonValue::Member> members = {{"key", key}};
    // The shift member is sent only when given: Key(host, "Tab", "Ctrl") sends
    // {"key":"Tab","shift":"Ctrl"}.
    if (shift != nullptr) members.push_back({"shift", shift});
    return Send(host, Command("key", std::move(members)));
  }
  static std::string Recipients(HostProcess& host) {
    // The value is either the XML list or "N" when no recipient is left.
    return Member(Send(host,
                       Command("get", {{"path", "frmRavlet"}, {"property", "NotifyRecipients"}})),
                  "value")
        .AsString();
  }
  // The system page shown and the notification checked.
  static void CheckNotify(HostProcess& host) {
    // Ctrl+Tab brings up the page that holds chkNotify before it is clicked.
    Key(host, "Tab", "Ctrl");
    Send(host, Command("click", {{"path", "frmRavlet.chkNotify"}}));
  }
  // Opens the recipients dialog with the focus in its grid.
  static void OpenDialog(HostProcess& host) {
    const JsonValue reply = Send(host, Command("click", {{"path", "frmRavlet.btnNotify"}}));
    // ASSERT_EQ returns only from this helper; the calling test goes on after a failed check.
    ASSERT_EQ(Member(Member(Member(reply, "waiting"), "modal"), "name").AsString(), "frmNotify")
        << WriteJson(reply);
    // Keys sent afterwards go to the grid; Key's Down and F2 rely on this.
    Send(host, Command("focus", {{"path", "grReceive"}}));
  }
  // Row 0 of the result is the header, so a dialog with one recipient gives two rows.
  static std::vector<Row> Cells(HostProcess& host, const char* path = "grReceive") {
    const JsonValue grid = Member(Send(host, Command("cells", {{"path", path}})), "grid");
    std::vector<Row> rows;
    for (const JsonValue& row : Member(grid, "cells").Items()) {
      Row texts;
      for (const JsonValue& cell : row.Items()) texts.push_back(cell.AsString());
      rows.push_back(std::move(texts));
    }
    return rows;
  }
  // The text of the message dialog that waits; "" when none does (the
  // recipients dialog itself has no text).
  static std::string ModalText(const JsonValue& reply) {
    // Every level is looked up with Find, so a reply without waiting, modal or text gives ""
    // instead of a failure.
    const JsonValue* waiting = reply.Find("waiting");
    const JsonValue* modal = waiting ? waiting->Find("modal") : nullptr;
    const JsonValue* text = modal ? modal->Find("text") : nullptr;
    return text ? text->AsString() : std::string();
  }

  standin_test::StandinEnvironment env;
  std::string client_;
};

// With the portal flag at N the recipients come from the ERP user table.
TEST_F(NotifyEndToEnd, ERPUsersAreAddedEditedAndDeletedAndTheListTravelsWithTheJob) {
  SetPortal("N", "");
  auto host = Start();
  CheckNotify(*host);
  // With notification checked, the default list holds DS alone, with Type 5 and the message flags
  // YNN, one letter per channel column.
  const std::string defaults =
      std::string(kHead) + "<Root><R1 ID=\"DS\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
  EXPECT_EQ(Recipients(*host), defaults);

  OpenDialog(*host);
  std::vector<Row> cells = Cells(*host);
  // The header plus the default DS row.
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0],
            (Row{"收件人", "姓名", "手机号码", "邮箱地址", "类型", "消息", "短信", "邮件"}));
  EXPECT_EQ(cells[1], (Row{"DS", "", "", "", "", "Y", "N", "N"}));
  // colWidths has one width for each of the eight columns.
  EXPECT_EQ(
      Member(Member(Send(*host, Command("cells", {{"path", "grReceive"}})), "grid"), "colWidths")
          .Items()
          .size(),
      8u);

  // The down arrow on the last row adds one; F2 there opens the user lookup.
  Key(*host, "Down");
  // F2 on the row just added leaves a lookup of table QVRMA waiting.
  const JsonValue f2 = Key(*host, "F2");
  EXPECT_EQ(Member(Member(Member(f2, "waiting"), "lookup"), "table").AsString(), "QVRMA")
      << WriteJson(f2);
  Send(*host, Command("choose", {{"rows", 2}}));  // LIN, by the user code order
  cells = Cells(*host);
  ASSERT_EQ(cells.size(), 3u);
  // The chosen user fills code, name, mobile, mail and type 1, with only the message flag set.
  EXPECT_EQ(cells[2],
            (Row{"LIN", "林小明", "13912345678", "lin@example.com", "1.系统用户", "Y", "", ""}));
  // To the SMS cell of that row, and check it.
  for (int i = 0; i < 6; ++i) Key(*host, "Right");
  Key(*host, "Space");
  EXPECT_EQ(Cells(*host)[2][6], "Y");
  Send(*host, Command("answer", {{"button", "BitBtn1"}}));
  // Msg holds the three channel flags in column order with empty cells left out: DS's Y,N,N gives
  // "YNN" and LIN's Y,Y,"" gives "YY"; the DS row no longer carries Type.
  const std::string chosen = std::string(kHead) +
                             "<Root><R1 ID=\"DS\" Name=\"\" Msg=\"YNN\"/>"
                             "<R2 ID=\"LIN\" Name=\"林小明\" Mob=\"13912345678\" "
                             "Mail=\"lin@example.com\" Type=\"1\" Msg=\"YY\"/></Root>";
  EXPECT_EQ(Recipients(*host), chosen);

  // Cancel keeps the list.
  OpenDialog(*host);
  // The row is deleted, but BitBtn2 cancels the dialog, so the list stays as it was.
  Key(*host, "Delete", "Ctrl");
  Send(*host, Command("answer", {{"button", "BitBtn2"}}));
  EXPECT_EQ(Recipients(*host), chosen);

  // The job carries the list; its outcome writes the notices.
  JsonValue click = Send(*host, Command("click", {{"path", "frmRavlet.btnOk"}}));
  // Answers the message that waits after btnOk.
  Send(*host, Command("answer", {{"button", "OK"}}));
  const JsonValue stored = Member(Send(*host, Command("last_request")), "request");
  const std::string job_no = Member(stored, "jobNo").AsString();
  // Item 11 of the first array of the stored request is the recipients text, exactly as
  // NotifyRecipients gave it.
  const JsonValue& env_array = Member(stored, "request").Items().at(0);
  EXPECT_EQ(Member(env_array, "items").Items().at(11).AsString(), chosen);

  // The job's outcome is recorded by calling UpdateStatus1 on the report server object with the
  // job number passed by reference; the host then lists the notices under that job.
  qv::Variant server = qv::CreateOleObject("ReportCounterS.dmReportCounter");
  qv::Variant no(job_no);
  server.Call("UpdateStatus1", {qv::VarRef(no), qv::Variant(""), qv::Variant()});
  const std::vector<JsonValue> jobs = Member(Send(*host, Command("jobs")), "jobs").Items();
  ASSERT_FALSE(jobs.empty());
  std::vector<std::string> notices;
  // Each notice becomes "recipient channel state"; there is one per set flag: DS message, LIN
  // message and LIN sms.
  for (const JsonValue& notice : Member(jobs.back(), "notices").Items())
    notices.push_back(Member(notice, "recipient").AsString() + " " +
                      Member(notice, "channel").AsString() + " " +
                      Member(notice, "state").AsString());
  EXPECT_EQ(notices, (std::vector<std::string>{"DS message queued", "LIN message queued",
                                               "LIN sms queued"}));
  Send(*host, Command("quit"));
}

// Two rows and three deletions still leave one empty row; the empty list is sent as "N" although
// chkNotify stays checked.
TEST_F(NotifyEndToEnd, DeletingEveryRowSendsNWhileTheBoxStaysChecked) {
  SetPortal("N", "");
  auto host = Start();
  CheckNotify(*host);
  OpenDialog(*host);
  Key(*host, "Down");  // two rows
  Key(*host, "Delete", "Ctrl");
  Key(*host, "Delete", "Ctrl");
  Key(*host, "Delete", "Ctrl");
  EXPECT_EQ(Cells(*host).size(), 2u) << "one empty row stays";
  Send(*host, Command("answer", {{"button", "BitBtn1"}}));
  EXPECT_EQ(Recipients(*host), "N");
  EXPECT_EQ(Member(Send(*host,
                        Command("get", {{"path", "frmRavlet.chkNotify"}, {"property", "Checked"}})),
                   "value")
                .AsString(),
            "True");
  Send(*host, Command("click", {{"path", "frmRavlet.btnOk"}}));
  Send(*host, Command("answer", {{"button", "OK"}}));
  const JsonValue stored = Member(Send(*host, Command("last_request")), "request");
  // The job's item 11 carries the same "N".
  EXPECT_EQ(Member(Member(stored, "request").Items().at(0), "items").Items().at(11).AsString(),
            "N");
  Send(*host, Command("quit"));
}

TEST_F(NotifyEndToEnd, PortalUsersArePickedAndPortalFailuresAreSaid) {
  // The portal object runs in this process; its Address() becomes the Portal WS value, so the
  // host's F2 calls it.
  standin::PortalService portal(standin::ErpUsers);
  portal.Start(0);
  SetPortal("Y", portal.Address());
  auto host = Start();
  CheckNotify(*host);
  OpenDialog(*host);
  // With the portal on, the default DS row is typed as a portal user.
  EXPECT_EQ(Cells(*host)[1][4], "5.Portal用户") << "the default row is a portal user";

  Key(*host, "Down");
  const JsonValue picker = Key(*host, "F2");
  // In portal mode F2 opens the frmPortalUser picker instead of the QVRMA lookup.
  ASSERT_EQ(Member(Member(Member(picker, "waiting"), "modal"), "name").AsString(), "frmPortalUser")
      << WriteJson(picker);
  const std::vector<Row> users = Cells(*host, "grUser");
  // The header plus five users; LIN is in row 3, which the two Down presses reach before BitBtn1
  // takes it.
  ASSERT_EQ(users.size(), 6u);
  EXPECT_EQ(users[3], (Row{"LIN", "林小明"}));
  Key(*host, "Down");
  Key(*host, "Down");
  Send(*host, Command("answer", {{"button", "BitBtn1"}}));
  EXPECT_EQ(Cells(*host)[2], (Row{"LIN", "林小明", "", "", "5.Portal用户", "Y", "", ""}));
  // The portal's last request shows what the host sent: user DS with an empty password,
  // organization DEMO and locale zh_CN.
  const std::string request = portal.LastRequest();
  EXPECT_NE(request.find("<Authentication user=\"DS\" password=\"\"/>"), std::string::npos)
      << request;
  EXPECT_NE(request.find("<Organization name=\"DEMO\"/>"), std::string::npos);
  EXPECT_NE(request.find("<Locale language=\"zh_CN\"/>"), std::string::npos);

  struct Failure {
    standin::TPortalMode mode;
    const char* text;
  };
  // Each portal mode is paired with a piece of the message the host shows for it; every round
  // presses F2 on the same grid row and closes the message with OK.
  const Failure failures[] = {
      {standin::TPortalMode::Error,
       "Call portal webservice error! \n\rPortal user directory unavailable"},
      {standin::TPortalMode::NoStatus, "holds no Status"},
      {standin::TPortalMode::NotXml, "is no XML document"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.text);
    portal.SetMode(failure.mode);
    const JsonValue reply = Key(*host, "F2");
    EXPECT_NE(ModalText(reply).find(failure.text), std::string::npos) << WriteJson(reply);
    Send(*host, Command("answer", {{"button", "OK"}}));
  }
  // An empty answer leaves no message waiting.
  portal.SetMode(standin::TPortalMode::Empty);
  EXPECT_EQ(ModalText(Key(*host, "F2")), "") << "an empty answer finds nobody";
  // Once the portal is stopped the call fails, and the message holds both the error text and
  // "Result:".
  portal.Stop();
  const JsonValue down = Key(*host, "F2");
  EXPECT_NE(ModalText(down).find("Call portal webservice error! "), std::string::npos)
      << WriteJson(down);
  EXPECT_NE(ModalText(down).find("Result:"), std::string::npos);
  Send(*host, Command("answer", {{"button", "OK"}}));
  EXPECT_EQ(Cells(*host)[2][0], "LIN") << "failures leave the grid as it was";
  Send(*host, Command("quit"));
}

TEST_F(NotifyEndToEnd, APortalWithoutAddressOffersSystemUsersAndFindsNobody) {
  SetPortal("Y", "");
  auto host = Start();
  CheckNotify(*host);
  OpenDialog(*host);
  // substr(0, 14) takes "1." (2 bytes) and the four Chinese characters (3 bytes each in UTF-8),
  // that is the first line of me01.
  EXPECT_EQ(Member(Send(*host, Command("get", {{"path", "me01"}, {"property", "Lines"}})), "value")
                .AsString()
                .substr(0, 14),
            "1.系统用户");
  // With no address F2 shows no message, and the grid keeps only the DS row.
  EXPECT_EQ(ModalText(Key(*host, "F2")), "");
  EXPECT_EQ(Cells(*host)[1][0], "DS");
  Send(*host, Command("quit"));
}

TEST_F(NotifyEndToEnd, ATraditionalChineseWorkstationAsksThePortalInZhTw) {
  standin::PortalService portal(standin::ErpUsers);
  portal.Start(0);
  SetPortal("Y", portal.Address());
  // QVR_ANSI_CODEPAGE is set to 950 for the host this test starts, which makes it ask the portal
  // for zh_TW.
  standin_test::ScopedEnv code_page("QVR_ANSI_CODEPAGE", "950");
  auto host = Start();
  CheckNotify(*host);
  OpenDialog(*host);
  const JsonValue picker = Key(*host, "F2");
  EXPECT_NE(portal.LastRequest().find("<Locale language=\"zh_TW\"/>"), std::string::npos)
      << portal.LastRequest();
  // BitBtn2 closes the picker without a choice.
  Send(*host, Command("answer", {{"button", "BitBtn2"}}));
  Send(*host, Command("quit"));
}

}  // namespace
}  // namespace ravlet::host::test
