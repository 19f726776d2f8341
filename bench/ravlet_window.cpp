// The module's own window as the host uses it, in process:
// - Open to a shown window: the controller's Open (creation, InitModule with
//   the work center, system settings, rights and the server object made in
//   process) and SetVisible(true) (the first show: language packages and the
//   conversion of every text), then the window closed and freed;
// - OK to reply: the submission of a filled-in window — PrepareRequest, the
//   conversion of the request to wide texts, Request on the server in
//   process and the reply recorded — with the window staying open.
// Argument: the user-interface code page (936 Simplified Chinese, 437 English
// with its language packages). The stand-ins and the glyph library must be
// built next to the program (the full build does).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_install.h"
#include "controller/controller_api.h"
#include "controller/dll_rp_ctrller.h"
#include "controls/select_panel.h"
#include "forms/ravlet/frm_ravlet.h"
#include "platform/automation/ole_object.h"
#include "platform/system/environment.h"
#include "platform/vcl/application.h"
#include "platform/vcl/stdctrls/bit_btn.h"

namespace {

std::unique_ptr<ravlet::TDLLBaseController> NewController() {
  std::unique_ptr<ravlet::TDLLBaseController> controller(GetController());
  controller->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
  return controller;
}

void BM_OpenToShownWindow(benchmark::State& state) {
  BenchInstall install(static_cast<int>(state.range(0)));
  std::unique_ptr<ravlet::TDLLBaseController> controller;
  try {
    controller = NewController();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) {
    if (controller->Open(BenchStartParams()) != 0) {
      state.SkipWithError("Open failed");
      break;
    }
    controller->SetVisible(-1);
    state.PauseTiming();
    controller->CloseWindow();
    qv::Application->ProcessMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenToShownWindow)->Arg(936)->Arg(437)->Unit(benchmark::kMicrosecond);

void BM_OkToReply(benchmark::State& state) {
  BenchInstall install(static_cast<int>(state.range(0)));
  std::unique_ptr<ravlet::TDLLBaseController> controller;
  try {
    controller = NewController();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  if (controller->Open(BenchStartParams()) != 0) {
    state.SkipWithError("Open failed");
    return;
  }
  controller->SetVisible(-1);
  auto* ctrller = dynamic_cast<ravlet::TDLLRPCtrller*>(controller.get());
  auto* window = ctrller != nullptr ? dynamic_cast<ravlet::TfrmRavlet*>(ctrller->Window) : nullptr;
  if (window == nullptr) {
    state.SkipWithError("The controller holds no interval-code window");
    return;
  }
  window->sp01->edBegin()->SetText("D001");
  window->sp01->edFinal()->SetText("M012");
  // The reply is recorded, not announced, and the window stays for the next run.
  window->AnnounceResult = false;
  window->CloseAfterSubmit = false;
  for (auto _ : state) {
    window->btnOkClick(window->btnOk);
    if (window->ResultCode != 1) {
      state.SkipWithError(("No job: " + window->ErrorTexts).c_str());
      break;
    }
  }
  controller->CloseWindow();
  qv::Application->ProcessMessages();
}
BENCHMARK(BM_OkToReply)->Arg(936)->Arg(437)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
