#pragma once
// TfrmBaseGene: the condition window, the base of every report window. It is
// created by the controller without owner, initialised once from the host's
// start parameters (InitModule), connects to the application server, reads
// the user's system settings and hands its outcome (ResultCode, ResultData)
// back when it is destroyed. The conditions are entered on the pages of
// pgOption; tsOption2 holds the print date. A closed window frees itself.
//
// Descendants extend it through the virtual operations below: an override
// calls the inherited operation first and, where a Boolean is returned, goes
// on only when it returned true.
//
// Messages. A message code is a type letter, ";", a number and up to ten
// arguments, each after a ";" ("E;000038", "I;-000004;reply"). The text of a
// type and number comes from the host's work-center object (GetMessage), in
// the database code page; "%s" in it takes the arguments in order. A "-"
// before the number records the message without showing it. Dialog kinds by
// type letter: C, D, W warning; E error; I information; Q confirmation; any
// other custom.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/host_window.h"
#include "controls/db_label.h"
#include "controls/ext_page_control.h"
#include "controls/f2_button.h"
#include "controls/open_lookup.h"
#include "forms/base/qv_form.h"
#include "platform/classes/events.h"
#include "platform/classes/messages.h"
#include "platform/text/string_list.h"
#include "platform/variant/variant.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/dialogs/dialogs.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/panel.h"
#include "platform/vcl/stdctrls/splitter.h"
#include "platform/vcl/win_control.h"

namespace qv {
class TClientDataSet;
class TCustomGrid;
class TImageList;
class TLabel;
class TListItem;
class TMenuItem;
class TPopupMenu;
class TSocketConnection;
class TToolBar;
class TToolButton;
}  // namespace qv

namespace ravlet {

class TLumListView;
class TSelectPanel;

// A replaced event handler, kept so that it can be put back or still run.
// Key is "<component>.<event>".
struct TStoredHandler {
  std::string Key;
  qv::TMethod Handler;
};

class TfrmBaseGene : public TQVForm, public THostWindow {
  QV_DECLARE_CLASS(TfrmBaseGene)

 public:
  explicit TfrmBaseGene(qv::TComponent* owner);
  ~TfrmBaseGene() override;

  // --- operations descendants override, in their fixed order --------------

  // Lays out tsOption2 the first time it is shown.
  virtual void ArrangeSystemPage();
  // Builds RequestData from the collecting operations; false stops the request.
  virtual bool PrepareRequest();
  // Defaults: edPrintDate as date field, ReportKind "R", EnvironmentSize 9,
  // the program code of the module file, no services, SetConditionCount(0).
  virtual void SetupOptions();
  // Puts the lookup service's phrase text into the control.
  virtual void PrepareConditionControl(qv::TControl* control);
  // Entries "Name;Flag;Part" separated by ","; marks the fields and guards
  // the action buttons.
  virtual void SetRequiredFields(const std::string& list);
  // Runs the program's own server module on this workstation.
  virtual bool SendRequest(const std::string& job_no, const std::string& program_code,
                           const std::string& ext_name, const std::string& company_id,
                           const std::string& user_id, const std::string& prog_id,
                           const std::string& report_kind, const std::string& db_name,
                           const qv::Variant& values, int32_t mode, const std::string& report_no);
  virtual void ConvertDataSetLabels();
  virtual void InitEnvironment();
  bool InitModule(const qv::Variant& start_params) override;
  // Does nothing and nothing calls it: it only keeps the slot order of the
  // virtual operations that descendants rely on.
  virtual void SpareHook();
  // Count is ConditionCount - BaseConditionCount, the conditions of the
  // descendant classes.
  virtual bool CollectConditionValues(qv::Variant& values, int32_t count);
  bool TakeOverConditions(const qv::Variant& condition_data) override;
  // Does nothing and nothing calls it: it only keeps the slot order of the
  // virtual operations that descendants rely on.
  virtual void OptionsHook();
  virtual bool CollectEnvironment(qv::Variant& env, int32_t size);
  virtual bool CollectConditionLabels(qv::Variant& labels, int32_t count);
  virtual void RightsApplied();
  // Result: the lookup window's reply, unassigned without a lookup service.
  virtual void OpenLookupWindow(const std::string& table, const std::string& key,
                                const qv::Variant& args, const std::string& text, bool multi_select,
                                qv::Variant& result);
  // A descendant names the connection's server object here.
  virtual void AfterConnect(qv::TSocketConnection& connection);
  virtual bool EncodeSchemeText(const std::string& fields, const std::string& name, bool replace);
  virtual bool DecodeSchemeText(const std::string& fields, const std::string& text);
  // Fills lstCondition with the user's schemes of this program; false
  // without a server object. A failure of the server is raised again; when
  // the server cannot be asked the list stays as it was.
  virtual bool LoadSchemeList();
  virtual bool SchemeOpened();
  bool RunHostAction(int32_t code) override;
  virtual void BeforeApplySchemeValue(qv::TComponent* component, const std::string& text);
  virtual void SchemeValueApplied(qv::TComponent* component, const std::string& text);

