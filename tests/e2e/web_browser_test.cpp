// The page of ravlet-host --web in a real headless Chromium (WebDriver via
// python3-selenium; web_browser.py does the clicking): the guided scenario
// through the page stores the same job as through the driver, a required
// field shows its colour and blocks OK with a message box, Ctrl+Tab changes
// the page, and every control's element sits where the model puts it.
// Without a browser the tests are skipped and say why.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "outside/standin_env.h"

namespace ravlet::host::test {
namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kChromeDriver = "/usr/bin/chromedriver";

std::string ScriptPath() {
  const char* source = std::getenv("RAVLET_SOURCE_DIR");
  return std::string(source ? source : ".") + "/tests/e2e/web_browser.py";
}

// Why no browser test can run here; empty when one can.
std::string MissingBrowser() {
  for (const char* program : {kPython, kChromium, kChromeDriver})
    if (access(program, X_OK) != 0) return std::string(program) + " is not installed";
  if (std::system((std::string(kPython) + " -c 'import selenium' 2>/dev/null").c_str()) != 0)
    return "python3-selenium is not installed";
  if (access(ScriptPath().c_str(), R_OK) != 0) return ScriptPath() + " is missing";
  return {};
}

// Runs the script; its one line of JSON, or a string with the reason to skip.
JsonValue RunScript(const std::vector<std::string>& args, bool& skipped) {
  std::string command = std::string(kPython) + " " + ScriptPath();
  for (const std::string& arg : args) command += " '" + arg + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  skipped = WIFEXITED(status) && WEXITSTATUS(status) == 77;
  const size_t line = output.rfind("\n{", output.size() - 1);
  return ParseJson(line == std::string::npos ? output : output.substr(line + 1));
}

class WebBrowser : public ::testing::Test {
 protected:
  WebBrowser() : client_(env.Root() + "/client/") {
    std::filesystem::create_directories(client_);
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
  }
  void SetUp() override {
    const std::string missing = MissingBrowser();
    if (!missing.empty()) GTEST_SKIP() << "No browser for the page test: " << missing;
  }

  JsonValue Browse(const std::string& scenario, const std::string& data_dir) {
    bool skipped = false;
    JsonValue result = RunScript(
        {scenario, RAVLET_HOST_PROGRAM, env.RegistryFile(), data_dir, env.Root() + "/screen.png"},
        skipped);
    if (skipped) return result;
    EXPECT_EQ(result.Find("failure"), nullptr) << WriteJson(result);
    return result;
  }

  // The last request the application server over that data folder holds.
  JsonValue LastRequest(const std::string& data_dir, const std::vector<JsonValue>& commands = {}) {
    HostProcess host({"--driver", "--registry", env.RegistryFile(), "--data-dir", data_dir,
                      "--user", "DS", "--company", "DEMO", "--database", "DEMO", "--extra", "x"});
    const JsonValue start = host.Read();
    EXPECT_TRUE(Ok(start)) << WriteJson(start);
    for (const JsonValue& command : commands) {
      const JsonValue reply = host.Send(command);
      EXPECT_TRUE(Ok(reply)) << WriteJson(command) << " " << WriteJson(reply);
    }
    JsonValue request = Member(host.Send(Command("last_request")), "request");
    host.Send(Command("quit"));
    host.Read();
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    return request;
  }

  standin_test::StandinEnvironment env;
  std::string client_;
};

TEST_F(WebBrowser, TheGuidedScenarioThroughThePageStoresTheSameJobAsTheDriver) {
  const JsonValue seen = Browse("guided", env.DataDir());
  if (const JsonValue* skip = seen.Find("skip")) GTEST_SKIP() << skip->AsString();
  ASSERT_EQ(seen.Find("failure"), nullptr);
  EXPECT_GT(Member(seen, "lookupRows").AsInteger(), 7);
  EXPECT_FALSE(Member(seen, "final").AsString().empty());
  EXPECT_FALSE(Member(seen, "announcement").AsString().empty());
  EXPECT_TRUE(Member(seen, "errors").Items().empty()) << WriteJson(seen);
  EXPECT_EQ(Member(seen, "exit").AsInteger(), 0);
  const JsonValue through_page = LastRequest(env.DataDir());
  ASSERT_TRUE(through_page.IsObject()) << WriteJson(through_page);

  // The same steps through the driver, over a data folder of their own.
  const std::string other = env.Root() + "/driver-data/";
  std::filesystem::create_directories(other);
  const JsonValue through_driver =
      LastRequest(other, {Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", "D001"}}),
                          Command("key", {{"key", "Enter"}}), Command("choose", {{"rows", 7}}),
                          Command("key", {{"key", "F2"}, {"path", "frmRavlet.sp01.edFinal"}}),
                          Command("click", {{"path", "frmRavlet.btnOk"}}),
                          Command("answer", {{"button", "OK"}})});
  ASSERT_TRUE(through_driver.IsObject()) << WriteJson(through_driver);
  // Alike but for the moments of submission.
  const std::regex moment("\\{\"date\":[0-9.]+\\}");
  for (const char* name : {"operation", "programCode", "companyId", "userId", "dbName",
                           "reportKind", "status", "request"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::regex_replace(WriteJson(Member(through_page, name)), moment, "now"),
              std::regex_replace(WriteJson(Member(through_driver, name)), moment, "now"));
  }
}

TEST_F(WebBrowser, ARequiredFieldCtrlTabAndTheLayoutOfTheFirstWindow) {
  const JsonValue seen = Browse("required", env.DataDir());
  if (const JsonValue* skip = seen.Find("skip")) GTEST_SKIP() << skip->AsString();
  ASSERT_EQ(seen.Find("failure"), nullptr);
  EXPECT_NE(Member(seen, "tabBefore").AsString(), Member(seen, "tabAfterCtrlTab").AsString());
  // The required colour, 0x00AFFFFF as BGR.
  EXPECT_EQ(Member(seen, "requiredColour").AsString(), "rgb(255, 255, 175)");
  const JsonValue& layout = Member(seen, "misplaced");
  EXPECT_GT(Member(layout, "count").AsInteger(), 20);
  EXPECT_TRUE(Member(layout, "wrong").Items().empty()) << WriteJson(layout);
  EXPECT_FALSE(Member(seen, "message").AsString().empty());
  // The message box sends the person back to the page of the empty field.
  EXPECT_EQ(Member(seen, "tabAfterMessage").AsString(), Member(seen, "tabAfterCtrlTab").AsString());
  EXPECT_NE(Member(seen, "tabBeforeOk").AsString(), Member(seen, "tabAfterMessage").AsString());
  // The date picker answers with a date the field takes.
  EXPECT_GE(Member(seen, "calendarDays").AsInteger(), 28);
  EXPECT_TRUE(std::regex_search(Member(seen, "pickedDate").AsString(),
                                std::regex("[0-9]{4}/[0-9]{2}/[0-9]{2}")))
      << Member(seen, "pickedDate").AsString();
  // The screenshot shows that colour inside the field, where the model puts it.
  EXPECT_EQ(Member(seen, "requiredPixel").AsString(), "rgb(255, 255, 175)");
}

}  // namespace
}  // namespace ravlet::host::test
