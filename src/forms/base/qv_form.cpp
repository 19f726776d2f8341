/*
 * Sets up the base window that every form of the module derives from. The constructor fixes the
 * font and layout, reads the code-page profile once, and creates the converter and language
 * controller that both receive it. It then hooks OnCreate and OnShow. At creation, each owned
 * component is prepared once: its input-method name is cleared, its font is swapped on a US
 * interface, and button glyphs holding one image get a generated disabled image, including buttons
 * inside edit, combo and selection-panel components. The first show reads the class chain's
 * language packages through the controller. Text conversion and keyed text lookup go through the
 * converter.
 */
#include "forms/base/qv_form.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "forms/base/disabled_glyph.h"
#include "language/property_path.h"
#include "platform/classes/type_info.h"
#include "platform/graphics/bitmap.h"
#include "platform/system/paths.h"
#include "runtime/alert_log.h"

namespace ravlet {
namespace {

// Names of the glyph buttons a selection panel owns.
constexpr std::array<std::string_view, 3> kSelectPanelButtons = {"btnList", "btnDelete",
                                                                 "btnClear"};

// Returns the published property only when its type kind matches, so a same-named property of
// another kind counts as absent.
const qv::TPropInfo* FindProp(const qv::TObject& object, std::string_view name,
                              qv::TTypeKind kind) {
  const qv::TPropInfo* prop = qv::GetPropInfo(&object, name);
  return prop != nullptr && prop->Kind == kind ? prop : nullptr;
}

bool IsGlyphButton(const qv::TComponent& component) {
  // Matched by class name through InheritsFrom, so descendants of either button class count too.
  return component.InheritsFrom("TSpeedButton") || component.InheritsFrom("TBitBtn");
}

// A button whose glyph holds exactly one image gets the disabled image as
// its second one. Buttons without an image are left alone: two images
// declared over an empty glyph would split a glyph loaded later in halves.
void PairGlyph(qv::TComponent* button) {
  if (button == nullptr) return;
  const qv::TPropInfo* glyph_prop = FindProp(*button, "Glyph", qv::tkClass);
  const qv::TPropInfo* count_prop = FindProp(*button, "NumGlyphs", qv::tkInteger);
  // Both properties must exist with the expected kinds, and the count must be writable, or the
  // button is left unchanged.
  if (glyph_prop == nullptr || count_prop == nullptr || !count_prop->Writable()) return;
  auto* glyph = dynamic_cast<qv::TBitmap*>(glyph_prop->GetObject(*button));
  // A count other than 1 includes an already paired glyph (count 2), so a second call on the same
  // button changes nothing.
  if (glyph == nullptr || glyph->Empty() || count_prop->GetOrd(*button) != 1) return;
  if (glyph_prop->Writable()) {
    // Through the property, so that the button hears of its new glyph.
    qv::TBitmap strip;
    // The copy lets the button's own bitmap change only through the property setter.
    strip.Assign(glyph);
    AddDisabledGlyph(strip);
    glyph_prop->SetObject(*button, &strip);
  } else {
    // Without a setter the bitmap is extended in place.
    AddDisabledGlyph(*glyph);
  }
  // The count is raised only after the glyph holds both images.
  count_prop->SetOrd(*button, 2);
}

void PairOwnedGlyphButtons(const qv::TComponent& owner) {
  // Only components directly owned by the edit or combo are visited.
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    qv::TComponent* owned = owner.Components(i);
    if (IsGlyphButton(*owned)) PairGlyph(owned);
  }
}

void PairSelectPanelGlyphs(const qv::TComponent& panel) {
  const auto* windowed = dynamic_cast<const qv::TWinControl*>(&panel);
  for (std::string_view name : kSelectPanelButtons) {
    qv::TComponent* button = panel.FindComponent(name);
    // A button not owned by the panel may still be one of its child controls, so windowed panels
    // are searched a second way; names found in neither place are skipped.
    if (button == nullptr && windowed != nullptr) button = windowed->FindChildControl(name);
    if (button != nullptr && IsGlyphButton(*button)) PairGlyph(button);
  }
}

}  // namespace

QV_DEFINE_CLASS(TQVForm, qv::TForm, r) {
  // Converted is registered with a getter only, so it is read-only by name.
  r.Property("Converted", &TQVForm::GetConverted);
  r.Property("ApplyLanguageOnShow", &TQVForm::GetApplyLanguageOnShow,
             &TQVForm::SetApplyLanguageOnShow);
  r.Method("FormCreate", &TQVForm::FormCreate);
  r.Method("FormShow", &TQVForm::FormShow);
}

TQVForm::TQVForm(qv::TComponent* owner) : qv::TForm(owner) {
  Font()->SetName("宋体");
  Font()->SetHeight(-13);
  Font()->SetCharset(qv::DEFAULT_CHARSET);
  SetKeyPreview(true);
  SetPosition(qv::poScreenCenter);
  SetScaled(false);
  SetShowHint(true);

  // Read before either helper is created, because both are given the same profile.
  code_page_profile_ = ReadCodePageProfile(false);
  QvConverter = qv::Create<TCodeConverter>(this, code_page_profile_);
  QvConverter->SetName("QvConverter");
  QvConverter->SetDesignType(dtClient);
  LangController = qv::Create<TQvLangController>(this);
  LangController->SetName("LangController");
  LangController->SetCodePageProfile(code_page_profile_);
  // The controller stays inactive until ApplyPackages finds a package to read.
  LangController->SetActive(false);

  OnCreate = qv::TNotifyEvent(this, &TQVForm::FormCreate);
  OnShow = qv::TNotifyEvent(this, &TQVForm::FormShow);
}

