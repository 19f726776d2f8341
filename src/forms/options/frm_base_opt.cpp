/*
 * Extends TfrmBaseGene into an options window. The constructor builds the generation-time controls
 * on the system page, the periodic toggle and submit popup in the panel, then the period page, and
 * hooks OnDestroy. Overrides run the inherited step first and then add this level's work: page
 * layout, environment elements for report kind, generation mode, start time and recipients, the
 * periodic part of the request, and a required-field list split between option-page entries and
 * others. Submission sends RequestData to the server's Request method and reports the result or
 * error. The popup decides whether the window closes after success.
 */
#include "forms/options/frm_base_opt.h"

#include <exception>
#include <vector>

#include "controls/bit_check_box.h"
#include "controls/ext_page_control.h"
#include "controls/f2_button.h"
#include "controls/qv_radio_button.h"
#include "controls/qv_radio_group.h"
#include "controls/qv_spin_edit.h"
#include "controls/select_panel.h"
#include "forms/options/frm_notify.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_error.h"
#include "platform/midas/socket_connection.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/system/environment.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/comctrls/menus.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/check_box.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/group_box.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/memo.h"
#include "platform/vcl/stdctrls/panel.h"
#include "platform/vcl/stdctrls/radio_button.h"
#include "platform/vcl/stdctrls/speed_button.h"
#include "rules/recipients_xml.h"
#include "runtime/date_utils.h"
#include "runtime/variant_utils.h"

namespace ravlet {
namespace {

// Handed to the socket connection in AfterConnect.
constexpr const char* kReportServer = "ReportCounterS.dmReportCounter";
// Environment elements of this level.
constexpr int kEnvReportKind = 9;
// Indexes into the environment variant filled by CollectEnvironment and CollectGenerationTime.
constexpr int kEnvGenerationMode = 10;
constexpr int kEnvStartTime = 11;
constexpr int kEnvRecipients = 12;
// A Windows computer name fits in a buffer of 16 characters.
constexpr size_t kComputerNameLength = 15;
// Extra room for the notify button beside the longer English caption.
constexpr int kEnglishNotifyShift = 52;
// btnPeriod is a toggle of its own group.
constexpr int kPeriodGroup = 1;
constexpr int kDateGlyph = 9;
constexpr int kNotifyGlyph = 39;
// The portal settings of the completion notification.
constexpr const char* kPortalFlagQuery = "SELECT MA003 FROM QVRINTMA WHERE MA001='StartupPortal' ";
constexpr const char* kPortalAddressQuery = "SELECT MA003 FROM QVRINTMA WHERE MA001='Portal WS' ";

template <typename T>
T* Make(qv::TComponent* owner, qv::TWinControl* parent, const char* name) {
  // The name is set before the parent. A null parent leaves the control unparented.
  T* control = qv::Create<T>(owner);
  control->SetName(name);
  if (parent != nullptr) control->SetParent(parent);
  return control;
}

TQvSpinEdit* MakeTimeSpin(qv::TComponent* owner, qv::TWinControl* parent, const char* name,
                          int max_value, const char* hint) {
  auto* spin = Make<TQvSpinEdit>(owner, parent, name);
  spin->SetMinValue(0);
  spin->SetMaxValue(max_value);
  spin->SetMaxLength(2);
  spin->SetValue(0);
  spin->SetHint(hint);
  return spin;
}

qv::TLabel* MakeLabel(qv::TComponent* owner, qv::TWinControl* parent, const char* name,
                      const char* caption) {
  auto* label = Make<qv::TLabel>(owner, parent, name);
  label->SetCaption(caption);
  return label;
}

// The entry's name and code: the text before the first ";" and the text
// between the first and second ";", both trimmed.
void SplitRequiredEntry(const std::string& entry, std::string& name, std::string& code) {
  const std::vector<std::string> pieces = qv::SplitString(entry, ';');
  name = pieces.empty() ? std::string() : qv::Trim(pieces[0]);
  code = pieces.size() > 1 ? qv::Trim(pieces[1]) : std::string();
}

// Whether the collection ",a;1,b,..." already holds an entry of that name.
bool CollectionHasName(const std::string& collection, const std::string& name) {
  // Empty names never match, so the empty entry before a leading comma is ignored. Example:
  // ",edDate;1,meEndDate" holds "meEndDate".
  for (const std::string& entry : qv::SplitString(collection, ',')) {
    std::string entry_name;
    std::string code;
    SplitRequiredEntry(entry, entry_name, code);
    if (!entry_name.empty() && entry_name == name) return true;
  }
  return false;
}

// The page a control lies on: the last control reached walking up the
// parents before a page control or the form.
const qv::TControl* PageOf(const qv::TControl* control, const qv::TControl* form) {
  // Example: an edit in a group box on a tab sheet of a page control returns the tab sheet. A
  // control placed directly on the form, or with no parent, returns itself.
  const qv::TControl* page = control;
  while (page->Parent() != nullptr && page->Parent() != form &&
         dynamic_cast<const qv::TPageControl*>(page->Parent()) == nullptr)
    page = page->Parent();
  return page;
}

bool LiesIn(const qv::TControl* control, const qv::TControl* container) {
  // The control itself counts as lying in itself.
  for (const qv::TControl* c = control; c != nullptr; c = c->Parent())
    if (c == container) return true;
  return false;
}

// The property a scheme keeps for a control, empty when it keeps none.
std::string SchemeProperty(const qv::TControl* control) {
  // Order matters where classes overlap: a memo is tested first, so it keeps no property even if
  // it also passes the edit test.
  if (dynamic_cast<const qv::TCustomMemo*>(control) != nullptr) return {};
  if (dynamic_cast<const qv::TCustomEdit*>(control) != nullptr) return ".text";
  if (dynamic_cast<const qv::TCustomComboBox*>(control) != nullptr) return ".itemindex";
  if (dynamic_cast<const qv::TCustomCheckBox*>(control) != nullptr ||
      dynamic_cast<const TBitCheckBox*>(control) != nullptr)
    return ".checked";
  if (dynamic_cast<const qv::TRadioButton*>(control) != nullptr) return ".checked";
  if (dynamic_cast<const TSelectPanel*>(control) != nullptr) return ".style";
  if (dynamic_cast<const TQvRadioGroup*>(control) != nullptr) return ".itemindex";
  return {};
}

// Reads "<date> h:m:s:ms", the date in the process's short date format and
// the time as hours, minutes, seconds and milliseconds.
bool TryReadStartTime(const std::string& text, qv::TDateTime& value) {
  // Example: "<date> 9:05:30:00" splits at the first blank. The date part goes to TryStrToDate,
  // and the time parts give 9, 5, 30, 0. A date containing a blank therefore fails.
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return false;
  qv::TDateTime date = 0;
  if (!qv::TryStrToDate(text.substr(0, blank), date)) return false;
  const std::vector<std::string> parts = qv::SplitString(text.substr(blank + 1), ':');
  if (parts.size() != 4) return false;
  int numbers[4] = {};
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string part = qv::Trim(parts[i]);
    // Only 1 to 4 plain digits are accepted, so no sign slips in and std::stoi cannot overflow.
    // Out-of-range values such as hour 24 are rejected by TryEncodeTime.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos ||
        part.size() > 4)
      return false;
    numbers[i] = std::stoi(part);
  }
  qv::TDateTime time = 0;
  if (!qv::TryEncodeTime(numbers[0], numbers[1], numbers[2], numbers[3], time)) return false;
  value = date + time;
  return true;
}

