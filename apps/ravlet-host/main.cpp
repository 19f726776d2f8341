// ravlet-host: loads RavletC.so as the ERP client does, gives its controller
// a work-center object and an event handler, opens and shows the window,
// runs the message loop and prints the outcome. With --driver (or --script)
// the loop takes its input from JSON-line commands (docs/driver.md).

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appserver/job_runner.h"
#include "appserver/report_counter.h"
#include "driver.h"
#include "host_choices.h"
#include "host_options.h"
#include "host_session.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/system/environment.h"
#include "platform/text/code_page.h"
#include "platform/text/string_utils.h"
#include "platform/variant/var_array.h"
#include "platform/vcl/application.h"
#include "server_records.h"
#include "web_bridge.h"
#include "web_host.h"

namespace ravlet::host {

extern const char* const kDefaultRegistry;

namespace {

constexpr const char* kWorkCenterProgId = "PellamWorkCenter.Manager";

// A temporary file holding the built-in registry, removed at exit.
class TTempFile {
 public:
  explicit TTempFile(const std::string& contents) {
    std::string pattern = qv::GetTempFolder() + "ravlet-host-XXXXXX.reg";
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) throw EHostError("Cannot create a temporary registry file in " + pattern);
    name_ = pattern;
    const bool written =
        write(fd, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
    close(fd);
    if (!written) throw EHostError("Cannot write the temporary registry file " + name_);
  }
  ~TTempFile() { unlink(name_.c_str()); }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// The built-in registry names this program's folder as the installation of
// the client and the server, so that the module finds its profiles (all
// defaults when there are none: the application server in process) and its
// language packages next to the program.
std::string BuiltInRegistry() {
  std::string folder = qv::GetHostProgramFolder();
  std::string escaped;
  for (char c : folder) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return std::string(kDefaultRegistry) +
         "\n[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + escaped +
         "\"\n\"ServerPath\"=\"" + escaped + "\"\n";
}

// The workstation's code page comes from QVR_ANSI_CODEPAGE; a value the
// platform cannot convert would make every text of the window wrong, so it
// is refused rather than replaced.
void CheckAnsiCodePageSetting() {
  const char* value = std::getenv("QVR_ANSI_CODEPAGE");
  if (value == nullptr) return;
  int code_page = 0;
  if (!qv::TryStrToInt(value, code_page) || code_page <= 0 || !qv::IsCodePageSupported(code_page))
    throw EHostError(std::string("QVR_ANSI_CODEPAGE=") + value +
                     " names no code page this system converts (936, 950 and 437 are the "
                     "workstation's languages)");
}

int ListJobs(const THostOptions& options) {
  if (!options.DataDir.empty()) setenv("RAVLET_DATA_DIR", options.DataDir.c_str(), 1);
  PrintJobs(std::cout, std::cerr, Jobs(options.Server), options.Pretty);
  return 0;
}

JsonValue EventLine(const THostEvent& event) {
  return JsonValue::Object({{"event", event.Code}, {"name", event.Name}});
}

int RunHost(const THostOptions& options) {
  std::unique_ptr<TTempFile> built_in_registry;
  std::string registry = options.Registry;
  if (!registry.empty() && !std::filesystem::is_regular_file(registry))
    throw EHostError("The registry file " + registry + " does not exist");
  if (registry.empty()) {
    built_in_registry = std::make_unique<TTempFile>(BuiltInRegistry());
    registry = built_in_registry->Name();
  }
  setenv("QVR_REGISTRY", registry.c_str(), 1);
  if (!options.DataDir.empty()) setenv("RAVLET_DATA_DIR", options.DataDir.c_str(), 1);
  if (!options.Clock.empty()) MoveClockTo(options.Clock);
  // The report server's jobs run for as long as the host does, whichever
  // report server objects come and go.
  std::shared_ptr<standin::JobRunner> job_runner;
  if (options.RunJobs) {
    setenv("RAVLET_RUN_JOBS", "1", 1);
    job_runner = standin::JobRunner::Shared(standin::TReportCounter::DefaultDatabaseFile());
  }

  THostSession session(options.Library);
  if (options.WindowClass && !session.SelectWindowClass(*options.WindowClass))
    throw EHostError("The module has no window class " + *options.WindowClass);
  session.CreateController();
  TDLLBaseController& controller = session.Controller();
  try {
    controller.WorkCenter = qv::CreateOleObject(kWorkCenterProgId);
  } catch (const std::exception& e) {
    std::cerr << "ravlet-host: no work-center object: " << e.what() << std::endl;
  }
  try {
    // The work center knows who is logged in, as the ERP client's does: the
    // user of the start parameters, whose record names a language.
    const qv::Variant& params = options.StartParams;
    if (params.IsArray() && qv::VarArrayDimCount(params) == 1 &&
        qv::VarArrayHighBound(params, 1) >= qv::VarArrayLowBound(params, 1)) {
      const qv::Variant& user = params[qv::VarArrayLowBound(params, 1)];
      if (user.IsStr() && qv::VarIsDispatchObject(controller.WorkCenter))
        qv::OlePropertySet(controller.WorkCenter, "UserID", user);
    }
  } catch (const std::exception& e) {
    std::cerr << "ravlet-host: the work center does not know the user: " << e.what() << std::endl;
  }

  std::ifstream script;
  std::istringstream no_input;
  std::istream* input = &no_input;
  // Under --web the page gives the driver its commands.
  std::unique_ptr<TWebBridge> web_bridge;
  if (options.WebPort) {
    web_bridge = std::make_unique<TWebBridge>();
    input = &web_bridge->In();
  } else if (!options.Script.empty()) {
    script.open(options.Script);
    if (!script) throw EHostError("Cannot read the script " + options.Script);
    input = &script;
  } else if (options.Driver) {
    input = &std::cin;
  }
  const bool interactive = input != &no_input;

  auto driver = std::make_shared<TDriver>(*input, web_bridge ? web_bridge->Out() : std::cout,
                                          session, options.StartParams);
  // The bridge reads one reply per line.
  driver->SetPretty(options.Pretty && !web_bridge);
  driver->SetReportServer(options.Server);
  // Replies own standard output under a driver; events go there only without one.
  session.OnEvent = [driver = driver.get(), interactive](const THostEvent& event) {
    driver->EventRaised(event);
    (interactive ? std::cerr : std::cout) << WriteJson(EventLine(event)) << std::endl;
  };
  qv::Application->OnException = [driver = driver.get()](const std::exception& error) {
    driver->ExceptionRaised(error);
  };
  qv::Application->SetInputSource(driver);
  if (qv::VarIsDispatchObject(controller.WorkCenter)) {
    try {
      qv::OlePropertySet(
          controller.WorkCenter, "ChoiceSource",
          qv::Variant(std::shared_ptr<qv::IDispatch>(std::make_shared<THostChoices>(driver))));
    } catch (const std::exception& e) {
      std::cerr << "ravlet-host: lookups cannot be answered: " << e.what() << std::endl;
    }
  }

  std::unique_ptr<TWebHost> web;
  if (web_bridge) {
    TWebOptions web_options;
    web_options.Port = *options.WebPort;
    if (!options.WebAddress.empty()) web_options.Address = options.WebAddress;
    web_options.Token = options.WebToken;
    web = std::make_unique<TWebHost>(*web_bridge, *driver, web_options, std::cout);
  }

  driver->RunStartup(options.Open);
  try {
    qv::Application->Run();
  } catch (const std::exception& e) {
    // The input ended while a modal window waited for it.
    std::cerr << "ravlet-host: " << e.what() << std::endl;
  }
  controller.CloseWindow();
  qv::Application->ProcessMessages();
  driver->WriteOutcome();
  web.reset();

  qv::Application->SetInputSource(nullptr);
  qv::Application->OnException = nullptr;
  session.OnEvent = nullptr;
  return 0;
}

}  // namespace
}  // namespace ravlet::host

int main(int argc, char** argv) {
  using namespace ravlet::host;
  THostOptions options;
  try {
    options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "ravlet-host: " << e.what() << "\n" << kHostUsage;
    return 2;
  }
  if (options.Help) {
    std::cout << kHostUsage;
    return 0;
  }
  try {
    CheckAnsiCodePageSetting();
    if (options.ListJobs) return ListJobs(options);
    return RunHost(options);
  } catch (const std::exception& e) {
    std::cerr << "ravlet-host: " << e.what() << std::endl;
    return 1;
  }
}
