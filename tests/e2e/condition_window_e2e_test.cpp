// The condition window as the ERP client meets it through ravlet-host: start
// parameters and the server connection deciding whether it opens, the pages
// and their keys, date checks, help, lookups, required fields and the direct
// query with a server module fetched from its published folder. The last
// tests run the host from an installation without the glyph library.

#include <gtest/gtest.h>
#include <link.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "outside/server_process.h"
#include "outside/standin_env.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"

namespace ravlet::host::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTooFewParams = "启动参数不足, 程序无法启动!";
constexpr const char* kNoServer = "无法连接应用服务器, 程序无法启动!";

std::string ProgramFolder() {
  return fs::path(RAVLET_HOST_PROGRAM).parent_path().string() + "/";
}

// What a start that ran into dialogs showed, and how the start ended.
struct StartDialogs {
  std::vector<std::string> texts;
  JsonValue finished;
};

// Answers every dialog of a start that is still running with OK.
StartDialogs AnswerStartDialogs(HostProcess& host, const JsonValue& start) {
  StartDialogs seen;
  JsonValue reply = start;
  for (int guard = 0; guard < 50; ++guard) {
    if (const JsonValue* finished = reply.Find("finished")) {
      seen.finished = finished->Items().at(0);
      return seen;
    }
    const std::string text = WaitingText(reply);
    if (text.empty()) throw std::runtime_error("The start waits for nothing: " + WriteJson(reply));
    seen.texts.push_back(text);
    reply = host.Send(Command("answer", {{"button", "OK"}}));
  }
  throw std::runtime_error("The start shows dialogs without end");
}

class ConditionWindowEndToEnd : public ::testing::Test {
 protected:
  ConditionWindowEndToEnd() : client_(env.Root() + "/client/") {
    fs::create_directories(client_);
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
  }

  std::vector<std::string> HostArgs(const std::string& start_params = "") const {
    std::vector<std::string> args = {"--driver", "--registry", env.RegistryFile(), "--data-dir",
                                     env.DataDir()};
    if (start_params.empty()) {
      args.insert(args.end(),
                  {"--user", "DS", "--company", "DEMO", "--database", "DEMO", "--extra", "x"});
    } else {
      args.insert(args.end(), {"--start-params", start_params});
    }
    return args;
  }

  // The module's own window, opened and shown for DS in the demo company.
  std::unique_ptr<HostProcess> StartShown(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = HostArgs();
    args.insert(args.end(), extra.begin(), extra.end());
    auto host = std::make_unique<HostProcess>(args);
    const JsonValue start = host->Read();
    EXPECT_TRUE(Ok(start)) << WriteJson(start);
    EXPECT_EQ(Member(start, "result").AsInteger(), 0) << WriteJson(start);
    return host;
  }

