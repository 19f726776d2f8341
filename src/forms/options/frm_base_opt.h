#pragma once
// TfrmBaseOpt: the job window. It turns the condition window into a window
// that submits jobs to the report server: when the job runs (job queue, at
// once, or at a given date and time), whether people are told when it has
// finished, whether the window closes after a submission, and the required
// fields of the option pages kept apart from those of the condition page.
//
// Environment elements added to the request (1 to 9 come from the base):
//   9  periodic mode: ReportKind in lower case
//   10 generation mode: 0 job queue, 1 real time, 2 at the given time
//   11 start date-time: now, or the chosen date and time for mode 2
//   12 NotifyRecipients while chkNotify is checked, else ""

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "forms/base/frm_base_gene.h"
#include "platform/text/string_list.h"
#include "platform/variant/variant.h"

namespace qv {
class TComboBox;
class TGroupBox;
class TLabel;
class TMaskEdit;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TTabSheet;
}  // namespace qv

namespace ravlet {

class TBitCheckBox;
class TDateRuleEditor;
class TF2Button;
class TQvEdit;
class TQvRadioButton;
class TQvSpinEdit;

class TfrmBaseOpt : public TfrmBaseGene {
  QV_DECLARE_CLASS(TfrmBaseOpt)

 public:
  explicit TfrmBaseOpt(qv::TComponent* owner);
  ~TfrmBaseOpt() override;

  // --- operations this class adds, in their fixed order --------------------

  // Asks the report server for the user's rights on the program (GetPower)
  // and applies them; an error of the server call is not caught.
  virtual void LoadUserRights();
  // Fills the periodic page when periodic mode is switched on.
  virtual void PreparePeriodPage();
  // Builds CycleSpec from the cycle controls of the periodic page.
  virtual void BuildCycleSpec();
  // Writes the rule editors back into the selected entry of DateRules.
  virtual void StoreDateRule();
  // Appends the savable controls of the pages (not the system and periodic
  // pages) to SchemeFields as "name.property;".
  virtual void BuildSchemeFieldList();

  // --- overrides
  // --------------------------------------------------------------

  void ArrangeSystemPage() override;
  bool PrepareRequest() override;
  void SetupOptions() override;
  // Lists from an option handler (OptionRequiredUpdate set) replace the
  // option-page requirements; any other list replaces the condition-page
  // requirements. The other side is kept.
  void SetRequiredFields(const std::string& list) override;
  bool SendRequest(const std::string& job_no, const std::string& program_code,
                   const std::string& ext_name, const std::string& company_id,
                   const std::string& user_id, const std::string& prog_id,
                   const std::string& report_kind, const std::string& db_name,
                   const qv::Variant& values, int32_t mode, const std::string& report_no) override;
  bool InitModule(const qv::Variant& start_params) override;
  bool CollectEnvironment(qv::Variant& env, int32_t size) override;
  // Hides the scheme panel when no control of the window can be saved.
  void RightsApplied() override;
  // The connection serves the report server module.
  void AfterConnect(qv::TSocketConnection& connection) override;
  // The date picker for edDate, meStartDate and meEndDate.
  void DoF2Lookup(qv::Word key, qv::TControl* control) override;

  // The workstation's computer name (at most 15 characters), "Unknown" when
  // it cannot be read.
  std::string ComputerName() const;

  // True while periodic mode is on (btnPeriod down).
  bool PeriodMode() const;

  // --- event handlers
  // -----------------------------------------------------------

  void FormCreate(qv::TObject* sender) override;
  void FormShow(qv::TObject* sender) override;
  void FormDestroy(qv::TObject* sender);
  // Bound to both rdoQueue and rdoRealTime.
  void rdoQueueClick(qv::TObject* sender);
  void rdoExceptTimeClick(qv::TObject* sender);
  void btnOkClick(qv::TObject* sender) override;
  void btnCancelClick(qv::TObject* sender) override;
  // Saves the conditions as a scheme: exit checks, the save dialog, the
  // store, then the list reloaded whatever the store answered. A cancelled
  // dialog stores nothing and reloads nothing.
  void btnInsertClick(qv::TObject* sender) override;
  void btnSpdClick(qv::TObject* sender);
  void miOKExitClick(qv::TObject* sender);
  void miOKNoExitClick(qv::TObject* sender);
  void chkNotifyClick(qv::TObject* sender);
  // Reads the portal settings (StartupPortal, Portal WS) and lets the user
  // edit NotifyRecipients in the recipients dialog.
  void btnNotifyClick(qv::TObject* sender);
  void edDateEnter(qv::TObject* sender);
  void edDateExit(qv::TObject* sender);

