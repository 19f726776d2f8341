/*
 * Converts text between Big5 and GB characters using modes read from a code-page profile. Mode 1
 * turns Big5 into GB and mode 2 turns GB into Big5. ConvertFromUI and ConvertUIToDB run the
 * opposite mode, so they undo ConvertToUI and ConvertDBToUI. ConvertForm walks a form's
 * components, converting their texts, setting fonts to the mode's charset and switching lists and
 * menus to owner drawing. Per-class converters live in one shared table, guarded by a mutex, which
 * RegisterComponentTexts fills.
 */
#include "language/code_converter.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/text/string_utils.h"
#include "platform/vcl/application.h"
#include "platform/classes/collection.h"
#include "platform/vcl/form.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/grids/string_grid.h"
#include "platform/classes/type_info.h"
#include "runtime/skeldor_ini.h"

namespace ravlet {
namespace {

struct KindEntry {
  std::string class_name;
  TComponentTextConverter converter;
};

// Function-local statics are created on first call, so the table exists whenever registration
// first runs. Every access to the table holds this mutex.
std::mutex& KindMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<KindEntry>& KindTable() {
  static std::vector<KindEntry> table;
  return table;
}

// Walks from the object's class up through its ancestors and returns the converter of the nearest
// class that has an entry, so an entry for a derived class wins over one for its base. Returns an
// empty converter when nothing matches.
TComponentTextConverter FindKindConverter(const qv::TClassInfo& info) {
  std::lock_guard<std::mutex> lock(KindMutex());
  for (const qv::TClassInfo* c = &info; c != nullptr; c = c->Parent()) {
    for (const KindEntry& entry : KindTable())
      if (qv::SameText(entry.class_name, c->Name())) return entry.converter;
  }
  return {};
}

// A published property of that name and kind (and type name, when given).
const qv::TPropInfo* FindProp(const qv::TObject& object, std::string_view name, qv::TTypeKind kind,
                              std::string_view type_name = {}) {
  // Returns null when the property is missing or of another kind. A type name, when given, must
  // also match, ignoring case.
  const qv::TPropInfo* prop = qv::GetPropInfo(&object, name);
  if (prop == nullptr || prop->Kind != kind) return nullptr;
  if (!type_name.empty() && !qv::SameText(prop->TypeName(), type_name)) return nullptr;
  return prop;
}

bool IsComboBox(const qv::TObject& object) {
  return object.InheritsFrom("TCustomComboBox");
}

int ItemCount(const qv::TObject& object) {
  const qv::TPropInfo* items = FindProp(object, "Items", qv::tkStrings);
  if (items == nullptr) return 0;
  qv::TStrings* list = items->GetStrings(object);
  return list == nullptr ? 0 : list->Count();
}

// A read-only ItemIndex counts as absent, because callers write it back.
bool HasItemIndex(const qv::TObject& object) {
  const qv::TPropInfo* prop = FindProp(object, "ItemIndex", qv::tkInteger);
  return prop != nullptr && prop->Writable();
}

}  // namespace

QV_DEFINE_CLASS(TCodeConverter, qv::TComponent, r) {
  r.Property("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType);
}

// Reads the profile at once. With an interface mode of 0 no Translator is made, and every
// conversion then returns its input, the database ones included.
TCodeConverter::TCodeConverter(qv::TComponent* owner) : qv::TComponent(owner) {
  LoadSettings();
  if (UIConvertMode != 0) Translator = std::make_unique<TTranslator>();
}

TCodeConverter::TCodeConverter(qv::TComponent* owner, const TCodePageProfile& profile)
    : qv::TComponent(owner) {
  ApplyProfile(profile);
  if (UIConvertMode != 0) Translator = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

void TCodeConverter::LoadSettings() {
  ApplyProfile(ReadCodePageProfile(design_type_ == dtServer));
}

void TCodeConverter::ApplyProfile(const TCodePageProfile& profile) {
  SysCodePage = profile.sys_code_page;
  UICodePage = profile.ui_code_page;
  DBCodePage = profile.db_code_page;
  UIConvertMode = profile.ui_convert_mode;
  DBConvertMode = profile.db_convert_mode;
}

// Empty text or a missing Translator returns the text unchanged, and GBToBig5 behaves the same
// way.
std::string TCodeConverter::Big5ToGB(const std::string& text) const {
  if (!Translator || text.empty()) return text;
  return Translator->BIG5toGB(text);
}

std::string TCodeConverter::GBToBig5(const std::string& text) const {
  if (!Translator || text.empty()) return text;
  return Translator->GBtoBIG5(text);
}

std::string TCodeConverter::ConvertText(uint8_t mode, const std::string& text) const {
  if (mode == 1) return Big5ToGB(text);
  if (mode == 2) return GBToBig5(text);
  return text;
}

// Works on a copy. Scalars are converted as strings, and one-dimensional arrays are converted
// element by element, recursing into nested arrays. Two-dimensional arrays go cell by cell through
// this method, and arrays of more dimensions come back unchanged. Mode 0, a missing Translator,
// and Empty or Null values return the copy at once.
qv::Variant TCodeConverter::ConvertValue(uint8_t mode, const qv::Variant& value) const {
  qv::Variant result = value;
  if (mode == 0 || !Translator || value.IsEmpty() || value.IsNull()) return result;
  if (value.IsArray()) {
    const int dims = qv::VarArrayDimCount(value);
    if (dims == 1) {
      const int high = qv::VarArrayHighBound(value, 1);
      for (int i = qv::VarArrayLowBound(value, 1); i <= high; ++i) {
        // This is a reference into the copy, so each non-array element is replaced by its
        // converted string form.
        qv::Variant& element = result[i];
        if (element.IsArray())
          element = ConvertValue(mode, element);
        else if (mode == 1 || mode == 2)
          element = qv::Variant(ConvertText(mode, element.AsString()));
      }
    } else if (dims == 2) {
      const int high1 = qv::VarArrayHighBound(value, 1);
      const int high2 = qv::VarArrayHighBound(value, 2);
      for (int i = qv::VarArrayLowBound(value, 1); i <= high1; ++i)
        for (int j = qv::VarArrayLowBound(value, 2); j <= high2; ++j)
          result.At(i, j) = ConvertValue(mode, result.At(i, j));
    }
    return result;
  }
  if (mode == 1 || mode == 2) return qv::Variant(ConvertText(mode, value.AsString()));
  return result;
}

qv::Variant TCodeConverter::ConvertToUI(const qv::Variant& value) const {
  return ConvertValue(UIConvertMode, value);
}

qv::Variant TCodeConverter::ConvertDBToUI(const qv::Variant& value) const {
  return ConvertValue(DBConvertMode, value);
}

// Runs the opposite conversion (1 becomes 2, 2 becomes 1). Any other mode, or a std::exception
// thrown during conversion, yields the value unchanged.
qv::Variant TCodeConverter::ReverseValue(uint8_t mode, const qv::Variant& value) const {
  try {
    if (mode == 1) return ConvertValue(2, value);
    if (mode == 2) return ConvertValue(1, value);
  } catch (const std::exception&) {
  }
  return value;
}

qv::Variant TCodeConverter::ConvertFromUI(const qv::Variant& value) const {
  return ReverseValue(UIConvertMode, value);
}

qv::Variant TCodeConverter::ConvertUIToDB(const qv::Variant& value) const {
  return ReverseValue(DBConvertMode, value);
}

// Modes 0, 1 and 4 take GB2312 and modes 2 and 3 take Big5, both with the SimSun face. Any other
// mode, or a null font, leaves the font alone.
void TCodeConverter::SetFontForMode(uint8_t mode, qv::TFont* font) {
  if (font == nullptr) return;
  qv::TFontCharset charset;
  switch (mode) {
    case 0:
    case 1:
    case 4:
      charset = qv::GB2312_CHARSET;
      break;
    case 2:
    case 3:
      charset = qv::CHINESEBIG5_CHARSET;
      break;
    default:
      return;
  }
  font->SetName("SimSun");
  font->SetCharset(charset);
}

// Registering again under the same class name, in any letter case, replaces the earlier converter
// instead of adding an entry.
void TCodeConverter::RegisterComponentTexts(const std::string& class_name,
                                            TComponentTextConverter converter) {
  std::lock_guard<std::mutex> lock(KindMutex());
  for (KindEntry& entry : KindTable()) {
    if (qv::SameText(entry.class_name, class_name)) {
      entry.converter = std::move(converter);
      return;
    }
  }
  KindTable().push_back({class_name, std::move(converter)});
}

void TCodeConverter::ConvertForm(qv::TComponent* form) {
  if (!Translator || form == nullptr) return;
  // The mode is read once, so every component in this call is converted with the same mode.
  const uint8_t mode = UIConvertMode;

  // The caption is in Traditional characters on a Big5 workstation whatever
  // the mode, since the system draws it with its own font.
  if (SysCodePage == CodePageText(qv::CP_BIG5) && FindProp(*form, "Caption", qv::tkLString))
    qv::SetStrProp(form, "Caption", GBToBig5(qv::GetStrProp(form, "Caption")));
  if (const qv::TPropInfo* hint = FindProp(*form, "Hint", qv::tkLString);
      hint != nullptr && hint->Writable()) {
    const std::string text = qv::GetStrProp(form, "Hint");
    if (!text.empty()) qv::SetStrProp(form, "Hint", ConvertText(mode, text));
  }

  // The system's own texts (icon titles, hints, menus) use the screen fonts;
  // the hint window takes its new font when hints are switched on again.
  if (qv::Screen != nullptr) {
    SetFontForMode(mode, qv::Screen->IconFont());
    SetFontForMode(mode, qv::Screen->HintFont());
    SetFontForMode(mode, qv::Screen->MenuFont());
  }
  if (qv::Application != nullptr) {
    qv::Application->SetShowHint(false);
    qv::Application->SetShowHint(true);
  }

  // Each owned component has its general properties converted first and then its class-specific
  // texts. The order matters for combo boxes, whose style ConvertComponentKind sets last.
  for (int i = 0; i < form->ComponentCount(); ++i) {
    qv::TComponent& component = *form->Components(i);
    ConvertComponentProperties(component, mode);
    ConvertComponentKind(component, mode);
  }
}

qv::TModalResult TCodeConverter::ShowMessageDlg(const std::string& text, qv::TMsgDlgType type,
                                                qv::TMsgDlgButtons buttons) {
  // Empty text shows no dialog and returns 0.
  if (text.empty()) return 0;
  // The blanks widen the dialog, which the GB fonts draw too narrow.
  const std::string gb = CodePageText(qv::CP_GB);
  const std::string shown = UICodePage == gb || SysCodePage == gb ? text + "      " : text;
  qv::TComponentPtr<qv::TMessageForm> dialog = qv::CreateMessageDialog(shown, type, buttons);
  // A minimised owner form is restored first, and the dialog takes the owner's caption.
  if (auto* window = dynamic_cast<qv::TCustomForm*>(Owner())) {
    if (window->WindowState() == qv::wsMinimized) window->SetWindowState(qv::wsNormal);
    dialog->SetCaption(window->Caption());
  }
  SetFontForMode(UIConvertMode, dialog->Font());
  return dialog->ShowModal();
}

void TCodeConverter::ConvertComponentProperties(qv::TComponent& c, uint8_t mode) {
  for (const char* name : {"Font", "TitleFont"}) {
    if (const qv::TPropInfo* prop = FindProp(c, name, qv::tkClass, "TFont"))
      SetFontForMode(mode, dynamic_cast<qv::TFont*>(prop->GetObject(c)));
  }
  for (const char* name : {"Caption", "Hint", "ButtonHint"}) {
    const qv::TPropInfo* prop = FindProp(c, name, qv::tkLString);
    if (prop == nullptr || !prop->Writable()) continue;
    const std::string text = prop->GetStr(c);
    if (!text.empty()) prop->SetStr(c, ConvertText(mode, text));
  }

  const bool combo = IsComboBox(c) && HasItemIndex(c);
  if (const qv::TPropInfo* items = FindProp(c, "Items", qv::tkStrings)) {
    if (qv::TStrings* list = items->GetStrings(c); list != nullptr) {
      // Replacing the item text can move the selection, so it is saved first and written back if
      // it changed: for example, 2 before and -1 after is set back to 2.
      const bool keep_index = combo && list->Count() > 0;
      const int64_t index = keep_index ? qv::GetOrdProp(&c, "ItemIndex") : -1;
      list->SetText(ConvertText(mode, list->Text()));
      if (keep_index && qv::GetOrdProp(&c, "ItemIndex") != index)
        qv::SetOrdProp(&c, "ItemIndex", index);
    }
  }
  if (const qv::TPropInfo* lines = FindProp(c, "Lines", qv::tkStrings)) {
    if (qv::TStrings* list = lines->GetStrings(c); list != nullptr)
      list->SetText(ConvertText(mode, list->Text()));
  }

  if (const qv::TPropInfo* panels = FindProp(c, "Panels", qv::tkClass, "TStatusPanels")) {
    if (auto* list = dynamic_cast<qv::TCollection*>(panels->GetObject(c))) {
      for (int i = 0; i < list->Count(); ++i) {
        qv::TCollectionItem& panel = *list->Items(i);
        const qv::TPropInfo* text = FindProp(panel, "Text", qv::tkLString);
        if (text != nullptr && text->Writable())
          text->SetStr(panel, ConvertText(mode, text->GetStr(panel)));
      }
    }
  }

  // csDropDown becomes csOwnerDrawVariable and csDropDownList becomes csOwnerDrawFixed, keeping
  // the selection as with the items. A standard list box becomes lbOwnerDrawFixed. Other styles
  // stay as they are.
  if (const qv::TPropInfo* style = FindProp(c, "Style", qv::tkEnumeration);
      style != nullptr && style->Writable()) {
    const std::string type = style->TypeName();
    const std::string current = qv::GetEnumProp(&c, "Style");
    if (qv::SameText(type, "TComboBoxStyle")) {
      std::string next;
      if (qv::SameText(current, "csDropDown")) next = "csOwnerDrawVariable";
      if (qv::SameText(current, "csDropDownList")) next = "csOwnerDrawFixed";
      if (!next.empty()) {
        const bool keep_index = combo && ItemCount(c) > 0;
        const int64_t index = keep_index ? qv::GetOrdProp(&c, "ItemIndex") : -1;
        qv::SetEnumProp(&c, "Style", next);
        if (keep_index && qv::GetOrdProp(&c, "ItemIndex") != index)
          qv::SetOrdProp(&c, "ItemIndex", index);
      }
    } else if (qv::SameText(type, "TListBoxStyle") && qv::SameText(current, "lbStandard")) {
      qv::SetEnumProp(&c, "Style", "lbOwnerDrawFixed");
    }
  }
}

void TCodeConverter::ConvertComponentKind(qv::TComponent& c, uint8_t mode) {
  // Only modes 1 and 2 run the registered class converter and convert the non-empty string-grid
  // cells. In these modes every combo box style except csSimple is set to csOwnerDrawFixed,
  // overriding csOwnerDrawVariable.
  if (mode == 1 || mode == 2) {
    if (TComponentTextConverter convert = FindKindConverter(c.ClassInfo())) convert(*this, c, mode);
    if (auto* grid = dynamic_cast<qv::TStringGrid*>(&c)) {
      for (int row = 0; row < grid->RowCount(); ++row)
        for (int col = 0; col < grid->ColCount(); ++col) {
          const std::string& text = grid->Cells(col, row);
          if (!text.empty()) grid->SetCells(col, row, ConvertText(mode, text));
        }
    }
    if (IsComboBox(c)) {
      if (const qv::TPropInfo* style = FindProp(c, "Style", qv::tkEnumeration);
          style != nullptr && style->Writable() &&
          qv::SameText(style->TypeName(), "TComboBoxStyle") &&
          !qv::SameText(qv::GetEnumProp(&c, "Style"), "csSimple"))
        qv::SetEnumProp(&c, "Style", "csOwnerDrawFixed");
      // A combo box with items but no selection gets its first item selected.
      if (HasItemIndex(c) && ItemCount(c) > 0 && qv::GetOrdProp(&c, "ItemIndex") < 0)
        qv::SetOrdProp(&c, "ItemIndex", 0);
    }
  }
  // Menus draw their items themselves so that the menu font applies.
  if (mode != 0 && c.InheritsFrom("TMenu")) {
    // Any nonzero mode, 3 and 4 included, writes ordinal 1 here, provided the property is
    // writable.
    if (const qv::TPropInfo* owner_draw = FindProp(c, "OwnerDraw", qv::tkEnumeration);
        owner_draw != nullptr && owner_draw->Writable())
      qv::SetOrdProp(&c, "OwnerDraw", 1);
  }
}

}  // namespace ravlet
