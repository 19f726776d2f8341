#pragma once
// TDateRuleEditor: the editors of one relative date rule entry (see
// rules/date_rules.h) — a panel for a single value (check box, count, unit,
// mode, day offset) and, in the same place, a panel with a begin and an end
// row for a range. The job window's periodic page and the scheme save dialog
// both carry it; each gives its own names to the panels, the controls and
// the handlers, so a window's design keeps the names its people and
// language packages know.
//
// The labels of a row are named after its check box: "<check>_RunDay"
// before the count and "<check>_Days" after the day offset.
//
// The editor is a component of the placing window. It creates its controls
// with that window as owner (so they are found by name and translated like
// the window's own), wires each control event to the window's published
// handler of the given name, and works on a list of entries the window
// keeps (never owned here). The window's handlers call back into the editor:
// ShowEntry, CheckClicked, ModeChanged, EditorChanged, EditorEntered,
// NormaliseCount. Storing goes through OnStore so that a window whose store
// operation is virtual can run it; without OnStore the editor stores itself.

#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/events.h"

namespace qv {
class TComboBox;
class TLabel;
class TPanel;
class TSpinEdit;
class TStrings;
class TWinControl;
}  // namespace qv

namespace ravlet {

class TBitCheckBox;
class TQvSpinEdit;

// The rows of editors: the single value, the begin and the end of a range.
enum class TRuleRow { Single = 0, Begin = 1, End = 2 };

struct TRuleRowNames {
  std::string check;
  std::string count;
  std::string unit;
  std::string mode;
  std::string offset;
  // Caption of the check box, "变动日期" for instance.
  std::string check_caption;
};

// A control event bound to a published handler of the placing window:
// component name, event property ("OnClick", "OnChange", "OnEnter",
// "OnExit") and handler name.
struct TRuleEventBinding {
  std::string component;
  std::string event;
  std::string handler;
};

struct TRuleEditorDesign {
  std::string single_panel;  // "pnEdit"
  std::string range_panel;   // "pnSp"
  TRuleRowNames single;
  TRuleRowNames begin;
  TRuleRowNames end;
  // The label before the count of each row, "=预定运行日" for instance.
  std::string run_day_caption = "=预定运行日";
  std::string run_day_caption_range = "=预定运行日";
  std::vector<TRuleEventBinding> events;
};

class TDateRuleEditor : public qv::TComponent {
  QV_DECLARE_CLASS(TDateRuleEditor)

 public:
  explicit TDateRuleEditor(qv::TComponent* owner);

  // Creates both panels on parent, at top within it, and their controls,
  // owned by this editor's owner and named after design; then binds the
  // events of design to the owner's published handlers. Raises
  // qv::EComponentError when a name is already taken and EInvalidCast when
  // a handler is missing or takes other arguments. The count, unit, mode and
  // offset editors start disabled; combo boxes show item 0, counts "0".
  void Build(qv::TWinControl* parent, int top, const TRuleEditorDesign& design);

  // The entries edited (one per condition, in list order); not owned. The
  // placing window keeps the list as long as the editor.
  void SetEntries(qv::TStrings* entries) { entries_ = entries; }
  qv::TStrings* Entries() const { return entries_; }
  // The entry shown; -1 for none.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int index) { selected_ = index; }

  // Clears RuleEditing and puts the selected entry into the editors, then
  // stores it. A malformed entry stops part-way: the editors keep what was
  // set up to that point. Never raises.
  void ShowEntry();
  // Rebuilds the selected entry from the editors, keeping its layout, name
  // and kind and dropping a request index; shows the panel of its layout.
  // Does nothing without a selected entry.
  void StoreEntry();
  // Enabling by the row's check box; a click that came from the check box
  // itself stores the entry. A year-month entry enables only the count (and
  // an end row then counts in months).
  void CheckClicked(TRuleRow row, bool from_check_box);
  // The day offset of the row is enabled exactly when the mode is "move by
  // days"; stores while RuleEditing is set.
  void ModeChanged(TRuleRow row);
  // An editor changed: stores while RuleEditing is set.
  void EditorChanged();
  // An editor got the focus: from now on every change stores.
  void EditorEntered() { RuleEditing = true; }
  // A count whose trimmed text is no integer other than 0 becomes "0".
  static void NormaliseCount(qv::TSpinEdit* edit);

  // The row a control belongs to (by identity); Single when it is none of
  // them.
  TRuleRow RowOf(const qv::TObject* control) const;

  TBitCheckBox* Check(TRuleRow row) const { return rows_[Index(row)].check; }
  TQvSpinEdit* Count(TRuleRow row) const { return rows_[Index(row)].count; }
  qv::TComboBox* Unit(TRuleRow row) const { return rows_[Index(row)].unit; }
  qv::TComboBox* Mode(TRuleRow row) const { return rows_[Index(row)].mode; }
  TQvSpinEdit* Offset(TRuleRow row) const { return rows_[Index(row)].offset; }
  qv::TPanel* SinglePanel() const { return single_panel_; }
  qv::TPanel* RangePanel() const { return range_panel_; }

  // Set as soon as the person enters one of the editors, cleared whenever
  // another entry is shown.
  bool RuleEditing = false;
  // Runs instead of StoreEntry wherever the editor stores.
  qv::TNotifyEvent OnStore;

  void Notification(qv::TComponent* component, qv::TOperation operation) override;

 private:
  struct TRow {
    TBitCheckBox* check = nullptr;
    TQvSpinEdit* count = nullptr;
    qv::TComboBox* unit = nullptr;
    qv::TComboBox* mode = nullptr;
    TQvSpinEdit* offset = nullptr;
  };
  static int Index(TRuleRow row) { return static_cast<int>(row); }
  void BuildRow(TRow& row, qv::TWinControl* parent, int top, const TRuleRowNames& names,
                const std::string& run_day_caption);
  void Store();
  // The kind of the selected entry, "D" when there is none.
  std::string SelectedKind() const;
  void EnableRow(TRuleRow row);
  void ShowPanels(bool range);

  TRow rows_[3];
  qv::TPanel* single_panel_ = nullptr;
  qv::TPanel* range_panel_ = nullptr;
  qv::TStrings* entries_ = nullptr;
  int selected_ = -1;
};

}  // namespace ravlet
