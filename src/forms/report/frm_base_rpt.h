#pragma once
// TfrmBaseRpt: the report window, the base of every report module's window.
// It adds to the job window the report options of the system page (which
// outputs the report produces, the date style printed in it, three footer
// lines and three sign-off lines chosen by a code from the server), the
// direct query that produces the report at once on this workstation, the
// buttons for report design and the web report, and the rules that enable
// them. OK ("后台处理") still submits the job.
//
// Request additions: environment element 13 = OutputFlags (1 report file,
// 2 web-viewable, 4 direct print), element 14 = ExtName; the last four
// conditions are, in order, the sign-off, the footer, the date type and the
// print date of the condition window.

#include <cstdint>
#include <string>

#include "forms/options/frm_base_opt.h"

namespace qv {
class TBitBtn;
class TComboBox;
class TEdit;
class TGroupBox;
}  // namespace qv

namespace ravlet {

class TBitCheckBox;
class TDBLabel;
class TF2Button;

class TfrmBaseRpt : public TfrmBaseOpt {
  QV_DECLARE_CLASS(TfrmBaseRpt)

 public:
  explicit TfrmBaseRpt(qv::TComponent* owner);
  ~TfrmBaseRpt() override;

  // --- overrides ----------------------------------------------------------------

  void ArrangeSystemPage() override;
  void SetupOptions() override;
  // After the job window: print defaults, the date styles the company uses,
  // and the rules of the direct query and design buttons.
  bool InitModule(const qv::Variant& start_params) override;
  bool CollectConditionValues(qv::Variant& values, int32_t count) override;
  bool CollectEnvironment(qv::Variant& env, int32_t size) override;
  bool CollectConditionLabels(qv::Variant& labels, int32_t count) override;
  // 3 runs report design, 4 the direct query (also with the button
  // disabled); then the window closes.
  bool RunHostAction(int32_t code) override;
  // Schemes also keep the footer and sign-off settings.
  void BuildSchemeFieldList() override;
  // The footer and sign-off lookups; other controls as the job window does.
  void DoF2Lookup(qv::Word key, qv::TControl* control) override;

  // Checks a footer code (kind "1") or sign-off code (kind "2") against
  // the server and fills the group's lines; an unknown code is reported and
  // leaves the group empty. An empty code succeeds with the group empty.
  bool CheckNoteCode(const std::string& kind, std::string code);

  // --- event handlers -------------------------------------------------------------

  void FormCreate(qv::TObject* sender) override;
  void FormShow(qv::TObject* sender) override;
  // chkView, chkHTML and chkDirectPrint.
  void chkViewClick(qv::TObject* sender);
  // Entry into edNoteID or edSignInID.
  void edNoteIDEnter(qv::TObject* sender);
  void edNoteIDExit(qv::TObject* sender);
  void edSignInIDExit(qv::TObject* sender);
  void btnQueryClick(qv::TObject* sender);
  // Registers the conditions as a job and opens it in the queue manager's
  // report designer ("QueueManagerC.Class1", OpenReport). Failures are shown;
  // the button is enabled again on every way out.
  virtual void btnDesignClick(qv::TObject* sender);
  // Registers the conditions as a job (report kind "CR" while it is sent) and
  // opens the server's web report viewer: the site from the server's
  // configuration ("CMSMA"/"02"), a probe of the address, then the browser
  // "InternetExplorer.Application", or the system shell when there is none.
  virtual void btnWebDesignClick(qv::TObject* sender);
  void btnPeriodClick(qv::TObject* sender);

  // --- components -------------------------------------------------------------------

  TDBLabel* lblDateType = nullptr;
  qv::TComboBox* cboDateType = nullptr;
  qv::TGroupBox* grpGenType = nullptr;
  TBitCheckBox* chkView = nullptr;
  TBitCheckBox* chkHTML = nullptr;
  TBitCheckBox* chkDirectPrint = nullptr;
  qv::TGroupBox* grpNote = nullptr;
  TDBLabel* lblNoteID = nullptr;
  qv::TEdit* edNoteID = nullptr;
  TF2Button* btnNote = nullptr;
  TDBLabel* lblNote1 = nullptr;
  TDBLabel* lblNote2 = nullptr;
  TDBLabel* lblNote3 = nullptr;
  qv::TEdit* edNote1 = nullptr;
  qv::TEdit* edNote2 = nullptr;
  qv::TEdit* edNote3 = nullptr;
  TBitCheckBox* chkNoteEPPrint = nullptr;
  qv::TGroupBox* grpSignIn = nullptr;
  TDBLabel* lblSignInID = nullptr;
  qv::TEdit* edSignInID = nullptr;
  TF2Button* btnSignIn = nullptr;
  TDBLabel* lblSignIn1 = nullptr;
  TDBLabel* lblSignIn2 = nullptr;
  TDBLabel* lblSignIn3 = nullptr;
  qv::TEdit* edSignIn1 = nullptr;
  qv::TEdit* edSignIn2 = nullptr;
  qv::TEdit* edSignIn3 = nullptr;
  TBitCheckBox* chkSignInEPPrint = nullptr;
  // On Panel1.
  qv::TBitBtn* btnQuery = nullptr;
  qv::TBitBtn* btnDesign = nullptr;
  qv::TBitBtn* btnWebDesign = nullptr;

  // --- fields -------------------------------------------------------------------------

  // 1 report file, 2 web-viewable output, 4 direct print.
  uint8_t OutputFlags = 0;
  // The report's extension name; the window never changes it.
  std::string ExtName;
  // The code edit's text when it got the focus or was filled by a lookup;
  // leaving it unchanged runs no check.
  std::string EnteredID;

 private:
  struct TNoteGroup {
    qv::TEdit* Code;
    qv::TEdit* Lines[3];
    TF2Button* Button;
  };

  void CreateSystemPageControls();
  // The first half shared by design and web report: prepares and registers
  // the request, runs it through SendRequest and records the job's status.
  // job_no is the server's reply or "ERROR". False when the operation ends
  // here (the request is incomplete or the report was not produced).
  bool RegisterOutsideJob(bool web_report, std::string& job_no);
  // Probes the address and opens it in the browser (or the shell); reports
  // an unreachable address itself.
  void OpenWebReport(const std::string& address);
  void CreatePanelButtons();
  TNoteGroup NoteGroup(const std::string& kind) const;
  // The footer and sign-off defaults of the program; raises on a failure.
  void LoadPrintDefaults();
  // The program's "ADMMB"/"11" entry can forbid the direct query.
  void ApplyProgramQueryRule();
  void NoteIDExit(const std::string& kind);
  void NoteLookup(const std::string& kind);
  int32_t GetOutputFlags() const { return OutputFlags; }
  std::string GetExtName() const { return ExtName; }
  std::string GetEnteredID() const { return EnteredID; }

  // The click handler btnPeriod had before this window took it.
  qv::TNotifyEvent inherited_period_click_;
  // The two "民国年" styles were removed ("SYS026" = "2").
  bool gregorian_only_ = false;
};

}  // namespace ravlet
