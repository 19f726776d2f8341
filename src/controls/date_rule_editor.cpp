/*
 * Builds two stacked panels of date-rule editors on a window and keeps them in step with one text
 * entry of a list the window owns. Build creates the controls, owned by the window, and binds
 * their events to the window's handlers; Notification nulls any pointer to a control or panel that
 * is freed. ShowEntry splits the selected entry into the rows. The window's handlers call
 * CheckClicked, ModeChanged and EditorChanged, which store through OnStore or StoreEntry while
 * RuleEditing allows it.
 */
#include "controls/date_rule_editor.h"

#include <exception>

#include "controls/bit_check_box.h"
#include "controls/qv_spin_edit.h"
#include "platform/classes/exceptions.h"
#include "platform/classes/type_info.h"
#include "platform/text/string_list.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/panel.h"
#include "rules/date_rules.h"

namespace ravlet {
namespace {

// Geometry and spin-edit limits: a row is 26 pixels high, and panels are kPanelWidth + 44 = 374
// pixels wide.
constexpr int kRowHeight = 26;
constexpr int kPanelWidth = 330;
constexpr int kCountLimit = 99;
constexpr int kOffsetLimit = 999;

// Creates a control owned by owner, places it on parent and gives it the fixed editor height of
// 21; an empty name leaves it unnamed.
template <typename T>
T* Make(qv::TComponent* owner, qv::TWinControl* parent, const std::string& name, int left, int top,
        int width) {
  T* control = qv::Create<T>(owner);
  if (!name.empty()) control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, 21);
  return control;
}

qv::TLabel* MakeLabel(qv::TComponent* owner, qv::TWinControl* parent, const std::string& name,
                      const std::string& caption, int left, int top) {
  qv::TLabel* label = qv::Create<qv::TLabel>(owner);
  if (!name.empty()) label->SetName(name);
  label->SetParent(parent);
  label->SetCaption(caption);
  label->SetLeft(left);
  label->SetTop(top + 4);
  return label;
}

}  // namespace

QV_DEFINE_CLASS(TDateRuleEditor, qv::TComponent, r) {}

TDateRuleEditor::TDateRuleEditor(qv::TComponent* owner) : qv::TComponent(owner) {}

void TDateRuleEditor::BuildRow(TRow& row, qv::TWinControl* parent, int top,
                               const TRuleRowNames& names, const std::string& run_day_caption) {
  qv::TComponent* form = Owner();
  row.check = Make<TBitCheckBox>(form, parent, names.check, 4, top, 92);
  row.check->SetCaption(names.check_caption);
  // The window owns the controls, so this registration is what lets Notification clear the row's
  // pointer when one is freed.
  FreeNotification(row.check);
  // The labels are named after the row's check box, so that language
  // packages reach them.
  MakeLabel(form, parent, names.check.empty() ? "" : names.check + "_RunDay", run_day_caption, 98,
            top);

  row.count = Make<TQvSpinEdit>(form, parent, names.count, 168, top, 40);
  // A range of -99..99 needs three characters for "-99", hence MaxLength 3; the offset's -999..999
  // likewise needs 4.
  row.count->SetMinValue(-kCountLimit);
  row.count->SetMaxValue(kCountLimit);
  row.count->SetMaxLength(3);
  row.count->SetText("0");
  FreeNotification(row.count);

  row.unit = Make<qv::TComboBox>(form, parent, names.unit, 210, top, 36);
  row.unit->SetStyle(qv::csDropDownList);
  row.unit->Items()->Add("周");
  row.unit->Items()->Add("月");
  row.unit->SetItemIndex(0);
  FreeNotification(row.unit);

  row.mode = Make<qv::TComboBox>(form, parent, names.mode, 248, top, 60);
  row.mode->SetStyle(qv::csDropDownList);
  row.mode->Items()->Add("加/减");
  row.mode->Items()->Add("第一天");
  row.mode->Items()->Add("最后一天");
  row.mode->SetItemIndex(0);
  FreeNotification(row.mode);

  row.offset = Make<TQvSpinEdit>(form, parent, names.offset, 310, top, 46);
  row.offset->SetMinValue(-kOffsetLimit);
  row.offset->SetMaxValue(kOffsetLimit);
  row.offset->SetMaxLength(4);
  row.offset->SetText("0");
  FreeNotification(row.offset);
  MakeLabel(form, parent, names.check.empty() ? "" : names.check + "_Days", "天", 358, top);

  // Only the check box starts enabled; EnableRow turns the other four on once it is checked.
  for (qv::TWinControl* editor :
       {static_cast<qv::TWinControl*>(row.count), static_cast<qv::TWinControl*>(row.unit),
        static_cast<qv::TWinControl*>(row.mode), static_cast<qv::TWinControl*>(row.offset)}) {
    editor->SetEnabled(false);
  }
}

