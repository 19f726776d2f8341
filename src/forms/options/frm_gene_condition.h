#pragma once
// TfrmGeneCondition: the modal dialog of the scheme panel's save button. It
// asks for the scheme's name (asking before an existing scheme of that name
// is replaced) and lets the person tie each date condition of the owner to
// the run day. The rules edited here are the owner's SchemeDateRules,
// rebuilt from defaults at every opening; the dialog keeps no list of its
// own. The rule editors are the shared TDateRuleEditor under this dialog's
// names.

#include <string>

#include "forms/base/qv_form.h"
#include "platform/variant/variant.h"

namespace qv {
class TBitBtn;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
}  // namespace qv

namespace ravlet {

class TDBLabel;
class TDateRuleEditor;
class TfrmBaseGene;

class TfrmGeneCondition : public TQVForm {
  QV_DECLARE_CLASS(TfrmGeneCondition)

 public:
  // owner is the job window whose scheme is saved (EInvalidCast for any
  // other component). Converts the texts,
  // takes the owner's caption and builds the rules (SetDateEnv); raises
  // what SetDateEnv raises, after enabling or disabling gbDateFields.
  TfrmGeneCondition(qv::TComponent* owner, const std::string& date_fields, int trailing_fields);

  // One rule per date condition of the owner: a selection panel gives a
  // range entry, a text edit one single-value entry per condition label
  // that names it (or one captioned by its Caption property, its TDBLabel
  // or its name when no label names it). Trailing option date fields and
  // other components give none.
  void SetDateEnv();
  // Rebuilds the selected entry of the owner's SchemeDateRules from the
  // editors.
  void StoreSchemeDateRule();

  // [name, DateFieldList, ReplaceExisting] after OK; three empty texts
  // otherwise.
  qv::Variant DialogResult() const;

  void FormKeyPress(qv::TObject* sender, char32_t& key);
  void btnOkClick(qv::TObject* sender);
  void cbodateconditionChange(qv::TObject* sender);
  void edSetDateClick(qv::TObject* sender);
  void spDate_BClick(qv::TObject* sender);
  void spDate_EClick(qv::TObject* sender);
  void cboSetDay2Change(qv::TObject* sender);
  void cboSetDay_B2Change(qv::TObject* sender);
  void cboSetDay_E2Change(qv::TObject* sender);
  void seSetDay1Change(qv::TObject* sender);
  void cboSetDay1Change(qv::TObject* sender);
  void seSetDay_B1Change(qv::TObject* sender);
  void seSetDay1Enter(qv::TObject* sender);
  void seSetDay_B1Enter(qv::TObject* sender);
  void seSetDay1Exit(qv::TObject* sender);
  void seSetDay_B1Exit(qv::TObject* sender);

  TDBLabel* lblCondition = nullptr;
  qv::TEdit* edConName = nullptr;
  qv::TGroupBox* gbDateFields = nullptr;
  qv::TLabel* lblDateCondition = nullptr;
  qv::TComboBox* cbodatecondition = nullptr;
  TDateRuleEditor* RuleEditor = nullptr;
  qv::TBitBtn* btnOk = nullptr;
  qv::TBitBtn* btnCancel = nullptr;

  std::string DateFieldList;
  int TrailingDateFields = 4;
  bool ReplaceExisting = false;
  bool RuleEditing() const;

 private:
  TfrmBaseGene* window_;
  bool GetReplaceExisting() const { return ReplaceExisting; }
  bool GetRuleEditing() const { return RuleEditing(); }
};

// Runs the dialog modally for owner and frees it; returns its result. The
// failure of building the rules propagates.
qv::Variant RunSchemeSaveDialog(const std::string& date_fields, int trailing_fields,
                                TfrmBaseGene* owner);

}  // namespace ravlet
