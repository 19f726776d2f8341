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

// An installation of the benchmark's own: registry, client profile with the
// given user-interface code page, data folder; removed afterwards.
class BenchInstall {
 public:
  explicit BenchInstall(int ui_code_page) {
    std::string pattern = qv::GetTempFolder() + "ravlet-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    const std::string client = root_ + "/client/";
    std::filesystem::create_directories(client);
    std::filesystem::create_directory_symlink(qv::GetHostProgramFolder() + "MultiLanguage",
                                              client + "MultiLanguage");
    std::ofstream(client + "SkeldorC.ini") << "[CodePage]\r\nUICodePage=" << ui_code_page << "\r\n";
    const std::string registry = root_ + "/ravlet.reg";
    std::ofstream(registry) << "Windows Registry Editor Version 5.00\n\n"
                            << "[HKEY_CLASSES_ROOT\\ReportCounterS.dmReportCounter]\n"
                            << "\"Library\"=\"ReportCounterS.dll\"\n"
                            << "\"Factory\"=\"QvCreateReportCounter\"\n\n"
                            << "[HKEY_CLASSES_ROOT\\PellamWorkCenter.Manager]\n"
                            << "\"Library\"=\"PellamWorkCenter.dll\"\n"
                            << "\"Factory\"=\"QvCreateWorkCenter\"\n\n"
                            << "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n"
                            << "\"ClientPath\"=\"" << client << "\"\n";
    setenv("QVR_REGISTRY", registry.c_str(), 1);
    setenv("RAVLET_DATA_DIR", (root_ + "/data").c_str(), 1);
  }
  ~BenchInstall() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::string root_;
};

qv::Variant StartParams() {
  return qv::VarArrayOf({qv::Variant("DS"), qv::Variant("DEMO"), qv::Variant("DEMO"),
                         qv::Variant(0), qv::Variant("")});
}

// The shown window of an open controller, its panel filled with rows.
class SchemeWindow {
 public:
  explicit SchemeWindow(int rows) : install_(936) {
    controller_.reset(GetController());
    controller_->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    if (controller_->Open(StartParams()) != 0) throw std::runtime_error("Open failed");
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
