/*
 * Builds the interval-code report window on top of TfrmBaseRpt. The constructor places one select
 * panel, sp01, on the first option page, and the overridden hooks plug it into the request as
 * condition 1. SetupOptions raises the condition count to 1, and InitModule limits sp01's edits to
 * four characters and lists it among the condition controls. The Collect methods fill slot 1 after
 * the base has filled its own, and F2 in sp01's edits or list runs a lookup. A static initializer
 * registers the class with the controller.
 */
#include "forms/ravlet/frm_ravlet.h"

#include <exception>
#include <memory>

#include "controls/ext_page_control.h"
#include "controls/select_panel.h"
#include "controller/window_class.h"
#include "platform/text/string_list.h"
#include "platform/vcl/comctrls/page_control.h"

namespace ravlet {
namespace {

constexpr int kIntervalCodeLength = 4;

// The returned pointer owns the list; callers dereference it inside one full expression, so the
// list lives until the setter returns.
std::unique_ptr<qv::TStringList> Lines(std::initializer_list<const char*> texts) {
  auto list = std::make_unique<qv::TStringList>();
  for (const char* text : texts) list->Add(text);
  return list;
}

// The library's start: the controller creates this window.
[[maybe_unused]] const THostWindowClass* const kRavletClass = [] {
  // Runs during static initialisation, before any window exists, and also stores the class in
  // frmBaseGeneClass.
  const THostWindowClass* window_class = RegisterWindowClass<TfrmRavlet>("TfrmRavlet");
  frmBaseGeneClass = window_class;
  return window_class;
}();

}  // namespace

QV_DEFINE_CLASS(TfrmRavlet, TfrmBaseRpt, r) {
  r.Method("FormCreate", &TfrmRavlet::FormCreate);
}

TfrmRavlet::TfrmRavlet(qv::TComponent* owner) : TfrmBaseRpt(owner) {
  SetName("frmRavlet");
  SetCaption("frmRavlet");
  SetBounds(Left(), Top(), 556, 390);
  pgOption->SetWidth(410);
  pgOption->SetHeight(320);

  sp01 = qv::Create<TSelectPanel>(this);
  sp01->SetName("sp01");
  sp01->SetParent(tsOption1);
  sp01->SetBounds(33, 52, 184, 100);
  sp01->SetTabOrder(0);
  sp01->SetCaption("选择间距编号");
  sp01->SetStyle(sp_UserChoice);
  sp01->SetUserChoice(true);
  sp01->SetHintWord("区间选择");
  sp01->SetBeginWords(*Lines({"起", "起"}));
  sp01->SetFinalWords(*Lines({"止", "止"}));
  sp01->SetChildHints(*Lines({"用户自定输入方式", "[F2]间距编号信息查询", "间距编号信息查询",
                              "[F2]间距编号信息查询", "间距编号信息查询", "[F2]间距编号信息查询",
                              "间距编号信息查询", "多选-己选择的信息", "多选-信息开窗",
                              "多选-删除一笔信息", "多选-删除己选信息"}));
  sp01->SetValueType(vt_String);
  sp01->SetDateSign("/");
  sp01->SetCanOpenWin(true);
  sp01->SetGlyphIndex(8);
  sp01->SetColumnsAutoSize(true);
  sp01->SetShowColumnHeader(false);
  sp01->SetHideSelection(false);
  sp01->SetUseDiscard(false);
  sp01->SetUseVertical(false);
  sp01->SetOtherWidth(353);
  sp01->SetOtherHeight(45);
}

void TfrmRavlet::FormCreate(qv::TObject* sender) {
  TfrmBaseRpt::FormCreate(sender);
  VersionText = "881115-0.00.01";
}

void TfrmRavlet::SetupOptions() {
  TfrmBaseRpt::SetupOptions();
  SetConditionCount(1);
  ServiceFlags = 4;
}

bool TfrmRavlet::InitModule(const qv::Variant& start_params) {
  const bool result = TfrmBaseRpt::InitModule(start_params);
  // A base failure is returned before sp01 is touched.
  if (!result) return false;
  try {
    sp01->edBegin()->SetMaxLength(kIntervalCodeLength);
    sp01->edFinal()->SetMaxLength(kIntervalCodeLength);
    // Listing sp01 here is what makes it a condition control of the request.
    ConditionControls.push_back(sp01);
  } catch (const std::exception& e) {
    RecordErrorText(e.what());
    return false;
  }
  return result;
}

bool TfrmRavlet::CollectConditionLabels(qv::Variant& labels, int32_t count) {
  if (!TfrmBaseRpt::CollectConditionLabels(labels, count)) return false;
  try {
    // Slot 1 carries the panel's caption and component name as a two-element array.
    labels[1] = qv::VarArrayOf({qv::Variant(sp01->Caption()), qv::Variant(sp01->Name())});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TfrmRavlet::CollectConditionValues(qv::Variant& values, int32_t count) {
  if (!TfrmBaseRpt::CollectConditionValues(values, count)) return false;
  try {
    AddPanelValue(sp01, values, 1);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TfrmRavlet::DoF2Lookup(qv::Word key, qv::TControl* control) {
  TfrmBaseRpt::DoF2Lookup(key, control);
  if (control == nullptr) return;
  // Only sp01's begin edit, end edit and list trigger the lookup, seeded with the control's
  // current text; any other control is left to the base call above.
  if (control == sp01->edBegin() || control == sp01->edFinal() || control == sp01->ListBox())
    LookupToPanel(control, "MRPMB", false, control->Text(), qv::VarArrayOf({qv::Variant("")}),
                  "01");
}

}  // namespace ravlet