  void WriteClientProfile(const std::string& address, int port) const {
    std::ofstream(client_ + "SkeldorC.ini") << "[Server Information]\r\nComputerName=" << address
                                            << "\r\nServerPort=" << port << "\r\n";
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
  static void Set(HostProcess& host, const std::string& path, const char* property,
                  const std::string& value) {
    Send(host,
         Command("set", {{"path", "frmRavlet." + path}, {"property", property}, {"value", value}}));
  }
  static JsonValue Key(HostProcess& host, const char* key, const char* shift = nullptr) {
    JsonValue command = Command("key", {{"key", key}});
    if (shift != nullptr) command.Set("shift", shift);
    return Send(host, command);
  }
  static void Focus(HostProcess& host, const std::string& path) {
    Send(host, Command("focus", {{"path", "frmRavlet." + path}}));
  }
  static JsonValue Click(HostProcess& host, const std::string& path) {
    return Send(host, Command("click", {{"path", "frmRavlet." + path}}));
  }
  static void Answer(HostProcess& host) { Send(host, Command("answer", {{"button", "OK"}})); }
  static JsonValue Window(HostProcess& host, std::vector<JsonValue> properties = {}) {
    return Member(
        Send(host, Command("window", {{"properties", JsonValue::Array(std::move(properties))}})),
        "window");
  }
  static std::string FocusName(HostProcess& host) {
    return Member(Window(host), "focus").AsString();
  }
  static std::string WindowProperty(HostProcess& host, const char* name) {
    return Member(Member(Window(host, {name}), "properties"), name).AsString();
  }
  static std::vector<int64_t> Events(HostProcess& host) {
    return Codes(Member(Send(host, Command("events")), "events"));
  }
  static std::vector<JsonValue> Jobs(HostProcess& host) {
    return Member(Send(host, Command("jobs")), "jobs").Items();
  }
  // Quits, checks the exit status; returns the outcome.
  static JsonValue Quit(HostProcess& host) {
    Send(host, Command("quit"));
    JsonValue outcome = Member(host.Read(), "outcome");
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    return outcome;
  }

  standin_test::StandinEnvironment env;
  std::string client_;
};

TEST_F(ConditionWindowEndToEnd, StartParametersBelowFiveCloseTheWindowBeforeItIsShown) {
  struct Case {
    const char* params;
    bool opens;
  } const cases[] = {
      {R"(["DS","DEMO","DEMO",7,"x"])", true},
      {R"(["DS","DEMO","DEMO",7])", false},
      {R"(["DS","DEMO","DEMO"])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    HostProcess host(HostArgs(c.params));
    const JsonValue start = host.Read();
    ASSERT_TRUE(Ok(start)) << WriteJson(start);
    if (c.opens) {
      EXPECT_EQ(Member(start, "result").AsInteger(), 0);
      EXPECT_TRUE(Member(start, "visible").AsBool());
      EXPECT_EQ(Events(host), (std::vector<int64_t>{256, 272}));
      EXPECT_EQ(WindowProperty(host, "UserID"), "DS");
      Quit(host);
      continue;
    }
    // The missing parameters are reported; the connection step finds that
    // report, shows it again and gives up, which closes the window.
    const StartDialogs dialogs = AnswerStartDialogs(host, start);
    EXPECT_EQ(dialogs.texts, (std::vector<std::string>{kTooFewParams, kTooFewParams, kNoServer}));
    EXPECT_EQ(Member(dialogs.finished, "result").AsInteger(), -1);
    EXPECT_FALSE(Member(dialogs.finished, "visible").AsBool());
    EXPECT_EQ(Events(host), (std::vector<int64_t>{256, 304}));
    EXPECT_TRUE(Member(Send(host, Command("window")), "window").IsNull());
    const JsonValue outcome = Quit(host);
    EXPECT_EQ(Member(outcome, "ResultCode").AsInteger(), 0);
    EXPECT_EQ(WriteJson(Member(outcome, "ResultData")), R"({"empty":0})");
  }
}

TEST_F(ConditionWindowEndToEnd, TheProfilesServerAddressDecidesWhereTheServerObjectLives) {
  standin_test::ServerProcess live;
  int stopped_port = 0;
  {
    standin_test::ServerProcess stopped;
    stopped_port = stopped.Port();
  }
  struct Case {
    const char* address;
    int port;
    bool opens;
    const char* local;
  } const cases[] = {
      {"", 211, false, nullptr},                    // no server configured
      {"127.0.0.1", stopped_port, true, "True"},    // in process: no socket is opened
      {"localhost", live.Port(), true, "False"},    // over the network
      {"localhost", stopped_port, false, nullptr},  // nobody listens there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + ":" + std::to_string(c.port));
    WriteClientProfile(c.address, c.port);
    HostProcess host(HostArgs());
    const JsonValue start = host.Read();
    if (c.opens) {
      EXPECT_EQ(Member(start, "result").AsInteger(), 0) << WriteJson(start);
      EXPECT_EQ(WindowProperty(host, "LocalServer"), c.local);
      // Only a server object of this process runs the direct query.
      EXPECT_EQ(Get(host, "btnQuery", "Enabled"), c.local);
      Quit(host);
      continue;
    }
    const StartDialogs dialogs = AnswerStartDialogs(host, start);
    EXPECT_EQ(dialogs.texts, std::vector<std::string>{kNoServer});
    EXPECT_EQ(Member(dialogs.finished, "result").AsInteger(), -1);
    EXPECT_EQ(Events(host), (std::vector<int64_t>{256, 304}));
    Quit(host);
  }
}

TEST_F(ConditionWindowEndToEnd, AWrongDateKeepsItsPageUntilItIsCorrected) {
  auto host = StartShown();
  Key(*host, "Tab", "Ctrl");
  ASSERT_EQ(Get(*host, "pgOption", "ActivePage"), "tsOption2");
  Focus(*host, "edPrintDate");
  Set(*host, "edPrintDate", "Text", "2024/13/45");

  for (const char* key : {"Tab", "PageUp"}) {
    SCOPED_TRACE(key);
    const JsonValue refused = Key(*host, key, "Ctrl");
    // The check runs with warnings kept quiet; its error is shown all the same.
    EXPECT_FALSE(WaitingText(refused).empty()) << WriteJson(refused);
    EXPECT_EQ(WindowProperty(*host, "ErrorCodes").rfind("E;000005", 0), 0u);
    EXPECT_EQ(WindowProperty(*host, "QuietMessages"), "True");
    Answer(*host);
    EXPECT_EQ(WindowProperty(*host, "QuietMessages"), "False");
    EXPECT_EQ(WindowProperty(*host, "ExitCheckFailed"), "True");
    EXPECT_EQ(Get(*host, "pgOption", "ActivePage"), "tsOption2");
    EXPECT_EQ(FocusName(*host), "edPrintDate");
  }

  Set(*host, "edPrintDate", "Text", "2024/02/29");
  EXPECT_EQ(WaitingText(Key(*host, "PageUp", "Ctrl")), "");
  EXPECT_EQ(Get(*host, "pgOption", "ActivePage"), "tsOption1");
  EXPECT_EQ(FocusName(*host), "edBegin");
}

TEST_F(ConditionWindowEndToEnd, PageKeysAndEnterMoveThroughTheWindow) {
  auto host = StartShown();
  ASSERT_EQ(FocusName(*host), "edBegin");
  struct Step {
    const char* key;
    const char* shift;
    const char* page;
    const char* focus;
  } const steps[] = {
      {"PageDown", "Ctrl", "tsOption2", "edPrintDate"},
      {"Enter", nullptr, "tsOption2", "cboDateType"},  // no condition: the next control
      {"PageUp", "Ctrl", "tsOption1", "edBegin"},
      {"Tab", "Ctrl", "tsOption2", "edPrintDate"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.shift ? s.shift : "") + "+" + s.key);
    Key(*host, s.key, s.shift);
    EXPECT_EQ(Get(*host, "pgOption", "ActivePage"), s.page);
    EXPECT_EQ(FocusName(*host), s.focus);
  }
  Send(*host, Command("key", {{"key", "Tab"}, {"shift", JsonValue::Array({"Ctrl", "Shift"})}}));
  EXPECT_EQ(Get(*host, "pgOption", "ActivePage"), "tsOption1");

  // A panel showing its list opens the next page from the list.
  Set(*host, "sp01", "UserChoice", "False");
  Focus(*host, "sp01.ListBox");
  Key(*host, "Enter");
  EXPECT_EQ(Get(*host, "pgOption", "ActivePage"), "tsOption2");
}

TEST_F(ConditionWindowEndToEnd, F1AsksTheWorkCenterForTheHelpOfTheProgramCode) {
  // The program code comes from the module's file name; "RAVLET" has no help
  // number (its fifth letter is neither B nor R).
  struct Case {
    const char* module;
    const char* code;
    const char* number;  // nullptr: no help call
  } const cases[] = {
      {"RavletC.so", "RAVLET", nullptr},
      {"RAVB01C.so", "RAVB01", "13010000"},
      {"RAVMR7C.so", "RAVMR7", "82R70000"},
  };
  const std::string modules = env.Root() + "/modules/";
  fs::create_directories(modules);
  const std::string help_file = env.DataDir() + "help_calls.jsonl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    fs::copy_file(ProgramFolder() + "RavletC.so", modules + c.module,
                  fs::copy_options::overwrite_existing);
    fs::remove(help_file);
    auto host = StartShown({"--library", modules + c.module});
    EXPECT_EQ(WindowProperty(*host, "ProgramCode"), c.code);
    Key(*host, "F1");
    Quit(*host);

