// Condition schemes as the person meets them through ravlet-host, with the
// report server in the host's process and over TCP: saving through the save
// dialog, reopening, the views, renaming, a delete the server refuses, a
// cancelled save and a refused replacement.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appserver/report_store.h"
#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "outside/server_process.h"
#include "outside/standin_env.h"
#include "platform/text/string_utils.h"

namespace ravlet::host::test {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

class SchemeEndToEnd : public ::testing::TestWithParam<bool> {
 protected:
  SchemeEndToEnd() : client_(env.Root() + "/client/") {
    fs::create_directories(client_);
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
  }

  // The module's window for DS, its report server in process or, over TCP,
  // a ravlet-appserver on the same data folder.
  std::unique_ptr<HostProcess> Start() {
    int port = 211;
    if (GetParam()) {
      server_ = std::make_unique<standin_test::ServerProcess>();
      port = server_->Port();
    }
    std::ofstream(client_ + "SkeldorC.ini")
        << "[Server Information]\r\nComputerName=" << (GetParam() ? "localhost" : "127.0.0.1")
        << "\r\nServerPort=" << port << "\r\n";
    auto host = std::make_unique<HostProcess>(std::vector<std::string>{
        "--driver", "--registry", env.RegistryFile(), "--data-dir", env.DataDir(), "--user", "DS",
        "--company", "DEMO", "--database", "DEMO", "--extra", "x"});
    const JsonValue start = host->Read();
    EXPECT_TRUE(Ok(start)) << WriteJson(start);
    EXPECT_EQ(Member(start, "result").AsInteger(), 0) << WriteJson(start);
    return host;
  }

  static JsonValue Send(HostProcess& host, const JsonValue& command) {
    JsonValue reply = host.Send(command);
    EXPECT_TRUE(Ok(reply)) << WriteJson(command) << " -> " << WriteJson(reply);
    return reply;
  }
  static JsonValue Click(HostProcess& host, const std::string& path) {
    return Send(host, Command("click", {{"path", path}}));
  }
  static JsonValue Key(HostProcess& host, const char* key) {
    return Send(host, Command("key", {{"key", key}}));
  }
  static void Set(HostProcess& host, const std::string& path, const std::string& value) {
    Send(host,
         Command("set", {{"path", "frmRavlet." + path}, {"property", "Text"}, {"value", value}}));
  }
  static std::string Get(HostProcess& host, const std::string& path) {
    return Member(Send(host, Command("get", {{"path", "frmRavlet." + path}, {"property", "Text"}})),
                  "value")
        .AsString();
  }
  static JsonValue List(HostProcess& host) {
    return Member(Send(host, Command("cells", {{"path", "frmRavlet.lstCondition"}})), "grid");
  }
  static std::vector<std::string> Names(HostProcess& host) {
    std::vector<std::string> names;
    const JsonValue list = List(host);
    SCOPED_TRACE(WriteJson(list));
    for (const JsonValue& row : Member(list, "cells").Items())
      names.push_back(row.Items().at(0).AsString());
    return names;
  }
  // Saves through the dialog; returns the reply of its OK button.
  static JsonValue Save(HostProcess& host, const std::string& name) {
    Click(host, "frmRavlet.btnInsert");
    Send(host, Command("type", {{"path", "frmGeneCondition.edConName"}, {"text", name}}));
    return Click(host, "frmGeneCondition.btnOk");
  }
  // Selects the item at index by the keyboard.
  static void SelectItem(HostProcess& host, int index) {
    Send(host, Command("focus", {{"path", "frmRavlet.lstCondition"}}));
    Key(host, "Home");
    for (int i = 0; i < index; ++i) Key(host, "Down");
  }