// Clears OptionRequiredUpdate however SetRequiredFields ends.
class TOptionUpdate {
 public:
  // Sets the flag for the scope of one SetRequiredFields call and clears it in the destructor,
  // even when an exception leaves the call.
  explicit TOptionUpdate(bool& flag) : flag_(flag) { flag_ = true; }
  ~TOptionUpdate() { flag_ = false; }
  TOptionUpdate(const TOptionUpdate&) = delete;
  TOptionUpdate& operator=(const TOptionUpdate&) = delete;

 private:
  bool& flag_;
};

}  // namespace

QV_DEFINE_CLASS(TfrmBaseOpt, TfrmBaseGene, r) {
  // Registers handlers and the NotifyRecipients getter so they can be found by name.
  r.Method("rdoQueueClick", &TfrmBaseOpt::rdoQueueClick);
  r.Method("rdoExceptTimeClick", &TfrmBaseOpt::rdoExceptTimeClick);
  r.Method("btnOkClick", &TfrmBaseOpt::btnOkClick);
  r.Method("btnCancelClick", &TfrmBaseOpt::btnCancelClick);
  r.Method("btnSpdClick", &TfrmBaseOpt::btnSpdClick);
  r.Method("miOKExitClick", &TfrmBaseOpt::miOKExitClick);
  r.Method("miOKNoExitClick", &TfrmBaseOpt::miOKNoExitClick);
  r.Method("chkNotifyClick", &TfrmBaseOpt::chkNotifyClick);
  r.Method("btnNotifyClick", &TfrmBaseOpt::btnNotifyClick);
  r.Property("NotifyRecipients", &TfrmBaseOpt::GetNotifyRecipients);
  r.Method("edDateEnter", &TfrmBaseOpt::edDateEnter);
  r.Method("edDateExit", &TfrmBaseOpt::edDateExit);
  r.Method("FormDestroy", &TfrmBaseOpt::FormDestroy);
  r.Method("btnPeriodClick", &TfrmBaseOpt::btnPeriodClick);
  r.Method("rdoEverydayClick", &TfrmBaseOpt::rdoEverydayClick);
  r.Method("rdoEveryWeekClick", &TfrmBaseOpt::rdoEveryWeekClick);
  r.Method("rdoEveryMonthClick", &TfrmBaseOpt::rdoEveryMonthClick);
  r.Method("rbEveryHourClick", &TfrmBaseOpt::rbEveryHourClick);
  r.Method("rdomonth_1Click", &TfrmBaseOpt::rdomonth_1Click);
  r.Method("rdomonth_2Click", &TfrmBaseOpt::rdomonth_2Click);
  r.Method("rbCycleRang_1Click", &TfrmBaseOpt::rbCycleRang_1Click);
  r.Method("rbCycleRang_2Click", &TfrmBaseOpt::rbCycleRang_2Click);
  r.Method("rbCycleRang_3Click", &TfrmBaseOpt::rbCycleRang_3Click);
  r.Method("meCycleRang_2Change", &TfrmBaseOpt::meCycleRang_2Change);
  r.Method("meEndDateChange", &TfrmBaseOpt::meEndDateChange);
  r.Method("meDayExit", &TfrmBaseOpt::meDayExit);
  r.Method("meMonth_DExit", &TfrmBaseOpt::meMonth_DExit);
  r.Method("sePeriodHourExit", &TfrmBaseOpt::sePeriodHourExit);
  r.Method("edEveryHourExit", &TfrmBaseOpt::edEveryHourExit);
  r.Method("edEveryHourKeyPress", &TfrmBaseOpt::edEveryHourKeyPress);
  r.Method("meEndDateExit", &TfrmBaseOpt::meEndDateExit);
  r.Method("tsPeriodOptionShow", &TfrmBaseOpt::tsPeriodOptionShow);
  r.Method("cboconditionChange", &TfrmBaseOpt::cboconditionChange);
  r.Method("edChangeDateClick", &TfrmBaseOpt::edChangeDateClick);
  r.Method("spChangeDate_BClick", &TfrmBaseOpt::spChangeDate_BClick);
  r.Method("spChangeDate_EClick", &TfrmBaseOpt::spChangeDate_EClick);
  r.Method("cboDay2Change", &TfrmBaseOpt::cboDay2Change);
  r.Method("cboDay_B2Change", &TfrmBaseOpt::cboDay_B2Change);
  r.Method("cboDay_E2Change", &TfrmBaseOpt::cboDay_E2Change);
  r.Method("seDay1Change", &TfrmBaseOpt::seDay1Change);
  r.Method("seDay_B1Change", &TfrmBaseOpt::seDay_B1Change);
  r.Method("seDay1Enter", &TfrmBaseOpt::seDay1Enter);
  r.Method("seDay_B1Enter", &TfrmBaseOpt::seDay_B1Enter);
  r.Method("seDay_B1Exit", &TfrmBaseOpt::seDay_B1Exit);
}

