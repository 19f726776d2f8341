/*
 * Tests InitModule on windows built as NewWindow builds them, each over its own GeneInstall. Five
 * start parameters fill the user, company and database; program settings and system settings come
 * from the installation's data, and the window then reaches its application server either locally
 * or over TCP. Each failure appends codes to ErrorCodes and shows dialogs, captured by
 * ScopedDialogAnswers. A window that fails posts a close request, so after ProcessMessages its
 * TComponentPtr tests false. The last tests call SetupOptions, SetConditionCount and ApplyRights
 * directly, without initialising.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/sqlite_db.h"
#include "forms/base/forms_fixture.h"
#include "forms/gene/gene_window.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/midas/remote_server.h"
#include "platform/midas/socket_connection.h"
#include "platform/vcl/application.h"

namespace ravlet::testing {
namespace {

const char* const kTooFewParameters = "启动参数不足, 程序无法启动!";

// Returns the first count of the five values: 5 gives them all, 4 drops "extra", and 3 also drops
// the integer.
qv::Variant StartParams(int count) {
  const qv::Variant all[] = {qv::Variant("LIN"), qv::Variant("DEMO"), qv::Variant("ERPDB"),
                             qv::Variant(int32_t{0}), qv::Variant("extra")};
  return qv::VarArrayOf(std::span<const qv::Variant>(all, static_cast<size_t>(count)));
}

// A window made the way the controller makes it: no owner, the module file,
// the host's work center.
qv::TComponentPtr<TfrmRavGene> NewWindow(const GeneInstall& install) {
  auto window = qv::CreateUnowned<TfrmRavGene>();
  window->SetModuleFile(install.ModuleFile());
  window->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
  return window;
}

// Collects the dialog texts in the order they were shown.
std::vector<std::string> Texts(const DialogAnswers& answers) {
  std::vector<std::string> texts;
  for (const SeenDialog& seen : answers.Seen) texts.push_back(seen.Text);
  return texts;
}

TEST(InitModuleTest, FiveStartParametersInitialiseTheHiddenWindowOnce) {
  GeneInstall install;
  ScopedDialogAnswers answers;
  auto window = NewWindow(install);
  // The window is shown first, so Visible being false afterwards proves that InitModule hides it.
  window->Show();
  ASSERT_TRUE(window->InitModule(StartParams(5)));

  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->UserID, "LIN");
  EXPECT_EQ(window->CompanyID, "DEMO");
  EXPECT_EQ(window->DbName, "ERPDB");
  EXPECT_EQ(window->HostExtra.AsString(), "extra");
  EXPECT_EQ(window->ProgramCode, "RAVLET");
  EXPECT_EQ(window->ProgID, "RAVLETS.Class1");
  EXPECT_EQ(window->ProgramName, "间距编号报表");
  EXPECT_EQ(window->WindowTitle, "间距编号报表");
  EXPECT_TRUE(window->WantLog);
  EXPECT_EQ(window->SysTitle, "示范股份有限公司");
  EXPECT_EQ(window->Caption(), "间距编号报表[示范股份有限公司]");
  EXPECT_EQ(window->VersionType, 1);
  EXPECT_EQ(window->ProductID, 1);
  EXPECT_EQ(window->ReportKind, "R");
  EXPECT_EQ(window->EnvironmentSize, 9);
  EXPECT_EQ(window->BaseConditionCount, 1);
  EXPECT_EQ(window->ConditionCount, 2);
  EXPECT_TRUE(qv::VarIsDispatchObject(window->Counter));
  EXPECT_TRUE(qv::VarIsDispatchObject(window->Validator));
  EXPECT_TRUE(qv::VarIsDispatchObject(window->F2Service));
  EXPECT_TRUE(window->LocalServer);
  EXPECT_FALSE(window->MainMidas->Connected());
  ASSERT_TRUE(qv::VarIsDispatchObject(window->AppServer));
  EXPECT_NO_THROW(qv::OleCall(window->AppServer, "ErrorDescript"));
  EXPECT_EQ(window->ErrorCodes, "");
  EXPECT_TRUE(answers->Seen.empty());

  // A second initialisation changes nothing.
  EXPECT_FALSE(window->InitModule(StartParams(5)));
  EXPECT_EQ(window->CompanyID, "DEMO");
  // Runs any posted close; the window must survive it.
  qv::Application->ProcessMessages();
  EXPECT_TRUE(window) << "an initialised window stays open";
}

TEST(InitModuleTest, WithoutTheFifthStartParameterTheWindowRefusesAndClosesItself) {
  for (int count : {4, 3}) {
    SCOPED_TRACE(count);
    GeneInstall install;
    ScopedDialogAnswers answers;
    auto window = NewWindow(install);
    EXPECT_FALSE(window->InitModule(StartParams(count)));
    // The first parameter is stored even though the count is refused.
    EXPECT_EQ(window->UserID, "LIN");
    // The code recorded first stops the connection: it is shown again, and
    // the connection failure follows.
    ASSERT_EQ(answers->Seen.size(), 3u);
    EXPECT_EQ(answers->Seen[0].Text, kTooFewParameters);
    EXPECT_EQ(answers->Seen[0].Kind, qv::mtError);
    EXPECT_NE(answers->Seen[1].Text.find(kTooFewParameters), std::string::npos);
    EXPECT_EQ(window->ErrorCodes.rfind("E;000038; E;000038; ", 0), 0u) << window->ErrorCodes;
    EXPECT_NE(window->ErrorCodes.find("E;000006; "), std::string::npos);
    EXPECT_TRUE(window->AppServer.IsEmpty());
    qv::Application->ProcessMessages();
    EXPECT_FALSE(window) << "the posted close request frees the window";
  }
}

// The name "frmXyz..." does not match the program code RAVLET taken from the module file.
// InitModule still returns true, but it records E;000036, shows one dialog, sets no server name
// and the window closes itself.
TEST(InitModuleTest, AWindowOfAnotherProgramIsClosedWithoutConnecting) {
  GeneInstall install;
  ScopedDialogAnswers answers;
  auto window = NewWindow(install);
  window->SetName("frmXyzGene");
  EXPECT_TRUE(window->InitModule(StartParams(5)));
  EXPECT_EQ(window->ErrorCodes, "E;000036; ");
  EXPECT_EQ(Texts(*answers).size(), 1u);
  EXPECT_TRUE(window->AppServer.IsEmpty());
  EXPECT_EQ(window->MainMidas->ServerName(), "");
  qv::Application->ProcessMessages();
  EXPECT_FALSE(window);
}

TEST(InitModuleTest, WithoutAServerTheConnectionFails) {
  struct Case {
    const char* what;
    std::string computer;
    std::string server_name;
    bool recorded_error;
  } const cases[] = {
      {"no server in the profile", "", "ReportCounterS.dmReportCounter", true},
      {"no server name set", "127.0.0.1", "", false},
      {"unknown server object", "127.0.0.1", "Nothing.Here", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the computer field is set here; the port and the code page keep their defaults.
    GeneInstall install({c.computer});
    ScopedDialogAnswers answers;
    auto window = NewWindow(install);
    window->ServerName = c.server_name;
    EXPECT_FALSE(window->InitModule(StartParams(5)));
    // E;-1 is recorded before E;000006 only when a connection is actually attempted and fails; an
    // empty server name gives E;000006 alone.
    EXPECT_EQ(window->ErrorCodes, std::string(c.recorded_error ? "E;-1; " : "") + "E;000006; ");
    ASSERT_EQ(answers->Seen.size(), 1u);
    EXPECT_EQ(answers->Seen[0].Kind, qv::mtError);
    EXPECT_TRUE(window->AppServer.IsEmpty());
    qv::Application->ProcessMessages();
    EXPECT_FALSE(window);
  }
}

// The report server on another address than "127.0.0.1" is reached over TCP.
TEST(InitModuleTest, AnotherAddressReachesTheServerOverTcp) {
  qv::TRemoteServer::Options options;
  options.bindAddress = "127.0.0.2";
  options.log = [](const std::string&) {};
  qv::TRemoteServer server(options);
  server.Start();
  GeneInstall install({"127.0.0.2", server.Port()});
  ScopedDialogAnswers answers;

  auto window = NewWindow(install);
  ASSERT_TRUE(window->InitModule(StartParams(5))) << window->ErrorTexts;
  EXPECT_FALSE(window->LocalServer);
  EXPECT_TRUE(window->MainMidas->Connected());
  EXPECT_EQ(window->MainMidas->Address(), "127.0.0.2");
  EXPECT_EQ(window->MainMidas->Port(), server.Port());
  ASSERT_TRUE(qv::VarIsDispatchObject(window->AppServer));
  // Asks for the rights of company DEMO, user LIN and program RAVLET; item 1 of the answer is the
  // comma-separated text that ApplyRights splits.
  const qv::Variant rights =
      qv::OleCall(window->AppServer, "GetPower",
                  {qv::VarArrayOf({qv::Variant("DEMO"), qv::Variant("LIN"), qv::Variant("RAVLET"),
                                   qv::Variant("")})});
  EXPECT_EQ(rights[1].AsString(), "CLERK,Y,N,YYYNYNYN,,");
  EXPECT_EQ(server.ConnectionCount(), 1u);
  // The window is freed before the server stops. The next window then has its socket refused and
  // records E;-1 followed by E;000006.
  window->Free();

  server.Stop();
  auto refused = NewWindow(install);
  EXPECT_FALSE(refused->InitModule(StartParams(5)));
  EXPECT_EQ(refused->ErrorCodes, "E;-1; E;000006; ");
  EXPECT_NE(refused->ErrorTexts.find("Socket error"), std::string::npos) << refused->ErrorTexts;
}

TEST(InitModuleTest, SystemSettingsAndTheirDefaults) {
  GeneInstall install;
  ScopedDialogAnswers answers;
  auto window = NewWindow(install);
  // Before initialisation nothing is cached: the product-category schemes
  // still have their captions.
  EXPECT_EQ(window->GetSystemInfo("sys007"), "商品分类方式一");
  // Before initialisation an unknown company key gives "", and the date style and separator keep
  // the defaults 1 and "/".
  EXPECT_EQ(window->GetSystemInfo("QVR002"), "");
  EXPECT_EQ(window->DateStyle(), 1);
  EXPECT_EQ(window->DateSeparator(), "/");

  ASSERT_TRUE(window->InitModule(StartParams(5)));
  // Keys match without regard to case, as "sys007", "SYS007" and "sys010" show, and an unknown key
  // gives "".
  EXPECT_EQ(window->GetSystemInfo("SYS007"), "商品大类");
  EXPECT_EQ(window->GetSystemInfo("sys010"), "商品分类方式四");
  EXPECT_EQ(window->GetSystemInfo("QVR002"), "示范股份有限公司");
  EXPECT_EQ(window->GetSystemInfo("NOSUCH"), "");

  auto taiwan = NewWindow(install);
  qv::Variant params = StartParams(5);
  // Only the company changes (DEMO to TW01), and that alone changes the date style to 5, the
  // separator to "." and the title.
  params[1] = qv::Variant("TW01");
  ASSERT_TRUE(taiwan->InitModule(params));
  EXPECT_EQ(taiwan->DateStyle(), 5);
  EXPECT_EQ(taiwan->DateSeparator(), ".");
  EXPECT_EQ(taiwan->SysTitle, "台湾分公司");
}

TEST(InitModuleTest, TheEnglishUserInterfaceHasEnglishCategoryCaptions) {
  // Code page 437 in the profile gives English category captions even without InitModule.
  GeneInstall install({"127.0.0.1", 211, "437"});
  auto window = NewWindow(install);
  EXPECT_EQ(window->GetSystemInfo("sys007"), "Inv.Cate.1");
  EXPECT_EQ(window->GetSystemInfo("SYS009"), "Inv.Cate.3");
  EXPECT_EQ(window->GetSystemInfo("Sys010"), "Inv.Cate.4");
}

TEST(InitModuleTest, TheBasicEditionIsMarkedInTheCaption) {
  GeneInstall install;
  ScopedDialogAnswers answers;
  // Build the demo database, then make it the basic edition.
  qv::CreateOleObject("PellamWorkCenter.Manager");
  standin::Database(install.DataDir() + "erp_demo.db")
      .Exec("UPDATE WCINFO SET VALUE = '5' WHERE NAME = 'ProductID'");
  auto window = NewWindow(install);
  ASSERT_TRUE(window->InitModule(StartParams(5)));
  EXPECT_EQ(window->ProductID, 5);
  window->Show();
  // The edition mark sits between the program name and the bracketed title; the caption is checked
  // after Show.
  EXPECT_EQ(window->Caption(), "间距编号报表-普及版[示范股份有限公司]");
  window->Hide();
}

// The program code is the first six characters of the file name, upper-cased, with either
// separator: "MRPB01C.DLL" gives MRPB01 and "Mrp1C.dll" gives "MRP1C.". An .exe is no library, and
// its title carries the exe mark.
TEST(InitModuleTest, ProgramCodeOfTheModuleFile) {
  GeneInstall install;
  struct Case {
    const char* file;
    const char* code;
    bool library;
  } const cases[] = {
      {"/opt/erp/RavletC.so", "RAVLET", true},  {"D:\\Erp\\RavletC.dll", "RAVLET", true},
      {"D:\\Erp\\MRPB01C.DLL", "MRPB01", true}, {"D:\\Erp\\RavletCE.exe", "RAVLET", false},
      {"D:\\Erp\\Mrp1C.dll", "MRP1C.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto window = qv::CreateUnowned<TfrmRavGene>();
    window->ModuleFile = c.file;
    EXPECT_EQ(window->IsLibrary(), c.library);
    window->SetupOptions();
    EXPECT_EQ(window->ProgramCode, c.code);
    EXPECT_EQ(window->ProgID, std::string(c.code) + "S.Class1");
    const std::string exe_mark = "[您现在运行的是Exe版本!]";
    EXPECT_EQ(window->WindowTitle.find(exe_mark) != std::string::npos, !c.library);
  }
}

// ConditionCount is BaseConditionCount plus the level's own count: 1 + 0 = 1, 4 + 0 = 4, 4 + 1 =
// 5.
TEST(InitModuleTest, ConditionCountsAddUpAlongTheClassChain) {
  auto window = qv::CreateUnowned<TfrmRavGene>();
  window->BaseConditionCount = 1;
  window->SetConditionCount(0);  // the base window: the print date
  EXPECT_EQ(window->ConditionCount, 1);
  window->BaseConditionCount = 4;  // a level adding three conditions of its own
  window->SetConditionCount(0);
  EXPECT_EQ(window->ConditionCount, 4);
  window->SetConditionCount(1);  // the report window's own condition
  EXPECT_EQ(window->ConditionCount, 5);
}

// Item 1 is split at commas into a code, two Y/N flags, a mask and two texts. F2Right7 and
// F2Right8 are mask characters 7 and 8 ('Y' and 'N' in "YYYNYNYN"). BaseLimited joins item 4, the
// count and the list entries, each followed by '\x03'.
TEST(InitModuleTest, RightsAreSplitIntoTheirFields) {
  auto window = qv::CreateUnowned<TfrmRavGene>();
  const qv::Variant rights =
      qv::VarArrayOf({qv::Variant(""), qv::Variant("CLERK,Y,N,YYYNYNYN,five,six"),
                      qv::Variant("d2"), qv::Variant("d3"), qv::Variant("base"),
                      qv::VarArrayOf({qv::Variant(2), qv::Variant("W01"), qv::Variant("W02")})});
  window->ApplyRights(rights);
  EXPECT_EQ(window->RightsCode, "CLERK");
  EXPECT_TRUE(window->RightsFlag1);
  EXPECT_FALSE(window->RightsFlag2);
  EXPECT_EQ(window->RightsMask, "YYYNYNYN");
  EXPECT_EQ(window->RightsText5, "five");
  EXPECT_EQ(window->RightsText6, "six");
  EXPECT_EQ(window->RightsData2, "d2");
  EXPECT_EQ(window->RightsData3, "d3");
  EXPECT_TRUE(window->F2Right7);
  EXPECT_FALSE(window->F2Right8);
  EXPECT_EQ(window->BaseLimited,
            "base\x03"
            "2\x03W01\x03W02\x03");

  // A short mask denies the lookups; a count beyond the list stops at its end.
  window->ApplyRights(
      qv::VarArrayOf({qv::Variant(""), qv::Variant("CLERK,Y"), qv::Variant(""), qv::Variant(""),
                      qv::Variant("b"), qv::VarArrayOf({qv::Variant(5), qv::Variant("W01")})}));
  // Without a mask both lookup rights are false. A count of 5 against one entry writes the count
  // and then stops after W01.
  EXPECT_EQ(window->RightsMask, "");
  EXPECT_FALSE(window->F2Right7);
  EXPECT_FALSE(window->F2Right8);
  EXPECT_EQ(window->BaseLimited,
            "b\x03"
            "5\x03W01\x03");
}

}  // namespace
}  // namespace ravlet::testing
