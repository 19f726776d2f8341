/*
 * Base report-option window. It builds the shared layout (condition panel, option pages with a
 * system page holding the print date, OK and Cancel), starts from the host's start parameters,
 * reaches the work center's services through automation calls, and shows numbered messages.
 * InitModule is the entry point: it resets state, reads user, company and database, runs
 * InitEnvironment, checks the window name against the program code, then connects MainMidas and
 * opens the server object. Messages pass through ShowMessageCode, RecordErrorText or
 * ShowMessageByID, which gather ErrorCodes and ErrorTexts and show dialogs unless QuietMessages
 * holds them back.
 */
#include "forms/base/frm_base_gene.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <iterator>

#include "controls/db_label.h"
#include "controls/ext_page_control.h"
#include "controls/f2_button.h"
#include "controls/select_panel.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/core/exception.h"
#include "platform/midas/client_data_set.h"
#include "platform/midas/socket_connection.h"
#include "platform/system/date_time.h"
#include "platform/system/paths.h"
#include "platform/text/format.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/application.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/button.h"
#include "platform/vcl/grids/grid.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/memo.h"
#include "platform/classes/messages.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/stdctrls/panel.h"
#include "platform/vcl/stdctrls/splitter.h"
#include "platform/classes/type_info.h"
#include "runtime/button_caption.h"
#include "runtime/skeldor_ini.h"
#include "runtime/text_fields.h"

namespace ravlet {
namespace {

// Message texts take at most ten arguments; ShowCodePieces and ShowMessageByID throw when given
// more.
constexpr size_t kMaxArguments = 10;

constexpr const char* kBaseVersionText = "870401-0.00.00";
constexpr const char* kStandaloneWorkCenter = "PellamWorkCenter.Manager";
constexpr char kTraditionalDateSeparator = '/';
constexpr int kHintHidePause = 500000;
constexpr int32_t kBaseEnvironmentSize = 9;
// ProductID when the work center cannot tell, and that of the basic edition.
constexpr int32_t kDefaultProduct = 3;
// For this product ShowTitleInCaption adds the basic-edition suffix to the caption.
constexpr int32_t kBasicEditionProduct = 5;
// The ServiceFlags bit that CreateLookupService tests before it asks the work center for its
// lookup window object.
constexpr uint8_t kLookupServiceFlag = 4;
constexpr int kSystemPageFontSize = 9;
// ArrangeSystemPage enlarges the window to at least this size.
constexpr int kMinHeight = 110;
constexpr int kMinWidth = 315;

// The program code is the module file's name without its extension and the
// letter before it (a standalone build carries one more), at least six
// characters.
std::string ProgramCodeOfModuleFile(const std::string& module_file, bool library) {
  const std::string name = qv::ExtractFileName(module_file);
  const std::string ext = qv::ExtractFileExt(name);
  // Example: library "ABCRB01S.dll" gives 12 - 4 - 1 = 7, so "ABCRB01"; standalone "ABCRB01SX.exe"
  // gives 13 - 4 - 2 = 7, so the same code. A name shorter than six characters comes back whole.
  const int length =
      static_cast<int>(name.size()) - static_cast<int>(ext.size()) - (library ? 1 : 2);
  return name.substr(0, static_cast<size_t>(std::max(length, 6)));
}

// The help number of a program: a prefix by the fourth letter (A: 6, M: 8,
// others 1), a digit by the kind letter (B: 3, R: 2; the fifth letter after A
// or M, else the fourth), the last two characters of the code and "0000".
// Empty when the code gives none.
std::string HelpNumber(const std::string& program_code) {
  // Codes of fewer than four characters have no help number.
  if (program_code.size() < 4) return {};
  const char c = qv::UpperCase(program_code.substr(3, 1))[0];
  std::string number;
  char kind = c;
  if (c == 'A' || c == 'M') {
    number = c == 'A' ? "6" : "8";
    if (program_code.size() < 5) return {};
    kind = qv::UpperCase(program_code.substr(4, 1))[0];
  } else {
    number = "1";
  }
  if (kind == 'B')
    number += "3";
  else if (kind == 'R')
    number += "2";
  else
    return {};
  // Example: "ABCRB01" has fourth letter R, giving prefix 1 and kind digit 2, so "12010000";
  // "ABCAB01" has A, giving prefix 6, and fifth letter B gives 3, so "63010000".
  return number + program_code.substr(program_code.size() - 2) + "0000";
}

// The control among the container's children, at any depth, that is
// `candidate`; null when none is. The candidate is only compared, never used.
qv::TControl* HeldControl(const qv::TWinControl& container, const qv::TControl* candidate) {
  // A null candidate matches nothing, so the walk is skipped.
  if (candidate == nullptr) return nullptr;
  for (int i = 0; i < container.ControlCount(); ++i) {
    qv::TControl* child = container.Controls(i);
    if (child == candidate) return child;
    // Only windowed children can hold controls, so the search descends into those alone.
    if (const auto* windowed = dynamic_cast<const qv::TWinControl*>(child))
      if (qv::TControl* held = HeldControl(*windowed, candidate)) return held;
  }
  return nullptr;
}

// Creates a control with its owner, sets its name, and gives it its parent in one step; owner and
// parent can differ, as for the tab sheets placed inside pgOption.
template <typename T>
T* Place(qv::TComponent* owner, qv::TWinControl* parent, const char* name) {
  T* control = qv::Create<T>(owner);
  control->SetName(name);
  control->SetParent(parent);
  return control;
}
using TMessageArguments = std::array<std::string, kMaxArguments>;

// A dialog type together with the buttons a message type uses by default.
struct TMessageKind {
  qv::TMsgDlgType Kind;
  qv::TMsgDlgButtons Buttons;
};

// The type letter is trimmed and upper-cased first; an unknown or empty letter gives a custom
// dialog with OK only.
TMessageKind MessageKindOf(const std::string& type) {
  const std::string letter = qv::UpperCase(qv::Trim(type));
  if (letter == "C") return {qv::mtWarning, qv::mbOKCancel};
  if (letter == "D") return {qv::mtWarning, qv::mbYesNoCancel};
  if (letter == "E") return {qv::mtError, {qv::mbOK}};
  if (letter == "I") return {qv::mtInformation, {qv::mbOK}};
  if (letter == "Q") return {qv::mtConfirmation, qv::mbOKCancel};
  if (letter == "W") return {qv::mtWarning, qv::mbOKCancel};
  return {qv::mtCustom, {qv::mbOK}};
}

// "%s" takes the next argument. A text that does not fit its arguments is
// kept as it is, followed by every argument and ";".
std::string FormatMessageText(const std::string& fmt, const TMessageArguments& a) {
  // All ten slots are always passed, and unused ones are empty strings.
  try {
    return qv::Format(fmt, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]});
  } catch (const std::exception&) {
    // After a \r every argument follows, each closed by ";", empty slots included, so this text
    // always ends in ten separators.
    std::string text = fmt + "\r";
    for (const std::string& argument : a) text += argument + ";";
    return text;
  }
}