TfrmBaseOpt::TfrmBaseOpt(qv::TComponent* owner) : TfrmBaseGene(owner) {
  // The generation-time and panel controls exist before CreatePeriodPage runs.
  CreateSystemPageControls();
  CreatePanelControls();
  CreatePeriodPage();
  OnDestroy = qv::TNotifyEvent(this, &TfrmBaseOpt::FormDestroy);
}

TfrmBaseOpt::~TfrmBaseOpt() = default;

void TfrmBaseOpt::CreateSystemPageControls() {
  // Controls go on tsOption2 when the base window provides it, otherwise straight onto the form.
  qv::TWinControl* page = tsOption2 != nullptr ? static_cast<qv::TWinControl*>(tsOption2) : this;

  grpGenTime = Make<qv::TGroupBox>(this, page, "grpGenTime");
  grpGenTime->SetCaption("生成时间");
  grpGenTime->SetBounds(8, 36, 220, 115);

  rdoRealTime = Make<TQvRadioButton>(this, grpGenTime, "rdoRealTime");
  rdoRealTime->SetCaption("实时生成信息");
  rdoRealTime->SetHint("信息需要立即生成");
  rdoRealTime->SetBounds(10, 16, 200, 17);
  rdoQueue = Make<TQvRadioButton>(this, grpGenTime, "rdoQueue");
  rdoQueue->SetCaption("放入工作队列");
  rdoQueue->SetHint("排入工作队列等候运行");
  rdoQueue->SetBounds(10, 36, 200, 17);
  // Queue is the default mode, which matches the time panel starting disabled.
  rdoQueue->SetChecked(true);
  rdoExceptTime = Make<TQvRadioButton>(this, grpGenTime, "rdoExceptTime");
  rdoExceptTime->SetCaption("在下列时间生成信息");
  rdoExceptTime->SetHint("按设置时间生成报表");
  rdoExceptTime->SetBounds(10, 56, 200, 17);

  pnlTime = Make<qv::TPanel>(this, grpGenTime, "pnlTime");
  pnlTime->SetCaption("");
  pnlTime->SetBevelOuter(qv::bvNone);
  pnlTime->SetBounds(3, 76, 214, 30);
  // Enabled only by rdoExceptTimeClick.
  pnlTime->SetEnabled(false);

  edDate = Make<qv::TMaskEdit>(this, pnlTime, "edDate");
  edDate->SetHint("[F2]日期快手");
  edDate->SetBounds(0, 4, 70, 21);
  btnDate = Make<TF2Button>(this, pnlTime, "btnDate");
  btnDate->SetGlyphIndex(kDateGlyph);
  btnDate->SetHint("日期快手");
  // Links the F2 button to edDate.
  btnDate->SetF2Control(edDate);

  edHour = MakeTimeSpin(this, pnlTime, "edHour", 23, "时间: 时");
  edHour->SetBounds(94, 4, 26, 21);
  lblHour = MakeLabel(this, pnlTime, "lblHour", "时");
  lblHour->SetBounds(121, 8, 12, 13);
  edMin = MakeTimeSpin(this, pnlTime, "edMin", 59, "时间: 分");
  edMin->SetBounds(134, 4, 26, 21);
  lblMin = MakeLabel(this, pnlTime, "lblMin", "分");
  lblMin->SetBounds(161, 8, 12, 13);
  edSec = MakeTimeSpin(this, pnlTime, "edSec", 59, "时间: 秒");
  edSec->SetBounds(174, 4, 26, 21);
  lblSec = MakeLabel(this, pnlTime, "lblSec", "秒");
  lblSec->SetBounds(201, 8, 12, 13);

  chkNotify = Make<TBitCheckBox>(this, page, "chkNotify");
  chkNotify->SetCaption("完成后通知");
  chkNotify->SetBounds(8, 160, 90, 17);
  btnNotify = Make<TF2Button>(this, page, "btnNotify");
  btnNotify->SetGlyphIndex(kNotifyGlyph);
  btnNotify->SetHint("选择需要通知的用户");
  btnNotify->SetBounds(102, 158, 21, 21);
  btnNotify->SetEnabled(false);

  // Handlers after the initial state, so that setting it runs none of them.
  rdoQueue->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rdoQueueClick);
  rdoRealTime->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rdoQueueClick);
  rdoExceptTime->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::rdoExceptTimeClick);
  edDate->OnEnter = qv::TNotifyEvent(this, &TfrmBaseOpt::edDateEnter);
  edDate->OnExit = qv::TNotifyEvent(this, &TfrmBaseOpt::edDateExit);
  chkNotify->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::chkNotifyClick);
  btnNotify->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::btnNotifyClick);
}

