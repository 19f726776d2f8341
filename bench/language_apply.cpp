// Language packages on a window of 300 labels: one package element per label
// (caption, hint and font name), applied through the language controller, and
// the same followed by converting the window's texts in mode 2 (Simplified to
// Traditional characters). "per_component" is the time per component.
// Then a selection panel's list of n rows converted in mode 2 (caption and
// two sub-items per row); "per_row" is the time per row.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/glyph_library.h"
#include "controls/select_panel.h"
#include "language/code_converter.h"
#include "language/language_controller.h"
#include "language/translator.h"
#include "platform/text/string_list.h"
#include "platform/vcl/form.h"
#include "platform/vcl/stdctrls/label.h"

namespace {

constexpr int kComponents = 300;

std::unique_ptr<qv::TStringList> PackageText() {
  auto text = std::make_unique<qv::TStringList>();
  text->Add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  text->Add("<TForm Caption=\"物料需求计划报表\">");
  for (int i = 0; i < kComponents; ++i) {
    const std::string n = std::to_string(i);
    text->Add("  <lbl" + n + " Caption=\"选择间距编号" + n + "\" Hint=\"报表条件" + n +
              "\" Font.Name=\"宋体\"/>");
  }
  text->Add("</TForm>");
  return text;
}

qv::TComponentPtr<qv::TForm> MakeWindow() {
  auto window = qv::CreateUnowned<qv::TForm>();
  window->SetName("frmBench");
  for (int i = 0; i < kComponents; ++i) {
    auto* label = qv::Create<qv::TLabel>(window.get());
    label->SetName("lbl" + std::to_string(i));
    label->SetParent(window.get());
  }
  return window;
}

void SetPerComponent(benchmark::State& state) {
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(kComponents),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Loading the package (parse and index) and applying it.
void BM_ApplyPackage(benchmark::State& state) {
  auto window = MakeWindow();
  auto controller = qv::Create<ravlet::TQvLangController>(window.get());
  const auto text = PackageText();
  for (auto _ : state) {
    controller->SetXMLText(*text);
    controller->SetActive(true);
    controller->GetReader()->ReadComponent(window.get());
  }
  SetPerComponent(state);
}
BENCHMARK(BM_ApplyPackage)->Unit(benchmark::kMicrosecond);

// Applying an already loaded package again.
void BM_ApplyLoadedPackage(benchmark::State& state) {
  auto window = MakeWindow();
  auto controller = qv::Create<ravlet::TQvLangController>(window.get());
  controller->SetXMLText(*PackageText());
  controller->SetActive(true);
  for (auto _ : state) controller->GetReader()->ReadComponent(window.get());
  SetPerComponent(state);
}
BENCHMARK(BM_ApplyLoadedPackage)->Unit(benchmark::kMicrosecond);

// The package restores the Simplified texts, then mode 2 converts them all.
void BM_ApplyPackageAndConvertMode2(benchmark::State& state) {
  auto window = MakeWindow();
  auto controller = qv::Create<ravlet::TQvLangController>(window.get());
  auto converter = qv::Create<ravlet::TCodeConverter>(window.get());
  converter->UIConvertMode = 2;
  converter->Translator = std::make_unique<ravlet::TTranslator>();
  const auto text = PackageText();
  for (auto _ : state) {
    controller->SetXMLText(*text);
    controller->SetActive(true);
    controller->GetReader()->ReadComponent(window.get());
    converter->ConvertForm(window.get());
  }
  SetPerComponent(state);
}
BENCHMARK(BM_ApplyPackageAndConvertMode2)->Unit(benchmark::kMicrosecond);

class PlainGlyphs : public ravlet::TGlyphLibrary {
 public:
  int GetMaxBmpID() override { return 100; }
  bool LoadBmp(qv::TBitmap* bitmap, int) override {
    bitmap->SetSize(16, 16);
    return true;
  }
};

// The list is filled anew before each run (not timed), since the run turns
// its texts Traditional. Every row is checked afterwards.
void BM_ConvertSelectPanelRows(benchmark::State& state) {
  ravlet::SetGlyphLibrary(std::make_shared<PlainGlyphs>());
  const int rows = static_cast<int>(state.range(0));
  auto window = qv::CreateUnowned<qv::TForm>();
  auto converter = qv::Create<ravlet::TCodeConverter>(window.get());
  converter->UIConvertMode = 2;
  converter->Translator = std::make_unique<ravlet::TTranslator>();
  auto* panel = qv::Create<ravlet::TSelectPanel>(window.get());
  panel->SetName("sp01");
  panel->SetParent(window.get());
  panel->SetStyle(ravlet::sp_Discrete);
  for (auto _ : state) {
    state.PauseTiming();
    panel->ListBox()->ClearRows();
    panel->ListBox()->Items()->BeginUpdate();
    for (int i = 0; i < rows; ++i)
      panel->ListBox()->AddRow({"MRP" + std::to_string(i), "间距编号", "选择条件"});
    panel->ListBox()->Items()->EndUpdate();
    state.ResumeTiming();
    converter->ConvertForm(window.get());
    state.PauseTiming();
    const qv::TListItems& items = *panel->ListBox()->Items();
    for (int i = 0; i < items.Count(); ++i) {
      const qv::TStrings& sub = *items.Item(i)->SubItems();
      if (sub.Strings(0) != "間距編號" || sub.Strings(1) != "選擇條件") {
        state.SkipWithError("a row was not converted");
        break;
      }
    }
    state.ResumeTiming();
  }
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  state.SetComplexityN(rows);
  window.reset();
  ravlet::SetGlyphLibrary(nullptr);
}
// The floor for BM_ConvertSelectPanelRows: the language library's own
// conversion of the same texts (caption and two sub-items per row), one call
// each, without a list view around them.
void BM_LanguageLibraryOnTheSameTexts(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(rows) * 3);
  for (int i = 0; i < rows; ++i) {
    texts.push_back("MRP" + std::to_string(i));
    texts.push_back("间距编号");
    texts.push_back("选择条件");
  }
  const ravlet::TTranslator translator;
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(translator.GBtoBIG5(text));
  }
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_LanguageLibraryOnTheSameTexts)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ConvertSelectPanelRows)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