// The next piece of `rest` up to ";" (or its end); the piece and the ";" are
// taken off.
std::string TakePiece(std::string& rest) {
  // Example: "E;000038" gives "E" and leaves "000038"; a second call gives "000038" and leaves "".
  const size_t end = rest.find(';');
  std::string piece = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return piece;
}

qv::EVariantBadIndexError TooManyArguments(const std::string& what) {
  return qv::EVariantBadIndexError(what + ": a message takes at most " +
                                   std::to_string(kMaxArguments) + " arguments");
}

std::string CannotGetMessage(const std::string& type, const std::string& id) {
  return qv::Format("Can not Get Message\rType= %s, ID= %s ", {type, id});
}

}  // namespace

// Publishes by name the events, properties and methods that stored forms look up, and binds focus
// changes, lookup requests and window moves to their handlers.
QV_DEFINE_CLASS(TfrmBaseGene, TQVForm, r) {
  r.Event("OnDateFieldEnter", &TfrmBaseGene::OnDateFieldEnter);
  r.Event("OnDateFieldExit", &TfrmBaseGene::OnDateFieldExit);
  r.Event("OnRequiredExit", &TfrmBaseGene::OnRequiredExit);
  r.Property("WantLog", &TfrmBaseGene::GetWantLog, &TfrmBaseGene::SetWantLog);
  r.Property("ErrorCodes", &TfrmBaseGene::GetErrorCodes);
  r.Property("ErrorTexts", &TfrmBaseGene::GetErrorTexts);
  r.Property("QuietMessages", &TfrmBaseGene::GetQuietMessages, &TfrmBaseGene::SetQuietMessages);
  r.Property("ResultCode", &TfrmBaseGene::GetResultCode);
  r.Property("ProgramCode", &TfrmBaseGene::GetProgramCode);
  r.Property("ProgramName", &TfrmBaseGene::GetProgramName);
  r.Property("ProgID", &TfrmBaseGene::GetProgID);
  r.Property("UserID", &TfrmBaseGene::GetUserID);
  r.Property("CompanyID", &TfrmBaseGene::GetCompanyID);
  r.Property("DbName", &TfrmBaseGene::GetDbName);
  r.Property("WindowTitle", &TfrmBaseGene::GetWindowTitle);
  r.Property("SysTitle", &TfrmBaseGene::GetSysTitle);
  r.Property("VersionText", &TfrmBaseGene::GetVersionText);
  r.Property("ProductID", &TfrmBaseGene::GetProductID);
  r.Property("ConditionCount", &TfrmBaseGene::GetConditionCount);
  r.Property("ReportKind", &TfrmBaseGene::GetReportKind);
  r.Property("LocalServer", &TfrmBaseGene::GetLocalServer);
  r.Property("ExitCheckFailed", &TfrmBaseGene::GetExitCheckFailed);
  r.Method("FormClose", &TfrmBaseGene::FormClose);
  r.Method("FormDestroy", &TfrmBaseGene::FormDestroy);
  r.Method("FormKeyDown", &TfrmBaseGene::FormKeyDown);
  r.Method("FormKeyPress", &TfrmBaseGene::FormKeyPress);
  r.Method("FormResize", &TfrmBaseGene::FormResize);
  r.Method("pgOptionChange", &TfrmBaseGene::pgOptionChange);
  r.Method("pgOptionChanging", &TfrmBaseGene::pgOptionChanging);
  r.Method("tsOption2Show", &TfrmBaseGene::tsOption2Show);
  r.Method("btnOkClick", &TfrmBaseGene::btnOkClick);
  r.Method("btnCancelClick", &TfrmBaseGene::btnCancelClick);
  r.Method("DateFieldEnter", &TfrmBaseGene::DateFieldEnter);
  r.Method("DateFieldExit", &TfrmBaseGene::DateFieldExit);
  r.Method("RequiredExit", &TfrmBaseGene::RequiredExit);
  r.Method("btnInsertClick", &TfrmBaseGene::btnInsertClick);
  r.Method("btnOpenClick", &TfrmBaseGene::btnOpenClick);
  r.Method("btnDeleteClick", &TfrmBaseGene::btnDeleteClick);
  r.Method("lstConditionEdited", &TfrmBaseGene::lstConditionEdited);
  r.Method("lstConditionKeyDown", &TfrmBaseGene::lstConditionKeyDown);
  r.Method("ToolButton1Click", &TfrmBaseGene::ToolButton1Click);
  r.Method("ViewIconExecute", &TfrmBaseGene::ViewIconExecute);
  r.Method("ViewSmallIconExecute", &TfrmBaseGene::ViewSmallIconExecute);
  r.Method("ViewListExecute", &TfrmBaseGene::ViewListExecute);
  r.Method("ViewReportExecute", &TfrmBaseGene::ViewReportExecute);
  r.Message(qv::CM_FOCUSCHANGED, &TfrmBaseGene::CMFocusChanged);
  r.Message(WM_OPENLOOKUP, &TfrmBaseGene::WMOpenLookup);
  r.Message(qv::WM_MOVE, &TfrmBaseGene::WMMove);
}