    if (c.number == nullptr) {
      EXPECT_FALSE(fs::exists(help_file));
      continue;
    }
    std::istringstream lines(standin_test::ReadFile(help_file));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const JsonValue call = ParseJson(line);
    EXPECT_EQ(Member(call, "operation").AsString(), "CallHelp");
    const JsonValue& help = Member(Member(call, "args"), "items").Items().at(0);
    EXPECT_EQ(WriteJson(Member(help, "items")),
              "[\"" + std::string(c.code).substr(0, 3) + "\",\"" + c.number + "\"]");
    EXPECT_FALSE(std::getline(lines, line));
  }
}

TEST_F(ConditionWindowEndToEnd, F2LookupsFillThePanelAndThePrintDate) {
  auto host = StartShown();
  Focus(*host, "sp01.edFinal");
  const JsonValue f2 = Key(*host, "F2");
  EXPECT_EQ(Member(Member(Member(f2, "waiting"), "lookup"), "table").AsString(), "MRPMB");
  Send(*host, Command("choose", {{"rows", 3}}));
  EXPECT_EQ(Get(*host, "sp01.edFinal", "Text"), "M003");

  // The date picker on the print date, from F2 and from its button; an empty
  // answer leaves the date as it was.
  Key(*host, "Tab", "Ctrl");
  Focus(*host, "edPrintDate");
  Set(*host, "edPrintDate", "Text", "2024/01/31");
  const JsonValue picker = Key(*host, "F2");
  EXPECT_EQ(Member(Member(Member(picker, "waiting"), "lookup"), "kind").AsString(), "date");
  // The picker starts from today: the shown text is no "YYYYMMDD" date.
  const JsonValue lookup = Member(Send(*host, Command("lookup")), "lookup");
  EXPECT_EQ(Member(lookup, "initialDate").AsString(), qv::FormatDateTime("yyyymmdd", qv::Date()));
  Send(*host, Command("choose_date", {{"date", "20240315"}}));
  EXPECT_EQ(Get(*host, "edPrintDate", "Text"), "2024/03/15");
  Click(*host, "btnPrintDate");
  Send(*host, Command("choose_date", {{"date", ""}}));
  EXPECT_EQ(Get(*host, "edPrintDate", "Text"), "2024/03/15");

  // The list takes several rows at once; they travel in the request.
  Key(*host, "Tab", "Ctrl");
  Set(*host, "sp01", "UserChoice", "False");
  Focus(*host, "sp01.ListBox");
  Key(*host, "F2");
  EXPECT_TRUE(Member(Member(Send(*host, Command("lookup")), "lookup"), "multiSelect").AsBool());
  Send(*host, Command("choose", {{"rows", JsonValue::Array({0, 2})}}));
  const JsonValue ok = Click(*host, "btnOk");
  ASSERT_FALSE(WaitingText(ok).empty()) << WriteJson(ok);
  Answer(*host);
  const JsonValue stored = Member(Send(*host, Command("last_request")), "request");
  const JsonValue& values = Member(stored, "request").Items().at(2);
  const JsonValue& list = Member(values, "items").Items().at(0);
  // Rows of the list: the code and at most three more columns.
  EXPECT_EQ(WriteJson(list), R"(["\u0005",["D001","每日","D","1"],["M001","每月","M","1"]])");
  // The print date travels as year, month and day.
  const std::vector<JsonValue>& all = Member(values, "items").Items();
  EXPECT_EQ(all.back().AsString(), "20240315");
}