  standin_test::StandinEnvironment env;
  std::string client_;
  std::unique_ptr<standin_test::ServerProcess> server_;
};

TEST_P(SchemeEndToEnd, SavedSchemesOpenRenameAndRefuseWhatTheServerRefuses) {
  auto host = Start();
  Set(*host, "sp01.edBegin", "A01");
  Set(*host, "sp01.edFinal", "Z99");
  Save(*host, "周报");
  Set(*host, "sp01.edBegin", "B02");
  Save(*host, "月报");
  EXPECT_EQ(Names(*host), (std::vector<std::string>{"周报", "月报"}));

  // Opening puts the saved range back.
  Set(*host, "sp01.edBegin", "");
  Set(*host, "sp01.edFinal", "");
  SelectItem(*host, 0);
  Click(*host, "frmRavlet.btnOpen");
  EXPECT_EQ(Get(*host, "sp01.edBegin"), "A01");
  EXPECT_EQ(Get(*host, "sp01.edFinal"), "Z99");

  // ToolButton1 four times: small icons, list, details, large icons again.
  for (const char* view : {"vsSmallIcon", "vsList", "vsReport", "vsIcon"}) {
    Click(*host, "frmRavlet.ToolButton1");
    EXPECT_EQ(Member(List(*host), "view").AsString(), view);
  }

  // Renaming in place.
  struct Case {
    const char* text;
    const char* message;  // "" when accepted
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"一二三四五六七八九十A", "方案名长度不可大于20!", {"周报", "月报"}},
      {"   ", "方案名不可空白!", {"周报", "月报"}},
      {"月报", "此方案名称已经存在！", {"周报", "月报"}},
      {"年报", "", {"年报", "月报"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SelectItem(*host, 0);
    Key(*host, "F2");
    ASSERT_TRUE(Member(List(*host), "editing").AsBool());
    Send(*host, Command("type", {{"text", c.text}}));
    const JsonValue reply = Key(*host, "Enter");
    if (*c.message != '\0') {
      EXPECT_EQ(qv::TrimRight(WaitingText(reply)), c.message) << WriteJson(reply);
      Send(*host, Command("answer", {{"button", "OK"}}));
    }
    std::vector<std::string> names = Names(*host);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }

  // A delete the server refuses: the scheme went away behind the window.
  {
    standin::ReportStore store(env.DataDir() + "report_server.db");
    ASSERT_EQ(store.DeleteScheme("月报", "DS", "RAVLET"), "");
  }
  SelectItem(*host, 1);
  JsonValue reply = Click(*host, "frmRavlet.btnDelete");
  EXPECT_NE(WaitingText(reply).find("月报"), std::string::npos) << WriteJson(reply);
  reply = Send(*host, Command("answer", {{"button", "Yes"}}));
  EXPECT_NE(WriteJson(reply).find("does not exist"), std::string::npos) << WriteJson(reply);
  EXPECT_EQ(Names(*host).size(), 2u) << "a refused delete leaves the list";

  // A cancelled save stores nothing; a refused replacement keeps the dialog.
  Click(*host, "frmRavlet.btnInsert");
  Click(*host, "frmGeneCondition.btnCancel");
  Click(*host, "frmRavlet.btnInsert");
  Send(*host, Command("type", {{"path", "frmGeneCondition.edConName"}, {"text", "年报"}}));
  reply = Click(*host, "frmGeneCondition.btnOk");
  EXPECT_EQ(qv::TrimRight(WaitingText(reply)), "此方案名已存在！是否将原来的方案替换为此方案?");
  Send(*host, Command("answer", {{"button", "Cancel"}}));
  // The dialog is still open: its cancel button can be pressed.
  Click(*host, "frmGeneCondition.btnCancel");
  {
    standin::ReportStore store(env.DataDir() + "report_server.db");
    const std::vector<standin::SchemeRecord> kept = store.Schemes("DS", "RAVLET");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "年报");
  }
  Send(*host, Command("quit"));
  host->Read();
  EXPECT_EQ(host->Finish(), 0) << host->Errors();
}

// The server goes away after the list was loaded: saving, renaming and
// deleting say so, the list and the stored schemes stay, opening still
// works from the loaded list, and the host keeps running.
class SchemeServerGone : public SchemeEndToEnd {};

TEST_P(SchemeServerGone, NothingIsLost) {
  auto host = Start();
  Set(*host, "sp01.edBegin", "A01");
  Save(*host, "周报");
  server_.reset();

  JsonValue reply = Save(*host, "月报");
  EXPECT_NE(WriteJson(reply).find("exceptions"), std::string::npos) << WriteJson(reply);
  EXPECT_EQ(Names(*host), std::vector<std::string>{"周报"});

  SelectItem(*host, 0);
  Key(*host, "F2");
  Send(*host, Command("type", {{"text", "年报"}}));
  reply = Key(*host, "Enter");
  EXPECT_EQ(qv::TrimRight(WaitingText(reply)), "更改方案名失败!") << WriteJson(reply);
  reply = Send(*host, Command("answer", {{"button", "OK"}}));
  EXPECT_NE(WriteJson(reply).find("exceptions"), std::string::npos) << WriteJson(reply);
  EXPECT_EQ(Names(*host), std::vector<std::string>{"周报"});

  Set(*host, "sp01.edBegin", "");
  SelectItem(*host, 0);
  Click(*host, "frmRavlet.btnOpen");
  EXPECT_EQ(Get(*host, "sp01.edBegin"), "A01");

  Click(*host, "frmRavlet.btnDelete");
  reply = Send(*host, Command("answer", {{"button", "Yes"}}));
  EXPECT_NE(WriteJson(reply).find("exceptions"), std::string::npos) << WriteJson(reply);
  EXPECT_EQ(Names(*host), std::vector<std::string>{"周报"});

  standin::ReportStore store(env.DataDir() + "report_server.db");
  const std::vector<standin::SchemeRecord> kept = store.Schemes("DS", "RAVLET");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].name, "周报");
  Send(*host, Command("quit"));
  host->Read();
  EXPECT_EQ(host->Finish(), 0) << host->Errors();
}

INSTANTIATE_TEST_SUITE_P(Servers, SchemeEndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "OverTcp" : "InProcess");
                         });

// Only a server over TCP can go away.
INSTANTIATE_TEST_SUITE_P(OverTcp, SchemeServerGone, ::testing::Values(true));

}  // namespace
}  // namespace ravlet::host::test