// Builds the fixed layout in code: condition panel on the left, button bar at the bottom, a
// splitter, and pgOption filling the rest with two pages, the second holding the print date and
// its lookup button. Esc, F-keys and Enter reach FormKeyDown and FormKeyPress first because
// KeyPreview is on.
TfrmBaseGene::TfrmBaseGene(qv::TComponent* owner)
    : TQVForm(owner), MainMidas(std::make_unique<qv::TSocketConnection>()) {
  SetName("frmBaseGene");
  SetBounds(0, 0, 509, 355);
  SetBorderIcons({qv::biMaximize});
  SetKeyPreview(true);
  SetPosition(qv::poScreenCenter);
  OnClose = qv::TCloseEvent(this, &TfrmBaseGene::FormClose);
  OnDestroy = qv::TNotifyEvent(this, &TfrmBaseGene::FormDestroy);
  OnKeyDown = qv::TKeyEvent(this, &TfrmBaseGene::FormKeyDown);
  OnKeyPress = qv::TKeyPressEvent(this, &TfrmBaseGene::FormKeyPress);
  OnResize = qv::TNotifyEvent(this, &TfrmBaseGene::FormResize);

  pnlCondition = Place<qv::TPanel>(this, this, "pnlCondition");
  pnlCondition->SetCaption("");
  pnlCondition->SetAlign(qv::alLeft);
  pnlCondition->SetWidth(151);

  Panel1 = Place<qv::TPanel>(this, this, "Panel1");
  Panel1->SetCaption("");
  Panel1->SetAlign(qv::alBottom);
  Panel1->SetHeight(43);

  Splitter1 = Place<qv::TSplitter>(this, this, "Splitter1");
  Splitter1->SetAlign(qv::alLeft);
  // Starting the splitter past pnlCondition's width puts it to the panel's right among the
  // left-aligned controls.
  Splitter1->SetLeft(pnlCondition->Width());

  pgOption = Place<TExtPageControl>(this, this, "pgOption");
  pgOption->SetAlign(qv::alClient);
  pgOption->SetHint("请输入选项条件");
  pgOption->OnChange = qv::TNotifyEvent(this, &TfrmBaseGene::pgOptionChange);
  pgOption->OnChanging = qv::TTabChangingEvent(this, &TfrmBaseGene::pgOptionChanging);

  tsOption1 = Place<qv::TTabSheet>(this, pgOption, "tsOption1");
  tsOption1->SetCaption("基本选项");
  tsOption2 = Place<qv::TTabSheet>(this, pgOption, "tsOption2");
  tsOption2->SetCaption("系统选项");
  tsOption2->OnShow = qv::TNotifyEvent(this, &TfrmBaseGene::tsOption2Show);
  pgOption->SetActivePage(tsOption1);

  edPrintDate = Place<qv::TMaskEdit>(this, tsOption2, "edPrintDate");
  edPrintDate->SetBounds(60, 8, 85, 21);
  edPrintDate->SetHint("[F2]日期快手");
  edPrintDate->SetText("");
  lblToday = Place<TDBLabel>(this, tsOption2, "lblToday");
  lblToday->SetCaption("制表日期");
  lblToday->SetFocusControl(edPrintDate);
  btnPrintDate = Place<TF2Button>(this, tsOption2, "btnPrintDate");
  btnPrintDate->SetHint("日期快手");
  btnPrintDate->SetGlyphIndex(9);
  btnPrintDate->SetFlat(true);
  btnPrintDate->SetF2Control(edPrintDate);

  btnOk = Place<qv::TBitBtn>(this, Panel1, "btnOk");
  btnOk->SetBounds(330, 9, 75, 25);
  btnOk->SetCaption("确定");
  btnOk->SetHint("确定");
  btnOk->OnClick = qv::TNotifyEvent(this, &TfrmBaseGene::btnOkClick);
  btnCancel = Place<qv::TBitBtn>(this, Panel1, "btnCancel");
  btnCancel->SetBounds(415, 9, 75, 25);
  btnCancel->SetCaption("取消");
  btnCancel->SetHint("取消");
  btnCancel->SetCancel(true);
  // Cancel answers Esc and returns mrCancel when the window is modal; its click handler also calls
  // Close.
  btnCancel->SetModalResult(qv::mrCancel);
  btnCancel->OnClick = qv::TNotifyEvent(this, &TfrmBaseGene::btnCancelClick);

  CreateSchemePanel();

  MainMidas->SetSupportCallbacks(false);
  // The form itself stands for no particular control and never gets a free notification.
  SetErrorFocusControl(this);
}

TfrmBaseGene::~TfrmBaseGene() = default;

// Keeps error_focus_control_ pointing at a live control: each new control other than the form gets
// a free notification, so Notification can clear the pointer when that control is freed, and the
// old one's notification is removed.
void TfrmBaseGene::SetErrorFocusControl(qv::TWinControl* control) {
  // The same control again changes nothing and keeps its single notification.
  if (control == error_focus_control_) return;
  if (error_focus_control_ != nullptr && error_focus_control_ != this)
    RemoveFreeNotification(error_focus_control_);
  // A control on its way out would only leave a dangling reference.
  if (control != nullptr && control->IsDestroying()) control = nullptr;
  error_focus_control_ = control;
  if (control != nullptr && control != this) FreeNotification(control);
}

// Clears the error focus target when that control is freed, so ShowDialog never focuses a freed
// control.
void TfrmBaseGene::Notification(qv::TComponent* component, qv::TOperation operation) {
  if (operation == qv::opRemove && component != nullptr && component == error_focus_control_)
    error_focus_control_ = nullptr;
  TQVForm::Notification(component, operation);
}

// Whatever control receives the focus becomes the one an error dialog hands the focus back to;
// this is skipped while the form is being destroyed and its controls are going away.
void TfrmBaseGene::CMFocusChanged(qv::TMessage& message) {
  if (!IsDestroying()) SetErrorFocusControl(ActiveControl());
  Inherited(message);
}

// --- design and creation ------------------------------------------------------

void TfrmBaseGene::AfterConstruction() {
  // Once all stored components exist, every lookup button among them is made flat, whatever its
  // stored setting was.
  TQVForm::AfterConstruction();
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TF2Button*>(Components(i))) button->SetFlat(true);
}

// Resets the per-window state to its starting values and points the public date and required-field
// events at this class's checks.
void TfrmBaseGene::FormCreate(qv::TObject* sender) {
  TQVForm::FormCreate(sender);
  if (GetSysCodePage() == CodePageText(qv::CP_BIG5)) {
    // The Traditional Chinese locale writes its short dates with "/".
    qv::TFormatSettings settings = qv::GetFormatSettings();
    settings.DateSeparator = kTraditionalDateSeparator;
    qv::SetFormatSettings(settings);
  }
  qv::Application->SetHintHidePause(kHintHidePause);

  VersionText = kBaseVersionText;
  CompanyID.clear();
  ProgramCode.clear();
  ProgramName.clear();
  RequiredFields.clear();
  DateFields.clear();
  YearMonthFields.clear();

  // Fields bound to these events reach this class's date and required-field checks.
  OnDateFieldEnter = qv::TNotifyEvent(this, &TfrmBaseGene::DateFieldEnter);
  OnDateFieldExit = qv::TNotifyEvent(this, &TfrmBaseGene::DateFieldExit);
  OnRequiredExit = qv::TNotifyEvent(this, &TfrmBaseGene::RequiredExit);

  // Starting state: no failed exit check, the system page not yet laid out, dialogs not silenced,
  // and results announced.
  ExitCheckFailed = false;
  SystemPageArranged = false;
  SetErrorFocusControl(this);
  QuietMessages = false;
  AnnounceResult = true;

  // Labels and text fields are converted to UI text while the window is being created, before it
  // is first shown.
  ConvertDataSetLabels();
  SchemeDateRules = std::make_unique<qv::TStringList>();
  ClearImeNames();
}

// Blanks every writable string ImeName property found by reflection; components without that
// property are skipped.
void TfrmBaseGene::ClearImeNames() {
  for (int i = 0; i < ComponentCount(); ++i) {
    qv::TComponent* component = Components(i);
    const qv::TPropInfo* ime = qv::GetPropInfo(component, "ImeName");
    if (ime != nullptr && ime->Kind == qv::tkLString && ime->Writable())
      ime->SetStr(*component, "");
  }
}

void TfrmBaseGene::ConvertDataSetLabels() {
  for (qv::TClientDataSet* data_set : DataSets)
    if (data_set != nullptr) ConvertDataSet(*data_set);
}