void TfrmBaseOpt::CreatePanelControls() {
  qv::TWinControl* panel = Panel1 != nullptr ? static_cast<qv::TWinControl*>(Panel1) : this;

  btnPeriod = Make<qv::TSpeedButton>(this, panel, "btnPeriod");
  btnPeriod->SetCaption("周期性");
  btnPeriod->SetHint("周期性工作设置");
  // A group index with AllowAllUp makes a toggle that stays down after a click and can be released
  // again. PeriodMode reads its Down state.
  btnPeriod->SetGroupIndex(kPeriodGroup);
  btnPeriod->SetAllowAllUp(true);
  btnPeriod->SetBounds(8, 10, 75, 25);
  btnPeriod->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::btnPeriodClick);

  btnSpd = Make<qv::TSpeedButton>(this, panel, "btnSpd");
  btnSpd->SetCaption("▼");
  // Its left edge is provisional: FormShow moves it beside btnOk.
  btnSpd->SetBounds(0, 10, 13, 25);
  btnSpd->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::btnSpdClick);

  // Shown by btnSpdClick under btnOk. Its items set CloseAfterSubmit and then click btnOk.
  pmOKExit = qv::Create<qv::TPopupMenu>(this);
  pmOKExit->SetName("pmOKExit");
  miOKExit = qv::Create<qv::TMenuItem>(this);
  miOKExit->SetName("miOKExit");
  miOKExit->SetCaption("处理后直接退出作业(&C)");
  miOKExit->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::miOKExitClick);
  pmOKExit->Items()->Add(miOKExit);
  miOKNoExit = qv::Create<qv::TMenuItem>(this);
  miOKNoExit->SetName("miOKNoExit");
  miOKNoExit->SetCaption("处理后并不退出作业(&B)");
  miOKNoExit->OnClick = qv::TNotifyEvent(this, &TfrmBaseOpt::miOKNoExitClick);
  pmOKExit->Items()->Add(miOKNoExit);
}

// --- operations of this class
// ----------------------------------------------------

void TfrmBaseOpt::LoadUserRights() {
  // A four-element array whose last element is an empty string. The server's answer goes straight
  // to ApplyRights.
  const qv::Variant query = qv::VarArrayOf({qv::Variant(DbName), qv::Variant(UserID),
                                            qv::Variant(ProgramCode), qv::Variant(std::string())});
  ApplyRights(qv::OleCall(AppServer, "GetPower", {query}));
}