TEST_F(ConditionWindowEndToEnd, AnEmptyRequiredFieldBlocksOkAndShowsItsPage) {
  auto host = StartShown();
  Key(*host, "Tab", "Ctrl");
  // A given time makes its date required.
  Click(*host, "rdoExceptTime");
  Set(*host, "edDate", "Text", "");
  Key(*host, "PageUp", "Ctrl");
  ASSERT_EQ(Get(*host, "pgOption", "ActivePage"), "tsOption1");

  const JsonValue blocked = Click(*host, "btnOk");
  EXPECT_FALSE(WaitingText(blocked).empty()) << WriteJson(blocked);
  EXPECT_EQ(WindowProperty(*host, "ErrorCodes").rfind("E;000037", 0), 0u);
  Answer(*host);
  EXPECT_EQ(Get(*host, "pgOption", "ActivePage"), "tsOption2");
  EXPECT_EQ(FocusName(*host), "edDate");
  EXPECT_TRUE(Jobs(*host).empty());
  EXPECT_FALSE(Member(Send(*host, Command("is_closed")), "result").AsBool());

  // With the date given the same click submits the job.
  Set(*host, "edDate", "Text", "2030/01/02");
  const JsonValue submitted = Click(*host, "btnOk");
  EXPECT_FALSE(WaitingText(submitted).empty()) << WriteJson(submitted);
  Answer(*host);
  EXPECT_EQ(Jobs(*host).size(), 1u);
}

