// Clients storing jobs at the same time over TCP: 1 client against 16, each
// on its own connection to one report server behind the remote server. Every
// job is durable in the server's database before its number comes back, so
// one client is bound by the disk's commit rate; concurrent jobs share
// commits. Compare items_per_second of threads:16 with threads:1.
// The database lives on the disk the benchmark runs from (the temporary
// folder may be memory), in a folder removed afterwards.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "appserver/sample_request.h"
#include "platform/midas/remote_server.h"
#include "platform/midas/socket_connection.h"

namespace {

const char* const kServerName = "ReportCounterS.dmReportCounter";

// One server for all threads of one run, started by the first thread.
class JobServer {
 public:
  JobServer() {
    std::string pattern = (std::filesystem::current_path() / "ravlet-jobs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    const std::string registry = root_ + "/ravlet.reg";
    std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                            << "[HKEY_CLASSES_ROOT\\" << kServerName << "]\n"
                            << "\"Library\"=\"ReportCounterS.dll\"\n"
                            << "\"Factory\"=\"QvCreateReportCounter\"\n";
    setenv("QVR_REGISTRY", registry.c_str(), 1);
    setenv("RAVLET_DATA_DIR", (root_ + "/data").c_str(), 1);
    qv::TRemoteServer::Options options;
    options.log = [](const std::string&) {};
    server_ = std::make_unique<qv::TRemoteServer>(options);
    server_->Start();
  }
  ~JobServer() {
    server_->Stop();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::uint16_t Port() const { return server_->Port(); }

 private:
  std::string root_;
  std::unique_ptr<qv::TRemoteServer> server_;
};

std::mutex g_serverMutex;
std::shared_ptr<JobServer> g_server;
int g_users = 0;

std::shared_ptr<JobServer> Acquire() {
  std::lock_guard lock(g_serverMutex);
  if (!g_server) g_server = std::make_shared<JobServer>();
  ++g_users;
  return g_server;
}

void Release() {
  std::lock_guard lock(g_serverMutex);
  if (--g_users == 0) g_server.reset();
}

void BM_StoreJobsOverTcp(benchmark::State& state) {
  std::shared_ptr<JobServer> server = Acquire();
  qv::TSocketConnection connection;
  connection.SetAddress("127.0.0.1");
  connection.SetPort(server->Port());
  connection.SetServerName(kServerName);
  standin::SampleRequestOptions options;
  options.userId = "U" + std::to_string(state.thread_index());
  const qv::Variant request = standin::SampleRequest(options);
  try {
    connection.Open();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  for (auto _ : state) {
    const qv::Variant reply = connection.AppServer().Call("Request", {request});
    if (reply.AsString().size() != 13) {
      state.SkipWithError("a job was not stored");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  connection.Close();
  server.reset();
  Release();
}
BENCHMARK(BM_StoreJobsOverTcp)
    ->Threads(1)
    ->Threads(16)
    ->MinTime(3.0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
