/*
 * Implements the probe window. The constructor lays out labels, a read-only edit and OK/Cancel
 * buttons in code, and InitModule fills the labels once from the start parameters. The THostWindow
 * overrides record what a hand-over did in last_action_ so the edit can show it. Message codes go
 * through ShowMessageCode, which keeps each code in error_codes_ and asks the work center for the
 * text. F2 leads through FormKeyDown to LookUpUser, the buttons set ResultCode, and FormClose
 * frees the form when it closes.
 */
#include "controller/host_probe_window.h"

#include <cctype>
#include <optional>

#include "controller/window_class.h"
#include "platform/automation/ole_call.h"
#include "platform/system/paths.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialogs/dialogs.h"
#include "runtime/message_code.h"

namespace ravlet {

// Publishes ErrorCodes, and the Outcome getter under the name ResultCode, so the recorded codes
// and the result can be read by property name.
QV_DEFINE_CLASS(TfrmHostProbe, qv::TForm, r) {
  r.Property("ErrorCodes", &TfrmHostProbe::ErrorCodes);
  r.Property("ResultCode", &TfrmHostProbe::Outcome);
}

namespace {

// Registers the class while the library starts; the pointer is kept only so that the registration
// runs.
[[maybe_unused]] const THostWindowClass* const kProbeClass =
    RegisterWindowClass<TfrmHostProbe>("TfrmHostProbe");

// The form both owns and parents the control, so the form frees it along with itself.
template <typename T>
T* Place(qv::TWinControl* parent, const char* name, int left, int top, int width, int height) {
  T* control = qv::Create<T>(parent);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// Case does not matter: 'c', 'd' and 'w' all give a warning, and an unknown letter gives mtCustom.
qv::TMsgDlgType DialogTypeOf(char type) {
  switch (std::toupper(static_cast<unsigned char>(type))) {
    case 'C':
    case 'D':
    case 'W':
      return qv::mtWarning;
    case 'E':
      return qv::mtError;
    case 'I':
      return qv::mtInformation;
    case 'Q':
      return qv::mtConfirmation;
    default:
      return qv::mtCustom;
  }
}

// If the conversion throws, the label shows the error text in brackets and the exception goes no
// further.
std::string Describe(const qv::Variant& value) {
  try {
    if (value.IsEmpty()) return "(none)";
    if (value.IsArray()) return "(array)";
    return qv::VarToStr(value);
  } catch (const std::exception& e) {
    return std::string("(") + e.what() + ")";
  }
}

}  // namespace

TfrmHostProbe::TfrmHostProbe(qv::TComponent* owner) : qv::TForm(owner) {
  SetName("frmHostProbe");
  SetCaption("Host probe");
  SetBounds(0, 0, 440, 300);
  SetPosition(qv::poScreenCenter);
  lblUser = Place<qv::TLabel>(this, "lblUser", 8, 8, 400, 16);
  lblCompany = Place<qv::TLabel>(this, "lblCompany", 8, 28, 400, 16);
  lblDatabase = Place<qv::TLabel>(this, "lblDatabase", 8, 48, 400, 16);
  lblHostWindow = Place<qv::TLabel>(this, "lblHostWindow", 8, 68, 400, 16);
  lblExtra = Place<qv::TLabel>(this, "lblExtra", 8, 88, 400, 16);
  lblModule = Place<qv::TLabel>(this, "lblModule", 8, 108, 400, 16);
  lblWorkCenter = Place<qv::TLabel>(this, "lblWorkCenter", 8, 128, 400, 16);
  lblLookup = Place<qv::TLabel>(this, "lblLookup", 8, 148, 400, 16);
  lblLookup->SetCaption("Lookup: [F2]");
  edHandOver = Place<qv::TEdit>(this, "edHandOver", 8, 172, 416, 21);
  edHandOver->SetReadOnly(true);
  edHandOver->SetText("");
  btnOk = Place<qv::TButton>(this, "btnOk", 268, 236, 75, 25);
  btnOk->SetCaption("OK");
  btnOk->SetModalResult(qv::mrOk);
  btnOk->SetDefault(true);
  btnOk->OnClick = qv::TNotifyEvent(this, &TfrmHostProbe::btnOkClick);
  btnCancel = Place<qv::TButton>(this, "btnCancel", 349, 236, 75, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetModalResult(qv::mrCancel);
  btnCancel->SetCancel(true);
  btnCancel->OnClick = qv::TNotifyEvent(this, &TfrmHostProbe::btnCancelClick);
  OnClose = qv::TCloseEvent(this, &TfrmHostProbe::FormClose);
  SetKeyPreview(true);
  OnKeyDown = qv::TKeyEvent(this, &TfrmHostProbe::FormKeyDown);
  VersionText = "HOSTPROBE-1";
  ProgramName = "Host probe";
}

bool TfrmHostProbe::InitModule(const qv::Variant& start_params) {
  // A second call returns false and leaves the labels and fields as they were.
  if (initialised_) return false;
  initialised_ = true;
  // This is the file name, upper-cased, without its extension: a ModuleFile ending in probe.dll
  // gives PROBE.
  ProgramCode = qv::UpperCase(qv::ChangeFileExt(qv::ExtractFileName(ModuleFile), ""));
  lblModule->SetCaption("Module: " + ModuleFile);
  lblWorkCenter->SetCaption("Work center: " + WorkCenterState());

  // high stays -1 unless start_params is a one-dimensional array, and it decides below whether the
  // host window and the extra element are read.
  int high = -1;
  if (start_params.IsArray() && qv::VarArrayDimCount(start_params) == 1)
    high = qv::VarArrayHighBound(start_params, 1);
  std::string* texts[] = {&UserID, &CompanyID, &database_};
  try {
    // User, company and database are read in that order; any field after the first element that
    // fails keeps its earlier value.
    for (int i = 0; i < 3; ++i) *texts[i] = qv::VarToStr(start_params[i]);
  } catch (const std::exception&) {
    // The first element that cannot be read ends the reading, as in a report window.
  }
  int host_window = 0;
  // The host window is read only when the array reaches index 3; otherwise its label shows 0.
  if (high >= 3) {
    try {
      host_window = start_params[3].AsInteger();
    } catch (const std::exception&) {
    }
  }
  lblUser->SetCaption("User: " + UserID);
  lblCompany->SetCaption("Company: " + CompanyID);
  lblDatabase->SetCaption("Database: " + database_);
  lblHostWindow->SetCaption("Host window: " + std::to_string(host_window));
  // A high bound below 4, as with four elements 0..3, means the extra element is missing. The code
  // is recorded and shown, and WM_CLOSE is posted rather than sent, so the close waits for the
  // message loop instead of happening inside InitModule.
  if (high < 4) {
    lblExtra->SetCaption("Extra: missing");
    ShowMessageCode("E;000038");
    qv::PostMessage(Handle(), qv::WM_CLOSE);
    return false;
  }
  lblExtra->SetCaption("Extra: " + Describe(start_params[4]));
  return true;
}

void TfrmHostProbe::ApplyHostConditions(const qv::Variant& hand_over) {
  // Reset before the base runs, because the base calls RunHostAction, which overwrites it, for a
  // taken hand-over with action 3 or above.
  last_action_ = "nothing run";
  THostWindow::ApplyHostConditions(hand_over);
  if (!hand_over.IsArray()) {
    edHandOver->SetText("Hand-over: not an array");
    return;
  }
  // AutoRun with the text still unchanged means the base clicked btnOk. When action 3 or above is
  // taken, AutoRun is also true, so only the text shows that a host action ran instead.
  if (AutoRun && last_action_ == "nothing run") last_action_ = "OK clicked";
  edHandOver->SetText("Hand-over: action " + Describe(hand_over[0]) +
                      (FromScheme ? ", from a scheme, " : ", ") + last_action_);
}

bool TfrmHostProbe::RunHostAction(int32_t code) {
  // Only records the code for the hand-over text.
  last_action_ = "host action " + std::to_string(code) + " run";
  return true;
}

void TfrmHostProbe::ShowMessageCode(const std::string& code) {
  // Recorded before parsing, so codes that do not parse, or are not shown, still appear in
  // ErrorCodes.
  error_codes_ += code + "; ";
  const std::optional<MessageCode> parsed = ParseMessageCode(code);
  if (!parsed || !parsed->Shown) return;
  std::string text = MessageText(std::string(1, parsed->Type), parsed->Id);
  for (const std::string& argument : parsed->Arguments) text += "\r" + argument;
  qv::MessageDlg(text, DialogTypeOf(parsed->Type), {qv::mbOK});
}

std::string TfrmHostProbe::MessageText(const std::string& type, const std::string& id) const {
  // Without a work-center dispatch object, the text names the type and id instead.
  if (!qv::VarIsDispatchObject(WorkCenter))
    return "Can not Get Message\rType= " + type + ", ID= " + id + " ";
  try {
    return qv::VarToStr(
        qv::OleCall(WorkCenter, "GetMessage", {qv::Variant(type), qv::Variant(id)}));
  } catch (const std::exception& e) {
    // A failing call gives the type and id joined by ";" with the error text after them.
    return type + ";" + id + " (" + e.what() + ")";
  }
}

std::string TfrmHostProbe::WorkCenterState() const {
  if (!qv::VarIsDispatchObject(WorkCenter)) return "none";
  try {
    return "version type " + qv::VarToStr(qv::OleCall(WorkCenter, "VersionType")) + ", product " +
           qv::VarToStr(qv::OleCall(WorkCenter, "ProductID"));
  } catch (const std::exception& e) {
    return std::string("fails: ") + e.what();
  }
}

void TfrmHostProbe::FormClose(qv::TObject*, qv::TCloseAction& action) {
  // caFree makes each close free the form, whether it comes from a button, the posted WM_CLOSE or
  // the controller.
  action = qv::caFree;
}

void TfrmHostProbe::FormKeyDown(qv::TObject*, qv::Word& key, qv::TShiftState shift) {
  // Acts only on F2 with an empty shift state; zeroing key keeps the key from going any further.
  if (key != qv::VK_F2 || !shift.Empty()) return;
  key = 0;
  LookUpUser();
}

void TfrmHostProbe::LookUpUser() {
  try {
    // Any call here that throws ends in the catch, and its text is shown on lblLookup.
    const qv::Variant service = qv::OleCall(WorkCenter, "Com_F2Window");
    // The lookup request: table, key, arguments, multi-select, start text,
    // company, database, ..., user (element 18).
    qv::Variant asked = qv::VarArrayCreate({0, 18});
    // Elements 2 and 7 to 17 are never set and stay as VarArrayCreate made them.
    asked[0] = qv::Variant("QVRMA");
    asked[1] = qv::Variant("04");
    asked[3] = qv::Variant(false);
    asked[4] = qv::Variant("");
    asked[5] = qv::Variant(CompanyID);
    asked[6] = qv::Variant(database_);
    asked[18] = qv::Variant(UserID);
    const qv::Variant rows = qv::OleCall(service, "F2GetData", {asked});
    if (!rows.IsArray()) {
      lblLookup->SetCaption("Lookup: nothing chosen");
      return;
    }
    // Takes the first element of the first row, whatever the arrays' low bounds are.
    const qv::Variant& row = rows[qv::VarArrayLowBound(rows, 1)];
    lblLookup->SetCaption("Lookup: " + qv::VarToStr(row[qv::VarArrayLowBound(row, 1)]));
  } catch (const std::exception& e) {
    lblLookup->SetCaption(std::string("Lookup fails: ") + e.what());
  }
}

void TfrmHostProbe::btnOkClick(qv::TObject*) {
  // A modal window closes through the button's ModalResult; a modeless one needs Close.
  ResultCode = 0;
  if (!Modal()) Close();
}

void TfrmHostProbe::btnCancelClick(qv::TObject*) {
  // 2 marks a cancel; the window closes by the same rule as for OK.
  ResultCode = 2;
  if (!Modal()) Close();
}

}  // namespace ravlet