TEST_F(ConditionWindowEndToEnd, DirectQueryFetchesThePublishedServerModuleAndWritesTheReport) {
  // The installation's server folder keeps modules in S_PKG\; they are
  // updated from the published folder on drive X:.
  std::ofstream(client_ + "SkeldorS.ini") << "[WorkDLLPath]\r\nPath1=S_PKG\\\r\n";
  env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\Hoskin\\Ferrolund]\n\"GoAhead\"=\"1\"");
  standin_test::ScopedEnv drive("QVR_DRIVE_MAP", std::string("X=") + RAVLET_PUBLISHED_ROOT);

  auto host = StartShown();
  Send(*host, Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", "D001"}}));
  Send(*host, Command("type", {{"path", "frmRavlet.sp01.edFinal"}, {"text", "M003"}}));
  const JsonValue query = Click(*host, "btnQuery");
  EXPECT_EQ(WaitingText(query), "") << WriteJson(query);
  EXPECT_EQ(WindowProperty(*host, "ErrorTexts"), "");

  EXPECT_TRUE(fs::exists(client_ + "S_PKG/RAVLETS.DLL"));
  const std::vector<JsonValue> jobs = Jobs(*host);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(Member(jobs[0], "operation").AsString(), "Request1");
  const std::string report =
      env.DataDir() + "reports/RAVLET_" + Member(jobs[0], "jobNo").AsString() + ".csv";
  ASSERT_TRUE(fs::exists(report)) << report;
  const std::string text = standin_test::ReadFile(report);
  for (const char* code : {"D001", "D007", "M001", "M003"})
    EXPECT_NE(text.find(code), std::string::npos) << code << " in " << text;
  EXPECT_EQ(text.find("W001"), std::string::npos) << text;
  Quit(*host);
}

// The loader that runs this program, from its program header.
std::string ProgramInterpreter() {
  std::string interpreter;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type == PT_INTERP) {
            *static_cast<std::string*>(data) =
                reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
          }
        }
        return 1;  // the program itself comes first
      },
      &interpreter);
  return interpreter;
}

// ravlet-host run from an installation folder that lacks the glyph library.
// The loader is told to use only that folder, so that the build folder
// named in the programs' library paths cannot supply it.
class NoGlyphLibraryEndToEnd : public ConditionWindowEndToEnd {
 protected:
  NoGlyphLibraryEndToEnd() : install_(env.Root() + "/install/") {
    fs::create_directories(install_);
    std::string ignored_paths;
    auto add = [&](const std::string& name) {
      ignored_paths += (ignored_paths.empty() ? "" : ":") + name + ":" + install_ + name;
    };
    // The program and the platform library are copies: the libraries are
    // looked for next to them.
    fs::copy_file(RAVLET_HOST_PROGRAM, install_ + "ravlet-host");
    add("ravlet-host");
    for (const fs::directory_entry& entry : fs::directory_iterator(ProgramFolder())) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || entry.path().extension() != ".so" || name == "ZeDadA5.so")
        continue;
      if (name == "libqvplatform.so")
        fs::copy_file(entry.path(), install_ + name);
      else
        fs::create_symlink(entry.path(), install_ + name);
      add(name);
    }
    loader_args_ = {"--library-path", install_, "--inhibit-rpath", ignored_paths,
                    install_ + "ravlet-host"};
    // In a sanitizer build the loader's own bookkeeping of the library that
    // cannot be found counts as a leak of the host; it is not ours.
    const char* options = getenv("LSAN_OPTIONS");
    if (options != nullptr) saved_lsan_options_ = options;
    const std::string suppressions = install_ + "lsan.supp";
    std::ofstream(suppressions) << "leak:_dl_map_object_deps\n";
    setenv("LSAN_OPTIONS",
           (saved_lsan_options_.value_or("") + ":suppressions=" + suppressions).c_str(), 1);
  }
  ~NoGlyphLibraryEndToEnd() override {
    if (saved_lsan_options_)
      setenv("LSAN_OPTIONS", saved_lsan_options_->c_str(), 1);
    else
      unsetenv("LSAN_OPTIONS");
  }

  std::unique_ptr<HostProcess> StartHost(const std::string& start_params) {
    std::vector<std::string> args = loader_args_;
    const std::vector<std::string> host_args = HostArgs(start_params);
    args.insert(args.end(), host_args.begin(), host_args.end());
    args.insert(args.end(), {"--library", install_ + "RavletC.so"});
    return std::make_unique<HostProcess>(ProgramInterpreter(), args);
  }

  std::string install_;
  std::vector<std::string> loader_args_;
  std::optional<std::string> saved_lsan_options_;
};

