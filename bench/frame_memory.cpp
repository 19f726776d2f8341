// What a 64 MiB frame of Empty values costs the server: one byte each on the
// wire, a whole variant each once decoded. The server must refuse it before
// building it. The client streams the frame in small pieces, so the growth of
// the process's peak resident memory (reset just before) is the server's.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/auto_object.h"
#include "platform/midas/remote_server.h"
#include "platform/midas/socket_io.h"
#include "platform/midas/wire_format.h"

namespace {

class TSink : public qv::TAutoObject {
 public:
  TSink() : TAutoObject("TSink") {
    RegisterMethod("Take", 1, [](Args&) { return qv::Variant(true); });
  }
};

// A value of /proc/self/status in KiB ("VmHWM", "VmRSS").
long StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

void ResetPeak() {
  const int fd = open("/proc/self/clear_refs", O_WRONLY);
  if (fd >= 0) {
    [[maybe_unused]] ssize_t n = write(fd, "5", 1);
    close(fd);
  }
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void BM_FrameOfEmptyValues(benchmark::State& state) {
  qv::TRemoteServer::Options options;
  options.log = [](const std::string&) {};
  options.createObject = [](const std::string&) {
    return qv::Variant(std::shared_ptr<qv::IDispatch>(std::make_shared<TSink>()));
  };
  qv::TRemoteServer server(options);
  server.Start();
  std::string refusal;
  double peakGrowthMiB = 0;
  for (auto _ : state) {
    qv::net::SocketHandle s = qv::net::ConnectTcp("127.0.0.1", server.Port(), 5000);
    const qv::wire::Bytes open = qv::wire::EncodeOpen({"Sink", {}});
    qv::net::SendAll(s.Get(), open.data(), open.size(), 5000);
    std::vector<std::uint8_t> body;
    qv::net::ReadFrame(s.Get(), 1 << 20, 5000, 5000, body);

    // Call "Take" with one array of as many Empty values as fit in 64 MiB.
    const std::size_t frameSize = qv::wire::kMaxFrameSize;
    std::vector<std::uint8_t> head;
    PutU32(head, 0);  // the length, set below
    head.push_back(qv::wire::kVersion);
    head.push_back(3);  // call
    PutU32(head, 1);
    PutU32(head, 4);
    head.insert(head.end(), {'T', 'a', 'k', 'e'});
    head.push_back(0);  // method
    PutU32(head, 1);
    head.push_back(0);  // by value
    head.push_back(0x20);
    head.push_back(1);
    PutU32(head, 0);
    const std::size_t count = frameSize - (head.size() + 4 - 4);
    PutU32(head, static_cast<std::uint32_t>(count));
    const std::size_t length = head.size() - 4 + count;
    for (int i = 0; i < 4; ++i) head[i] = static_cast<std::uint8_t>(length >> (8 * i));

    const long before = StatusKiB("VmRSS");
    ResetPeak();
    qv::net::SendAll(s.Get(), head.data(), head.size(), 30000);
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    for (std::size_t sent = 0; sent < count;) {
      const std::size_t n = std::min(zeros.size(), count - sent);
      qv::net::SendAll(s.Get(), zeros.data(), n, 30000);
      sent += n;
    }
    if (qv::net::ReadFrame(s.Get(), 1 << 20, 30000, 30000, body) == qv::net::ReadStatus::Ok) {
      const qv::wire::CallReply reply = qv::wire::DecodeReply(body);
      refusal = reply.ok ? "" : reply.errorMessage;
    }
    peakGrowthMiB = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
  }
  server.Stop();
  state.counters["frame_MiB"] = static_cast<double>(qv::wire::kMaxFrameSize) / (1 << 20);
  state.counters["peak_growth_MiB"] = peakGrowthMiB;
  state.counters["refused"] = refusal.empty() ? 0 : 1;
  state.SetLabel(refusal.substr(0, 120));
}
BENCHMARK(BM_FrameOfEmptyValues)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