  // Periodic mode (the periodic page tsPeriodOption).
  // Switches periodic mode on or off after btnPeriod has changed its state.
  void btnPeriodClick(qv::TObject* sender);
  // The cycle buttons: each sets its required list and shows its panel.
  void rdoEverydayClick(qv::TObject* sender);
  void rdoEveryWeekClick(qv::TObject* sender);
  void rdoEveryMonthClick(qv::TObject* sender);
  void rbEveryHourClick(qv::TObject* sender);
  void rdomonth_1Click(qv::TObject* sender);
  void rdomonth_2Click(qv::TObject* sender);
  void rbCycleRang_1Click(qv::TObject* sender);
  void rbCycleRang_2Click(qv::TObject* sender);
  void rbCycleRang_3Click(qv::TObject* sender);
  void meCycleRang_2Change(qv::TObject* sender);
  void meEndDateChange(qv::TObject* sender);
  // Field checks on leaving: counts become "1", days above 31 "31", the run
  // time "0", hours "1"; an end date before the start is refused.
  void meDayExit(qv::TObject* sender);
  void meMonth_DExit(qv::TObject* sender);
  void sePeriodHourExit(qv::TObject* sender);
  void edEveryHourExit(qv::TObject* sender);
  void edEveryHourKeyPress(qv::TObject* sender, char32_t& key);
  void meEndDateExit(qv::TObject* sender);
  // Shows the first run of a periodic job on the system page.
  void pgOptionChange(qv::TObject* sender) override;
  // Enlarges the window to at least 538 by 424.
  void tsPeriodOptionShow(qv::TObject* sender);
  // Shows the selected rule of cbocondition in the editors.
  void cboconditionChange(qv::TObject* sender);
  // The rule editors of the periodic page (TDateRuleEditor under the page's
  // names): enabling by the check boxes and the modes, storing on change,
  // start of editing, normalising counts.
  void edChangeDateClick(qv::TObject* sender);
  void spChangeDate_BClick(qv::TObject* sender);
  void spChangeDate_EClick(qv::TObject* sender);
  void cboDay2Change(qv::TObject* sender);
  void cboDay_B2Change(qv::TObject* sender);
  void cboDay_E2Change(qv::TObject* sender);
  void seDay1Change(qv::TObject* sender);
  void seDay_B1Change(qv::TObject* sender);
  void seDay1Enter(qv::TObject* sender);
  void seDay_B1Enter(qv::TObject* sender);
  void seDay_B1Exit(qv::TObject* sender);

  // --- components
  // -----------------------------------------------------------------

  // On tsOption2, after edPrintDate.
  qv::TGroupBox* grpGenTime = nullptr;
  TQvRadioButton* rdoRealTime = nullptr;
  TQvRadioButton* rdoQueue = nullptr;
  TQvRadioButton* rdoExceptTime = nullptr;
  qv::TPanel* pnlTime = nullptr;
  qv::TMaskEdit* edDate = nullptr;
  TF2Button* btnDate = nullptr;
  TQvSpinEdit* edHour = nullptr;
  qv::TLabel* lblHour = nullptr;
  TQvSpinEdit* edMin = nullptr;
  qv::TLabel* lblMin = nullptr;
  TQvSpinEdit* edSec = nullptr;
  qv::TLabel* lblSec = nullptr;
  TBitCheckBox* chkNotify = nullptr;
  TF2Button* btnNotify = nullptr;
  // On Panel1.
  qv::TSpeedButton* btnPeriod = nullptr;
  qv::TSpeedButton* btnSpd = nullptr;
  qv::TPopupMenu* pmOKExit = nullptr;
  qv::TMenuItem* miOKExit = nullptr;
  qv::TMenuItem* miOKNoExit = nullptr;

