// The page of ravlet-host --web:
// - the report window drawn as HTML: RenderScreenHtml over the module's own
//   window, opened and shown in process (every visible form, as the page
//   gets it after each input);
// - one key press from the page to the updated page: ravlet-host --web runs
//   as its own process; the time from posting a typed character as the page
//   does until the server-sent event with the newer drawing arrives.
// Goal for both: under one frame (16 ms). ravlet-host and the stand-ins must
// be built next to the program (the full build does).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "bench_install.h"
#include "controller/controller_api.h"
#include "platform/automation/ole_object.h"
#include "platform/system/environment.h"
#include "platform/vcl/application.h"
#include "platform/vcl/html_view.h"

namespace {

void BM_RenderReportWindow(benchmark::State& state) {
  BenchInstall install;
  std::unique_ptr<ravlet::TDLLBaseController> controller(GetController());
  controller->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
  if (controller->Open(BenchStartParams()) != 0) {
    state.SkipWithError("Open failed");
    return;
  }
  controller->SetVisible(-1);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string html = qv::RenderScreenHtml();
    bytes = html.size();
    benchmark::DoNotOptimize(html);
  }
  state.counters["html_bytes"] = static_cast<double>(bytes);
  controller->CloseWindow();
  qv::Application->ProcessMessages();
}
BENCHMARK(BM_RenderReportWindow)->Unit(benchmark::kMillisecond);

// ravlet-host --web as a child process, its address read from its first line.
class WebHost {
 public:
  explicit WebHost(const BenchInstall& install) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string program = qv::GetHostProgramFolder() + "ravlet-host";
      execl(program.c_str(), program.c_str(), "--web", "0", "--registry",
            install.Registry().c_str(), "--data-dir", install.DataDir().c_str(), "--user", "DS",
            "--company", "DEMO", "--database", "DEMO", "--extra", "", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    std::smatch port;
    if (!std::regex_search(line, port, std::regex(":([0-9]+)/")))
      throw std::runtime_error("ravlet-host printed no address: " + line);
    port_ = std::stoi(port[1]);
  }
  ~WebHost() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

void BM_KeyPressToUpdatedPage(benchmark::State& state) {
  BenchInstall install;
  std::unique_ptr<WebHost> host;
  try {
    host = std::make_unique<WebHost>(install);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  httplib::Client client("127.0.0.1", host->Port());
  auto page = client.Get("/");
  if (!page || page->status != 200) {
    state.SkipWithError("The page does not open");
    return;
  }
  std::string cookie = page->get_header_value("Set-Cookie");
  cookie = cookie.substr(0, cookie.find(';'));
  const httplib::Headers headers{{"Cookie", cookie}};

  // The page's stream: the newest version that arrived.
  std::mutex mutex;
  std::condition_variable arrived;
  int64_t newest = 0;
  std::atomic<bool> done{false};
  std::thread stream([&] {
    httplib::Client events("127.0.0.1", host->Port());
    events.set_read_timeout(60, 0);
    std::string pending;
    events.Get("/events", headers, [&](const char* data, size_t size) {
      pending.append(data, size);
      static const std::regex kVersion("\"version\":([0-9]+)");
      size_t end;
      while ((end = pending.find("\n\n")) != std::string::npos) {
        std::smatch version;
        const std::string event = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (std::regex_search(event, version, kVersion)) {
          std::lock_guard lock(mutex);
          newest = std::stoll(version[1]);
          arrived.notify_all();
        }
      }
      return !done;
    });
  });
  auto wait_newer = [&](int64_t than) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return newest > than; });
  };
  if (!wait_newer(0) ||
      !client.Post("/input", headers, R"({"cmd":"click","path":"frmRavlet.sp01.edBegin"})",
                   "application/json")) {
    state.SkipWithError("No drawing arrives");
  } else {
    bool typed = false;
    for (auto _ : state) {
      int64_t before;
      {
        std::unique_lock lock(mutex);
        before = newest;
      }
      // A character, then taking it back, so the text never reaches its limit.
      const char* body =
          typed ? R"({"cmd":"key","key":"Backspace"})" : R"({"cmd":"press","char":"D"})";
      typed = !typed;
      const auto start = std::chrono::steady_clock::now();
      auto reply = client.Post("/input", headers, body, "application/json");
      if (!reply || reply->status != 200 || !wait_newer(before)) {
        state.SkipWithError("The key press brought no newer page");
        break;
      }
      state.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  done = true;
  client.Post("/input", headers, R"({"cmd":"quit"})", "application/json");
  stream.join();
}
BENCHMARK(BM_KeyPressToUpdatedPage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