  // Dynamic operations.
  virtual void DoF2Lookup(qv::Word key, qv::TControl* control);
  virtual void CreateServices();
  virtual void CreateLookupService();

  // --- the window's own operations ------------------------------------------

  // A module file that is no library (a standalone build) initialises the
  // window at once, as the demo user of the standalone work center.
  void SetModuleFile(const std::string& path) override;
  // The module file's extension is ".dll" or ".so" (any case).
  bool IsLibrary() const;
  void SetConditionCount(int32_t count);
  void SetProgramCode(const std::string& code);
  void SetWindowTitle(const std::string& text);
  // The cached system setting Name; an empty Name (re)loads the cache.
  std::string GetSystemInfo(const std::string& name);
  int32_t DateStyle() const;
  std::string DateSeparator() const;
  void ServerQuery(const std::string& name, qv::Variant& data, qv::Variant& result);
  // Rights: the reply of GetPower.
  void ApplyRights(const qv::Variant& rights);
  // The connection steps of InitModule.
  bool ConnectToServer();
  bool OpenServerObject();
  // The full path of the program's server module, updated when needed;
  // empty when there is none.
  std::string LocateServerModule();
  qv::Variant ToUIText(const qv::Variant& value) const;
  qv::Variant FromDBText(const qv::Variant& value) const;
  // Display labels into the user-interface code page; text fields without
  // handlers of their own show their texts converted and store entered texts
  // converted back.
  void ConvertDataSet(qv::TClientDataSet& data_set);

  // --- conditions and field services ----------------------------------------

  // Range mode: Values[Index] := [#4, edBegin, edFinal]; list mode: the row
  // array, which replaces Values when Index is negative.
  void AddPanelValue(TSelectPanel* panel, qv::Variant& values, int32_t index);
  // "YYYYMMDD" of a date typed in the user's style.
  std::string DisplayToDateText(const std::string& text, int32_t mode,
                                const std::string& default_text);
  // "YYYYMM" of a year-month typed in the user's style.
  std::string DisplayToYearMonth(const std::string& text);
  std::string GetDateMask() const;
  std::string GetYearMonthMask() const;
  std::string GetEmptyDateText() const;
  std::string GetEmptyYearMonthText() const;
  bool PrepareDateField(qv::TControl* control, bool entering);
  bool PrepareYearMonthField(qv::TControl* control, bool entering);
  void SetDateFields(const std::string& list);
  // True when a field of the list that must be tested is empty.
  bool CheckRequiredFields(const std::string& list);
  bool IsEmptyText(qv::TComponent* component);
  void SaveColours(qv::TWinControl* container);
  void RestoreColours(qv::TWinControl* container);
  void RunControlEvent(qv::TControl* control, const std::string& event_name);
  void DateFieldEnter(qv::TObject* sender);
  void DateFieldExit(qv::TObject* sender);
  void RequiredExit(qv::TObject* sender);
  // The first edit of a date or year-month field holding a text that is no
  // date, or null; with only_impossible just those whose digits name no day.
  qv::TWinControl* FirstWrongDateField(bool only_impossible = false);
  bool IsConditionControl(qv::TControl* control) const;
  void LookupToPanel(qv::TControl* control, const std::string& table, bool all_columns,
                     const std::string& text, const qv::Variant& args, const std::string& key);
  bool LookupRow(const std::string& table, const std::string& key, bool query, qv::Variant& row,
                 const qv::Variant& args);
  bool LookupValue(const std::string& table, const std::string& key,
                   const std::string& message_type, int32_t index, qv::Variant& value,
                   const qv::Variant& args);
  std::string DatePicker(const std::string& text);