void TDateRuleEditor::Build(qv::TWinControl* parent, int top, const TRuleEditorDesign& design) {
  qv::TComponent* form = Owner();
  single_panel_ = qv::Create<qv::TPanel>(form);
  single_panel_->SetName(design.single_panel);
  single_panel_->SetParent(parent);
  single_panel_->SetCaption("");
  single_panel_->SetBevelOuter(qv::bvNone);
  // Both panels start at the same place on parent and only one is shown at a time. The single
  // panel is 374 x 30 with its row at 2; the range panel is 374 x 56 with rows at 2 and 2 + 26 =
  // 28.
  single_panel_->SetBounds(4, top, kPanelWidth + 44, kRowHeight + 4);
  FreeNotification(single_panel_);
  BuildRow(rows_[Index(TRuleRow::Single)], single_panel_, 2, design.single, design.run_day_caption);

  range_panel_ = qv::Create<qv::TPanel>(form);
  range_panel_->SetName(design.range_panel);
  range_panel_->SetParent(parent);
  range_panel_->SetCaption("");
  range_panel_->SetBevelOuter(qv::bvNone);
  range_panel_->SetBounds(4, top, kPanelWidth + 44, 2 * kRowHeight + 4);
  range_panel_->SetVisible(false);
  FreeNotification(range_panel_);
  BuildRow(rows_[Index(TRuleRow::Begin)], range_panel_, 2, design.begin,
           design.run_day_caption_range);
  BuildRow(rows_[Index(TRuleRow::End)], range_panel_, 2 + kRowHeight, design.end,
           design.run_day_caption_range);

  // Runs after every row exists, because each binding looks its control up by name among the
  // window's components. The first unknown control or handler raises and leaves later bindings
  // unset.
  for (const TRuleEventBinding& binding : design.events) {
    qv::TComponent* control = form->FindComponent(binding.component);
    if (control == nullptr) {
      throw qv::EComponentError("The rule editor has no control \"" + binding.component + "\"");
    }
    qv::TMethod handler = form->FindMethod(binding.handler);
    if (!handler.Code) {
      throw qv::EInvalidCast("The window has no handler \"" + binding.handler + "\"");
    }
    qv::SetMethodProp(control, binding.event, handler);
  }
}

void TDateRuleEditor::Notification(qv::TComponent* component, qv::TOperation operation) {
  qv::TComponent::Notification(component, operation);
  // Only removals matter. A freed check box or mode combo makes EnableRow or ModeChanged return
  // early from then on.
  if (operation != qv::opRemove) return;
  if (component == single_panel_) single_panel_ = nullptr;
  if (component == range_panel_) range_panel_ = nullptr;
  for (TRow& row : rows_) {
    if (component == row.check) row.check = nullptr;
    if (component == row.count) row.count = nullptr;
    if (component == row.unit) row.unit = nullptr;
    if (component == row.mode) row.mode = nullptr;
    if (component == row.offset) row.offset = nullptr;
  }
}

TRuleRow TDateRuleEditor::RowOf(const qv::TObject* control) const {
  for (TRuleRow row : {TRuleRow::Single, TRuleRow::Begin, TRuleRow::End}) {
    const TRow& r = rows_[Index(row)];
    if (control == r.check || control == r.count || control == r.unit || control == r.mode ||
        control == r.offset) {
      return row;
    }
  }
  return TRuleRow::Single;
}

std::string TDateRuleEditor::SelectedKind() const {
  if (entries_ == nullptr || selected_ < 0 || selected_ >= entries_->Count()) {
    return rules::kKindDate;
  }
  return rules::ParseRuleEntry(entries_->Strings(selected_)).kind;
}

void TDateRuleEditor::ShowPanels(bool range) {
  if (range_panel_ != nullptr) range_panel_->SetVisible(range);
  if (single_panel_ != nullptr) single_panel_->SetVisible(!range);
}

void TDateRuleEditor::EnableRow(TRuleRow row) {
  TRow& r = rows_[Index(row)];
  if (r.check == nullptr) return;
  const bool on = r.check->Checked();
  // A year-month entry enables only the count; unit, mode and offset keep their state, and the end
  // row's unit is put on item 1.
  if (SelectedKind() == rules::kKindYearMonth) {
    r.count->SetEnabled(on);
    if (row == TRuleRow::End) r.unit->SetItemIndex(1);
    return;
  }
  r.count->SetEnabled(on);
  r.unit->SetEnabled(on);
  r.mode->SetEnabled(on);
  r.offset->SetEnabled(on);
}