void TfrmBaseOpt::BuildSchemeFieldList() {
  // Appends "Name.property;" to SchemeFields for every named control, in tab order, on each page
  // except tsOption2 and the period page. Example: edit edNo followed by combo cboKind adds
  // "edNo.text;cboKind.itemindex;".
  if (pgOption == nullptr) return;
  const qv::TTabSheet* period_page = PeriodPage();
  for (int p = 0; p < pgOption->PageCount(); ++p) {
    qv::TTabSheet* page = pgOption->Pages(p);
    if (page == tsOption2 || page == period_page) continue;
    std::vector<qv::TWinControl*> controls;
    page->GetTabOrderList(controls);
    // A selection panel or radio group is saved as a whole, without its parts.
    const qv::TWinControl* whole = nullptr;
    for (const qv::TWinControl* control : controls) {
      // Controls inside a saved panel or group that follow it in the list are skipped. The first
      // control outside it ends the skipping.
      if (whole != nullptr && LiesIn(control, whole)) continue;
      whole = nullptr;
      // Unnamed controls cannot be addressed by name in a scheme. The container marker was already
      // cleared, so they do not start a new skip.
      if (qv::Trim(control->Name()).empty()) continue;
      if (dynamic_cast<const TSelectPanel*>(control) != nullptr ||
          dynamic_cast<const TQvRadioGroup*>(control) != nullptr)
        whole = control;
      const std::string property = SchemeProperty(control);
      if (!property.empty()) SchemeFields += control->Name() + property + ";";
    }
  }
}

// --- overrides
// ------------------------------------------------------------------

void TfrmBaseOpt::ArrangeSystemPage() {
  TfrmBaseGene::ArrangeSystemPage();
  // The window is kept at least 340 by 275.
  if (Width() < 340) SetWidth(340);
  if (Height() < 275) SetHeight(275);

  // Tab orders are relative to each parent: on the page, grpGenTime is 1 and chkNotify is 2.
  // Inside the group the radios are 0 to 2 and the time panel is 3. Inside the panel come the
  // date, hour, minute and second.
  if (edPrintDate != nullptr) edPrintDate->SetTabOrder(0);
  grpGenTime->SetBounds(8, 36, 220, 115);
  grpGenTime->SetTabOrder(1);
  rdoRealTime->SetTabOrder(0);
  rdoQueue->SetTabOrder(1);
  rdoExceptTime->SetTabOrder(2);
  pnlTime->SetTabOrder(3);
  edDate->SetTabOrder(0);
  edHour->SetTabOrder(1);
  edMin->SetTabOrder(2);
  edSec->SetTabOrder(3);
  btnDate->Place();

  chkNotify->SetBounds(8, 160, 90, 17);
  chkNotify->SetTabOrder(2);
  // Example: chkNotify at left 8, width 90, gives 102. On a US interface this becomes 154 to clear
  // the longer caption.
  int notify_left = chkNotify->Left() + chkNotify->Width() + 4;
  if (GetUICodePage() == CodePageText(qv::CP_US)) notify_left += kEnglishNotifyShift;
  btnNotify->SetBounds(notify_left, chkNotify->Top() - 2, 21, 21);
}

bool TfrmBaseOpt::PrepareRequest() {
  if (!TfrmBaseGene::PrepareRequest()) return false;
  // In periodic mode the schedule and rules follow the inherited request.
  return !PeriodMode() || PreparePeriodicRequest();
}

bool TfrmBaseOpt::RequiredHasName(const std::string& list, const std::string& name) {
  return CollectionHasName(list, name);
}

void TfrmBaseOpt::SetupOptions() {
  TfrmBaseGene::SetupOptions();
  // Names the three date edits of this level for the base window.
  SetDateFields("edDate,meStartDate,meEndDate");
  EnvironmentSize = 12;
  ServiceFlags = 4;
}

void TfrmBaseOpt::SetRequiredFields(const std::string& list) {
  const qv::TTabSheet* period_page = PeriodPage();
  std::string collection;
  // Rebuilds the list from the current RequiredFields: entries named in the new list, repeated, or
  // naming no windowed component are dropped.
  for (const std::string& entry : qv::SplitString(RequiredFields, ',')) {
    std::string name;
    std::string code;
    SplitRequiredEntry(entry, name, code);
    // An entry the new list names already is not kept twice.
    if (CollectionHasName(collection, name) || CollectionHasName(list, name)) continue;
    const auto* control = dynamic_cast<const qv::TWinControl*>(FindComponent(name));
    if (control == nullptr) continue;
    const qv::TControl* page = PageOf(control, this);
    const bool option_page = page == tsOption2 || (period_page != nullptr && page == period_page);
    // During SetOptionRequiredFields, old non-option-page entries are kept with their codes, and
    // option-page entries are dropped so the new list replaces them. Otherwise, only option-page
    // entries are kept, without codes, so another caller's list does not erase them.
    if (OptionRequiredUpdate) {
      if (!option_page) collection += "," + name + (code.empty() ? "" : ";" + code);
    } else if (option_page) {
      collection += "," + name;
    }
  }
  // Example: RequiredFields ",edNo;1,edDate" (edNo on another page, edDate on tsOption2) with list
  // "meStartDate" during an option update gives "meStartDate,edNo;1".
  TfrmBaseGene::SetRequiredFields(list + collection);
}

