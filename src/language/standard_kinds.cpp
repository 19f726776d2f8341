#include "language/standard_kinds.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/select_panel.h"
#include "language/code_converter.h"
#include "language/component_read.h"
#include "platform/text/string_list.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/comctrls/tab_control.h"
#include "platform/vcl/comctrls/tab_set.h"
#include "platform/vcl/comctrls/tree_view.h"
#include "platform/vcl/grids/string_align_grid.h"

namespace ravlet {
namespace {

// --- window conversion ----------------------------------------------------------

// Converts a tab list in one piece. The lines are written back one by one
// when their number is unchanged, so the selected tab stays selected without
// a change of selection (which would ask the control's change events);
// otherwise the list is replaced and the selection put back by position.
void ConvertTabs(const TCodeConverter& converter, qv::TStrings& tabs, uint8_t mode,
                 const std::function<int()>& tab_index,
                 const std::function<void(int)>& set_tab_index) {
  if (tabs.Count() == 0) return;
  qv::TStringList converted;
  converted.SetText(converter.ConvertText(mode, tabs.Text()));
  if (converted.Count() == tabs.Count()) {
    for (int i = 0; i < tabs.Count(); ++i) tabs.SetString(i, converted.Strings(i));
    return;
  }
  const int index = tab_index();
  tabs.SetText(converted.Text());
  if (index < tabs.Count() && tab_index() != index) {
    try {
      set_tab_index(index);
    } catch (const std::exception&) {
      // The control refused the selection; it keeps the one it has.
    }
  }
}

void ConvertTreeTexts(const TCodeConverter& converter, qv::TCustomTreeView& tree, uint8_t mode) {
  qv::TTreeNodes& nodes = *tree.Items();
  // Taken first: a sorted tree may move nodes as their texts change.
  std::vector<qv::TTreeNode*> all;
  all.reserve(static_cast<size_t>(nodes.Count()));
  for (int i = 0; i < nodes.Count(); ++i) all.push_back(nodes.Item(i));
  nodes.BeginUpdate();
  for (qv::TTreeNode* node : all)
    if (!node->Text().empty()) node->SetText(converter.ConvertText(mode, node->Text()));
  nodes.EndUpdate();
}

// Lines converted one by one into a new list, written back whole.
void ConvertLines(const TCodeConverter& converter, const qv::TStrings& lines, uint8_t mode,
                  const std::function<void(const qv::TStrings&)>& assign) {
  if (lines.Count() == 0) return;
  qv::TStringList converted;
  for (int i = 0; i < lines.Count(); ++i)
    converted.Add(converter.ConvertText(mode, lines.Strings(i)));
  assign(converted);
}

void ConvertSelectPanel(const TCodeConverter& converter, TSelectPanel& panel, uint8_t mode) {
  ConvertLines(converter, *panel.ChildHints(), mode,
               [&panel](const qv::TStrings& lines) { panel.SetChildHints(lines); });
  ConvertLines(converter, *panel.BeginWords(), mode,
               [&panel](const qv::TStrings& lines) { panel.SetBeginWords(lines); });
  ConvertLines(converter, *panel.FinalWords(), mode,
               [&panel](const qv::TStrings& lines) { panel.SetFinalWords(lines); });
  if (!panel.HintWord().empty()) panel.SetHintWord(converter.ConvertText(mode, panel.HintWord()));
  ConvertListViewTexts(converter, *panel.ListBox(), mode);
}

// The texts of the fixed rows (the headers) and, for grids with columns of
// their own kinds, the drop-down lists; data cells are values, not texts of
// the window.
void ConvertGridTexts(const TCodeConverter& converter, qv::TStringGrid& grid, uint8_t mode) {
  for (int row = 0; row < grid.FixedRows(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      if (!grid.Cells(col, row).empty())
        grid.SetCells(col, row, converter.ConvertText(mode, grid.Cells(col, row)));
  auto* align_grid = dynamic_cast<qv::TStringAlignGrid*>(&grid);
  if (align_grid == nullptr) return;
  for (int col = 0; col < align_grid->ColCount(); ++col) {
    if (align_grid->ColumnKind(col) != qv::ckPickList) continue;
    std::vector<std::string> items = align_grid->PickList(col);
    for (std::string& item : items) item = converter.ConvertText(mode, item);
    align_grid->SetPickList(col, items);
  }
}

void RegisterConversions() {
  TCodeConverter::RegisterComponentTexts(
      "TStringGrid", [](TCodeConverter& converter, qv::TComponent& c, uint8_t mode) {
        ConvertGridTexts(converter, static_cast<qv::TStringGrid&>(c), mode);
      });
  TCodeConverter::RegisterComponentTexts(
      "TListView", [](TCodeConverter& converter, qv::TComponent& c, uint8_t mode) {
        ConvertListViewTexts(converter, static_cast<qv::TListView&>(c), mode);
      });
  TCodeConverter::RegisterComponentTexts(
      "TTabSet", [](TCodeConverter& converter, qv::TComponent& c, uint8_t mode) {
        auto& tabs = static_cast<qv::TTabSet&>(c);
        ConvertTabs(
            converter, *tabs.Tabs(), mode, [&tabs] { return tabs.TabIndex(); },
            [&tabs](int index) { tabs.SetTabIndex(index); });
      });
  TCodeConverter::RegisterComponentTexts(
      "TCustomTabControl", [](TCodeConverter& converter, qv::TComponent& c, uint8_t mode) {
        auto& tabs = static_cast<qv::TCustomTabControl&>(c);
        ConvertTabs(
            converter, *tabs.Tabs(), mode, [&tabs] { return tabs.TabIndex(); },
            [&tabs](int index) { tabs.SetTabIndex(index); });
      });
  TCodeConverter::RegisterComponentTexts(
      "TCustomTreeView", [](TCodeConverter& converter, qv::TComponent& c, uint8_t mode) {
        ConvertTreeTexts(converter, static_cast<qv::TCustomTreeView&>(c), mode);
      });
  TCodeConverter::RegisterComponentTexts(
      "TSelectPanel", [](TCodeConverter& converter, qv::TComponent& c, uint8_t mode) {
        ConvertSelectPanel(converter, static_cast<TSelectPanel&>(c), mode);
      });
}

// --- indexed property paths ------------------------------------------------------

TIndexStep StepIntoListView(qv::TListView& view, std::string_view name, int index,
                            qv::TObject*& next) {
  if (qv::SameText(name, "Columns")) {
    if (index >= view.Columns()->Count()) return TIndexStep::kUnchanged;
    next = view.Column(index);
    return TIndexStep::kStepped;
  }
  if (index >= view.Items()->Count()) return TIndexStep::kUnchanged;
  next = view.Items()->Item(index);
  return TIndexStep::kStepped;
}

// "Caption" and "SubItems_n" of a list item; line n of the sub-items is
// added (with empty lines before it) when the item has fewer.
bool SetListItem(qv::TObject& target, std::string_view name, int index, const std::string& value) {
  auto& item = static_cast<qv::TListItem&>(target);
  if (qv::SameText(name, "Caption")) {
    item.SetCaption(value);
    return true;
  }
  if (qv::SameText(name, "SubItems") && index >= 0) {
    qv::TStrings& sub_items = *item.SubItems();
    while (sub_items.Count() <= index) sub_items.Add("");
    sub_items.SetString(index, value);
    return true;
  }
  return false;
}

void RegisterIndexedPaths() {
  TIndexedKind list_view;
  list_view.Step = [](qv::TObject& target, std::string_view name, int index, qv::TObject*& next) {
    return StepIntoListView(static_cast<qv::TListView&>(target), name, index, next);
  };
  RegisterIndexedKind("TListView", std::move(list_view));

  // The items of a list view are reached from the list view itself; an index
  // on the item list leaves the target where it is.
  TIndexedKind list_items;
  list_items.Step = [](qv::TObject&, std::string_view, int, qv::TObject*&) {
    return TIndexStep::kUnchanged;
  };
  RegisterIndexedKind("TListItems", std::move(list_items));

  TIndexedKind list_item;
  list_item.Set = SetListItem;
  RegisterIndexedKind("TListItem", std::move(list_item));

  // Nodes by absolute index, counted over all nodes shown or not.
  TIndexedKind tree_view;
  tree_view.Step = [](qv::TObject& target, std::string_view name, int index, qv::TObject*& next) {
    qv::TTreeNodes& nodes = *static_cast<qv::TCustomTreeView&>(target).Items();
    if (!qv::SameText(name, "Items") || index >= nodes.Count()) return TIndexStep::kUnchanged;
    next = nodes.Item(index);
    return TIndexStep::kStepped;
  };
  RegisterIndexedKind("TCustomTreeView", std::move(tree_view));

  // The panel publishes its list's Items and Columns; indexes reach into
  // that list the same way as on a list view.
  TIndexedKind select_panel;
  select_panel.Step = [](qv::TObject& target, std::string_view name, int index,
                         qv::TObject*& next) {
    return StepIntoListView(*static_cast<TSelectPanel&>(target).ListBox(), name, index, next);
  };
  RegisterIndexedKind("TSelectPanel", std::move(select_panel));
}

[[maybe_unused]] const bool kStandardKindsRegistered = [] {
  RegisterStandardLanguageKinds();
  return true;
}();

}  // namespace

void RegisterStandardLanguageKinds() {
  RegisterConversions();
  RegisterIndexedPaths();
}

void ConvertListViewTexts(const TCodeConverter& converter, qv::TListView& view, uint8_t mode) {
  const int columns = view.Columns()->Count();
  for (int c = 0; c < columns; ++c) {
    qv::TListColumn& column = *view.Column(c);
    if (!column.Caption().empty()) column.SetCaption(converter.ConvertText(mode, column.Caption()));
  }
  // Taken first: a sorted view moves an item whose caption changes.
  qv::TListItems& items = *view.Items();
  std::vector<qv::TListItem*> all;
  all.reserve(static_cast<size_t>(items.Count()));
  for (int i = 0; i < items.Count(); ++i) all.push_back(items.Item(i));
  const int sub_columns = columns > 0 ? columns - 1 : 0;
  items.BeginUpdate();
  for (qv::TListItem* item : all) {
    if (!item->Caption().empty()) item->SetCaption(converter.ConvertText(mode, item->Caption()));
    if (sub_columns == 0) continue;
    qv::TStrings& sub_items = *item->SubItems();
    const int count = std::min(sub_items.Count(), sub_columns);
    for (int s = 0; s < count; ++s) {
      const std::string text = sub_items.Strings(s);
      if (!text.empty()) sub_items.SetString(s, converter.ConvertText(mode, text));
    }
  }
  items.EndUpdate();
}

}  // namespace ravlet