  // --- messages ---------------------------------------------------------------

  // Records the code in ErrorCodes and its text in ErrorTexts and, for a
  // positive number, shows the text with an OK button. An empty code clears
  // the record. Nothing happens while btnCancel is the active control (the
  // person is leaving). More than ten arguments raise
  // qv::EVariantBadIndexError once the code is recorded.
  void ShowMessageCode(const std::string& code) override;
  // The same for Code followed by ";" and a text the code does not control
  // (a server reply, an error description, message texts): the text is
  // recorded as it is and is one argument, whatever ";" it holds.
  void ShowMessageCode(const std::string& code, const std::string& text);
  // Records a free error text (trimmed) as the code "E;-1" without showing
  // it; an empty text clears the record. Nothing happens while btnCancel is
  // the active control.
  void RecordErrorText(const std::string& text);
  // The message text of a type letter and number, converted from the
  // database code page. Without a work-center object, or when it cannot
  // answer, "Can not Get Message" with the type and number.
  std::string GetMessageText(const std::string& type, const std::string& id);
  // Shows a standard message dialog with the window's caption, Chinese
  // button captions (except on an English user interface) and the font of
  // the user-interface mode; returns its modal result. While QuietMessages
  // is set only errors are shown (others return 0). An error gives the
  // focus back to ErrorFocusControl.
  qv::TModalResult ShowDialog(const std::string& text, qv::TMsgDlgType kind,
                              qv::TMsgDlgButtons buttons);
  // Shows the text of Type and ID formatted with Args, with the kind and
  // default buttons of the type letter (C: OK, Cancel; D: Yes, No, Cancel;
  // E, I and others: OK; Q, W: OK, Cancel). Buttons, when not empty,
  // replace the defaults. Records nothing.
  qv::TModalResult ShowMessageByID(const std::string& type, const std::string& id,
                                   qv::TMsgDlgButtons buttons,
                                   const std::vector<std::string>& args = {});

  // The control that gets the focus back after an error dialog: the window
  // at creation, then whichever control last got the focus. It forgets a
  // control that is freed.
  qv::TWinControl* ErrorFocusControl() const { return error_focus_control_; }
  void SetErrorFocusControl(qv::TWinControl* control);

  void Notification(qv::TComponent* component, qv::TOperation operation) override;
  void AfterConstruction() override;

  // --- event handlers of the window design ------------------------------------

  void FormCreate(qv::TObject* sender) override;
  void FormShow(qv::TObject* sender) override;
  void FormClose(qv::TObject* sender, qv::TCloseAction& action);
  void FormDestroy(qv::TObject* sender);
  void FormKeyDown(qv::TObject* sender, qv::Word& key, qv::TShiftState shift);
  void FormKeyPress(qv::TObject* sender, char32_t& key);
  void FormResize(qv::TObject* sender);
  virtual void pgOptionChange(qv::TObject* sender);
  void pgOptionChanging(qv::TObject* sender, bool& allow_change);
  void tsOption2Show(qv::TObject* sender);
  virtual void btnOkClick(qv::TObject* sender);
  virtual void btnCancelClick(qv::TObject* sender);

  // --- the scheme panel ---------------------------------------------------------

  // Saving: the focus to pnlCondition so that the field being left runs its
  // exit check; a descendant asks for the name and stores the scheme.
  virtual void btnInsertClick(qv::TObject* sender);
  void btnOpenClick(qv::TObject* sender);
  // Asks, deletes on the server and reloads; a refusal is raised with the
  // server's text.
  void btnDeleteClick(qv::TObject* sender);
  // Renaming in place: blank, over 20 bytes in the interface code page or
  // another scheme's name (case-sensitive) keep the old caption.
  void lstConditionEdited(qv::TObject* sender, qv::TListItem* item, std::string& text);
  void lstConditionKeyDown(qv::TObject* sender, qv::Word& key, qv::TShiftState shift);
  // Cycles the four views by the published handler names.
  void ToolButton1Click(qv::TObject* sender);
  void ViewIconExecute(qv::TObject* sender);
  void ViewSmallIconExecute(qv::TObject* sender);
  void ViewListExecute(qv::TObject* sender);
  void ViewReportExecute(qv::TObject* sender);
  // The value text of the current values for a field list (one line per
  // entry, then the kept rules); raises when a date rule cannot be applied.
  std::string SchemeValueText(const std::string& fields);