bool TfrmBaseOpt::SendRequest(const std::string& job_no, const std::string& program_code,
                              const std::string& ext_name, const std::string& company_id,
                              const std::string& user_id, const std::string& prog_id,
                              const std::string& report_kind, const std::string& db_name,
                              const qv::Variant& values, int32_t mode,
                              const std::string& report_no) {
  return TfrmBaseGene::SendRequest(job_no, program_code, ext_name, company_id, user_id, prog_id,
                                   report_kind, db_name, values, mode, report_no);
}

bool TfrmBaseOpt::InitModule(const qv::Variant& start_params) {
  const bool result = TfrmBaseGene::InitModule(start_params);
  if (result) {
    // Only after a successful inherited start: the date is cleared, rights are loaded, the window
    // is shown unless running as a library, and the period tab is shown only in periodic mode.
    edDate->Clear();
    LoadUserRights();
    if (!IsLibrary()) SetVisible(true);
    if (qv::TTabSheet* period_page = PeriodPage()) period_page->SetTabVisible(PeriodMode());
    PeriodPageFresh = true;
  }
  // Cleared whether or not the start succeeded.
  NotifyRecipients.clear();
  return result;
}

bool TfrmBaseOpt::CollectEnvironment(qv::Variant& env, int32_t size) {
  bool result = TfrmBaseGene::CollectEnvironment(env, size);

  // Later date texts of the window (the scheme list among them) follow this.
  qv::TFormatSettings settings = qv::GetFormatSettings();
  settings.ShortDateFormat = "YYYY/MM/DD";
  qv::SetFormatSettings(settings);

  // Set only in periodic mode, and lower-cased.
  if (PeriodMode()) env[kEnvReportKind] = qv::Variant(qv::LowerCase(ReportKind));
  // Defaults to now. A scheduled generation time replaces it below.
  env[kEnvStartTime] = qv::Variant::FromDate(qv::Now());
  // A bad generation time makes the result false, but the recipients element is still filled.
  if (!CollectGenerationTime(env)) result = false;
  // An unchecked box sends an empty string, even when a recipient list is kept.
  env[kEnvRecipients] = qv::Variant(chkNotify->Checked() ? NotifyRecipients : std::string());
  return result;
}

