/*
 * Extends the option window into a report window with a second page of date type, output kind,
 * footer and sign-off groups, and three panel buttons that query, design or open a web report.
 * InitModule loads the program's print defaults and the query rule. The Collect methods append
 * three conditions counted back from count + BaseConditionCount. Footer and sign-off share one
 * path: NoteGroup maps kFooter or kSignOff to the code edit, three line edits and F2 button used
 * by validation, lookups and the request. The design and web buttons both pass through
 * RegisterOutsideJob, which prepares the request, registers a job number with the application
 * server and sends it before an outside viewer starts.
 */
#include "forms/report/frm_base_rpt.h"

#include <algorithm>
#include <exception>

#include "controls/bit_check_box.h"
#include "controls/db_label.h"
#include "controls/f2_button.h"
#include "forms/report/running_win_c.h"
#include "forms/report/web_report_address.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/graphics/font.h"
#include "platform/net/xml_http_request.h"
#include "platform/system/clock.h"
#include "platform/system/shell.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/group_box.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/panel.h"
#include "platform/vcl/stdctrls/speed_button.h"
#include "runtime/alert_log.h"
#include "runtime/variant_utils.h"

namespace ravlet {
namespace {

constexpr const char* kFooter = "1";
constexpr const char* kSignOff = "2";
constexpr int kLookupGlyph = 81;
// The code page used to convert the request between ANSI and wide text around the server calls.
constexpr int kDbCodePage = qv::CP_GB;

// Creates a control owned by owner and placed inside parent at the given position; each caller
// sets the size.
template <typename T>
T* Place(qv::TComponent* owner, qv::TWinControl* parent, const char* name, int left, int top) {
  T* control = qv::Create<T>(owner);
  control->SetName(name);
  control->SetParent(parent);
  control->SetLeft(left);
  control->SetTop(top);
  return control;
}

// A label standing 4 pixels left of its edit.
void Attach(TDBLabel* label, qv::TWinControl* control) {
  label->SetPos(psLeft);
  label->SetGap(4);
  label->SetFocusControl(control);
}

// Empty and null variants read as an empty string instead of going through VarToStr.
std::string TextOf(const qv::Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return {};
  return qv::VarToStr(value);
}

// A lookup that found nothing leaves the row empty or null; anything else counts as a row, with no
// check of its shape.
bool HasRow(const qv::Variant& row) {
  return !row.IsEmpty() && !row.IsNull();
}

constexpr const char* kQueueManagerProgId = "QueueManagerC.Class1";
constexpr const char* kBrowserProgId = "InternetExplorer.Application";
constexpr const char* kNoSiteText =
    "WebReportSiteUrl not Exists, Please Check the table WebReportConfig";

// Disables a button for the operation it starts and enables it again on
// every way out.
class TButtonScope {
 public:
  explicit TButtonScope(qv::TBitBtn* button) : button_(button) { button_->SetEnabled(false); }
  ~TButtonScope() { button_->SetEnabled(true); }
  TButtonScope(const TButtonScope&) = delete;
  TButtonScope& operator=(const TButtonScope&) = delete;

 private:
  qv::TBitBtn* button_;
};

// Shows the running window while an outside program starts and frees it on
// every way out.
class TRunningWindowScope {
 public:
  // The window is shown, repainted and animated before the constructor returns, and the destructor
  // frees it explicitly.
  explicit TRunningWindowScope(qv::TComponent* owner)
      : window_(qv::Create<TfrmRunningWinC>(owner)) {
    window_->Show();
    window_->Repaint();
    window_->SetAnimated(true);
  }
  ~TRunningWindowScope() { window_->Free(); }
  TRunningWindowScope(const TRunningWindowScope&) = delete;
  TRunningWindowScope& operator=(const TRunningWindowScope&) = delete;