  // --- components ---------------------------------------------------------------

  qv::TPanel* pnlCondition = nullptr;
  qv::TSplitter* Splitter1 = nullptr;
  TExtPageControl* pgOption = nullptr;
  qv::TTabSheet* tsOption1 = nullptr;
  qv::TTabSheet* tsOption2 = nullptr;
  TDBLabel* lblToday = nullptr;
  qv::TMaskEdit* edPrintDate = nullptr;
  TF2Button* btnPrintDate = nullptr;
  qv::TPanel* Panel1 = nullptr;
  qv::TBitBtn* btnOk = nullptr;
  qv::TBitBtn* btnCancel = nullptr;
  std::unique_ptr<qv::TSocketConnection> MainMidas;
  qv::TLabel* lblCondition = nullptr;
  qv::TToolBar* ToolBar1 = nullptr;
  qv::TToolButton* btnInsert = nullptr;
  qv::TToolButton* btnOpen = nullptr;
  qv::TToolButton* btnDelete = nullptr;
  qv::TToolButton* ToolButton1 = nullptr;
  qv::TPopupMenu* mnList = nullptr;
  qv::TMenuItem* N7 = nullptr;
  qv::TMenuItem* N8 = nullptr;
  qv::TMenuItem* N9 = nullptr;
  qv::TMenuItem* N10 = nullptr;
  TLumListView* lstCondition = nullptr;
  qv::TPopupMenu* muOperation = nullptr;
  qv::TMenuItem* N2 = nullptr;
  qv::TMenuItem* N3 = nullptr;
  qv::TImageList* ImageList1 = nullptr;
  qv::TImageList* ImageList2 = nullptr;
  // The schemes of the user for this program, from the provider
  // "pvdConSave", indexed on NCONDITION;CREATOR;PROGRAMME.
  std::unique_ptr<qv::TClientDataSet> ClientDataSet1;

  // --- published ------------------------------------------------------------------

  qv::TNotifyEvent OnDateFieldEnter;
  qv::TNotifyEvent OnDateFieldExit;
  qv::TNotifyEvent OnRequiredExit;
  bool WantLog = false;

  // --- fields ---------------------------------------------------------------------
  // (WorkCenter, UserID, CompanyID, ProgramCode, ProgramName, ModuleFile,
  // VersionText, ResultCode, ResultData, PendingHandOver, FromScheme,
  // AutoRun and AnnounceResult come from THostWindow.)

  qv::Variant Counter;
  qv::Variant Validator;
  qv::Variant F2Service;
  // Bit value 4: create F2Service.
  uint8_t ServiceFlags = 0;
  qv::Variant AppServer;
  // The server object was created in this process ("127.0.0.1").
  bool LocalServer = false;
  std::string DbName;
  int32_t HostWindow = 0;
  qv::Variant HostExtra;
  std::string ProgID;
  std::string WindowTitle;
  std::string SysTitle;
  int32_t VersionType = 0;
  int32_t ProductID = 0;
  // The user's system settings, Name=Value.
  std::unique_ptr<qv::TStringList> SysInfoCache;
  int32_t EnvironmentSize = 0;
  int32_t ConditionCount = 0;
  int32_t BaseConditionCount = 0;
  std::string ReportKind;
  qv::Variant RequestData;
  bool CollectMark = false;
  // The condition controls; a selection panel or radio group stands for its
  // children.
  std::vector<qv::TControl*> ConditionControls;
  std::string RequiredFields;
  std::string DateFields;
  std::string YearMonthFields;
  bool ExitCheckFailed = false;
  // Name=Colour lines; a selection panel as Panel.edBegin, Panel.edFinal and
  // Panel.ListBox.
  std::unique_ptr<qv::TStringList> SavedColours;
  std::vector<TStoredHandler> DateHandlers;
  std::vector<TStoredHandler> ButtonHandlers;
  // "component.property;" for every value a scheme keeps.
  std::string SchemeFields;
  std::unique_ptr<qv::TStringList> SchemeDateRules;
  bool SystemPageArranged = false;
  // The client data sets the window keeps (not components of their own);
  // ConvertDataSetLabels converts each of them.
  std::vector<qv::TClientDataSet*> DataSets;