  // The periodic page, the last page of pgOption.
  qv::TTabSheet* tsPeriodOption = nullptr;
  qv::TLabel* lblRunTime = nullptr;
  TQvSpinEdit* sePeriodHour = nullptr;
  qv::TLabel* lblPeriodHour = nullptr;
  TQvSpinEdit* sePeriodMin = nullptr;
  qv::TLabel* lblPeriodMin = nullptr;
  qv::TGroupBox* gbCycleStyle = nullptr;
  TQvRadioButton* rdoEveryday = nullptr;
  TQvRadioButton* rdoEveryWeek = nullptr;
  TQvRadioButton* rdoEveryMonth = nullptr;
  TQvRadioButton* rbEveryHour = nullptr;
  qv::TPanel* pnDay = nullptr;
  qv::TLabel* lblDay1 = nullptr;
  TQvSpinEdit* meDay = nullptr;
  qv::TLabel* lblDay2 = nullptr;
  qv::TPanel* pnWeek = nullptr;
  qv::TLabel* lblWeek1 = nullptr;
  TQvSpinEdit* meWeek = nullptr;
  qv::TLabel* lblWeek2 = nullptr;
  qv::TComboBox* cboDayofWeek = nullptr;
  qv::TPanel* pnMonth = nullptr;
  TQvRadioButton* rdomonth_1 = nullptr;
  TQvSpinEdit* meMonth_M1 = nullptr;
  qv::TLabel* lblMonth1 = nullptr;
  TQvSpinEdit* meMonth_D = nullptr;
  qv::TLabel* lblMonth2 = nullptr;
  TQvRadioButton* rdomonth_2 = nullptr;
  TQvSpinEdit* meMonth_M2 = nullptr;
  qv::TLabel* lblMonth3 = nullptr;
  qv::TComboBox* cbo1Month_M2 = nullptr;
  qv::TComboBox* cbo2Month_M2 = nullptr;
  qv::TPanel* pnEveryHour = nullptr;
  qv::TLabel* lblEveryHour = nullptr;
  TQvEdit* edEveryHour = nullptr;
  qv::TLabel* lblEveryHour2 = nullptr;
  qv::TGroupBox* gbCycleRang = nullptr;
  qv::TLabel* lblStartDate = nullptr;
  qv::TMaskEdit* meStartDate = nullptr;
  TF2Button* btnStartDate = nullptr;
  TQvRadioButton* rbCycleRang_1 = nullptr;
  TQvRadioButton* rbCycleRang_2 = nullptr;
  TQvSpinEdit* meCycleRang_2 = nullptr;
  qv::TLabel* lblCycleRang_2 = nullptr;
  TQvRadioButton* rbCycleRang_3 = nullptr;
  qv::TMaskEdit* meEndDate = nullptr;
  TF2Button* btnEndDate = nullptr;
  qv::TGroupBox* gbDynamicFields = nullptr;
  qv::TLabel* lblRuleCondition = nullptr;
  qv::TComboBox* cbocondition = nullptr;
  // pnEdit and pnSp with their editors, in gbDynamicFields.
  TDateRuleEditor* RuleEditor = nullptr;

  // --- fields
  // -----------------------------------------------------------------------

  // RequiredFields as it stood on the first switch to periodic mode.
  std::string SavedRequiredFields;
  // "edDate" while a given generation time is chosen, else empty.
  std::string TimingRequired;
  // Required fields of the chosen cycle mode and cycle range.
  std::string CycleRequired;
  std::string RangeRequired;
  qv::Variant CycleSpec;
  // A rule editor of the periodic page has had the focus.
  bool RuleEditing = false;
  // Set only while an option handler passes its list to SetRequiredFields.
  bool OptionRequiredUpdate = false;
  // The next PreparePeriodPage applies the defaults.
  bool PeriodPageFresh = false;
  // Relative date rules of the periodic page; created by the first
  // PreparePeriodPage.
  std::unique_ptr<qv::TStringList> DateRules;
  // "yyyymmdd" of the first run of a periodic job.
  std::string FirstRunDate;
  // The schedule and rule arrays of the last periodic request.
  qv::Variant ScheduleArray;
  qv::Variant RuleArray;
  bool CloseAfterSubmit = true;
  // Recipients XML of the completion notification.
  std::string NotifyRecipients;
  std::string PortalServiceUrl;
  // "Y" when the portal is used.
  std::string PortalEnabled;

 protected:
  // Composes the lists in order, each non-empty one but the last followed
  // by ",", and passes the result to SetRequiredFields as an option list.
  void SetOptionRequiredFields(std::initializer_list<const std::string*> lists);
  // The periodic page, when the window has one.
  qv::TTabSheet* PeriodPage() const;
  // In periodic mode: the first run date as "YYYY/MM/DD" and the run time
  // copied into edHour, edMin and edSec. False when no first run can be
  // worked out; with hourly set, element 11 keeps the submission time.
  bool PeriodicRunDate(std::string& date_text, bool& hourly);

 private:
  void CreateSystemPageControls();
  void CreatePanelControls();
  void CreatePeriodPage();
  // The periodic part of PrepareRequest; false stops the request.
  bool PreparePeriodicRequest();
  // Builds DateRules and the items of cbocondition from the date and
  // year-month conditions.
  void BuildRuleList();
  // Shows one cycle parameter panel on the common spot, hiding the others.
  void ShowCyclePanel(qv::TPanel* panel);
  // Whether the comma-separated required list holds an entry of that name.
  static bool RequiredHasName(const std::string& list, const std::string& name);
  // Sets CycleRequired and passes the composed option lists on.
  void ApplyCycleRequired(const std::string& list);
  // Start and end date "yyyymmdd" of the periodic page; empty when not a date.
  std::string StartDateText();
  std::string EndDateText();
  // Puts the start date-time and generation mode into env (step 5 of
  // CollectEnvironment); false after showing "E;000005;".
  bool CollectGenerationTime(qv::Variant& env);
  // The default recipients: the submitting user as a portal user, by message.
  std::string DefaultRecipients() const;
  // The first value of the first row a "SimpleSQL" query answers, as text;
  // false when the answer is empty, null or no array.
  bool QueryFirstValue(const std::string& sql, const std::string& field, std::string& value);
  std::string GetNotifyRecipients() const { return NotifyRecipients; }
};

}  // namespace ravlet