 private:
  TfrmRunningWinC* window_;
};

}  // namespace

QV_DEFINE_CLASS(TfrmBaseRpt, TfrmBaseOpt, r) {
  r.Property("OutputFlags", &TfrmBaseRpt::GetOutputFlags);
  r.Property("ExtName", &TfrmBaseRpt::GetExtName);
  r.Property("EnteredID", &TfrmBaseRpt::GetEnteredID);
  r.Method("chkViewClick", &TfrmBaseRpt::chkViewClick);
  r.Method("FormCreate", &TfrmBaseRpt::FormCreate);
  r.Method("edNoteIDEnter", &TfrmBaseRpt::edNoteIDEnter);
  r.Method("edNoteIDExit", &TfrmBaseRpt::edNoteIDExit);
  r.Method("edSignInIDExit", &TfrmBaseRpt::edSignInIDExit);
  r.Method("btnQueryClick", &TfrmBaseRpt::btnQueryClick);
  r.Method("btnDesignClick", &TfrmBaseRpt::btnDesignClick);
  r.Method("btnPeriodClick", &TfrmBaseRpt::btnPeriodClick);
  r.Method("FormShow", &TfrmBaseRpt::FormShow);
  r.Method("btnWebDesignClick", &TfrmBaseRpt::btnWebDesignClick);
}

TfrmBaseRpt::TfrmBaseRpt(qv::TComponent* owner) : TfrmBaseOpt(owner) {
  SetName("frmBaseRpt");
  btnOk->SetCaption("后台处理");
  btnOk->SetHint("后台处理");
  CreateSystemPageControls();
  CreatePanelButtons();
  // Controls are created before the period button is rewired, and the handler the base had set is
  // kept so btnPeriodClick can call it first.
  if (btnPeriod != nullptr) {
    inherited_period_click_ = btnPeriod->OnClick;
    btnPeriod->OnClick = qv::TNotifyEvent(this, &TfrmBaseRpt::btnPeriodClick);
  }
}

TfrmBaseRpt::~TfrmBaseRpt() = default;

void TfrmBaseRpt::CreateSystemPageControls() {
  lblDateType = Place<TDBLabel>(this, tsOption2, "lblDateType", 224, 9);
  lblDateType->SetCaption("日期类型");
  cboDateType = Place<qv::TComboBox>(this, tsOption2, "cboDateType", 280, 5);
  cboDateType->SetStyle(qv::csDropDownList);
  for (const char* item :
       {"公历 YYYYMMDD", "公历 MMDDYYYY", "公历 DDMMYYYY", "民国年 YYMMDD", "民国年 YYYMMDD"})
    cboDateType->Items()->Add(item);
  Attach(lblDateType, cboDateType);

  grpGenType = Place<qv::TGroupBox>(this, tsOption2, "grpGenType", 242, 31);
  grpGenType->SetBounds(242, 31, 146, 62);
  grpGenType->SetCaption("报表生成选项");
  grpGenType->SetHint("信息生成的类型");
  struct TOutputBox {
    TBitCheckBox** box;
    const char* name;
    int top;
    const char* caption;
    const char* hint;
  };
  // Each table entry points at the member that receives the created control, so later code reaches
  // the boxes through their named fields.
  const TOutputBox boxes[] = {{&chkView, "chkView", 13, "生成报表", "生成报表档"},
                              {&chkHTML, "chkHTML", 28, "可供网页浏览", "直接生成HTML"},
                              {&chkDirectPrint, "chkDirectPrint", 43, "直接打印", ""}};
  for (const TOutputBox& entry : boxes) {
    TBitCheckBox* box = Place<TBitCheckBox>(this, grpGenType, entry.name, 8, entry.top);
    box->SetCaption(entry.caption);
    box->SetHint(entry.hint);
    // All three boxes share chkViewClick, which recomputes OutputFlags from the three together.
    box->OnClick = qv::TNotifyEvent(this, &TfrmBaseRpt::chkViewClick);
    *entry.box = box;
  }
  // View starts checked and direct print disabled, which matches the OutputFlags value of 1 set in
  // SetupOptions.
  chkView->SetChecked(true);
  chkDirectPrint->SetEnabled(false);

  struct TGroupSpec {
    qv::TGroupBox** group;
    const char* name;
    const char* caption;
    int top;
    TDBLabel** code_label;
    const char* code_label_name;
    qv::TEdit** code;
    const char* code_name;
    const char* code_hint;
    TF2Button** button;
    const char* button_name;
    const char* button_hint;
    TDBLabel** labels[3];
    const char* label_names[3];
    const char* label_captions[3];
    int label_left;
    int label_top;
    qv::TEdit** lines[3];
    const char* line_names[3];
    TBitCheckBox** every_page;
    const char* every_page_name;
    const char* every_page_caption;
    int every_page_top;
  };
  const TGroupSpec groups[] = {
      {&grpNote,
       "grpNote",
       "页脚",
       152,
       &lblNoteID,
       "lblNoteID",
       &edNoteID,
       "edNoteID",
       "[F2]页脚信息查询",
       &btnNote,
       "btnNote",
       "页脚信息查询",
       {&lblNote1, &lblNote2, &lblNote3},
       {"lblNote1", "lblNote2", "lblNote3"},
       {"页脚一", "页脚二", "页脚三"},
       10,
       39,
       {&edNote1, &edNote2, &edNote3},
       {"edNote1", "edNote2", "edNote3"},
       &chkNoteEPPrint,
       "chkNoteEPPrint",
       "每页打印页脚",
       15},
      {&grpSignIn,
       "grpSignIn",
       "签核",
       256,
       &lblSignInID,
       "lblSignInID",
       &edSignInID,
       "edSignInID",
       "[F2]签核信息查询",
       &btnSignIn,
       "btnSignIn",
       "签核信息查询",
       {&lblSignIn1, &lblSignIn2, &lblSignIn3},
       {"lblSignIn1", "lblSignIn2", "lblSignIn3"},
       {"签核一", "签核二", "签核三"},
       9,
       38,
       {&edSignIn1, &edSignIn2, &edSignIn3},
       {"edSignIn1", "edSignIn2", "edSignIn3"},
       &chkSignInEPPrint,
       "chkSignInEPPrint",
       "每页打印签核",
       16},
  };
  for (const TGroupSpec& entry : groups) {
    qv::TGroupBox* group = Place<qv::TGroupBox>(this, tsOption2, entry.name, 8, entry.top);
    group->SetBounds(8, entry.top, 420, 99);
    group->SetCaption(entry.caption);
    *entry.group = group;

    TDBLabel* code_label = Place<TDBLabel>(this, group, entry.code_label_name, 22, 16);
    code_label->SetCaption("编号");
    qv::TEdit* code = Place<qv::TEdit>(this, group, entry.code_name, 53, 12);
    code->SetWidth(65);
    // Codes take at most six characters; each line takes up to 255.
    code->SetMaxLength(6);
    code->SetHint(entry.code_hint);
    // Both code edits record their text on entry through the same handler, while the exit handlers
    // are bound per group after the loop so validation knows which group was left.
    code->OnEnter = qv::TNotifyEvent(this, &TfrmBaseRpt::edNoteIDEnter);
    Attach(code_label, code);
    *entry.code_label = code_label;
    *entry.code = code;

    TF2Button* button = Place<TF2Button>(this, group, entry.button_name, 120, 12);
    button->SetGlyphIndex(kLookupGlyph);
    button->SetFlat(true);
    button->SetHint(entry.button_hint);
    // F2 on the button acts on its group's code edit.
    button->SetF2Control(code);
    *entry.button = button;

    for (int i = 0; i < 3; ++i) {
      TDBLabel* label = Place<TDBLabel>(this, group, entry.label_names[i], entry.label_left,
                                        entry.label_top + 20 * i);
      label->SetCaption(entry.label_captions[i]);
      qv::TEdit* line = Place<qv::TEdit>(this, group, entry.line_names[i], 53, 34 + 20 * i);
      line->SetWidth(365);
      line->SetMaxLength(255);
      Attach(label, line);
      *entry.labels[i] = label;
      *entry.lines[i] = line;
    }

    TBitCheckBox* every_page =
        Place<TBitCheckBox>(this, group, entry.every_page_name, 148, entry.every_page_top);
    every_page->SetCaption(entry.every_page_caption);
    *entry.every_page = every_page;
  }
  // The footer's every-page box is widened, and ArrangeSystemPage sets the same width again.
  chkNoteEPPrint->SetWidth(261);
  edNoteID->OnExit = qv::TNotifyEvent(this, &TfrmBaseRpt::edNoteIDExit);
  edSignInID->OnExit = qv::TNotifyEvent(this, &TfrmBaseRpt::edSignInIDExit);
}

void TfrmBaseRpt::CreatePanelButtons() {
  struct TButtonSpec {
    qv::TBitBtn** button;
    const char* name;
    const char* caption;
    void (TfrmBaseRpt::*handler)(qv::TObject*);
  };
  const TButtonSpec buttons[] = {
      {&btnQuery, "btnQuery", "直接查询", &TfrmBaseRpt::btnQueryClick},
      {&btnDesign, "btnDesign", "设计报表", &TfrmBaseRpt::btnDesignClick},
      {&btnWebDesign, "btnWebDesign", "web报表", &TfrmBaseRpt::btnWebDesignClick},
  };
  // The buttons share btnOk's top, or 9 without an OK button; they are created at left 0 and moved
  // below.
  const int top = btnOk != nullptr ? btnOk->Top() : 9;
  for (const TButtonSpec& entry : buttons) {
    qv::TBitBtn* button = Place<qv::TBitBtn>(this, Panel1, entry.name, 0, top);
    button->SetBounds(0, top, 75, 25);
    button->SetCaption(entry.caption);
    button->SetHint(entry.caption);
    button->SetShowHint(true);
    button->SetParentFont(false);
    button->Font()->SetName("宋体");
    button->Font()->SetHeight(-13);
    button->OnClick = qv::TNotifyEvent(this, entry.handler);
    *entry.button = button;
  }
  // The two workstation buttons stand left of OK, the web report after the
  // periodic button (FormCreate).
  if (btnOk != nullptr) {
    // With btnOk at left 400 and 75-pixel buttons, design lands at 400-6-75 = 319 and query at
    // 319-4-75 = 240; std::max keeps either from going negative.
    btnDesign->SetLeft(std::max(0, btnOk->Left() - 6 - btnDesign->Width()));
    btnQuery->SetLeft(std::max(0, btnDesign->Left() - 4 - btnQuery->Width()));
  }
}

// --- creation and layout -------------------------------------------------------------

void TfrmBaseRpt::FormCreate(qv::TObject* sender) {
  TfrmBaseOpt::FormCreate(sender);
  // ExtName and EnteredID start empty for each created window.
  ExtName.clear();
  EnteredID.clear();
  // For example, a period button at left 200 and 75 wide puts the web button at 290.
  if (btnPeriod != nullptr) btnWebDesign->SetLeft(btnPeriod->Left() + btnPeriod->Width() + 15);
}

void TfrmBaseRpt::SetupOptions() {
  TfrmBaseOpt::SetupOptions();
  EnvironmentSize = 14;
  // Four base conditions follow the subclass's own; SetConditionCount(0) leaves subclasses to
  // raise it, as TfrmRavlet does with 1.
  BaseConditionCount = 4;
  SetConditionCount(0);
  ReportKind = "R";
  OutputFlags = 1;
  // DateStyle is one-based and the item list zero-based, so style 1 selects the first entry.
  cboDateType->SetItemIndex(DateStyle() - 1);
  for (qv::TEdit* line : {edNote1, edNote2, edNote3, edSignIn1, edSignIn2, edSignIn3})
    line->SetMaxLength(255);
  // Adds 80 pixels on each call.
  SetWidth(Width() + 80);
}

void TfrmBaseRpt::ArrangeSystemPage() {
  TfrmBaseOpt::ArrangeSystemPage();
  // Sizes below 585 by 460 are raised and larger ones stay.
  if (Width() < 585) SetWidth(585);
  if (Height() < 460) SetHeight(460);

  lblToday->SetLeft(8);
  lblToday->SetTop(9);
  edPrintDate->SetBounds(70, 5, 75, edPrintDate->Height());
  // Tab orders 0 to 6 run print date, date type, generation time, output kind, notify, footer,
  // sign-off.
  edPrintDate->SetTabOrder(0);
  btnPrintDate->SetF2Control(edPrintDate);
  btnPrintDate->Place();
  lblDateType->SetLeft(224);
  lblDateType->SetTop(9);
  cboDateType->SetLeft(280);
  cboDateType->SetTop(5);
  cboDateType->SetTabOrder(1);
  grpGenTime->SetBounds(grpGenTime->Left(), 31, 225, grpGenTime->Height());
  grpGenTime->SetTabOrder(2);
  grpGenType->SetBounds(242, 31, 146, 62);
  grpGenType->SetTabOrder(3);
  chkView->SetLeft(8);
  chkView->SetTop(13);
  chkHTML->SetLeft(8);
  chkHTML->SetTop(28);
  chkDirectPrint->SetLeft(8);
  chkDirectPrint->SetTop(43);
  chkNotify->SetLeft(241);
  chkNotify->SetTop(120);
  chkNotify->SetTabOrder(4);
  btnNotify->SetLeft(350);
  btnNotify->SetTop(116);
  grpNote->SetBounds(8, 152, 420, 99);
  grpNote->SetTabOrder(5);
  grpSignIn->SetBounds(8, 256, 420, 99);
  grpSignIn->SetTabOrder(6);

  struct TGroupLayout {
    TNoteGroup group;
    TDBLabel* code_label;
    TDBLabel* labels[3];
    int label_left;
    int label_top;
    TBitCheckBox* every_page;
    int every_page_top;
  };
  // Edits and buttons come through NoteGroup, so they are the same ones validation uses; labels
  // and every-page boxes are listed here because NoteGroup does not carry them.
  const TGroupLayout layouts[] = {
      {NoteGroup(kFooter), lblNoteID, {lblNote1, lblNote2, lblNote3}, 10, 39, chkNoteEPPrint, 15},
      {NoteGroup(kSignOff),
       lblSignInID,
       {lblSignIn1, lblSignIn2, lblSignIn3},
       9,
       38,
       chkSignInEPPrint,
       16},
  };
  for (const TGroupLayout& layout : layouts) {
    layout.group.Code->SetBounds(53, 12, 65, layout.group.Code->Height());
    layout.group.Button->SetF2Control(layout.group.Code);
    layout.group.Button->Place();
    layout.code_label->SetLeft(22);
    layout.code_label->SetTop(16);
    for (int i = 0; i < 3; ++i) {
      qv::TEdit* line = layout.group.Lines[i];
      // Lines sit 20 pixels apart at tops 34, 54 and 74, with their labels at label_top, +20 and
      // +40.
      line->SetBounds(53, 34 + 20 * i, 365, line->Height());
      layout.labels[i]->SetLeft(layout.label_left);
      layout.labels[i]->SetTop(layout.label_top + 20 * i);
    }
    layout.every_page->SetLeft(148);
    layout.every_page->SetTop(layout.every_page_top);
  }
  chkNoteEPPrint->SetWidth(261);
}

void TfrmBaseRpt::FormShow(qv::TObject* sender) {
  TfrmBaseOpt::FormShow(sender);
  // The F2 buttons are bound to their code edits again on each show.
  btnNote->SetF2Control(edNoteID);
  btnSignIn->SetF2Control(edSignInID);
  // Any value other than exactly "N", an empty one included, shows the web report button.
  btnWebDesign->SetVisible(GetSystemInfo("SYS181") != "N");
  // A language package names all five date styles; the ones the company
  // does not use stay out.
  if (gregorian_only_) {
    while (cboDateType->Items()->Count() > 3) cboDateType->Items()->Delete(3);
  }
}

// --- initialisation ----------------------------------------------------------------------

bool TfrmBaseRpt::InitModule(const qv::Variant& start_params) {
  bool result = TfrmBaseOpt::InitModule(start_params);
  if (result) {
    try {
      LoadPrintDefaults();
      // Index 4 is deleted before 3 so that 3 still names the same item; the flag lets FormShow
      // trim the list back to its first three items whenever it holds more.
      if (GetSystemInfo("SYS026") == "2") {
        qv::TStrings& items = *cboDateType->Items();
        if (items.Count() > 4) items.Delete(4);
        if (items.Count() > 3) items.Delete(3);
        gregorian_only_ = true;
      }
    } catch (const std::exception& e) {
      RecordErrorText(e.what());
      result = false;
    }
  }
  // Runs even when initialisation failed, so the buttons follow LocalServer; the query rule runs
  // last so it can still disable btnQuery.
  btnQuery->SetEnabled(LocalServer);
  btnDesign->SetEnabled(LocalServer);
  ApplyProgramQueryRule();
  return result;
}

void TfrmBaseRpt::LoadPrintDefaults() {
  // Both buttons start enabled, so without a defaults row both groups stay editable.
  btnNote->SetEnabled(true);
  btnSignIn->SetEnabled(true);
  qv::Variant row;
  if (LookupRow("CMSMT", "01", false, row, qv::VarArrayOf({qv::Variant(ProgramCode)})) &&
      HasRow(row)) {
    // Columns read: 0 footer code, 1 footer flag, 3 to 5 footer lines; 6 sign-off code, 7 sign-off
    // flag, 9 to 11 sign-off lines. A flag other than "Y" disables that group's F2 button.
    const qv::Variant r = FromDBText(row);
    edNoteID->SetText(TextOf(r[0]));
    edNote1->SetText(TextOf(r[3]));
    edNote2->SetText(TextOf(r[4]));
    edNote3->SetText(TextOf(r[5]));
    btnNote->SetEnabled(TextOf(r[1]) == "Y");
    edSignInID->SetText(TextOf(r[6]));
    edSignIn1->SetText(TextOf(r[9]));
    edSignIn2->SetText(TextOf(r[10]));
    edSignIn3->SetText(TextOf(r[11]));
    btnSignIn->SetEnabled(TextOf(r[7]) == "Y");
  }
  for (const char* kind : {kFooter, kSignOff}) {
    const TNoteGroup group = NoteGroup(kind);
    // A disabled button makes the group's code and lines read-only, and NoteLookup checks the same
    // read-only state.
    const bool read_only = !group.Button->Enabled();
    group.Code->SetReadOnly(read_only);
    for (qv::TEdit* line : group.Lines) line->SetReadOnly(read_only);
  }
}

void TfrmBaseRpt::ApplyProgramQueryRule() {
  qv::Variant row;
  try {
    // The program code is upper-cased for this lookup only. A column 3 of exactly "Y" disables the
    // query button; this rule never enables it.
    if (LookupRow("ADMMB", "11", false, row,
                  qv::VarArrayOf({qv::Variant(qv::UpperCase(ProgramCode))})) &&
        HasRow(row) && TextOf(row[3]) == "Y")
      btnQuery->SetEnabled(false);
  } catch (const std::exception&) {
    // A row without the flag forbids nothing.
  }
}

// --- the request --------------------------------------------------------------------------

bool TfrmBaseRpt::CollectEnvironment(qv::Variant& env, int32_t size) {
  const bool result = TfrmBaseOpt::CollectEnvironment(env, size);
  // Only the low three output bits are sent; view plus HTML gives 3.
  env[13] = qv::Variant(static_cast<int32_t>(OutputFlags & 7));
  env[14] = qv::Variant(ExtName);
  return result;
}

bool TfrmBaseRpt::CollectConditionLabels(qv::Variant& labels, int32_t count) {
  if (!TfrmBaseOpt::CollectConditionLabels(labels, count)) return false;
  try {
    // With count 1 and BaseConditionCount 4, last is 5, so sign-off, footer and date type go to
    // slots 2, 3 and 4; slot 5 is not written here.
    const int32_t last = count + BaseConditionCount;
    labels[last - 3] =
        qv::VarArrayOf({qv::Variant(grpSignIn->Caption()), qv::Variant("grpSignIn")});
    labels[last - 2] = qv::VarArrayOf({qv::Variant(grpNote->Caption()), qv::Variant("grpNote")});
    labels[last - 1] =
        qv::VarArrayOf({qv::Variant(lblDateType->Caption()), qv::Variant("cboDateType")});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TfrmBaseRpt::CollectConditionValues(qv::Variant& values, int32_t count) {
  if (!TfrmBaseOpt::CollectConditionValues(values, count)) return false;
  try {
    const int32_t last = count + BaseConditionCount;
    // Each note group is sent as six values: caption, checked state, code and the three lines.
    auto group_value = [](TBitCheckBox* every_page, const TNoteGroup& group) {
      return qv::VarArrayOf({qv::Variant(every_page->Caption()), qv::Variant(every_page->Checked()),
                             qv::Variant(group.Code->Text()), qv::Variant(group.Lines[0]->Text()),
                             qv::Variant(group.Lines[1]->Text()),
                             qv::Variant(group.Lines[2]->Text())});
    };
    values[last - 3] = group_value(chkSignInEPPrint, NoteGroup(kSignOff));
    values[last - 2] = group_value(chkNoteEPPrint, NoteGroup(kFooter));
    // The date type is sent one-based with its shown text; an ItemIndex of -1 gives 0.
    values[last - 1] = qv::VarArrayOf(
        {qv::Variant(int32_t{cboDateType->ItemIndex() + 1}), qv::Variant(cboDateType->Text())});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TfrmBaseRpt::BuildSchemeFieldList() {
  TfrmBaseOpt::BuildSchemeFieldList();
  for (qv::TGroupBox* group : {grpNote, grpSignIn}) {
    // Only the groups' direct children are visited: a TCustomEdit named X adds "X.text;", a
    // TBitCheckBox named Y adds "Y.checked;", and other controls add nothing.
    for (int i = 0; i < group->ControlCount(); ++i) {
      qv::TControl* control = group->Controls(i);
      if (dynamic_cast<qv::TCustomEdit*>(control) != nullptr)
        SchemeFields += control->Name() + ".text;";
      else if (dynamic_cast<TBitCheckBox*>(control) != nullptr)
        SchemeFields += control->Name() + ".checked;";
    }
  }
}

// --- output options ------------------------------------------------------------------------

void TfrmBaseRpt::chkViewClick(qv::TObject*) {
  // For example, view and HTML checked give 1|2 = 3. With all three unchecked, OutputFlags keeps
  // its last value and a message is shown instead.
  const uint8_t flags = (chkView->Checked() ? 1 : 0) | (chkHTML->Checked() ? 2 : 0) |
                        (chkDirectPrint->Checked() ? 4 : 0);
  if (flags != 0) {
    OutputFlags = flags;
    return;
  }
  ShowMessageByID("I", "000005", {}, {""});
}

// --- footer and sign-off codes --------------------------------------------------------------

TfrmBaseRpt::TNoteGroup TfrmBaseRpt::NoteGroup(const std::string& kind) const {
  // Any kind other than kFooter maps to the sign-off group.
  if (kind == kFooter) return {edNoteID, {edNote1, edNote2, edNote3}, btnNote};
  return {edSignInID, {edSignIn1, edSignIn2, edSignIn3}, btnSignIn};
}

void TfrmBaseRpt::edNoteIDEnter(qv::TObject* sender) {
  // Both code edits use this handler, so EnteredID holds the text of whichever code edit was
  // entered last.
  if (auto* edit = dynamic_cast<qv::TCustomEdit*>(sender)) EnteredID = edit->Text();
}

void TfrmBaseRpt::edNoteIDExit(qv::TObject*) {
  NoteIDExit(kFooter);
}

void TfrmBaseRpt::edSignInIDExit(qv::TObject*) {
  NoteIDExit(kSignOff);
}

void TfrmBaseRpt::NoteIDExit(const std::string& kind) {
  const TNoteGroup group = NoteGroup(kind);
  // An unchanged code is not checked again; a rejected one pulls the focus back when the edit can
  // take it.
  if (group.Code->Text() == EnteredID) return;
  if (!CheckNoteCode(kind, group.Code->Text()) && group.Code->CanFocus()) group.Code->SetFocus();
}

bool TfrmBaseRpt::CheckNoteCode(const std::string& kind, std::string code) {
  const TNoteGroup group = NoteGroup(kind);
  // The group is cleared before the lookup, so a rejected code leaves code and lines blank; an
  // empty code is accepted without a lookup.
  group.Code->SetText("");
  for (qv::TEdit* line : group.Lines) line->SetText("");
  if (code.empty()) return true;

  qv::Variant row;
  bool found = false;
  try {
    // Found only when the reply is an array; its elements 1 to 3 are the three lines.
    found = LookupRow("CMSMS", "01", false, row,
                      qv::VarArrayOf({qv::Variant(kind), qv::Variant(code)})) &&
            row.IsArray();
    if (found) {
      // Read every line before anything is shown, so a short row leaves the
      // group empty.
      const std::string lines[3] = {TextOf(row[1]), TextOf(row[2]), TextOf(row[3])};
      group.Code->SetText(code);
      for (int i = 0; i < 3; ++i) group.Lines[i]->SetText(lines[i]);
    }
  } catch (const std::exception&) {
    found = false;
  }
  if (found) return true;
  // The warning names the group through message 100235 for the footer or 100236 for sign-off.
  ShowMessageByID("W", "000004", {}, {GetMessageText("R", kind == kFooter ? "100235" : "100236")});
  return false;
}

void TfrmBaseRpt::DoF2Lookup(qv::Word key, qv::TControl* control) {
  // The two code edits are handled here; any other control, or null, goes to the base lookup.
  if (control != nullptr && control == edNoteID) {
    NoteLookup(kFooter);
  } else if (control != nullptr && control == edSignInID) {
    NoteLookup(kSignOff);
  } else {
    TfrmBaseOpt::DoF2Lookup(key, control);
  }
}

void TfrmBaseRpt::NoteLookup(const std::string& kind) {
  const TNoteGroup group = NoteGroup(kind);
  // A group the print defaults fixed is not changed by a lookup either.
  if (group.Code->ReadOnly()) return;
  qv::Variant result;
  OpenLookupWindow("CMSMS", "01", qv::VarArrayOf({qv::Variant(kind)}), group.Code->Text(), false,
                   result);
  if (!HasRow(result)) return;
  // Only the reply's first row, at its low bound, is used: column 0 is the code and columns 2 to 4
  // are the lines.
  const qv::Variant row = result[qv::VarArrayLowBound(result, 1)];
  group.Code->SetText(TextOf(row[0]));
  // Recording the new code as the entered one stops the next exit from validating it again.
  EnteredID = group.Code->Text();
  for (int i = 0; i < 3; ++i) group.Lines[i]->SetText(TextOf(row[2 + i]));
}

// --- the buttons ------------------------------------------------------------------------------

void TfrmBaseRpt::btnQueryClick(qv::TObject*) {
  // The button stays disabled for the whole operation and is re-enabled by hand on each return
  // path.
  btnQuery->SetEnabled(false);
  if (!PrepareRequest()) {
    btnQuery->SetEnabled(true);
    return;
  }

  std::string job_no;
  // Without WantLog no job is registered and job_no stays empty; a failed registration sets it to
  // "ERROR".
  if (WantLog) {
    try {
      RequestData = VarAnsiToWide(RequestData, kDbCodePage);
      job_no = qv::VarToStr(
          qv::OleCall(AppServer, "Request1", {RequestData, qv::Variant(ComputerName())}));
    } catch (const std::exception&) {
      job_no = "ERROR";
    }
  }

  bool sent = false;
  try {
    // The request is converted back only if it was converted above, so SendRequest gets the ANSI
    // form on both paths.
    if (WantLog) RequestData = VarWideToAnsi(RequestData, kDbCodePage);
    const qv::Variant values = RequestData[2];
    // The report number is the job number's first eight characters plus "0001": "ABCDEFGH12" gives
    // "ABCDEFGH0001", an empty job gives "0001" and "ERROR" gives "ERROR0001".
    sent = SendRequest(job_no, ProgramCode, ExtName, CompanyID, UserID, ProgID, ReportKind, DbName,
                       values, 1, job_no.substr(0, 8) + "0001");
  } catch (const std::exception& e) {
    RecordErrorText(e.what());
  }
  // A report that was not produced is a failure, whether the server module
  // raised or only answered so.
  if (!sent) {
    const std::string text =
        GetLangText("TfrmBaseRpt", "sFailedReason", false, "产生报表失败! 原因: ") + "\r" +
        ErrorTexts;
    ShowDialog(ToUIText(qv::Variant(text)).AsString(), qv::mtError, {qv::mbOK});
    btnQuery->SetEnabled(true);
    return;
  }
  // Error texts made only of separators count as none: ";;" trims to empty and shows nothing.
  if (!qv::Trim(qv::StringReplace(ErrorTexts, ";", "", qv::rfReplaceAll)).empty())
    ShowDialog(ToUIText(qv::Variant(ErrorTexts)).AsString(), qv::mtInformation, {qv::mbOK});
  btnQuery->SetEnabled(true);
}

// Shared by the design and web buttons. It returns false when the request cannot be prepared or
// the report was not sent; otherwise the job number is left in job_no for the caller.
bool TfrmBaseRpt::RegisterOutsideJob(bool web_report, std::string& job_no) {
  if (!PrepareRequest()) return false;
  try {
    RequestData = VarAnsiToWide(RequestData, kDbCodePage);
    job_no = qv::VarToStr(
        qv::OleCall(AppServer, "Request1", {RequestData, qv::Variant(ComputerName())}));
  } catch (const std::exception&) {
    job_no = "ERROR";
  }

  if (!qv::SameText(job_no, "ERROR")) {
    // The job number is kept as the window's result before the report is sent.
    ResultCode = 1;
    ResultData = qv::Variant(job_no);
    bool sent = false;
    try {
      RequestData = VarWideToAnsi(RequestData, kDbCodePage);
      const qv::Variant values = RequestData[2];
      // The web variant sends report kind "CR"; btnWebDesignClick sets it back to "R" afterwards.
      CollectMark = false;
      if (web_report) ReportKind = "CR";
      sent = SendRequest(job_no, ProgramCode, ExtName, CompanyID, UserID, ProgID, ReportKind,
                         DbName, values, 1, ReportNumberOf(job_no));
    } catch (const std::exception& e) {
      RecordErrorText(e.what());
    }
    // A report that was not produced cannot be designed or viewed, whether
    // the server module raised or only answered so.
    if (!sent) {
      const std::string text =
          GetLangText("TfrmBaseRpt", "sFailedReason", false, "产生报表失败! 原因: ") + "\r" +
          ErrorTexts;
      ShowDialog(ToUIText(qv::Variant(text)).AsString(), qv::mtError, {qv::mbOK});
      return false;
    }
  } else {
    std::string description;
    try {
      description = qv::VarToStr(qv::OleCall(AppServer, "ErrorDescript", {}));
    } catch (const std::exception& e) {
      description = e.what();
    }
    // When registration failed, the server's own error description is shown under code E;000013,
    // or the exception text if even that call fails.
    ShowMessageCode("E;000013", ToUIText(qv::Variant(description)).AsString());
  }

  try {
    qv::Variant job(job_no);
    // The job is passed by reference with the gathered error texts and the current time.
    qv::OleCall(AppServer, "UpdateStatus1",
                {qv::VarRef(job), qv::Variant(ErrorTexts), qv::Variant::FromDate(qv::Now())});
  } catch (const std::exception&) {
    // The status record is a courtesy to the server; opening goes on.
  }
  return true;
}

void TfrmBaseRpt::btnDesignClick(qv::TObject*) {
  // Declared first so it is destroyed last: the running window is freed before the button comes
  // back.
  TButtonScope button(btnDesign);
  std::string job_no;
  if (!RegisterOutsideJob(false, job_no)) return;

  TRunningWindowScope running(this);
  qv::Variant manager;
  try {
    // A failure to create the queue manager returns through both scopes, which close the running
    // window and re-enable the button.
    manager = qv::CreateOleObject(kQueueManagerProgId);
  } catch (const std::exception&) {
    ShowDialog(GetLangText("TfrmBaseRpt", "sFailedRunJobQ", true, "启动队列管理员失败! "),
               qv::mtError, {qv::mbOK});
    return;
  }
  int32_t reply = -1;
  try {
    const qv::Variant job =
        qv::VarArrayOf({qv::Variant(job_no), qv::Variant(ReportNumberOf(job_no)),
                        qv::Variant(UserID), qv::Variant(ProductID)});
    // OpenReport receives one array holding the job (number, report number, user, product), the
    // user again and true; only a reply of 0 counts as opened.
    reply = qv::OleCall(manager, "OpenReport",
                        {qv::VarArrayOf({job, qv::Variant(UserID), qv::Variant(true)})})
                .AsInteger();
  } catch (const std::exception&) {
    // A queue manager that fails the call has not opened the report either.
    reply = -1;
  }
  if (reply != 0)
    ShowDialog(GetLangText("TfrmBaseRpt", "sFailedOpenRep", true, "开启报表失败! "), qv::mtError,
               {qv::mbOK});
  // Releasing the manager here drops the object before the running window is freed.
  manager = qv::Variant();
}

void TfrmBaseRpt::btnWebDesignClick(qv::TObject*) {
  TButtonScope button(btnWebDesign);
  // Whatever way the operation ends, later requests are ordinary reports.
  struct TKindReset {
    std::string& kind;
    ~TKindReset() { kind = "R"; }
  } kind_reset{ReportKind};
  std::string job_no;
  if (!RegisterOutsideJob(true, job_no)) return;

  TRunningWindowScope running(this);
  bool opened = true;
  try {
    qv::Variant site_reply;
    // A failed site lookup shows the fixed text and skips the open.
    if (!LookupValue("CMSMA", "02", "N", -1, site_reply, qv::VarArrayOf({qv::Variant("")}))) {
      ShowDialog(kNoSiteText, qv::mtError, {qv::mbOK});
      opened = false;
    } else {
      std::string site;
      // Only a one-dimensional array that holds index 0 supplies the site; any other reply leaves
      // it empty and the address is still built.
      if (site_reply.IsArray() && qv::VarArrayDimCount(site_reply) == 1 &&
          qv::VarArrayLowBound(site_reply, 1) <= 0 && qv::VarArrayHighBound(site_reply, 1) >= 0)
        site = TextOf(site_reply[0]);
      TWebReportRequest request;
      request.Site = site;
      request.UserID = UserID;
      request.CompanyID = CompanyID;
      request.DbName = DbName;
      request.UICodePage = GetUICodePage();
      request.ProgramCode = ProgramCode;
      request.ExtName = ExtName;
      request.JobNo = job_no;
      request.Now = qv::Now();
      OpenWebReport(BuildWebReportAddress(request));
    }
  } catch (const std::exception&) {
    opened = false;
  }
  if (!opened)
    ShowDialog(GetLangText("TfrmBaseRpt", "sFailedOpenRep", true, "开启报表失败! "), qv::mtError,
               {qv::mbOK});
}

void TfrmBaseRpt::OpenWebReport(const std::string& address) {
  // The probe only tells whether the address answers at all; what it
  // answers is the viewer's to show.
  try {
    // Passing false to open makes the request synchronous, so send returns only once the site has
    // answered or failed.
    qv::Variant probe = qv::CreateOleObject(qv::kXmlHttpProgId);
    qv::OleCall(probe, "open", {qv::Variant("Get"), qv::Variant(address), qv::Variant(false)});
    qv::OleCall(probe, "send", {});
  } catch (const std::exception& e) {
    RecordErrorText(e.what());
    // The report failing and the site failing are different news: the
    // unreachable site has a text of its own.
    const std::string text = GetLangText("TfrmBaseRpt", "sWebReportUnreachable", false,
                                         "web报表网址配置不正确或无法访问！") +
                             "\r" + ErrorTexts;
    ShowDialog(ToUIText(qv::Variant(text)).AsString(), qv::mtError, {qv::mbOK});
    return;
  }

  try {
    // The browser window opens at the top-left, 1024 by 720, with no menu, address or tool bars.
    const qv::Variant browser = qv::CreateOleObject(kBrowserProgId);
    qv::OlePropertySet(browser, "Visible", qv::Variant(true));
    qv::OlePropertySet(browser, "Left", qv::Variant(0));
    qv::OlePropertySet(browser, "Top", qv::Variant(0));
    qv::OlePropertySet(browser, "Height", qv::Variant(720));
    qv::OlePropertySet(browser, "Width", qv::Variant(1024));
    qv::OlePropertySet(browser, "MenuBar", qv::Variant(0));
    qv::OlePropertySet(browser, "AddressBar", qv::Variant(0));
    qv::OlePropertySet(browser, "ToolBar", qv::Variant(0));
    qv::OleCall(browser, "Navigate", {qv::Variant(address)});
  } catch (const std::exception&) {
    // No browser object: the desktop's own opener shows the page.
    const qv::TShellResult shell = qv::ShellExecute("open", address);
    // A failed shell open is only written to the alert log; no dialog is shown.
    if (!shell.started) WriteAlertLog("QVForm", "Web report " + address + ": " + shell.reason, "D");
  }
}

void TfrmBaseRpt::btnPeriodClick(qv::TObject* sender) {
  // The base handler runs first so PeriodMode reflects the click. In period mode all three buttons
  // go off; otherwise query and design follow LocalServer and the web button comes on, and the
  // query rule may then turn query off again.
  inherited_period_click_(sender);
  if (PeriodMode()) {
    btnQuery->SetEnabled(false);
    btnDesign->SetEnabled(false);
    btnWebDesign->SetEnabled(false);
  } else {
    btnQuery->SetEnabled(LocalServer);
    btnDesign->SetEnabled(LocalServer);
    btnWebDesign->SetEnabled(true);
  }
  ApplyProgramQueryRule();
}

bool TfrmBaseRpt::RunHostAction(int32_t code) {
  // Code 3 runs the design button and code 4 the query button; every code, those two included,
  // ends with the window closed and true returned.
  if (code == 3)
    btnDesignClick(btnDesign);
  else if (code == 4)
    btnQueryClick(btnQuery);
  Close();
  return true;
}

}  // namespace ravlet
