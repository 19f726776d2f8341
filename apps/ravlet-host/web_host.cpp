#include "web_host.h"

#include <signal.h>

#include <chrono>
#include <ostream>

#include "platform/vcl/comctrls/menus.h"
#include "platform/vcl/form.h"
#include "platform/vcl/html_view.h"
#include "platform/vcl/screen.h"

namespace ravlet::host {

namespace {

sigset_t EndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGUSR1);
  return set;
}

void CollectPopupMenus(const qv::TComponent& owner, std::vector<const qv::TPopupMenu*>& menus) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    const qv::TComponent* component = owner.Components(i);
    if (const auto* menu = dynamic_cast<const qv::TPopupMenu*>(component)) menus.push_back(menu);
    CollectPopupMenus(*component, menus);
  }
}

JsonValue DescribeItems(const qv::TMenuItem& parent) {
  JsonValue items = JsonValue::Array();
  for (int i = 0; i < parent.Count(); ++i) {
    const qv::TMenuItem* item = parent.Items(i);
    if (!item->Visible()) continue;
    items.Append(JsonValue::Object({{"path", qv::ComponentPath(*item)},
                                    {"caption", item->Caption()},
                                    {"enabled", item->Enabled()},
                                    {"checked", item->Checked()},
                                    {"items", DescribeItems(*item)}}));
  }
  return items;
}

}  // namespace

JsonValue TPopupWatch::Describe() {
  // A menu shows from the moment it popped up until the next input: it
  // popped up when its count changed since the last drawing.
  std::vector<const qv::TPopupMenu*> menus;
  for (int i = 0; i < qv::Screen->FormCount(); ++i) CollectPopupMenus(*qv::Screen->Forms(i), menus);
  JsonValue open;
  std::map<const qv::TPopupMenu*, int> counts;
  for (const qv::TPopupMenu* menu : menus) {
    counts[menu] = menu->PopupCount();
    auto before = seen_.find(menu);
    const int was = before == seen_.end() ? 0 : before->second;
    if (menu->PopupCount() > was && menu->Items() != nullptr)
      open = JsonValue::Object({{"x", static_cast<int64_t>(menu->PopupPoint().X)},
                                {"y", static_cast<int64_t>(menu->PopupPoint().Y)},
                                {"items", DescribeItems(*menu->Items())}});
  }
  seen_ = std::move(counts);
  return open;
}

TWebHost::TWebHost(TWebBridge& bridge, TDriver& driver, TWebOptions options, std::ostream& announce)
    : bridge_(bridge) {
  bridge_.DrawScreen = [] { return qv::RenderScreenHtml(); };
  bridge_.DescribeLookup = [&driver] { return driver.LookupSummary(); };
  bridge_.DescribePopup = [this] { return popups_.Describe(); };
  // The signals are taken by one thread of ours; every thread made after
  // this (the server's too) leaves them to it.
  const sigset_t set = EndSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signals_ = std::thread([this, set] {
    int signal = 0;
    while (sigwait(&set, &signal) == 0) {
      if (signal == SIGUSR1) return;
      bridge_.Close();
    }
  });
  signals_handle_ = signals_.native_handle();
  server_ = std::make_unique<THostWebServer>(bridge_, std::move(options));
  // One JSON line, as everything the host writes on standard output.
  announce << WriteJson(JsonValue::Object(
                  {{"web", server_->Url()}, {"note", "open it in a web browser; Ctrl+C ends"}}))
           << std::endl;
}

TWebHost::~TWebHost() {
  // The page learns of the end through the stream it follows.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < deadline && !bridge_.Current().Ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  server_->Stop();
  pthread_kill(signals_handle_, SIGUSR1);
  signals_.join();
}

}  // namespace ravlet::host