// Each field's display label is converted once. Text fields also get converters for display and
// entry, but only where no handler is set, so an existing handler stays. EnableControls is called
// on both paths, including when a conversion throws.
void TfrmBaseGene::ConvertDataSet(qv::TClientDataSet& data_set) {
  data_set.DisableControls();
  try {
    for (int i = 0; i < data_set.FieldCount(); ++i) {
      qv::TField& field = data_set.Fields(i);
      field.SetDisplayLabel(ToUIText(qv::Variant(field.DisplayLabel())).AsString());
      if (!field.IsTextField()) continue;
      if (!field.OnGetText())
        field.SetOnGetText([this](qv::TField&, std::string& text, bool) {
          text = ToUIText(qv::Variant(text)).AsString();
        });
      if (!field.OnSetText())
        field.SetOnSetText([this](qv::TField& sender, const std::string& text) {
          // Typed text is converted back from UI text before it is stored in the field.
          sender.SetAsString(QvConverter->ConvertFromUI(qv::Variant(text)).AsString());
        });
    }
  } catch (...) {
    data_set.EnableControls();
    throw;
  }
  data_set.EnableControls();
}

// --- module file, program code and title ----------------------------------------

void TfrmBaseGene::SetModuleFile(const std::string& path) {
  // The path later decides IsLibrary and, through SetupOptions, the program code.
  ModuleFile = path;
  // A library waits for its host to call InitModule with the real parameters.
  if (IsLibrary()) return;
  // A standalone build has no host to name the user: it starts as the demo
  // user. The host window and the extra element complete the five start
  // parameters that initialisation requires.
  InitModule(qv::VarArrayOf({qv::Variant("796"), qv::Variant("YNQmwc81"), qv::Variant("YNQmwc81"),
                             qv::Variant(int32_t{0}), qv::Variant()}));
}

// Decided by extension alone, case ignored: ".dll" or ".so" is a library, and anything else, an
// empty path included, counts as a standalone build.
bool TfrmBaseGene::IsLibrary() const {
  const std::string ext = qv::LowerCase(qv::ExtractFileExt(qv::ExtractFileName(ModuleFile)));
  return ext == ".dll" || ext == ".so";
}

// Trace with BaseConditionCount 1: from 0, SetConditionCount(0) gives 1, and a following
// SetConditionCount(3) still gives 4 because 1 is not above 1; once the count is above the base,
// for example 4, SetConditionCount(5) stores 5 as given.
void TfrmBaseGene::SetConditionCount(int32_t count) {
  // Each class level calls this after the inherited setup: the first call
  // adds the base classes' conditions, later ones come on top of them.
  if (ConditionCount > BaseConditionCount)
    ConditionCount = count;
  else
    ConditionCount = count + BaseConditionCount;
}

// Upper-cases the code and derives ProgID, then reads the program's row: column 0 gives the name,
// "Y" in column 4 turns logging on, and column 7, where present, replaces the name under the US UI
// code page. A failed lookup falls back to the code with no log; a lookup that finds no row leaves
// the name empty.
void TfrmBaseGene::SetProgramCode(const std::string& code) {
  ProgramCode = qv::UpperCase(code);
  ProgID = ProgramCode + "S.Class1";
  ProgramName.clear();
  try {
    qv::Variant row;
    if (LookupRow("ADMMB", "01", false, row, qv::VarArrayOf({qv::Variant(ProgramCode)}))) {
      ProgramName = qv::VarToStr(row[0]);
      WantLog = qv::VarToStr(row[4]) == "Y";
      if (qv::VarArrayHighBound(row, 1) >= 7 && GetUICodePage() == CodePageText(qv::CP_US))
        ProgramName = qv::VarToStr(row[7]);
    }
  } catch (const std::exception&) {
    ProgramName = ProgramCode;
    WantLog = false;
  }
  // The title is set from whatever name resulted, even an empty one.
  SetWindowTitle(ProgramName);
}

// A standalone build has a build note from the language texts appended; the caption then adds
// SysTitle in brackets.
void TfrmBaseGene::SetWindowTitle(const std::string& text) {
  std::string title = text;
  if (!IsLibrary())
    title += GetLangText("TfrmBaseGene", "sExeVer", Converted, "[您现在运行的是Exe版本!]");
  WindowTitle = title;
  SetCaption(WindowTitle + "[" + SysTitle + "]");
}

// Rebuilds the caption from WindowTitle and, for the basic edition, adds its suffix from the
// language texts.
void TfrmBaseGene::ShowTitleInCaption() {
  std::string caption = WindowTitle;
  if (ProductID == kBasicEditionProduct)
    caption += GetLangText("TfrmBaseGene", "sPublicVer", Converted, "-普及版");
  SetCaption(caption + "[" + SysTitle + "]");
}

// Does nothing once Converted is set; under the Big5 system code page the stored title itself is
// converted too, so captions built later from WindowTitle carry the converted text.
void TfrmBaseGene::ConvertTextsOnHandOver() {
  if (Converted) return;
  ConvertTexts();
  if (GetSysCodePage() == CodePageText(qv::CP_BIG5)) {
    WindowTitle = QvConverter->GBToBig5(WindowTitle);
    SetCaption(WindowTitle + "[" + SysTitle + "]");
  }
}

// --- system settings -----------------------------------------------------------

std::string TfrmBaseGene::GetSystemInfo(const std::string& name) {
  // With a name it answers from the cache. With an empty name it refills the cache from the
  // counter service's table (row 0 names, row 1 values, one column per setting) and returns "".
  // Without the counter service the cache is left unchanged.
  if (!name.empty()) return CachedSystemInfo(name);
  if (!Counter.IsEmpty()) {
    qv::Variant company(CompanyID);
    const qv::Variant table = qv::OleCall(Counter, "GetSysInfo", {qv::VarRef(company)});
    if (table.IsArray() && qv::VarArrayDimCount(table) == 2) {
      // The cache is created on first need; InitModule also starts each run with a fresh one.
      if (!SysInfoCache) SysInfoCache = std::make_unique<qv::TStringList>();
      for (int i = qv::VarArrayLowBound(table, 2); i <= qv::VarArrayHighBound(table, 2); ++i)
        SysInfoCache->SetValue(qv::VarToStr(table.At(0, i)), qv::VarToStr(table.At(1, i)));
    }
  }
  return {};
}