  // Rights (ApplyRights).
  std::string RightsCode;
  bool RightsFlag1 = false;
  bool RightsFlag2 = false;
  std::string RightsMask;
  std::string RightsText5;
  std::string RightsText6;
  std::string RightsData2;
  std::string RightsData3;
  bool F2Right7 = false;
  bool F2Right8 = false;
  std::string BaseLimited;

  // Every message code of the current operation, each followed by "; ".
  std::string ErrorCodes;
  // Every distinct message text of the current operation, each followed by "; ".
  std::string ErrorTexts;
  // While set, dialogs other than errors are not shown.
  bool QuietMessages = false;

 protected:
  void ConvertTextsOnHandOver() override;
  void CMFocusChanged(qv::TMessage& message);
  void WMOpenLookup(qv::TMessage& message);
  void WMMove(qv::TMessage& message);

 private:
  bool CancelIsActive() const;
  void AddErrorText(const std::string& text);
  // Formats, records and shows a code already added to ErrorCodes; a
  // last_argument follows the code's own arguments as one more.
  void ShowCodePieces(const std::string& code, const std::string* last_argument);

  // Caption: WindowTitle, the basic-edition mark for product 5, SysTitle in brackets.
  void ShowTitleInCaption();
  // Asks the window to close once initialisation is over (see InitModule).
  void PostClose();
  // The cached setting of Name with the product-category defaults (no reload).
  std::string CachedSystemInfo(const std::string& name) const;
  // Focuses the first enabled control of the page in tab order.
  void FocusFirstControl(qv::TTabSheet* page);
  void CallHelp();
  void ShowModuleProperties();
  void RepaintHostWindow();
  // Enter in a grid: the next cell, a new row after the last one.
  void GridEnter(qv::TCustomGrid& grid);
  void ClearImeNames();
  void CreateSchemePanel();
  // The two columns of lstCondition, named from the language package.
  void PrepareSchemeColumns();
  // Locates the record of a scheme caption of this user and program.
  bool LocateScheme(const std::string& caption);
  // Re-evaluates kept rules of an opened scheme against today.
  void ApplyKeptRules(const std::vector<std::string>& rules);

  int32_t GetResultCode() const { return ResultCode; }
  const std::string& GetProgramCode() const { return ProgramCode; }
  const std::string& GetProgramName() const { return ProgramName; }
  const std::string& GetProgID() const { return ProgID; }
  const std::string& GetUserID() const { return UserID; }
  const std::string& GetCompanyID() const { return CompanyID; }
  const std::string& GetDbName() const { return DbName; }
  const std::string& GetWindowTitle() const { return WindowTitle; }
  const std::string& GetSysTitle() const { return SysTitle; }
  const std::string& GetVersionText() const { return VersionText; }
  int32_t GetProductID() const { return ProductID; }
  int32_t GetConditionCount() const { return ConditionCount; }
  const std::string& GetReportKind() const { return ReportKind; }
  bool GetLocalServer() const { return LocalServer; }
  bool GetExitCheckFailed() const { return ExitCheckFailed; }
  bool GetWantLog() const { return WantLog; }
  void SetWantLog(bool value) { WantLog = value; }

  const std::string& GetErrorCodes() const { return ErrorCodes; }
  const std::string& GetErrorTexts() const { return ErrorTexts; }
  bool GetQuietMessages() const { return QuietMessages; }
  void SetQuietMessages(bool quiet) { QuietMessages = quiet; }

  qv::TWinControl* error_focus_control_ = nullptr;
  // A close request waits for the end of InitModule.
  bool close_requested_ = false;
};

}  // namespace ravlet
