// Window conversion and package paths over the controls whose texts live
// outside their published properties: list views, tab sets and tab
// controls, tree views and the selection panel.

#include "language/standard_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/glyph_library.h"
#include "controls/select_panel.h"
#include "language/code_converter.h"
#include "language/language_controller.h"
#include "language/language_fixture.h"
#include "platform/text/string_list.h"
#include "platform/vcl/application.h"
#include "platform/vcl/comctrls/list_view.h"
#include "platform/vcl/comctrls/tab_control.h"
#include "platform/vcl/comctrls/tab_set.h"
#include "platform/vcl/comctrls/tree_view.h"
#include "platform/vcl/form.h"

namespace ravlet {
namespace {

using testing::LanguageInstall;
using Lines = std::vector<std::string>;

// A glyph library that reports 100 glyph IDs and gives every glyph as a blank 32×16 bitmap.
// KindsWindow installs it for as long as the window lives.
class PlainGlyphs : public TGlyphLibrary {
 public:
  int GetMaxBmpID() override { return 100; }
  bool LoadBmp(qv::TBitmap* bitmap, int) override {
    bitmap->SetSize(32, 16);
    return true;
  }
};

template <typename T>
T* Place(qv::TForm* window, const char* name) {
  auto* control = qv::Create<T>(window);
  control->SetName(name);
  control->SetParent(window);
  return control;
}

// Appends an item to the view, then its sub-items in the given order. It returns the item so
// callers can change it later.
qv::TListItem* AddItem(qv::TListView* view, const std::string& caption, const Lines& subItems) {
  qv::TListItem* item = view->Items()->Add();
  item->SetCaption(caption);
  for (const std::string& text : subItems) item->SubItems()->Add(text);
  return item;
}

// Builds a list the caller owns, for calls that take a TStrings reference.
std::unique_ptr<qv::TStringList> ListOf(const Lines& lines) {
  auto list = std::make_unique<qv::TStringList>();
  for (const std::string& line : lines) list->Add(line);
  return list;
}

// Collects the captions in the view's current order, which for a sorted view is the sort order.
Lines Captions(const qv::TListView& view) {
  Lines captions;
  for (int i = 0; i < view.Items()->Count(); ++i)
    captions.push_back(view.Items()->Item(i)->Caption());
  return captions;
}

// A window holding one control of each kind, with Simplified texts.
class KindsWindow {
 public:
  KindsWindow() {
    // The glyph library is installed before any control is created. The destructor clears it only
    // after the window and its controls are gone.
    SetGlyphLibrary(std::make_shared<PlainGlyphs>());
    window = qv::CreateUnowned<qv::TForm>();
    window->SetName("frmKinds");

    report = Place<qv::TListView>(window.get(), "lvReport");
    report->SetViewStyle(qv::vsReport);
    report->Columns()->Add()->SetCaption("编号");
    report->Columns()->Add()->SetCaption("说明");
    // The report has two columns but this item has three sub-items. The third sub-item is expected
    // to stay unconverted even when the others change.
    AddItem(report, "报表", {"选择", "额外"});  // the third text has no column
    // An empty caption is expected to stay empty after conversion.
    AddItem(report, "", {"说明"});

    // Sorted by caption: converting a caption moves its item, and every
    // item must still be converted exactly once.
    sorted = Place<qv::TListView>(window.get(), "lvSorted");
    sorted->SetViewStyle(qv::vsList);
    AddItem(sorted, "书", {});
    AddItem(sorted, "报", {});
    AddItem(sorted, "单", {});
    // Sorting is turned on after the items exist, so they are ordered by their Simplified captions
    // before conversion.
    sorted->SetSortType(qv::stText);

    tabSet = Place<qv::TTabSet>(window.get(), "tbsPages");
    // The trailing newline adds no tab, so there are two tabs. TabIndex 1 is set so the test can
    // check that conversion keeps it.
    tabSet->Tabs()->SetText("基本选项\n系统选项\n");
    tabSet->SetTabIndex(1);
    // Counts OnChange calls. The test expects none from rewriting the tabs.
    tabSet->OnChange = [this](qv::TObject*, int, bool&) { ++tabSetChanges; };

    tabControl = Place<qv::TTabControl>(window.get(), "tbcPages");
    tabControl->Tabs()->SetText("报表\n选项\n");
    tabControl->SetTabIndex(0);

    tree = Place<qv::TTreeView>(window.get(), "tvReports");
    qv::TTreeNode* top = tree->Items()->Add(nullptr, "报表");
    tree->Items()->AddChild(top, "选择");
    // An empty root node, expected to stay empty.
    tree->Items()->Add(nullptr, "");

    panel = Place<TSelectPanel>(window.get(), "sp01");
    panel->SetCaption("间距编号");
    // The third hint line is empty. The tests expect the first line on chkChoice's hint and the
    // fourth on edFinal's hint.
    panel->ChildHints()->SetText("选择方式\n开始编号\n\n结束编号\n");
    qv::TStringList begin;
    begin.SetText("开始\n开始编号\n");
    panel->SetBeginWords(begin);
    qv::TStringList final;
    final.SetText("结束\n结束编号\n");
    panel->SetFinalWords(final);
    // The tests also expect the hint word as chkChoice's caption.
    panel->SetHintWord("区间选择");
    panel->SetColumnCaptions(*ListOf({"编号", "说明"}));
    panel->ListBox()->AddRow({"单据", "说明"});
  }
  ~KindsWindow() {
    // The window is destroyed before the glyph library is cleared, in the reverse order of the
    // constructor.
    window.reset();
    SetGlyphLibrary(nullptr);
  }