// A name missing from the cache, or a lookup that throws, reads as ""; the four category settings
// then fall back to built-in captions in the UI language. When Converted is set, the result,
// defaults included, is converted from database text.
std::string TfrmBaseGene::CachedSystemInfo(const std::string& name) const {
  std::string value;
  try {
    if (SysInfoCache) value = SysInfoCache->Values(name);
  } catch (const std::exception&) {
    value.clear();
  }
  if (value.empty()) {
    // The product-category schemes have captions of their own when unset.
    static const char* const kChinese[] = {"商品分类方式一", "商品分类方式二", "商品分类方式三",
                                           "商品分类方式四"};
    static const char* const kEnglish[] = {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3", "Inv.Cate.4"};
    static const char* const kNames[] = {"SYS007", "SYS008", "SYS009", "SYS010"};
    const std::string upper = qv::UpperCase(name);
    for (size_t i = 0; i < std::size(kNames); ++i)
      if (upper == kNames[i])
        value = GetUICodePage() == CodePageText(qv::CP_US) ? kEnglish[i] : kChinese[i];
  }
  if (Converted) value = FromDBText(qv::Variant(value)).AsString();
  return value;
}

// Sys001 as a number; a blank or non-numeric value gives style 1.
int32_t TfrmBaseGene::DateStyle() const {
  return qv::StrToIntDef(qv::Trim(CachedSystemInfo("Sys001")), 1);
}

// Sys002, or "/" when the setting is empty.
std::string TfrmBaseGene::DateSeparator() const {
  const std::string separator = CachedSystemInfo("Sys002");
  return separator.empty() ? "/" : separator;
}

// Calls GetCounter with the upper-cased name, `data` by reference so the service can write into
// it, and the database and company. Without the counter service the result is an empty Variant and
// `data` is left untouched.
void TfrmBaseGene::ServerQuery(const std::string& name, qv::Variant& data, qv::Variant& result) {
  if (Counter.IsEmpty()) {
    result = qv::Variant();
    return;
  }
  result = qv::OleCall(Counter, "GetCounter",
                       {qv::Variant(qv::UpperCase(name)), qv::VarRef(data),
                        qv::VarArrayOf({qv::Variant(DbName), qv::Variant(CompanyID)})});
  if (Converted) result = FromDBText(result);
}

qv::Variant TfrmBaseGene::ToUIText(const qv::Variant& value) const {
  return QvConverter->ConvertToUI(value);
}

qv::Variant TfrmBaseGene::FromDBText(const qv::Variant& value) const {
  return QvConverter->ConvertDBToUI(value);
}

// --- rights ---------------------------------------------------------------------

void TfrmBaseGene::ApplyRights(const qv::Variant& rights) {
  // Element 1 of the rights array is a comma list of six fields; elements 2 and 3 are kept as
  // text, and element 4 plus the counted limits of element 5 go into BaseLimited, each closed by
  // \x03.
  std::vector<std::string> pieces = qv::SplitString(qv::VarToStr(rights[1]), ',');
  // Padding keeps pieces 0..5 valid: "X,Y" becomes X, Y and four empty strings.
  pieces.resize(std::max<size_t>(pieces.size(), 6));
  RightsCode = pieces[0];
  RightsFlag1 = pieces[1] == "Y";
  RightsFlag2 = pieces[2] == "Y";
  RightsMask = pieces[3];
  RightsText5 = pieces[4];
  RightsText6 = pieces[5];
  RightsData2 = qv::VarToStr(rights[2]);
  RightsData3 = qv::VarToStr(rights[3]);
  // A missing mask character counts as "N".
  F2Right7 = RightsMask.size() >= 7 && RightsMask[6] != 'N';
  F2Right8 = RightsMask.size() >= 8 && RightsMask[7] != 'N';

  const char separator = '\x03';
  BaseLimited = qv::VarToStr(rights[4]) + separator;
  const qv::Variant& limits = rights[5];
  if (limits.IsArray()) {
    // Element 0 counts the limits that follow it; a count larger than the
    // array stops at its end.
    const int count = qv::StrToIntDef(qv::Trim(qv::VarToStr(limits[0])), 0);
    // Example: limits ["2","A","B","C"] give count 2 and last min(2,3) = 2, so "2", "A" and "B"
    // are appended; the count element itself is appended too.
    const int last = std::min(count, qv::VarArrayHighBound(limits, 1));
    for (int i = 0; i <= last; ++i) BaseLimited += qv::VarToStr(limits[i]) + separator;
  }
  // RightsApplied runs only after every rights field has been set.
  RightsApplied();
}

// --- initialisation ----------------------------------------------------------------

void TfrmBaseGene::SetupOptions() {
  // Base settings, applied by InitEnvironment once the services exist: edPrintDate is the date
  // field, the report kind is R, and the program code comes from the module file, which also loads
  // the program's name and title.
  SetDateFields("edPrintDate");
  ReportKind = "R";
  EnvironmentSize = kBaseEnvironmentSize;
  SetProgramCode(ProgramCodeOfModuleFile(ModuleFile, IsLibrary()));
  ServiceFlags = 0;
  // Adds no conditions of its own: only the base conditions count while ConditionCount is not yet
  // above them.
  SetConditionCount(0);
}

// The work center is created before VersionType and ProductID are read from it;
// CreateLookupService runs after SetupOptions, which sets the ServiceFlags it tests.
void TfrmBaseGene::InitEnvironment() {
  SaveColours(this);
  CreateServices();
  // Unlike ProductID, a failure here is not caught in this method; InitModule's handler records
  // it.
  VersionType = qv::OleCall(WorkCenter, "VersionType").AsInteger();
  try {
    ProductID = qv::OleCall(WorkCenter, "ProductID").AsInteger();
  } catch (const std::exception&) {
    ProductID = kDefaultProduct;
  }
  SetupOptions();
  CreateLookupService();
}

// Each service is fetched in its own try, so one failing call leaves the others; the failed one
// stays an empty Variant, which later callers test with IsEmpty.
void TfrmBaseGene::CreateServices() {
  // A library keeps whatever WorkCenter already holds; only a standalone build creates its own.
  if (!IsLibrary()) {
    try {
      WorkCenter = qv::CreateOleObject(kStandaloneWorkCenter);
    } catch (const std::exception&) {
      WorkCenter = qv::Variant();
    }
  }
  try {
    Counter = qv::OleCall(WorkCenter, "Com_Counter");
    // Fills the settings cache before the system title is read from it.
    GetSystemInfo("");
    SysTitle = GetSystemInfo("QVR002");
  } catch (const std::exception&) {
    Counter = qv::Variant();
  }
  try {
    Validator = qv::OleCall(WorkCenter, "Com_Validator");
  } catch (const std::exception&) {
    Validator = qv::Variant();
  }
}

void TfrmBaseGene::CreateLookupService() {
  if ((ServiceFlags & kLookupServiceFlag) == 0) return;
  try {
    F2Service = qv::OleCall(WorkCenter, "Com_F2Window");
  } catch (const std::exception&) {
    F2Service = qv::Variant();
  }
}

// Runs once per window: a non-empty CompanyID returns false at once. start_params is a
// one-dimensional array of user, company, database, host window and extra element. Too few
// elements show message 000038 and request a close, yet setup goes on. A window name that does not
// match requests a close but still returns true; a failed connection or an exception returns
// false.
bool TfrmBaseGene::InitModule(const qv::Variant& start_params) {
  bool result = CompanyID.empty();
  if (!result) return false;
  try {
    SysInfoCache = std::make_unique<qv::TStringList>();
    ConditionControls.clear();
    SavedColours = std::make_unique<qv::TStringList>();
    DateHandlers.clear();
    ButtonHandlers.clear();
    // Services are dropped here and created again by InitEnvironment.
    F2Service = Validator = Counter = qv::Variant();
    // SetConditionCount adds this base count to the first count set.
    BaseConditionCount = 1;
    RecordErrorText("");
    edPrintDate->SetText("");
    PendingHandOver = qv::Variant::Null();
    FromScheme = true;
    AutoRun = false;

    int high = -1;
    if (start_params.IsArray() && qv::VarArrayDimCount(start_params) == 1)
      high = qv::VarArrayHighBound(start_params, 1);
    // The host window handle used by RepaintHostWindow; 0 when there are too few parameters.
    HostWindow = high >= 3 ? start_params[3].AsInteger() : 0;
    if (high < 4) {
      ShowMessageCode("E;000038");
      PostClose();
    } else {
      HostExtra = start_params[4];
    }
    // The window stays hidden while it initialises.
    Hide();

    std::string* texts[] = {&UserID, &CompanyID, &DbName};
    try {
      for (int i = 0; i < 3; ++i) *texts[i] = qv::VarToStr(start_params[i]);
    } catch (const std::exception&) {
      // An element that cannot be read ends the reading; the rest stay empty.
    }

    InitEnvironment();

    // Example: a window named "frmABCRB01" passes for program code "ABCRB01": the three characters
    // after the first three are compared, case ignored, with the code's first three.
    if (!qv::SameText(Name().substr(std::min<size_t>(3, Name().size()), 3),
                      ProgramCode.substr(0, 3))) {
      // The window belongs to another program than the module file names.
      ShowMessageCode("E;000036");
      PostClose();
    } else {
      // The server object is opened only when ConnectToServer succeeded and, after AfterConnect
      // has received MainMidas, a server name is set.
      MainMidas->Close();
      bool ok = false;
      if (ConnectToServer()) {
        AfterConnect(*MainMidas);
        if (!MainMidas->ServerName().empty()) ok = OpenServerObject();
      }
      if (!ok) {
        ShowMessageCode("E;000006");
        result = false;
        PostClose();
      }
    }
  } catch (const std::exception& e) {
    RecordErrorText(e.what());
    result = false;
  }
  // The dialogs shown on the way run the message loop: a close request
  // posted earlier would free the window in the middle of its own
  // initialisation. It is posted now, for the host's loop to act on.
  if (close_requested_) {
    close_requested_ = false;
    qv::PostMessage(Handle(), qv::WM_CLOSE);
  }
  return result;
}

void TfrmBaseGene::PostClose() {
  close_requested_ = true;
}

// Takes address and port from the first column of the profile's server list (row 0 address, row 1
// port) and clears the object broker. Error codes recorded earlier are shown again and fail the
// connection. A profile without a two-dimensional list leaves the settings as they were and still
// succeeds; nothing is opened here.
bool TfrmBaseGene::ConnectToServer() {
  try {
    MainMidas->Close();
    TSkeldorIniC profile;
    std::string error;
    if (!ErrorCodes.empty()) {
      // Messages recorded earlier stop the connection.
      error = ErrorCodes;
    } else if (profile.ServerList.IsArray() && qv::VarArrayDimCount(profile.ServerList) == 2) {
      MainMidas->SetAddress(qv::VarToStr(profile.ServerList.At(0, 0)));
      MainMidas->SetObjectBroker(nullptr);
      MainMidas->SetPort(profile.ServerList.At(1, 0).AsInteger());
    }
    if (!error.empty()) ShowMessageCode(error);
    return error.empty();
  } catch (const std::exception& e) {
    RecordErrorText(e.what());
    return false;
  }
}

// A loopback address creates the server object in this process from its name; any other address
// opens the socket. Returns true even when the socket stays unconnected, leaving AppServer empty;
// only an exception returns false.
bool TfrmBaseGene::OpenServerObject() {
  try {
    AppServer = qv::Variant();
    if (MainMidas->Connected()) MainMidas->Close();
    LocalServer = IsLoopbackAddress(MainMidas->Address());
    if (LocalServer) {
      // The embedded server: the object lives in this process, no socket.
      qv::Variant server = qv::CreateOleObject(MainMidas->ServerName());
      MainMidas->SetAppServer(server);
      AppServer = server;
    } else {
      MainMidas->Open();
      if (MainMidas->Connected()) AppServer = MainMidas->AppServer();
    }
    return true;
  } catch (const std::exception& e) {
    RecordErrorText(e.what());
    return false;
  }
}

// --- operations descendants extend ------------------------------------------------

void TfrmBaseGene::SpareHook() {}

// Base answers: no conditions are taken over, a scheme always counts as opened, and a host action
// always counts as done.
bool TfrmBaseGene::TakeOverConditions(const qv::Variant&) {
  return false;
}

void TfrmBaseGene::OptionsHook() {}

void TfrmBaseGene::RightsApplied() {}

void TfrmBaseGene::AfterConnect(qv::TSocketConnection&) {}

bool TfrmBaseGene::SchemeOpened() {
  return true;
}

bool TfrmBaseGene::RunHostAction(int32_t) {
  return true;
}

void TfrmBaseGene::BeforeApplySchemeValue(qv::TComponent*, const std::string&) {}

void TfrmBaseGene::SchemeValueApplied(qv::TComponent*, const std::string&) {}

// Focuses the control first when it can take the focus; only the print date then runs the date
// picker on its current text.
void TfrmBaseGene::DoF2Lookup(qv::Word, qv::TControl* control) {
  auto* windowed = dynamic_cast<qv::TWinControl*>(control);
  if (windowed != nullptr && windowed->CanFocus()) windowed->SetFocus();
  if (control != nullptr && control == edPrintDate) {
    // Without a lookup service, or when the picker is closed, the date stays.
    const std::string picked = DatePicker(edPrintDate->Text());
    if (!picked.empty()) edPrintDate->SetText(picked);
  }
}

// --- showing, pages and the system page --------------------------------------------

void TfrmBaseGene::FormShow(qv::TObject* sender) {
  // Order: caption, first page and its focus, text conversion, scheme columns, then the scheme
  // list; a failure loading the scheme list is shown as an error dialog and does not stop the
  // showing.
  TQVForm::FormShow(sender);
  ShowTitleInCaption();
  if (pgOption->PageCount() > 0) {
    pgOption->SetActivePageIndex(0);
    // The change handler is called directly so the first page's first control takes the focus.
    pgOptionChange(pgOption);
  }
  ConvertTexts();
  PrepareSchemeColumns();
  try {
    LoadSchemeList();
  } catch (const std::exception& e) {
    ShowDialog(e.what(), qv::mtError, {qv::mbOK});
  }
}

void TfrmBaseGene::pgOptionChanging(qv::TObject*, bool& allow_change) {
  // The active field's own check decides; only its errors are shown.
  QuietMessages = true;
  // QuietMessages is reset on both paths, so a check that throws does not leave messages silenced.
  try {
    if (qv::TWinControl* active = ActiveControl()) RunControlEvent(active, "OnExit");
  } catch (...) {
    QuietMessages = false;
    throw;
  }
  QuietMessages = false;
  // ExitCheckFailed, set by the field's exit check, keeps the current page.
  allow_change = !ExitCheckFailed;
}

void TfrmBaseGene::pgOptionChange(qv::TObject*) {
  FocusFirstControl(pgOption->ActivePage());
}

// Walks tab orders 0, 1, 2 and so on among the page's direct windowed children. A selection panel
// is entered at edBegin or ListBox, depending on which part is in use. The walk stops at the first
// target that can take the focus, or at the first tab order no child has.
void TfrmBaseGene::FocusFirstControl(qv::TTabSheet* page) {
  if (page == nullptr) return;
  for (int order = 0;; ++order) {
    qv::TWinControl* found = nullptr;
    for (int i = 0; i < page->ControlCount() && found == nullptr; ++i) {
      auto* child = dynamic_cast<qv::TWinControl*>(page->Controls(i));
      if (child != nullptr && child->TabOrder() == order) found = child;
    }
    if (found == nullptr) return;  // a gap in the tab orders ends the search
    // A disabled control is passed over and the walk goes on with the next tab order.
    if (!found->Enabled()) continue;
    qv::TWinControl* target = found;
    if (auto* panel = dynamic_cast<TSelectPanel*>(found))
      target = panel->RangeActive() ? static_cast<qv::TWinControl*>(panel->edBegin())
                                    : static_cast<qv::TWinControl*>(panel->ListBox());
    if (target != nullptr && target->CanFocus()) {
      target->SetFocus();
      return;
    }
  }
}

// The system page is laid out only on its first showing.
void TfrmBaseGene::tsOption2Show(qv::TObject*) {
  if (SystemPageArranged) return;
  ArrangeSystemPage();
  SystemPageArranged = true;
}

// Takes the font of the page's parent (or the form) at size 9, enlarges the window to its minimum,
// and places the label at 8,12 with the edit at 60,8 beside it before the date button places
// itself.
void TfrmBaseGene::ArrangeSystemPage() {
  tsOption2->SetFont(tsOption2->Parent() != nullptr ? tsOption2->Parent()->Font() : Font());
  tsOption2->Font()->SetSize(kSystemPageFontSize);
  if (Height() < kMinHeight) SetHeight(kMinHeight);
  if (Width() < kMinWidth) SetWidth(kMinWidth);
  lblToday->SetAutoSize(true);
  lblToday->SetBounds(8, 12, lblToday->Width(), lblToday->Height());
  edPrintDate->SetBounds(60, 8, 85, edPrintDate->Height());
  btnPrintDate->Place();
}

// --- keyboard --------------------------------------------------------------------------

void TfrmBaseGene::FormKeyDown(qv::TObject*, qv::Word& key, qv::TShiftState shift) {
  // Only Shift, Alt and Ctrl count, so Ctrl+Alt+V matches exactly. Esc closes, F1 opens help, F2
  // looks up for the active control, and Ctrl with Tab, Shift+Tab, PgUp or PgDn switches pages;
  // Esc and the page keys are set to 0 so the control does not also handle them.
  const qv::TShiftState modifiers = shift * qv::TShiftState{qv::ssShift, qv::ssAlt, qv::ssCtrl};
  const bool ctrl = modifiers.Contains(qv::ssCtrl);
  switch (key) {
    case qv::VK_ESCAPE:
      key = 0;
      Close();
      return;
    case qv::VK_F1:
      CallHelp();
      return;
    case qv::VK_F2:
      DoF2Lookup(key, ActiveControl());
      return;
    case 'V':
      if (modifiers == qv::TShiftState{qv::ssCtrl, qv::ssAlt}) ShowModuleProperties();
      return;
    case qv::VK_TAB:
      if (!ctrl) return;
      key = 0;
      pgOption->SelectNextPage(!modifiers.Contains(qv::ssShift));
      return;
    case qv::VK_PRIOR:
    case qv::VK_NEXT:
      if (!ctrl) return;
      pgOption->SelectNextPage(key == qv::VK_NEXT);
      key = 0;
      return;
    default:
      return;
  }
}

void TfrmBaseGene::FormKeyPress(qv::TObject*, char32_t& key) {
  if (key != U'\r') return;
  qv::TWinControl* active = ActiveControl();
  if (active == nullptr) return;

  qv::TCustomGrid* grid = dynamic_cast<qv::TCustomGrid*>(active);
  if (auto* editor = dynamic_cast<qv::TInplaceEdit*>(active)) grid = editor->Grid();
  if (grid != nullptr) {
    key = 0;
    GridEnter(*grid);
    return;
  }
  if (auto* memo = dynamic_cast<qv::TCustomMemo*>(active);
      memo != nullptr && memo->CaretPos().Y < 2)
    return;  // a line break while on the first two lines

  key = 0;
  if (IsConditionControl(active) && pgOption->ActivePageIndex() < pgOption->PageCount() - 1) {
    pgOption->SelectNextPage(true);
    return;
  }
  SelectNext(active, true, true);
}

// Example with 3 columns and 2 rows, at column 2 of row 1: RowCount becomes 3 and the focus goes
// to row 2 at column FixedCols.
void TfrmBaseGene::GridEnter(qv::TCustomGrid& grid) {
  if (grid.Col() < grid.ColCount() - 1) {
    grid.SetCol(grid.Col() + 1);
    return;
  }
  if (grid.Row() >= grid.RowCount() - 1) grid.SetRowCount(grid.RowCount() + 1);
  grid.FocusCell(grid.FixedCols(), grid.Row() + 1);
}

// Sends the first three characters of the program code together with the help number; a code
// without a number calls nothing, and a failed call only records its error.
void TfrmBaseGene::CallHelp() {
  const std::string number = HelpNumber(ProgramCode);
  if (number.empty()) return;
  try {
    qv::OleCall(WorkCenter, "CallHelp",
                {qv::VarArrayOf({qv::Variant(ProgramCode.substr(0, 3)), qv::Variant(number)})});
  } catch (const std::exception& e) {
    RecordErrorText(e.what());
  }
}

void TfrmBaseGene::ShowModuleProperties() {
  // What the system's properties page tells of the module file.
  const std::string native = qv::ToNativePath(ModuleFile);
  std::error_code error;
  // A file whose size cannot be read shows "-" instead of throwing.
  const auto size = std::filesystem::file_size(native, error);
  std::string text = "文件: " + qv::ExtractFileName(ModuleFile) +
                     "\r位置: " + qv::ExtractFilePath(ModuleFile) + "\r版本: " + VersionText +
                     "\r大小: " + (error ? std::string("-") : std::to_string(size) + " 字节");
  qv::TComponentPtr<qv::TMessageForm> dialog =
      qv::CreateMessageDialog(text, qv::mtInformation, {qv::mbOK});
  dialog->SetCaption(qv::ExtractFileName(ModuleFile) + " 属性");
  dialog->ShowModal();
}

// --- closing, moving and host messages ----------------------------------------------

void TfrmBaseGene::FormClose(qv::TObject*, qv::TCloseAction& action) {
  // Every close frees the window.
  action = qv::caFree;
}

// Lets go of lists, handlers and services first, then closes the socket, and only after that drops
// the server object and the work center.
void TfrmBaseGene::FormDestroy(qv::TObject*) {
  ConditionControls.clear();
  SysInfoCache.reset();
  SavedColours.reset();
  DateHandlers.clear();
  ButtonHandlers.clear();
  F2Service = Validator = Counter = qv::Variant();
  // An object made in process is no connection of the socket's.
  if (!LocalServer) MainMidas->Close();
  AppServer = qv::Variant();
  WorkCenter = qv::Variant();
  SchemeDateRules.reset();
}

void TfrmBaseGene::FormResize(qv::TObject*) {
  RepaintHostWindow();
}

void TfrmBaseGene::WMMove(qv::TMessage& message) {
  Inherited(message);
  RepaintHostWindow();
}

// Repaints the host window after moves and resizes; no host handle, or one this process does not
// find as a control, does nothing.
void TfrmBaseGene::RepaintHostWindow() {
  if (HostWindow == 0) return;
  if (qv::TWinControl* host = qv::FindControl(HostWindow)) host->Repaint();
}

void TfrmBaseGene::WMOpenLookup(qv::TMessage& message) {
  // The message names its control by address: only a control of this
  // window is taken, anything else is no control at all.
  DoF2Lookup(qv::VK_F2, HeldControl(*this, LookupControlOf(message)));
}

// The base window does nothing on OK.
void TfrmBaseGene::btnOkClick(qv::TObject*) {}

void TfrmBaseGene::btnCancelClick(qv::TObject*) {
  Close();
}

// True while Cancel has the focus; the message functions then record and show nothing, so leaving
// a field for Cancel raises no errors.
bool TfrmBaseGene::CancelIsActive() const {
  const qv::TWinControl* active = ActiveControl();
  return active != nullptr && active == FindComponent("btnCancel");
}

// A text already contained anywhere in ErrorTexts is not added again; each entry ends in "; ".
void TfrmBaseGene::AddErrorText(const std::string& text) {
  if (ErrorTexts.find(text) == std::string::npos) ErrorTexts += text + "; ";
}

// Code layout: type;id;argument;…. An empty code clears both lists; any other code is recorded in
// ErrorCodes and then shown.
void TfrmBaseGene::ShowMessageCode(const std::string& code) {
  if (CancelIsActive()) return;
  if (code.empty()) {
    ErrorCodes.clear();
    ErrorTexts.clear();
    return;
  }
  ErrorCodes += code + "; ";
  ShowCodePieces(code, nullptr);
}

// The extra text is recorded after the code and becomes the last argument.
void TfrmBaseGene::ShowMessageCode(const std::string& code, const std::string& text) {
  if (CancelIsActive()) return;
  ErrorCodes += code + ";" + text + "; ";
  ShowCodePieces(code, &text);
}

// Example: "E;000038" gives type E, id 000038 and no arguments; the id is above 0, so the text is
// shown as an error dialog. Ids such as "-12" or "X12" are not above 0: their first character is
// dropped, leaving "12", and the text is only recorded.
void TfrmBaseGene::ShowCodePieces(const std::string& code, const std::string* last_argument) {
  std::string rest = code;
  const std::string type = TakePiece(rest);
  std::string id = TakePiece(rest);
  TMessageArguments args;
  size_t count = 0;
  while (!rest.empty()) {
    if (count == kMaxArguments) throw TooManyArguments("Message code " + code);
    args[count++] = TakePiece(rest);
  }
  if (last_argument != nullptr) {
    // The extra text takes the slot after the parsed arguments, so ten parsed arguments leave no
    // room for it.
    if (count == kMaxArguments) throw TooManyArguments("Message code " + code);
    args[count] = *last_argument;
  }

  const bool show = qv::StrToIntDef(id, 0) > 0;
  if (!show && !id.empty()) id.erase(0, 1);
  const std::string text = FormatMessageText(GetMessageText(type, id), args);
  AddErrorText(text);
  if (show) ShowDialog(text, MessageKindOf(type).Kind, {qv::mbOK});
}

// Records a free text under the code "E;-1"; a blank text clears both lists instead.
void TfrmBaseGene::RecordErrorText(const std::string& text) {
  if (CancelIsActive()) return;
  const std::string trimmed = qv::Trim(text);
  if (trimmed.empty()) {
    ErrorCodes.clear();
    ErrorTexts.clear();
    return;
  }
  ErrorCodes += "E;-1; ";
  AddErrorText(trimmed);
}

// Fetches the text from the work center; without one, or when the call fails, a text naming the
// type and id is used. Either way the result is converted from database text to UI text.
std::string TfrmBaseGene::GetMessageText(const std::string& type, const std::string& id) {
  std::string text;
  if (WorkCenter.IsEmpty()) {
    text = CannotGetMessage(type, id);
  } else {
    try {
      text =
          qv::VarToStr(qv::OleCall(WorkCenter, "GetMessage", {qv::Variant(type), qv::Variant(id)}));
    } catch (const std::exception&) {
      // The message must still reach the person: say which one it was.
      text = CannotGetMessage(type, id);
    }
  }
  return QvConverter->ConvertDBToUI(qv::Variant(text)).AsString();
}

// QuietMessages holds back every kind but errors and returns 0. The dialog takes the window's
// caption and, outside the US UI code page, converted button captions and the UI font.
qv::TModalResult TfrmBaseGene::ShowDialog(const std::string& text, qv::TMsgDlgType kind,
                                          qv::TMsgDlgButtons buttons) {
  if (QuietMessages && kind != qv::mtError) return 0;
  qv::TModalResult result = qv::mrNone;
  {
    qv::TComponentPtr<qv::TMessageForm> dialog = qv::CreateMessageDialog(text, kind, buttons);
    dialog->SetCaption(Caption());
    if (GetUICodePage() != CodePageText(qv::CP_US)) {
      for (int i = 0; i < dialog->ComponentCount(); ++i) {
        if (auto* button = dynamic_cast<qv::TButton*>(dialog->Components(i)))
          button->SetCaption(
              QvConverter->ConvertToUI(qv::Variant(ButtonCaption(button->Name()))).AsString());
      }
    }
    TCodeConverter::SetFontForMode(GetUIConvertMode(), dialog->Font());
    result = dialog->ShowModal();
  }
  // No mouse capture may survive the dialog.
  if (qv::TWinControl* active = ActiveControl())
    qv::PostMessage(active->Handle(), qv::WM_LBUTTONUP);
  // After an error, the focus returns to the last control recorded by CMFocusChanged, when that
  // control can take it.
  if (kind == qv::mtError && error_focus_control_ != nullptr && error_focus_control_->CanFocus())
    error_focus_control_->SetFocus();
  return result;
}

// More than ten arguments throw before anything is shown. Empty buttons take the type's defaults,
// so type D gives Yes, No and Cancel.
qv::TModalResult TfrmBaseGene::ShowMessageByID(const std::string& type, const std::string& id,
                                               qv::TMsgDlgButtons buttons,
                                               const std::vector<std::string>& args) {
  if (args.size() > kMaxArguments) throw TooManyArguments("Message " + type + ";" + id);
  TMessageArguments slots;
  for (size_t i = 0; i < args.size(); ++i) slots[i] = args[i];
  const std::string text = FormatMessageText(GetMessageText(type, id), slots);
  const TMessageKind kind = MessageKindOf(type);
  return ShowDialog(text, kind.Kind, buttons.Empty() ? kind.Buttons : buttons);
}

}  // namespace ravlet