void TDateRuleEditor::CheckClicked(TRuleRow row, bool from_check_box) {
  // Enabling always follows the box, but storing happens only when the box itself was clicked, so
  // any other call leaves the entry unchanged.
  EnableRow(row);
  if (from_check_box) Store();
}

void TDateRuleEditor::ModeChanged(TRuleRow row) {
  TRow& r = rows_[Index(row)];
  if (r.mode == nullptr) return;
  // ShowEntry calls this with RuleEditing cleared, so it does not store from there.
  r.offset->SetEnabled(r.mode->ItemIndex() == 0);
  if (RuleEditing) Store();
}

void TDateRuleEditor::EditorChanged() {
  if (RuleEditing) Store();
}

void TDateRuleEditor::NormaliseCount(qv::TSpinEdit* edit) {
  if (edit == nullptr) return;
  int value = 0;
  // Text that parses is left untrimmed: " 5 " stays, while "x", "" or " 0 " become "0".
  if (!qv::TryStrToInt(qv::Trim(edit->Text()), value) || value == 0) edit->SetText("0");
}

void TDateRuleEditor::Store() {
  if (OnStore)
    OnStore(this);
  else
    StoreEntry();
}

void TDateRuleEditor::ShowEntry() {
  // Cleared first, so the ModeChanged calls below do not store; the single Store at the end writes
  // the entry back once.
  RuleEditing = false;
  if (entries_ == nullptr || selected_ < 0 || selected_ >= entries_->Count()) return;
  try {
    const std::string text = entries_->Strings(selected_);
    // Field 1 decides the layout: "0" is a range, anything else a single value.
    const bool range = rules::RuleField(text, 1) == "0";
    if (range_panel_ != nullptr) range_panel_->SetVisible(range);
    // Each row: check box and its enabling, count, unit, mode, offset, then
    // the enabling by the mode. Fields of the begin (or single) row start at
    // 3, those of the end row at 8.
    auto show_row = [&](TRuleRow row, int first) {
      TRow& r = rows_[Index(row)];
      // SetChecked raises no click, so EnableRow is called directly; "Y" means active.
      r.check->SetChecked(rules::RuleField(text, first) == "Y");
      EnableRow(row);
      r.count->SetText(rules::RuleField(text, first + 1));
      // StrToInt raises on a field that is no number, which ends the whole of ShowEntry through
      // the catch below.
      r.unit->SetItemIndex(qv::StrToInt(rules::RuleField(text, first + 2)));
      r.mode->SetItemIndex(qv::StrToInt(rules::RuleField(text, first + 3)));
      r.offset->SetText(rules::RuleField(text, first + 4));
      ModeChanged(row);
    };
    if (range) {
      // A range entry fills Begin from fields 3 to 7 and End from 8 to 12; a single entry fills
      // Single from fields 3 to 7.
      show_row(TRuleRow::Begin, 3);
      show_row(TRuleRow::End, 8);
    } else {
      show_row(TRuleRow::Single, 3);
    }
    // Reached only when every field converted; a failure above leaves the single panel's
    // visibility as it was.
    if (single_panel_ != nullptr) single_panel_->SetVisible(!range);
    Store();
  } catch (const std::exception&) {
    // A malformed entry shows what could be set up.
  }
}

void TDateRuleEditor::StoreEntry() {
  if (entries_ == nullptr || selected_ < 0 || selected_ >= entries_->Count()) return;
  // Starts from the parsed stored entry so that its layout, name and kind survive; only the row
  // parts are overwritten.
  rules::TRuleEntry entry = rules::ParseRuleEntry(entries_->Strings(selected_));
  auto read_row = [this](TRuleRow row, rules::TRulePart& part) {
    const TRow& r = rows_[Index(row)];
    part.active = r.check->Checked();
    part.count = r.count->Text();
    // Unit and mode are stored as decimal item indexes, the form ShowEntry reads back with
    // StrToInt.
    part.unit = qv::IntToStr(r.unit->ItemIndex());
    part.mode = qv::IntToStr(r.mode->ItemIndex());
    part.day_offset = r.offset->Text();
  };
  if (entry.range) {
    read_row(TRuleRow::Begin, entry.begin);
    read_row(TRuleRow::End, entry.end);
  } else {
    // A single value lives in the begin part, matching ShowEntry, which reads the single row from
    // field 3.
    read_row(TRuleRow::Single, entry.begin);
  }
  ShowPanels(entry.range);
  entries_->SetString(selected_, rules::FormatRuleEntry(entry, false));
}

}  // namespace ravlet
