/*
 * A modal dialog that names a scheme and sets a date rule for each date field of the owning
 * condition window before that window saves it. The constructor builds every control in code,
 * hands the window's SchemeDateRules list to a TDateRuleEditor, and then calls SetDateEnv.
 * SetDateEnv adds combo items and rule entries in pairs, so index i of both always refers to the
 * same field. Picking a combo item makes the editor show that entry, and the editor's store
 * callback writes it back at the same index. btnOkClick checks the name and asks before replacing
 * a scheme, and RunSchemeSaveDialog shows the form, reads DialogResult and frees the form.
 */
#include "forms/options/frm_gene_condition.h"

#include <exception>
#include <vector>

#include "controls/bit_check_box.h"
#include "controls/date_rule_editor.h"
#include "controls/db_label.h"
#include "controls/qv_spin_edit.h"
#include "controls/select_panel.h"
#include "forms/base/frm_base_gene.h"
#include "platform/classes/exceptions.h"
#include "platform/classes/keys.h"
#include "platform/classes/type_info.h"
#include "platform/text/code_page.h"
#include "platform/text/string_list.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/group_box.h"
#include "platform/vcl/stdctrls/label.h"
#include "rules/date_rules.h"
#include "runtime/property_access.h"

namespace ravlet {
namespace {

// Section name for the GetLangText lookups in btnOkClick.
constexpr const char* kClassName = "TfrmGeneCondition";
// Serves as both the edit's character limit and the byte limit that btnOkClick checks.
constexpr int kNameLimit = 20;
constexpr qv::TColor kRequiredColour = 0x00AFFFFF;

// The dialog's names for the shared rule editor and the handlers each
// control runs.
TRuleEditorDesign EditorDesign() {
  TRuleEditorDesign design;
  design.single_panel = "pnEdit";
  design.range_panel = "pnSp";
  // Each row lists its controls in the same order, followed by the row's caption; begin and end
  // make up the range row.
  design.single = {"edSetDate", "seSetDay1", "cboSetDay1", "cboSetDay2", "seSetDay2", "变动日期"};
  design.begin = {"spDate_B",     "seSetDay_B1", "cboSetDay_B1",
                  "cboSetDay_B2", "seSetDay_B2", "起始日期"};
  design.end = {"spDate_E",     "seSetDay_E1", "cboSetDay_E1",
                "cboSetDay_E2", "seSetDay_E2", "截止日期"};
  design.run_day_caption_range = "        =预定运行日";
  // Several controls share one handler. For example, seSetDay2 uses seSetDay1Change and
  // seSetDay1Enter, because each handler only forwards to the editor.
  design.events = {
      {"edSetDate", "OnClick", "edSetDateClick"},
      {"spDate_B", "OnClick", "spDate_BClick"},
      {"spDate_E", "OnClick", "spDate_EClick"},
      {"cboSetDay2", "OnChange", "cboSetDay2Change"},
      {"cboSetDay_B2", "OnChange", "cboSetDay_B2Change"},
      {"cboSetDay_E2", "OnChange", "cboSetDay_E2Change"},
      {"seSetDay1", "OnChange", "seSetDay1Change"},
      {"seSetDay2", "OnChange", "seSetDay1Change"},
      {"cboSetDay1", "OnChange", "cboSetDay1Change"},
      {"seSetDay1", "OnEnter", "seSetDay1Enter"},
      {"seSetDay2", "OnEnter", "seSetDay1Enter"},
      {"cboSetDay1", "OnEnter", "seSetDay1Enter"},
      {"cboSetDay2", "OnEnter", "seSetDay1Enter"},
      {"seSetDay1", "OnExit", "seSetDay1Exit"},
  };
  // Every begin/end editor except the two mode combos shares one change handler; cboSetDay_B2 and
  // cboSetDay_E2 keep their own handlers above, because a mode change must reach the right row.
  for (const char* name : {"seSetDay_B1", "cboSetDay_B1", "seSetDay_B2", "seSetDay_E1",
                           "cboSetDay_E1", "seSetDay_E2"}) {
    design.events.push_back({name, "OnChange", "seSetDay_B1Change"});
  }
  for (const char* name : {"seSetDay_B1", "cboSetDay_B1", "cboSetDay_B2", "seSetDay_B2",
                           "seSetDay_E1", "cboSetDay_E1", "cboSetDay_E2", "seSetDay_E2"}) {
    design.events.push_back({name, "OnEnter", "seSetDay_B1Enter"});
  }
  // Only spin edits are listed here, because seSetDay_B1Exit casts its sender to TSpinEdit.
  for (const char* name : {"seSetDay_B1", "seSetDay_B2", "seSetDay_E1", "seSetDay_E2"}) {
    design.events.push_back({name, "OnExit", "seSetDay_B1Exit"});
  }
  return design;
}

// The names of a comma list, each without its options and trimmed.
std::vector<std::string> FieldNames(const std::string& list) {
  // For example, "a;x, b ,c" gives {"a", "b", "c"}. A gap such as "a,,b" keeps an empty name, and
  // SetDateEnv skips it.
  std::vector<std::string> names;
  for (const std::string& item : qv::SplitString(list, ',')) {
    names.push_back(qv::Trim(item.substr(0, item.find(';'))));
  }
  // A blank list yields no names rather than one empty name.
  if (!names.empty() && names.back().empty() && qv::Trim(list).empty()) names.clear();
  return names;
}

}  // namespace

// The handler names in EditorDesign's event table match the method names registered here.
QV_DEFINE_CLASS(TfrmGeneCondition, TQVForm, r) {
  r.Property("ReplaceExisting", &TfrmGeneCondition::GetReplaceExisting);
  r.Property("RuleEditing", &TfrmGeneCondition::GetRuleEditing);
  r.Method("FormKeyPress", &TfrmGeneCondition::FormKeyPress);
  r.Method("btnOkClick", &TfrmGeneCondition::btnOkClick);
  r.Method("cbodateconditionChange", &TfrmGeneCondition::cbodateconditionChange);
  r.Method("edSetDateClick", &TfrmGeneCondition::edSetDateClick);
  r.Method("spDate_BClick", &TfrmGeneCondition::spDate_BClick);
  r.Method("spDate_EClick", &TfrmGeneCondition::spDate_EClick);
  r.Method("cboSetDay2Change", &TfrmGeneCondition::cboSetDay2Change);
  r.Method("cboSetDay_B2Change", &TfrmGeneCondition::cboSetDay_B2Change);
  r.Method("cboSetDay_E2Change", &TfrmGeneCondition::cboSetDay_E2Change);
  r.Method("seSetDay1Change", &TfrmGeneCondition::seSetDay1Change);
  r.Method("cboSetDay1Change", &TfrmGeneCondition::cboSetDay1Change);
  r.Method("seSetDay_B1Change", &TfrmGeneCondition::seSetDay_B1Change);
  r.Method("seSetDay1Enter", &TfrmGeneCondition::seSetDay1Enter);
  r.Method("seSetDay_B1Enter", &TfrmGeneCondition::seSetDay_B1Enter);
  r.Method("seSetDay1Exit", &TfrmGeneCondition::seSetDay1Exit);
  r.Method("seSetDay_B1Exit", &TfrmGeneCondition::seSetDay_B1Exit);
}

namespace {
// Runs in the constructor's initialiser list, so an owner that is not a TfrmBaseGene throws before
// any control is created.
TfrmBaseGene* ConditionWindow(qv::TComponent* owner) {
  auto* window = dynamic_cast<TfrmBaseGene*>(owner);
  if (window == nullptr) throw qv::EInvalidCast("The scheme dialog belongs to a condition window");
  return window;
}
}  // namespace

TfrmGeneCondition::TfrmGeneCondition(qv::TComponent* owner, const std::string& date_fields,
                                     int trailing_fields)
    : TQVForm(owner), window_(ConditionWindow(owner)) {
  SetName("frmGeneCondition");
  SetBorderStyle(qv::bsDialog);
  SetBorderIcons({});
  SetPosition(qv::poScreenCenter);
  SetBounds(0, 0, 420, 200);
  SetKeyPreview(true);
  OnKeyPress = qv::TKeyPressEvent(this, &TfrmGeneCondition::FormKeyPress);

  // MaxLength counts characters, while btnOkClick also checks the byte length.
  edConName = qv::Create<qv::TEdit>(this);
  edConName->SetName("edConName");
  edConName->SetParent(this);
  edConName->SetBounds(100, 10, 200, 21);
  edConName->SetMaxLength(kNameLimit);
  edConName->SetColor(kRequiredColour);
  edConName->SetText("");
  edConName->SetTabOrder(0);
  lblCondition = qv::Create<TDBLabel>(this);
  lblCondition->SetName("lblCondition");
  lblCondition->SetParent(this);
  lblCondition->SetCaption("         方案名");
  lblCondition->SetFocusControl(edConName);

  gbDateFields = qv::Create<qv::TGroupBox>(this);
  gbDateFields->SetName("gbDateFields");
  gbDateFields->SetParent(this);
  gbDateFields->SetCaption("日期字段");
  gbDateFields->SetBounds(6, 38, 404, 100);
  gbDateFields->SetTabOrder(1);
  lblDateCondition = qv::Create<qv::TLabel>(this);
  lblDateCondition->SetName("lblDateCondition");
  lblDateCondition->SetParent(gbDateFields);
  lblDateCondition->SetCaption("      条件");
  lblDateCondition->SetLeft(8);
  lblDateCondition->SetTop(20);
  cbodatecondition = qv::Create<qv::TComboBox>(this);
  cbodatecondition->SetName("cbodatecondition");
  cbodatecondition->SetParent(gbDateFields);
  cbodatecondition->SetStyle(qv::csDropDownList);
  cbodatecondition->SetBounds(94, 16, 200, 21);
  cbodatecondition->OnChange = qv::TNotifyEvent(this, &TfrmGeneCondition::cbodateconditionChange);

  RuleEditor = qv::Create<TDateRuleEditor>(this);
  RuleEditor->SetName("RuleEditor");
  RuleEditor->Build(gbDateFields, 42, EditorDesign());
  // The editor works on the window's own list. SetDateEnv clears and refills that same list, so
  // whatever the window held before is replaced.
  RuleEditor->SetEntries(window_->SchemeDateRules.get());
  // Writes the editor's current values into the entry at the combo's selected index.
  RuleEditor->OnStore = qv::TNotifyEvent(this, [this](qv::TObject*) { StoreSchemeDateRule(); });

  btnOk = qv::Create<qv::TBitBtn>(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(this);
  btnOk->SetCaption("确定");
  btnOk->SetHint("确定");
  btnOk->SetBounds(240, 148, 75, 25);
  btnOk->SetTabOrder(2);
  btnOk->OnClick = qv::TNotifyEvent(this, &TfrmGeneCondition::btnOkClick);
  btnCancel = qv::Create<qv::TBitBtn>(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption("取消");
  btnCancel->SetHint("取消");
  btnCancel->SetBounds(325, 148, 75, 25);
  btnCancel->SetTabOrder(3);
  // Escape or a click closes the dialog with mrCancel, without going through btnOkClick, so
  // DialogResult returns empty strings.
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(qv::mrCancel);

  ConvertTexts();
  SetCaption(window_->Caption());
  // Both values must be set before SetDateEnv reads them.
  DateFieldList = date_fields;
  TrailingDateFields = trailing_fields;
  SetDateEnv();
  ReplaceExisting = false;
}

bool TfrmGeneCondition::RuleEditing() const {
  return RuleEditor != nullptr && RuleEditor->RuleEditing;
}

void TfrmGeneCondition::SetDateEnv() {
  RuleEditor->RuleEditing = false;
  for (TRuleRow row : {TRuleRow::Single, TRuleRow::Begin, TRuleRow::End}) {
    RuleEditor->Unit(row)->SetItemIndex(0);
    RuleEditor->Mode(row)->SetItemIndex(0);
  }
  qv::TStringList* rules = window_->SchemeDateRules.get();
  // The list and the combo are cleared together so that their indices stay aligned.
  rules->Clear();
  cbodatecondition->Items()->Clear();

  // Runs on both the normal path and the error path. With no items it disables the group and
  // deselects the editor; otherwise it selects item 0.
  auto finish = [this] {
    if (cbodatecondition->Items()->Count() == 0) {
      RuleEditor->SetSelectedIndex(-1);
      gbDateFields->SetEnabled(false);
      return;
    }
    cbodatecondition->SetItemIndex(0);
    // Calls the handler directly so the editor shows entry 0 straight away.
    cbodateconditionChange(cbodatecondition);
    gbDateFields->SetEnabled(true);
  };
  try {
    const int32_t count = window_->ConditionCount;
    // Conditions beyond the base set. For example, count 7 and base 3 give own 4, and labels 1 to
    // 4 are searched.
    const int32_t own = count - window_->BaseConditionCount;
    // Bounds are 1 to count, with at least one slot so the array is valid when count is 0.
    qv::Variant labels = qv::VarArrayCreate({1, count > 0 ? count : 1});
    if (count > 0) window_->CollectConditionLabels(labels, own);

    std::vector<std::string> names = FieldNames(DateFieldList);
    // The last TrailingDateFields names are never offered. For example, 6 names with 4 trailing
    // leave 2. If there are fewer names than trailing fields, used is negative and nothing is
    // added.
    const int used = static_cast<int>(names.size()) - TrailingDateFields;
    for (int n = 0; n < used; ++n) {
      const std::string& name = names[static_cast<size_t>(n)];
      qv::TComponent* component = name.empty() ? nullptr : window_->FindComponent(name);
      // A select panel supplies its own caption, and its entry is built with the flag set to true.
      if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
        cbodatecondition->Items()->Add(panel->Caption());
        rules->Add(rules::FormatRuleEntry(rules::DefaultRuleEntry(name, true, rules::kKindDate)));
        continue;
      }
      // A field that is neither a panel nor an edit gets neither an item nor an entry, so the
      // pairing still holds.
      if (dynamic_cast<qv::TCustomEdit*>(component) == nullptr) continue;
      const std::string entry =
          rules::FormatRuleEntry(rules::DefaultRuleEntry(name, false, rules::kKindDate));
      bool labelled = false;
      // Every label whose element 1 equals the field name adds its own item with a copy of the
      // entry, so one field can appear several times.
      for (int32_t i = 1; i <= own && i <= count; ++i) {
        const qv::Variant& label = labels[i];
        if (!label.IsArray()) continue;
        if (qv::VarToStr(label[1]) != name) continue;
        cbodatecondition->Items()->Add(qv::VarToStr(label[0]));
        rules->Add(entry);
        labelled = true;
      }
      if (labelled) continue;
      // The caption is taken from the control's Caption property first, then from a TDBLabel on
      // the window focused on it, and finally from the field name.
      std::string caption;
      if (qv::GetPropInfo(component, "Caption") != nullptr) {
        caption = GetStrPropByName(component, "Caption");
      }
      for (int i = 0; caption.empty() && i < window_->ComponentCount(); ++i) {
        auto* db_label = dynamic_cast<TDBLabel*>(window_->Components(i));
        if (db_label != nullptr && db_label->FocusControl() == component) {
          caption = db_label->Caption();
        }
      }
      if (caption.empty()) caption = name;
      cbodatecondition->Items()->Add(caption);
      rules->Add(entry);
    }
  } catch (...) {
    // Puts the combo and group into a consistent state before the error leaves the constructor.
    finish();
    throw;
  }
  finish();
}

void TfrmGeneCondition::StoreSchemeDateRule() {
  // The index is set first so that the store lands on the selected field's entry.
  RuleEditor->SetSelectedIndex(cbodatecondition->ItemIndex());
  RuleEditor->StoreEntry();
}

qv::Variant TfrmGeneCondition::DialogResult() const {
  // On any result other than mrOk, all three elements are empty; the caller treats an empty name
  // as a cancel.
  if (ModalResult() != qv::mrOk) {
    return qv::VarArrayOf({qv::Variant(""), qv::Variant(""), qv::Variant("")});
  }
  // For example, an OK with name "Weekly" after accepting a replace gives {"Weekly", the date
  // field list, true}.
  return qv::VarArrayOf(
      {qv::Variant(edConName->Text()), qv::Variant(DateFieldList), qv::Variant(ReplaceExisting)});
}

void TfrmGeneCondition::FormKeyPress(qv::TObject*, char32_t& key) {
  // Enter moves focus to the next control instead of being passed on; setting key to 0 swallows
  // it.
  if (key != U'\r') return;
  key = 0;
  SelectNext(ActiveControl(), true, true);
}

void TfrmGeneCondition::btnOkClick(qv::TObject*) {
  const std::string name = edConName->Text();
  // Shows the error and returns focus to the name box. The modal result is not set, so the dialog
  // stays open.
  auto refuse = [this](const std::string& text) {
    QvConverter->ShowMessageDlg(text, qv::mtError, {qv::mbOK});
    if (edConName->CanFocus()) edConName->SetFocus();
  };
  if (qv::Trim(name).empty()) {
    refuse(GetLangText(kClassName, "sEmptyProjName", true, "方案名不可空白!"));
    return;
  }
  // The rename counts bytes of the interface code page; a name it would
  // refuse is refused here too, so that every saved name can be kept.
  const int code_page = qv::StrToIntDef(GetUICodePage(), qv::GetAnsiCodePage());
  // For example, 11 characters that each take two bytes come to 22 bytes, which is refused even
  // though the edit accepts up to 20 characters.
  if (qv::ByteLengthInCodePage(name, code_page) > static_cast<size_t>(kNameLimit)) {
    refuse(GetLangText("TfrmBaseGene", "sProjNameError", true, "方案名长度不可大于20!"));
    return;
  }
  qv::Variant row;
  // A row matching the name, user ID and program code means the name is already taken.
  const bool exists =
      window_->LookupRow("GENES", "01", false, row,
                         qv::VarArrayOf({qv::Variant(name), qv::Variant(window_->UserID),
                                         qv::Variant(window_->ProgramCode)}));
  if (exists) {
    const qv::TModalResult answer =
        QvConverter->ShowMessageDlg(GetLangText(kClassName, "sReplaceProj", true,
                                                "此方案名已存在！是否将原来的方案替换为此方案?"),
                                    qv::mtConfirmation, {qv::mbOK, qv::mbCancel});
    if (answer != qv::mrOk) {
      if (edConName->CanFocus()) edConName->SetFocus();
      return;
    }
    // Only this path sets the flag to true; it is reset only in the constructor.
    ReplaceExisting = true;
  }
  // Closing with mrOk happens only after every check has passed.
  SetModalResult(qv::mrOk);
}

void TfrmGeneCondition::cbodateconditionChange(qv::TObject*) {
  // Changing the selection shows the rule stored at the same index.
  RuleEditor->SetSelectedIndex(cbodatecondition->ItemIndex());
  RuleEditor->ShowEntry();
}

void TfrmGeneCondition::edSetDateClick(qv::TObject* sender) {
  // Tells the editor whether the click came from the row's own check control.
  RuleEditor->CheckClicked(TRuleRow::Single, sender == RuleEditor->Check(TRuleRow::Single));
}

void TfrmGeneCondition::spDate_BClick(qv::TObject* sender) {
  RuleEditor->CheckClicked(TRuleRow::Begin, sender == RuleEditor->Check(TRuleRow::Begin));
}

void TfrmGeneCondition::spDate_EClick(qv::TObject* sender) {
  RuleEditor->CheckClicked(TRuleRow::End, sender == RuleEditor->Check(TRuleRow::End));
}

void TfrmGeneCondition::cboSetDay2Change(qv::TObject*) {
  RuleEditor->ModeChanged(TRuleRow::Single);
}

void TfrmGeneCondition::cboSetDay_B2Change(qv::TObject*) {
  RuleEditor->ModeChanged(TRuleRow::Begin);
}

void TfrmGeneCondition::cboSetDay_E2Change(qv::TObject*) {
  RuleEditor->ModeChanged(TRuleRow::End);
}

void TfrmGeneCondition::seSetDay1Change(qv::TObject*) {
  RuleEditor->EditorChanged();
}

void TfrmGeneCondition::cboSetDay1Change(qv::TObject*) {
  RuleEditor->EditorChanged();
}

void TfrmGeneCondition::seSetDay_B1Change(qv::TObject*) {
  RuleEditor->EditorChanged();
}

void TfrmGeneCondition::seSetDay1Enter(qv::TObject*) {
  RuleEditor->EditorEntered();
}

void TfrmGeneCondition::seSetDay_B1Enter(qv::TObject*) {
  RuleEditor->EditorEntered();
}

void TfrmGeneCondition::seSetDay1Exit(qv::TObject* sender) {
  // The exit handlers pass on the spin edit that lost focus.
  TDateRuleEditor::NormaliseCount(dynamic_cast<qv::TSpinEdit*>(sender));
}

void TfrmGeneCondition::seSetDay_B1Exit(qv::TObject* sender) {
  TDateRuleEditor::NormaliseCount(dynamic_cast<qv::TSpinEdit*>(sender));
}

qv::Variant RunSchemeSaveDialog(const std::string& date_fields, int trailing_fields,
                                TfrmBaseGene* owner) {
  TfrmGeneCondition* dialog = qv::Create<TfrmGeneCondition>(owner, date_fields, trailing_fields);
  // The guard frees the dialog when the function returns or when ShowModal or DialogResult throws.
  // It is destroyed after the return value is built, so DialogResult reads a live form. If the
  // constructor throws, no guard exists.
  struct TFree {
    TfrmGeneCondition* form;
    ~TFree() { form->Free(); }
  } free_dialog{dialog};
  dialog->ShowModal();
  return dialog->DialogResult();
}

}  // namespace ravlet