TQVForm::~TQVForm() = default;

void TQVForm::FormCreate(qv::TObject*) {
  // Reset on every creation event, so a window created again converts its texts and applies
  // packages anew.
  Converted = false;
  ApplyLanguageOnShow = true;
  language_applied_ = false;
  // A component created by a step below is not visited again.
  std::vector<qv::TComponent*> components;
  components.reserve(ComponentCount());
  for (int i = 0; i < ComponentCount(); ++i) components.push_back(Components(i));
  for (qv::TComponent* component : components) PrepareComponent(*component);
}

void TQVForm::PrepareComponent(qv::TComponent& component) {
  if (const qv::TPropInfo* ime = FindProp(component, "ImeName", qv::tkLString);
      ime != nullptr && ime->Writable())
    ime->SetStr(component, "");

  // On a US interface, any component with a class-typed Font property gets its charset and name
  // set through the property path.
  if (GetUICodePage() == CodePageText(qv::CP_US) &&
      FindProp(component, "Font", qv::tkClass) != nullptr) {
    SetPropertyByPath(&component, "Font.Charset", "134");
    SetPropertyByPath(&component, "Font.Name", "Tahoma");
  }

  // A component takes exactly one branch: a glyph button itself, an edit or combo with owned
  // buttons, or a selection panel with named buttons.
  if (IsGlyphButton(component)) {
    PairGlyph(&component);
  } else if (component.InheritsFrom("TQvBtnDBEdit") || component.InheritsFrom("TQvBtnDBCombo")) {
    PairOwnedGlyphButtons(component);
  } else if (component.InheritsFrom("TSelectPanel")) {
    PairSelectPanelGlyphs(component);
  }
}

void TQVForm::FormShow(qv::TObject*) {
  // Only the first qualifying show applies packages. Setting ApplyLanguageOnShow to false before
  // that leaves language_applied_ false, so turning it back on lets a later show apply them.
  if (!ApplyLanguageOnShow || language_applied_) return;
  language_applied_ = true;
  ApplyLanguage(this, true);
}

void TQVForm::ApplyLanguage(qv::TComponent* target, bool whole_chain) {
  // Stopping at TForm includes TQVForm's own package in the chain.
  ApplyPackages(target, whole_chain, "TForm");
}

void TQVForm::ApplyDerivedLanguage(qv::TComponent* target, bool whole_chain) {
  // Stopping at TQVForm leaves out both TForm's and TQVForm's packages.
  ApplyPackages(target, whole_chain, "TQVForm");
}

void TQVForm::ApplyPackages(qv::TComponent* target, bool whole_chain, const char* stop_class) {
  if (target == nullptr) return;
  // Without a language folder no package can exist; a bare file name would
  // be looked for in the current folder instead.
  if (LangController->LangFolder().empty()) return;
  // When whole_chain is false, stop_class is not used and only the target's own class name is
  // tried.
  const std::vector<std::string> names = whole_chain
                                             ? target->ClassInfo().ClassNamesBelow(stop_class)
                                             : std::vector<std::string>{target->ClassName()};
  for (const std::string& name : names) {
    LangController->SetLangPackageName(name);
    // FileName reflects the package name just set; a missing file is skipped silently.
    if (!qv::FileExists(LangController->FileName())) continue;
    try {
      // Once activated by the first existing package, the controller stays active for the rest of
      // the window's life.
      LangController->SetActive(true);
      LangController->GetReader()->ReadComponent(target);
    } catch (const std::exception& e) {
      // A package that cannot be read leaves the texts as designed; the
      // window still opens.
      WriteAlertLog("QVForm", "Language package " + LangController->FileName() + ": " + e.what(),
                    "D");
    }
  }
}

void TQVForm::ConvertTexts() {
  // If ConvertForm throws, Converted stays false, so a later call tries again.
  if (Converted) return;
  QvConverter->ConvertForm(this);
  Converted = true;
}

qv::TModalResult TQVForm::ShowConvertedMessage(const std::string& text, qv::TMsgDlgType kind,
                                               qv::TMsgDlgButtons buttons) {
  return QvConverter->ShowMessageDlg(text, kind, buttons);
}

std::string TQVForm::GetLangText(const std::string& class_name, const std::string& key,
                                 bool convert_default, const std::string& default_text) const {
  // The default is converted before the lookup, even when the package supplies the text.
  const std::string fallback = convert_default
                                   ? QvConverter->ConvertToUI(qv::Variant(default_text)).AsString()
                                   : default_text;
  return TLanguageController::GetLangMessageIn(LangController->LangFolder(), class_name, key,
                                               fallback);
}

}  // namespace ravlet