// Modes: queue 0, real time 1, at a set time 2.
bool TfrmBaseOpt::CollectGenerationTime(qv::Variant& env) {
  if (rdoQueue->Checked()) {
    env[kEnvGenerationMode] = qv::Variant(0);
    return true;
  }
  if (rdoRealTime->Checked()) {
    env[kEnvGenerationMode] = qv::Variant(1);
    return true;
  }
  env[kEnvGenerationMode] = qv::Variant(2);
  bool ok = false;
  try {
    std::string date_text;
    bool hourly = false;
    // In periodic mode the date comes from PeriodicRunDate. An hourly schedule keeps the start
    // time of now.
    if (PeriodMode()) {
      ok = PeriodicRunDate(date_text, hourly);
    } else {
      const qv::TDateTime date =
          ParseDateByType(edDate->Text(), static_cast<TDateType>(DateStyle()), DateSeparator());
      // A date of 0 means edDate could not be parsed.
      if (date != 0) {
        date_text = qv::FormatDateTime("YYYY/MM/DD", date);
        ok = true;
      }
    }
    if (ok && !hourly) {
      // Example: date text, hour "9", minute "5", second "0" join into "<date> 9:5:0:00". The date
      // format set in CollectEnvironment just before makes the "YYYY/MM/DD" text readable by
      // TryStrToDate.
      const std::string text =
          date_text + " " + edHour->Text() + ":" + edMin->Text() + ":" + edSec->Text() + ":00";
      qv::TDateTime start = 0;
      ok = TryReadStartTime(text, start);
      if (ok) env[kEnvStartTime] = qv::Variant::FromDate(start);
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (ok) return true;
  // On failure the mode falls back to queue and a message is shown.
  env[kEnvGenerationMode] = qv::Variant(0);
  ShowMessageCode("E;000005", GetMessageText("I", "000009") + GetMessageText("I", "000010"));
  return false;
}

void TfrmBaseOpt::RightsApplied() {
  TfrmBaseGene::RightsApplied();
  BuildSchemeFieldList();
  // Without any scheme field the condition panel has nothing to offer, so it is hidden.
  if (qv::Trim(SchemeFields).empty() && pnlCondition != nullptr) pnlCondition->SetVisible(false);
}

void TfrmBaseOpt::AfterConnect(qv::TSocketConnection& connection) {
  TfrmBaseGene::AfterConnect(connection);
  // Set after the inherited step, so this server name is the one used.
  connection.SetServerName(kReportServer);
}

void TfrmBaseOpt::DoF2Lookup(qv::Word key, qv::TControl* control) {
  TfrmBaseGene::DoF2Lookup(key, control);
  if (control == nullptr) return;
  // The inherited lookup runs for every control. Only edDate, meStartDate and meEndDate get the
  // date picker.
  if (control != edDate && control->Name() != "meStartDate" && control->Name() != "meEndDate")
    return;
  // Without a lookup service the picker gives nothing: the date stays.
  if (auto* edit = dynamic_cast<qv::TCustomEdit*>(control)) {
    const std::string picked = DatePicker(edit->Text());
    if (!picked.empty()) edit->SetText(picked);
  }
}

std::string TfrmBaseOpt::ComputerName() const {
  const std::string name = qv::GetComputerName();
  if (name.empty()) return "Unknown";
  // An empty name becomes "Unknown". Longer names are cut to 15 characters.
  return name.substr(0, kComputerNameLength);
}

bool TfrmBaseOpt::PeriodMode() const {
  // False when the toggle does not exist.
  return btnPeriod != nullptr && btnPeriod->Down();
}

qv::TTabSheet* TfrmBaseOpt::PeriodPage() const {
  // Found by name. Null when absent or not a tab sheet.
  return dynamic_cast<qv::TTabSheet*>(FindComponent("tsPeriodOption"));
}

void TfrmBaseOpt::SetOptionRequiredFields(std::initializer_list<const std::string*> lists) {
  // Joins the lists with commas, skipping empty lists except the last, which is always appended.
  // Example: {"a", "", "edDate"} gives "a,edDate"; {"a", "b", ""} gives "a,b,".
  std::string composed;
  size_t index = 0;
  for (const std::string* list : lists) {
    const bool last = ++index == lists.size();
    if (last)
      composed += *list;
    else if (!list->empty())
      composed += *list + ",";
  }
  // The flag is on only during this call, which is how SetRequiredFields tells option updates from
  // other callers.
  TOptionUpdate update(OptionRequiredUpdate);
  SetRequiredFields(composed);
}

std::string TfrmBaseOpt::DefaultRecipients() const {
  // Built by the XML library: a user code with quotes or "&" stays well-formed.
  return rules::DefaultRecipients(UserID);
}

// Sends the SQL and field name to the server's SimpleSQL. Returns false, leaving value untouched,
// when there is no row or the first value is itself an array. An empty or null value yields "".
bool TfrmBaseOpt::QueryFirstValue(const std::string& sql, const std::string& field,
                                  std::string& value) {
  qv::Variant data = qv::VarArrayOf({qv::Variant(sql), qv::Variant(field)});
  qv::Variant answer;
  ServerQuery("SimpleSQL", data, answer);
  if (!answer.IsArray() || qv::VarArrayHighBound(answer, 1) < qv::VarArrayLowBound(answer, 1))
    return false;
  const qv::Variant& row = answer[qv::VarArrayLowBound(answer, 1)];
  const qv::Variant& first =
      row.IsArray() && qv::VarArrayHighBound(row, 1) >= qv::VarArrayLowBound(row, 1)
          ? row[qv::VarArrayLowBound(row, 1)]
          : row;
  if (first.IsArray()) return false;
  value = first.IsEmpty() || first.IsNull() ? std::string() : qv::VarToStr(first);
  return true;
}

// --- event handlers
// -----------------------------------------------------------------

void TfrmBaseOpt::FormCreate(qv::TObject* sender) {
  TfrmBaseGene::FormCreate(sender);
  edDate->Clear();
  // Each creation starts in close-after-submit mode.
  CloseAfterSubmit = true;
}

void TfrmBaseOpt::FormShow(qv::TObject* sender) {
  TfrmBaseGene::FormShow(sender);
  // Places btnSpd flush against btnOk's right edge with the same top and height.
  if (btnOk != nullptr)
    btnSpd->SetBounds(btnOk->Left() + btnOk->Width(), btnOk->Top(), btnSpd->Width(),
                      btnOk->Height());
}

void TfrmBaseOpt::FormDestroy(qv::TObject* sender) {
  TfrmBaseGene::FormDestroy(sender);
  DateRules.reset();
  CycleSpec = qv::Variant();
}

void TfrmBaseOpt::rdoQueueClick(qv::TObject*) {
  pnlTime->SetEnabled(false);
  // Shared by rdoQueue and rdoRealTime. Dropping the timing requirement makes edDate optional
  // again.
  TimingRequired.clear();
  SetOptionRequiredFields({&CycleRequired, &RangeRequired, &TimingRequired});
}

void TfrmBaseOpt::rdoExceptTimeClick(qv::TObject*) {
  pnlTime->SetEnabled(true);
  TimingRequired = "edDate";
  // Outside periodic mode only edDate is required. In periodic mode the cycle and range
  // requirements go with it.
  if (PeriodMode())
    SetOptionRequiredFields({&CycleRequired, &RangeRequired, &TimingRequired});
  else
    SetOptionRequiredFields({&TimingRequired});
}

void TfrmBaseOpt::btnOkClick(qv::TObject* sender) {
  TfrmBaseGene::btnOkClick(sender);
  if (!PrepareRequest()) return;
  // Runs only after the inherited handler and a successful PrepareRequest. The request is
  // converted from the CP_GB code page to wide text before sending.
  RequestData = VarAnsiToWide(RequestData, qv::CP_GB);

  std::string reply;
  // A lost or silent server says nothing about its last failure: its own
  // reason (time-out, lost connection, with the address) is what to show.
  std::string transport_error;
  try {
    // A reply of "ERROR", in any letter case, counts as failure just like an exception.
    reply = qv::VarToStr(qv::OleCall(AppServer, "Request", {RequestData}));
  } catch (const qv::ESocketError& e) {
    reply = "ERROR";
    transport_error = e.Message();
  } catch (const qv::EOleException& e) {
    // A call through the automation layer carries the socket error's class.
    reply = "ERROR";
    // Only automation exceptions whose source is ESocketError supply the transport reason.
    if (e.Source() == "ESocketError") transport_error = e.Message();
  } catch (const std::exception&) {
    reply = "ERROR";
  }
  if (qv::UpperCase(reply) == "ERROR") {
    // The person must learn that nothing was submitted, also when the
    // server cannot say why.
    std::string description = transport_error;
    // If asking the server for its description fails, that exception's text is shown instead, so
    // the message always appears.
    try {
      if (description.empty()) {
        description = qv::VarToStr(qv::OleCall(AppServer, "ErrorDescript", {}));
      }
    } catch (const std::exception& e) {
      description = e.what();
    }
    ShowMessageCode("E;000013", description);
    return;
  }
  ShowMessageCode(AnnounceResult ? "I;000004" : "I;-000004", reply);
  // Marks success and keeps the server's reply for the caller.
  ResultCode = 1;
  ResultData = qv::Variant(reply);
  if (CloseAfterSubmit) Close();
}

void TfrmBaseOpt::btnCancelClick(qv::TObject* sender) {
  TfrmBaseGene::btnCancelClick(sender);
  // Marks cancellation after the inherited handler.
  ResultCode = 2;
}

void TfrmBaseOpt::btnSpdClick(qv::TObject*) {
  if (btnOk == nullptr) return;
  // Opens the menu at btnOk's lower-left corner in screen coordinates.
  const qv::TPoint corner = btnOk->ClientToScreen(qv::TPoint{0, btnOk->Height()});
  pmOKExit->Popup(corner.X, corner.Y);
}

void TfrmBaseOpt::miOKExitClick(qv::TObject*) {
  // Set before the click, so btnOkClick reads it. It stays set for later plain clicks of btnOk.
  CloseAfterSubmit = true;
  if (btnOk != nullptr) btnOk->Click();
}

void TfrmBaseOpt::miOKNoExitClick(qv::TObject*) {
  // Keeps the window open after this and later successful submissions until changed again.
  CloseAfterSubmit = false;
  if (btnOk != nullptr) btnOk->Click();
}

void TfrmBaseOpt::chkNotifyClick(qv::TObject*) {
  btnNotify->SetEnabled(chkNotify->Checked());
  // The first check fills in the default recipients. Unchecking keeps the list, but
  // CollectEnvironment then sends an empty one.
  if (chkNotify->Checked() && NotifyRecipients.empty()) NotifyRecipients = DefaultRecipients();
}

void TfrmBaseOpt::btnNotifyClick(qv::TObject*) {
  try {
    // A failure in the first query skips the second. Values not read keep their previous contents.
    QueryFirstValue(kPortalFlagQuery, "MA003", PortalEnabled);
    QueryFirstValue(kPortalAddressQuery, "MA003", PortalServiceUrl);
  } catch (const std::exception& e) {
    // Without the settings the dialog still works, with the ERP's users.
    RecordErrorText(e.what());
  }
  // The dialog's result replaces the recipients.
  NotifyRecipients = RunNotifyDialog(this, NotifyRecipients, PortalEnabled, PortalServiceUrl);
}

// Empty, but registered and assigned as edDate's handlers.
void TfrmBaseOpt::edDateEnter(qv::TObject*) {}

void TfrmBaseOpt::edDateExit(qv::TObject*) {}

}  // namespace ravlet