TEST_F(NoGlyphLibraryEndToEnd, EveryGlyphButtonReportsItAndTheWindowStillOpens) {
  auto host = StartHost(R"(["DS","DEMO","DEMO",0,"x"])");
  const StartDialogs dialogs = AnswerStartDialogs(*host, host->Read());
  ASSERT_FALSE(dialogs.texts.empty());
  for (const std::string& text : dialogs.texts) EXPECT_EQ(text, "读取 BMP 发生错误");
  EXPECT_EQ(Member(dialogs.finished, "result").AsInteger(), 0) << WriteJson(dialogs.finished);
  EXPECT_TRUE(Member(dialogs.finished, "visible").AsBool());
  // A button whose glyph failed keeps what it had: no glyph, no caption.
  EXPECT_EQ(Get(*host, "btnPrintDate", "GlyphIndex"), "0");
  EXPECT_EQ(Get(*host, "btnPrintDate", "Caption"), "");
  EXPECT_EQ(Get(*host, "btnPrintDate", "Enabled"), "True");
  Quit(*host);
}

TEST_F(NoGlyphLibraryEndToEnd, TheHostEndsCleanlyWhileAStartUpErrorDialogIsOpen) {
  struct Case {
    const char* params;
    int answers;  // dialogs answered before the end
    bool quit;    // else standard input just ends
    bool opens;
  } const cases[] = {
      {R"(["DS","DEMO","DEMO",0,"x"])", 0, true, true},
      {R"(["DS","DEMO","DEMO",0,"x"])", 3, true, true},
      {R"(["DS","DEMO","DEMO",0,"x"])", 0, false, true},
      {R"(["DS","DEMO","DEMO",0,"x"])", 3, false, true},
      {R"(["DS","DEMO","DEMO"])", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.params) + " answers " + std::to_string(c.answers) +
                 (c.quit ? " quit" : " end of input"));
    auto host = StartHost(c.params);
    JsonValue reply = host->Read();
    for (int i = 0; i < c.answers; ++i) {
      ASSERT_FALSE(WaitingText(reply).empty()) << WriteJson(reply);
      reply = Send(*host, Command("answer", {{"button", "OK"}}));
    }
    ASSERT_FALSE(WaitingText(reply).empty()) << WriteJson(reply);
    if (c.quit)
      EXPECT_TRUE(Ok(host->Send(Command("quit"))));
    else
      host->CloseInput();
    // The dialogs still open end as cancelled: the window is built to the
    // end, closed again, and the start reports how it went in the outcome line.
    JsonValue last = host->Read();
    while (last.Find("outcome") == nullptr) last = host->Read();
    EXPECT_EQ(Member(Member(last, "outcome"), "ResultCode").AsInteger(), 0);
    ASSERT_NE(last.Find("finished"), nullptr) << WriteJson(last);
    const JsonValue& start = Member(last, "finished").Items().at(0);
    EXPECT_EQ(Member(start, "cmd").AsString(), "start");
    EXPECT_EQ(Member(start, "result").AsInteger(), c.opens ? 0 : -1);
    EXPECT_EQ(host->Finish(), 0) << host->Errors();
    const std::string errors = host->Errors();
    EXPECT_NE(errors.find(R"({"event":256,"name":"meCreated"})"), std::string::npos) << errors;
    EXPECT_NE(errors.find(R"({"event":304,"name":"meDestroyed"})"), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace ravlet::host::test