  qv::TComponentPtr<qv::TForm> window;
  qv::TListView* report;
  qv::TListView* sorted;
  qv::TTabSet* tabSet;
  int tabSetChanges = 0;
  qv::TTabControl* tabControl;
  qv::TTreeView* tree;
  TSelectPanel* panel;
};

// Runs the same window through three modes. Mode 2 is expected to turn every listed text
// Traditional, while modes 1 and 4 leave the Simplified texts as they were.
TEST(StandardKindsConversionTest, ConvertsTextsOfEachKindInTheModesDirection) {
  struct Case {
    uint8_t mode;
    bool converted;  // Simplified texts become Traditional
  };
  // Mode 1 reads Big5 texts into GB, which leaves Simplified texts as they
  // are; mode 4 changes fonts only.
  for (const Case c : {Case{2, true}, Case{1, false}, Case{4, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    LanguageInstall install({936, "950", "936"});
    KindsWindow w;
    auto* converter = qv::Create<TCodeConverter>(w.window.get());
    converter->UIConvertMode = c.mode;
    converter->ConvertForm(w.window.get());

    // Picks the text each check expects for the current case.
    const auto pick = [&c](const char* simplified, const char* traditional) {
      return std::string(c.converted ? traditional : simplified);
    };
    EXPECT_EQ(w.report->Column(0)->Caption(), pick("编号", "編號"));
    EXPECT_EQ(w.report->Column(1)->Caption(), pick("说明", "說明"));
    EXPECT_EQ(Captions(*w.report), (Lines{pick("报表", "報表"), ""}));
    EXPECT_EQ(w.report->Items()->Item(0)->SubItems()->ToVector(),
              (Lines{pick("选择", "選擇"), "额外"}));
    EXPECT_EQ(w.report->Items()->Item(1)->SubItems()->ToVector(), Lines{pick("说明", "說明")});

    // Both lists are sorted before comparing, because conversion changes the captions and so the
    // order. Equal sorted lists show that each item was converted once, with none lost or
    // duplicated.
    Lines sortedCaptions = Captions(*w.sorted);
    std::sort(sortedCaptions.begin(), sortedCaptions.end());
    Lines expected{pick("书", "書"), pick("报", "報"), pick("单", "單")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedCaptions, expected);

    EXPECT_EQ(w.tabSet->Tabs()->ToVector(),
              (Lines{pick("基本选项", "基本選項"), pick("系统选项", "系統選項")}));
    // The tab index stays where it was and no change event fires while the tabs are rewritten.
    EXPECT_EQ(w.tabSet->TabIndex(), 1);
    EXPECT_EQ(w.tabSetChanges, 0);
    EXPECT_EQ(w.tabControl->Tabs()->ToVector(),
              (Lines{pick("报表", "報表"), pick("选项", "選項")}));
    EXPECT_EQ(w.tabControl->TabIndex(), 0);

    EXPECT_EQ(w.tree->Items()->Item(0)->Text(), pick("报表", "報表"));
    EXPECT_EQ(w.tree->Items()->Item(1)->Text(), pick("选择", "選擇"));
    EXPECT_EQ(w.tree->Items()->Item(2)->Text(), "");

    TSelectPanel& p = *w.panel;
    // The panel's own caption, its hint list, its begin and final words, its hint word and its
    // list box are all converted, along with the child controls that show them.
    EXPECT_EQ(p.Caption(), pick("间距编号", "間距編號"));
    EXPECT_EQ(p.ChildHints()->ToVector(),
              (Lines{pick("选择方式", "選擇方式"), pick("开始编号", "開始編號"), "",
                     pick("结束编号", "結束編號")}));
    EXPECT_EQ(p.chkChoice()->Hint(), pick("选择方式", "選擇方式"));
    EXPECT_EQ(p.edFinal()->Hint(), pick("结束编号", "結束編號"));
    EXPECT_EQ(p.BeginWords()->ToVector(),
              (Lines{pick("开始", "開始"), pick("开始编号", "開始編號")}));
    EXPECT_EQ(p.FinalWords()->ToVector(),
              (Lines{pick("结束", "結束"), pick("结束编号", "結束編號")}));
    EXPECT_EQ(p.HintWord(), pick("区间选择", "區間選擇"));
    EXPECT_EQ(p.chkChoice()->Caption(), pick("区间选择", "區間選擇"));
    EXPECT_EQ(p.ListBox()->Column(0)->Caption(), pick("编号", "編號"));
    EXPECT_EQ(Captions(*p.ListBox()), Lines{pick("单据", "單據")});
    EXPECT_EQ(p.ListBox()->Items()->Item(0)->SubItems()->ToVector(), Lines{pick("说明", "說明")});
  }
}

// Big5 texts shown in GB (mode 1) come back in Simplified characters.
TEST(StandardKindsConversionTest, ModeOneReadsTraditionalTexts) {
  // Mode 1 on a 950 interface: Traditional texts placed in a tree node, a tab and a new list item
  // are expected to come back Simplified.
  LanguageInstall install({936, "950", "936"});
  KindsWindow w;
  w.tree->Items()->Item(0)->SetText("報表");
  w.tabSet->Tabs()->SetString(0, "基本選項");
  // The report already has two items, so this item is index 2.
  AddItem(w.report, "單據", {"說明"});
  auto* converter = qv::Create<TCodeConverter>(w.window.get());
  converter->UIConvertMode = 1;
  converter->ConvertForm(w.window.get());

  EXPECT_EQ(w.tree->Items()->Item(0)->Text(), "报表");
  EXPECT_EQ(w.tabSet->Tabs()->Strings(0), "基本选项");
  EXPECT_EQ(w.report->Items()->Item(2)->Caption(), "单据");
  EXPECT_EQ(w.report->Items()->Item(2)->SubItems()->Strings(0), "说明");
}

// Package attributes that step into columns, items, sub-items and nodes.
TEST(StandardKindsPathTest, IndexedSegmentsReachColumnsItemsAndNodes) {
  // Code page 437 and the package given as XMLText, so no language folder or package file is
  // needed.
  LanguageInstall install({936, "437", "936"});
  KindsWindow w;
  qv::TTreeNode* last = w.tree->Items()->Item(2);
  last->SetText("合计");
  auto* controller = qv::Create<TQvLangController>(w.window.get());
  // The package mixes valid segments with ones that must be skipped. Out-of-range indexes
  // (Columns_5, Items_9, Items_7), Columns on a tree view, and Items.Items_0 on a list view must
  // change nothing that the test checks. Items_1.SubItems_2 writes past the item's one sub-item.
  controller->SetXMLText(*ListOf({
      R"(<?xml version="1.0" encoding="UTF-8"?>)",
      R"(<TfrmKinds>)",
      R"(  <lvReport Columns_1.Caption="Note" Columns_5.Caption="out of range")",
      R"(            Items_0.Caption="Report" Items_1.SubItems_2="Far" Items_0.ImageIndex="4")",
      R"(            Items_9.Caption="out of range" Items.Items_0.Caption="item list"/>)",
      R"(  <tvReports Items_1.Text="Choice" Items_2.Text="Total" Items_0.ImageIndex="3")",
      R"(             Items_7.Text="out of range" Columns_0.Text="no columns"/>)",
      R"(  <sp01 Columns_0.Caption="Code" Items_0.SubItems_0="Note"/>)",
      R"(</TfrmKinds>)",
  }));
  controller->SetActive(true);
  controller->GetReader()->ReadComponent(w.window.get());

  // Column 0 was not named in the package and keeps its text. The count below shows that Columns_5
  // added no column.
  EXPECT_EQ(w.report->Column(0)->Caption(), "编号");
  EXPECT_EQ(w.report->Column(1)->Caption(), "Note");
  EXPECT_EQ(w.report->Columns()->Count(), 2);
  EXPECT_EQ(Captions(*w.report), (Lines{"Report", ""}));
  EXPECT_EQ(w.report->Items()->Item(0)->ImageIndex(), 4);
  // Sub-items are padded with an empty text up to index 2, then "Far" goes there.
  EXPECT_EQ(w.report->Items()->Item(1)->SubItems()->ToVector(), (Lines{"说明", "", "Far"}));

  EXPECT_EQ(w.tree->Items()->Item(0)->Text(), "报表");
  EXPECT_EQ(w.tree->Items()->Item(0)->ImageIndex(), 3);
  EXPECT_EQ(w.tree->Items()->Item(1)->Text(), "Choice");
  // `last` was taken before the read, so this shows the text was set on the same node object. The
  // count below shows that Items_7 added no node.
  EXPECT_EQ(last->Text(), "Total");
  EXPECT_EQ(w.tree->Items()->Count(), 3);

  // The sp01 paths land on the panel's list box, through its columns and its items' sub-items.
  EXPECT_EQ(w.panel->ListBox()->Column(0)->Caption(), "Code");
  EXPECT_EQ(w.panel->ListBox()->Items()->Item(0)->SubItems()->ToVector(), Lines{"Note"});
}

}  // namespace
}  // namespace ravlet
