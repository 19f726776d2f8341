// A scheme of the module's own window whose selection panel holds a list of
// rows (caption and three sub-items each), through the report server in
// process:
// - Save: EncodeSchemeText — the value text of every field and the
//   InsertConTable call that replaces the stored scheme;
// - Open: btnOpenClick on the listed scheme — the record located, its value
//   text converted and DecodeSchemeText refilling the list.
// Argument: the number of rows. The stand-ins must be built next to the
// program (the full build does).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_install.h"
#include "controller/controller_api.h"
#include "controller/dll_rp_ctrller.h"
#include "controls/lum_list_view.h"
#include "controls/select_panel.h"
#include "forms/ravlet/frm_ravlet.h"
#include "platform/automation/ole_object.h"
#include "platform/system/environment.h"
#include "platform/vcl/application.h"
#include "platform/vcl/comctrls/list_items.h"

namespace {

// The shown window of an open controller, its panel filled with rows.
class SchemeWindow {
 public:
  explicit SchemeWindow(int rows) : install_(936) {
    controller_.reset(GetController());
    controller_->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    if (controller_->Open(BenchStartParams()) != 0) throw std::runtime_error("Open failed");
    controller_->SetVisible(-1);
    auto* ctrller = dynamic_cast<ravlet::TDLLRPCtrller*>(controller_.get());
    window_ = ctrller != nullptr ? dynamic_cast<ravlet::TfrmRavlet*>(ctrller->Window) : nullptr;
    if (window_ == nullptr) throw std::runtime_error("The controller holds no window");
    window_->sp01->SetStyle(ravlet::sp_Discrete);
    qv::TListItems* items = window_->sp01->ListBox()->Items();
    items->BeginUpdate();
    for (int i = 0; i < rows; ++i) {
      qv::TListItem* item = items->Add();
      item->SetCaption("D" + std::to_string(100000 + i));
      item->SubItems()->Add("区间代码 " + std::to_string(i));
      item->SubItems()->Add("Interval " + std::to_string(i));
      item->SubItems()->Add(std::to_string(i * 7));
    }
    items->EndUpdate();
  }
  ~SchemeWindow() {
    controller_->CloseWindow();
    qv::Application->ProcessMessages();
  }
  ravlet::TfrmRavlet& Window() { return *window_; }

 private:
  BenchInstall install_;
  std::unique_ptr<ravlet::TDLLBaseController> controller_;
  ravlet::TfrmRavlet* window_ = nullptr;
};

void BM_SaveScheme(benchmark::State& state) {
  std::unique_ptr<SchemeWindow> scheme;
  try {
    scheme = std::make_unique<SchemeWindow>(static_cast<int>(state.range(0)));
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  ravlet::TfrmRavlet& window = scheme->Window();
  for (auto _ : state) {
    if (!window.EncodeSchemeText(window.SchemeFields, "bench", true)) {
      state.SkipWithError("The server did not store the scheme");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveScheme)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_OpenScheme(benchmark::State& state) {
  std::unique_ptr<SchemeWindow> scheme;
  try {
    scheme = std::make_unique<SchemeWindow>(static_cast<int>(state.range(0)));
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  ravlet::TfrmRavlet& window = scheme->Window();
  if (!window.EncodeSchemeText(window.SchemeFields, "bench", true) || !window.LoadSchemeList() ||
      window.lstCondition->Items()->Count() != 1) {
    state.SkipWithError("The scheme was not stored");
    return;
  }
  window.lstCondition->SetSelected(window.lstCondition->Items()->Item(0));
  for (auto _ : state) {
    window.btnOpenClick(nullptr);
  }
  if (window.sp01->ListBox()->Items()->Count() != state.range(0))
    state.SkipWithError("The rows did not come back");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenScheme)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
