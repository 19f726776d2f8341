/*
 * Tests that the condition window's SendRequest locates a server module in the folders listed by
 * the server profile, downloads or replaces it from the published archive when it is missing or
 * stale, runs it and records its outcome. The fixture builds a temporary installation for every
 * test: registry keys for the server path and the upgrader switch, a SkeldorS.ini listing module
 * folders, a published zip reached through drive X, and a data folder named by RAVLET_DATA_DIR.
 * Each test places a module file, or none, calls Send, and then checks the report CSV, the
 * recorded error codes and texts, which folder holds the module, whether the local archive was
 * fetched and whether the library is still loaded.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "forms/base/forms_fixture.h"
#include "forms/base/frm_base_gene.h"
#include "platform/automation/ole_object.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/system/environment.h"
#include "platform/system/paths.h"
#include "platform/text/string_utils.h"
#include "support/temp_install.h"

namespace ravlet::testing {

// A condition window that needs no start parameters: the tests set its
// fields themselves.
class TfrmSendTest : public TfrmBaseGene {
  QV_DECLARE_CLASS(TfrmSendTest)

 public:
  explicit TfrmSendTest(qv::TComponent* owner) : TfrmBaseGene(owner) { SetName("frmRavSend"); }
  bool InitModule(const qv::Variant&) override { return true; }
};

QV_DEFINE_CLASS(TfrmSendTest, TfrmBaseGene, r) {}

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// File name of the server module inside each module folder.
const char kModule[] = "RAVLETS.DLL";

// A missing or unreadable file gives an empty string, so an absent report yields no lines rather
// than failing here.
std::string ReadText(const fs::path& file) {
  return TempInstall::ReadNative(file).value_or("");
}

// Splits on LF, drops one trailing CR from each line and skips empty lines, so "a\r\n\r\nb" gives
// {"a", "b"}.
Lines SplitLines(const std::string& text) {
  Lines lines;
  for (const std::string& line : qv::SplitString(text, '\n')) {
    std::string trimmed = line;
    if (!trimmed.empty() && trimmed.back() == '\r') trimmed.pop_back();
    if (!trimmed.empty()) lines.push_back(trimmed);
  }
  return lines;
}

bool IsLoaded(const fs::path& file) {
  // RTLD_NOLOAD only returns a handle when the library is already in the process; the dlclose
  // drops the reference this check took, so the check itself never keeps the module loaded.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

// A condition array indexed 1..5 whose element 1 is the triple "\x04", begin, end (the first
// test's report shows it as "Selection,range,...") and whose element 5 is the date; elements 2 to
// 4 stay empty.
qv::Variant RangeValues(const std::string& begin, const std::string& end) {
  qv::Variant values = qv::VarArrayCreate({1, 5});
  values[1] = qv::VarArrayOf({qv::Variant("\x04"), qv::Variant(begin), qv::Variant(end)});
  values[5] = qv::Variant("20240315");
  return values;
}

// Element 1 is an array indexed 0..n with "\x05" at 0 and each code paired with an empty string at
// 1..n; with no codes it holds only the "\x05" element.
qv::Variant ListValues(const std::vector<std::string>& codes) {
  qv::Variant list = qv::VarArrayCreate({0, static_cast<int>(codes.size())});
  list[0] = qv::Variant("\x05");
  for (size_t i = 0; i < codes.size(); ++i)
    list[static_cast<int>(i) + 1] = qv::VarArrayOf({qv::Variant(codes[i]), qv::Variant("")});
  qv::Variant values = qv::VarArrayCreate({1, 5});
  values[1] = list;
  values[5] = qv::Variant("20240315");
  return values;
}

class SendRequestTest : public ::testing::Test {
 protected:
  // Every test starts with the upgrader switch on, S_PKG as the only module folder, no module
  // placed, and the published zip reachable as X:, so a download can succeed unless a test removes
  // it.
  SendRequestTest() {
    WriteRegistry("1");
    WriteModuleFolders({"Path1=S_PKG\\"});
    fs::create_directories(install_.Path("data"));
    install_.WriteFile("published/pub/mods/ravlets.dll.zip", ReadText(RAVLETS_PUBLISHED_ZIP));
    qv::SetDriveMapping("X", install_.Path("published").string());

    window_ = qv::CreateUnowned<TfrmSendTest>();
    window_->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    window_->ProgramCode = "RAVLET";
    window_->CompanyID = "DEMO";
    window_->UserID = "DS";
    window_->DbName = "DEMO";
    window_->ProductID = 3;
  }

  // The installation key (server folder D:\Srv\), the upgrader switch and
  // the stand-ins' objects; no installation key with an empty go_ahead.
  void WriteRegistry(const std::string& go_ahead) {
    // The first line of the shipped registry file is dropped so the header written below is the
    // only one; with no newline, find gives npos, npos + 1 wraps to 0 and nothing is erased.
    std::string registry = *TempInstall::ReadNative(RAVLET_REGISTRY_FILE);
    registry.erase(0, registry.find('\n') + 1);
    std::string keys = "Windows Registry Editor Version 5.00\r\n\r\n";
    if (!go_ahead.empty())
      keys +=
          "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\r\n"
          "\"ServerPath\"=\"D:\\\\Srv\\\\\"\r\n\r\n"
          "[HKEY_LOCAL_MACHINE\\Software\\Hoskin\\Ferrolund]\r\n"
          "\"GoAhead\"=\"" +
          go_ahead + "\"\r\n\r\n";
    install_.WriteRegistry(keys + registry);
  }

  // The lines go into the [WorkDLLPath] section in the order given, which the folder-choice test
  // depends on.
  void WriteModuleFolders(const Lines& lines) {
    std::string profile = "[WorkDLLPath]\r\n";
    for (const std::string& line : lines) profile += line + "\r\n";
    install_.WriteFile("Srv/SkeldorS.ini", profile);
  }

  // Copies a file in as the server module of a folder below Srv, dated
  // before the published stamp when stale.
  fs::path PlaceModule(const std::string& folder, const fs::path& source, bool stale = false) {
    fs::path target = install_.Path("Srv/" + folder + "/" + kModule);
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    // Moves the modification time back 2000 days so the copy is older than the published stamp.
    if (stale)
      fs::last_write_time(target, fs::last_write_time(target) - std::chrono::hours(24 * 2000));
    return target;
  }

  // The last argument is the job's first eight characters plus "0001": "J2024031500001" gives
  // "J20240310001", the report number the first test reads back; a shorter job such as "J1" gives
  // "J10001".
  bool Send(const std::string& job, const qv::Variant& values, const std::string& kind = "R") {
    return window_->SendRequest(job, "RAVLET", "", "DEMO", "DS", "RAVLETS.Class1", kind, "DEMO",
                                values, 1, job.substr(0, 8) + "0001");
  }

  // The archive appears here only when a download happened, so its presence shows whether the
  // module was fetched.
  fs::path LocalArchive() const { return install_.TempFolder() / "RAVLETS.DLL.zip"; }

  // The interval codes of the report rows of a report file.
  static Lines ReportCodes(const fs::path& file) {
    Lines codes;
    bool rows = false;
    for (const std::string& line : SplitLines(ReadText(file))) {
      // The header check runs after the push, so the "Interval code," header line itself is not
      // collected; rfind with position 0 is a starts-with test.
      if (rows) codes.push_back(line.substr(0, line.find(',')));
      if (line.rfind("Interval code,", 0) == 0) rows = true;
    }
    return codes;
  }

  TempInstall install_;
  // Declared after install_ because its initializer reads install_'s path; the members are
  // constructed in declaration order.
  ScopedEnv data_{"RAVLET_DATA_DIR", install_.Path("data").string()};
  qv::TComponentPtr<TfrmSendTest> window_;
};

TEST_F(SendRequestTest, AnUpToDateModuleWritesTheReportAndIsUnloaded) {
  const fs::path module = PlaceModule("S_PKG", RAVLETS_FILE);

  ASSERT_TRUE(Send("J2024031500001", RangeValues("D001", "M003")));

  EXPECT_EQ(window_->ErrorCodes, "");
  EXPECT_FALSE(fs::exists(LocalArchive())) << "an up-to-date module is not fetched again";
  EXPECT_FALSE(IsLoaded(module));
  const fs::path report = install_.Path("data/reports/RAVLET_J2024031500001.csv");
  EXPECT_EQ(ReportCodes(report), (Lines{"D001", "D007", "M001", "M003"}));
  const Lines lines = SplitLines(ReadText(report));
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[1], "Job number,J2024031500001");
  EXPECT_EQ(lines[2], "Report number,J20240310001");
  EXPECT_EQ(lines[3], "Company,DEMO");
  EXPECT_EQ(lines[4], "User,DS");
  EXPECT_EQ(lines[6], "Date,20240315");
  EXPECT_EQ(lines[7], "Selection,range,D001,M003");
}

TEST_F(SendRequestTest, AMissingModuleIsDownloadedAndLaterFoundUpToDate) {
  const fs::path module = install_.Path("Srv/S_PKG/RAVLETS.DLL");

  ASSERT_TRUE(Send("J1", ListValues({"W002", "D001"}))) << window_->ErrorTexts;
  EXPECT_TRUE(fs::exists(module));
  EXPECT_TRUE(fs::exists(LocalArchive()));
  EXPECT_EQ(ReportCodes(install_.Path("data/reports/RAVLET_J1.csv")), (Lines{"W002", "D001"}));

  // Removing the archive lets the second run show whether it downloads again.
  fs::remove(LocalArchive());
  ASSERT_TRUE(Send("J2", ListValues({"M012"}))) << window_->ErrorTexts;
  EXPECT_FALSE(fs::exists(LocalArchive())) << "the unpacked module counts as up to date";
  EXPECT_EQ(ReportCodes(install_.Path("data/reports/RAVLET_J2.csv")), (Lines{"M012"}));
}

TEST_F(SendRequestTest, AStaleModuleIsReplacedBeforeItRuns) {
  install_.WriteFile("broken", "an old copy that is no library");
  // The placed text cannot load as a library, so a passing run and a file the size of RAVLETS_FILE
  // show the module was replaced before it ran.
  const fs::path module = PlaceModule("S_PKG", install_.Path("broken"), true);

  ASSERT_TRUE(Send("J3", RangeValues("W001", "W002"))) << window_->ErrorTexts;
  EXPECT_EQ(fs::file_size(module), fs::file_size(RAVLETS_FILE));
  EXPECT_EQ(ReportCodes(install_.Path("data/reports/RAVLET_J3.csv")), (Lines{"W001", "W002"}));
}

// With no module anywhere, the download goes to s_pkg2 rather than Mods, which is listed first, or
// S_PKG, which is listed later; with neither, it goes to Mods; an up-to-date module already in
// Later runs there, and nothing is written into S_PKG.
TEST_F(SendRequestTest, TheModuleFolderIsChosenInOrderWithSPkgPreferredForDownloads) {
  struct Case {
    Lines profile;
    const char* placed;    // folder already holding an up-to-date module, or ""
    const char* expected;  // folder whose module runs
  } const cases[] = {
      {{"Path1=Mods\\", "Path2=s_pkg2\\", "Path3=S_PKG\\"}, "", "s_pkg2"},
      {{"Path1=Mods\\", "Path2=Other\\"}, "", "Mods"},
      {{"Path1=S_PKG\\", "Path2=Later\\"}, "Later", "Later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case starts with no Srv folder, so no module or profile remains from the case before.
    fs::remove_all(install_.Path("Srv"));
    WriteModuleFolders(c.profile);
    if (*c.placed) PlaceModule(c.placed, RAVLETS_FILE);

    ASSERT_TRUE(Send("J4", RangeValues("M001", "M001"))) << window_->ErrorTexts;
    for (const std::string& line : c.profile) {
      // Strips the six characters of "PathN=" and the trailing backslash: "Path2=s_pkg2\\" gives
      // "s_pkg2"; it assumes a one-digit N.
      const std::string folder = line.substr(6, line.size() - 7);
      EXPECT_EQ(fs::exists(install_.Path("Srv/" + folder + "/" + kModule)), folder == c.expected)
          << folder;
    }
  }
}

TEST_F(SendRequestTest, ModulesThatCannotBeLoadedOrHaveNoControllerFail) {
  // With the switch at "0" the placed file is run as it stands.
  WriteRegistry("0");  // no update may repair the file
  install_.WriteFile("broken", "no library at all");
  struct Case {
    fs::path source;
    const char* reason;
  } const cases[] = {
      {install_.Path("broken"), "Cannot load library"},
      {NO_SERVER_MODULE_FILE, "RAVLETS.DLL.GetSvrController not found!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    PlaceModule("S_PKG", c.source);
    // Called with an empty text before each case so the check finds only this run's reason.
    window_->RecordErrorText("");

    EXPECT_FALSE(Send("J5", RangeValues("D001", "D001")));
    EXPECT_NE(window_->ErrorTexts.find(c.reason), std::string::npos) << window_->ErrorTexts;
    // A failed run writes no report.
    EXPECT_FALSE(fs::exists(install_.Path("data/reports/RAVLET_J5.csv")));
  }
}

TEST_F(SendRequestTest, NoModuleWithoutFoldersOrAPublishedCopy) {
  {
    // The failed download goes to the upgrader log of a day of this test's own.
    qv::ScopedClock clock(qv::EncodeDate(1999, 9, 9) + 0.5);
    const fs::path log =
        fs::path(qv::GetHostProgramFolder()) / "Log" / "Alert_VOZaziVozaNewFileU_19990909.log";
    ScopedDialogAnswers answers;
    // The single dialog, offering Abort and Retry, is answered with Abort; with the published
    // folder removed the download cannot succeed.
    answers->Then("Abort");
    fs::remove_all(install_.Path("published"));

    EXPECT_FALSE(Send("J6", RangeValues("D001", "D001")));
    ASSERT_EQ(answers->Seen.size(), 1u);
    EXPECT_EQ(answers->Seen[0].Buttons, (Lines{"Abort", "Retry"}));
    EXPECT_NE(window_->ErrorTexts.find("DownLoad new file["), std::string::npos)
        << window_->ErrorTexts;
    // fs::remove returns true only if the log existed, so this both checks that the failure was
    // logged and cleans up.
    EXPECT_TRUE(fs::remove(log));
  }

  WriteRegistry("");  // no installation: no server profile, no module folders
  window_->RecordErrorText("");
  EXPECT_FALSE(Send("J6", RangeValues("D001", "D001")));
  EXPECT_NE(window_->ErrorTexts.find("No module folder"), std::string::npos) << window_->ErrorTexts;
}

TEST_F(SendRequestTest, TheRunsOutcomeAndTheModulesOwnTextAreRecorded) {
  // The recorder module behaves according to the job name; each recorded error adds "E;-1; " to
  // the codes and its text to the texts.
  PlaceModule("S_PKG", SVR_RECORDER_FILE);
  struct Case {
    const char* job;
    const char* before;  // recorded by an earlier operation, or ""
    bool result;
    const char* codes;
    const char* texts;
  } const cases[] = {
      {"raise", "", false, "E;-1; E;-1; ", "run failed; module says no; "},
      // A module without a text of its own keeps the reason it raised.
      {"raise-quiet", "", false, "E;-1; ", "run failed; "},
      {"notice", "", true, "E;-1; ", "notice text; "},
      // A clean run clears what earlier operations recorded.
      {"fine", "left from before", true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    window_->RecordErrorText("");
    window_->RecordErrorText(c.before);

    EXPECT_EQ(Send(c.job, RangeValues("D001", "D001")), c.result);
    EXPECT_EQ(window_->ErrorCodes, c.codes);
    EXPECT_EQ(window_->ErrorTexts, c.texts);
  }
}

// Expected elements, by case: element 6 is the 1 passed by Send, 7 the kind upper-cased ("cr" to
// "CR"), 9 ProductID 3, 10 CollectMark. Batch kind "b" drops the empty string, the kind, the mark
// and the code page, and reorders the rest.
TEST_F(SendRequestTest, TheModuleReceivesTwelveElementsOrSevenForABatchJob) {
  PlaceModule("S_PKG", SVR_RECORDER_FILE);
  const fs::path log = install_.Path("request.log");
  ScopedEnv recorder("SVR_RECORDER_LOG", log.string());
  window_->CollectMark = true;

  ASSERT_TRUE(Send("J20240315", RangeValues("D001", "D007"), "cr"));
  EXPECT_EQ(
      SplitLines(ReadText(log)),
      (Lines{"0 OleStr J20240315", "1 OleStr ", "2 OleStr DEMO", "3 OleStr DS", "4 OleStr DEMO",
             "5 Array 1..5", "6 Integer 1", "7 OleStr CR", "8 OleStr J20240310001", "9 Integer 3",
             "10 Boolean True", "11 OleStr " + window_->GetUICodePage()}));

  ASSERT_TRUE(Send("J20240315", RangeValues("D001", "D007"), "b"));
  EXPECT_EQ(SplitLines(ReadText(log)),
            (Lines{"0 OleStr J20240315", "1 OleStr DEMO", "2 OleStr DS", "3 Array 1..5",
                   "4 OleStr DEMO", "5 OleStr J20240310001", "6 Integer 3"}));
}

TEST_F(SendRequestTest, OnSystemVersion4_90_73010104TheModuleStaysLoaded) {
  const fs::path module = PlaceModule("S_PKG", RAVLETS_FILE);
  qv::SetOSVersionText("4.90.73010104");
  const bool sent = Send("J7", RangeValues("D001", "D001"));
  // The version text is reset before the checks, so a failing expectation cannot leave it set for
  // later tests.
  qv::SetOSVersionText("");

  EXPECT_TRUE(sent) << window_->ErrorTexts;
  EXPECT_TRUE(IsLoaded(module));
}

TEST_F(SendRequestTest, AModuleThatRejectsTheConditionReportsWhy) {
  PlaceModule("S_PKG", RAVLETS_FILE);

  // An empty list and a range that matches no code are each rejected by the module with its own
  // text.
  EXPECT_FALSE(Send("J8", ListValues({})));
  EXPECT_EQ(window_->ErrorTexts, "No interval code is selected; ");
  window_->RecordErrorText("");
  EXPECT_FALSE(Send("J8", RangeValues("X001", "X999")));
  EXPECT_EQ(window_->ErrorTexts, "No interval code matches the condition; ");
}

TEST_F(SendRequestTest, TheDemoConfigurationFetchesThePublishedModule) {
  // The demo's registry and server profile, with the server folder moved into
  // this installation so that the build's own demo folder stays untouched.
  std::string registry = ReadText(fs::path(RAVLET_DEMO_DIR) / "ravlet-demo.reg");
  const std::string demo_server = std::string(RAVLET_DEMO_DIR) + "/Srv/";
  const size_t at = registry.find(demo_server);
  ASSERT_NE(at, std::string::npos);
  // Only the first occurrence of the demo server path is replaced.
  registry.replace(at, demo_server.size(), install_.Path("Srv").string() + "/");
  install_.WriteRegistry(registry);
  install_.WriteFile("Srv/SkeldorS.ini", ReadText(fs::path(RAVLET_DEMO_DIR) / "Srv/SkeldorS.ini"));
  // Points X: at the build's published root instead of the fixture's copy.
  qv::SetDriveMapping("X", RAVLET_PUBLISHED_ROOT);

  ASSERT_TRUE(Send("J11", RangeValues("D001", "D007"))) << window_->ErrorTexts;
  EXPECT_EQ(fs::file_size(install_.Path("Srv/S_PKG/RAVLETS.DLL")), fs::file_size(RAVLETS_FILE));
  EXPECT_EQ(ReportCodes(install_.Path("data/reports/RAVLET_J11.csv")), (Lines{"D001", "D007"}));
}

}  // namespace
}  // namespace ravlet::testing
