// Condition collection and the field services of the condition window:
// the request arrays, date and year-month fields, required fields, colours,
// chained event handlers and lookups.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "controls/qv_radio_group.h"
#include "controls/qv_spin_edit.h"
#include "controls/select_panel.h"
#include "forms/base/date_style.h"
#include "forms/base/frm_base_gene.h"
#include "platform/automation/ole_call.h"
#include "platform/classes/type_info.h"
#include "platform/core/exception.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/dialogs/dialogs.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/radio_button.h"
#include "runtime/date_utils.h"
#include "runtime/property_access.h"

namespace ravlet {
namespace {

// The section name passed with every GetLangText key of this file; each such call also carries its
// own default text.
constexpr const char* kClassName = "TfrmBaseGene";
// Pale yellow: red 255, green 255, blue 175.
constexpr qv::TColor kRequiredColour = 0x00AFFFFF;
// Panel values start with a one-character mark: range or list.
const std::string kRangeMark(1, '\x04');
// A list value is an array whose element 0 is this mark, followed by one row array per list item
// (see AddPanelValue).
const std::string kListMark(1, '\x05');

// The entries of a comma list, trimmed; empty entries are left out.
std::vector<std::string> ListEntries(const std::string& list) {
  std::vector<std::string> entries;
  // For " edA, ,edB " the pieces " edA", " " and "edB " trim to "edA", "" and "edB", and the
  // result is {"edA", "edB"}.
  for (const std::string& entry : qv::SplitString(list, ',')) {
    std::string name = qv::Trim(entry);
    if (!name.empty()) entries.push_back(std::move(name));
  }
  return entries;
}

// A name belongs to a list when one of its entries is that name. Whole
// entries are compared so that "edDate" is not taken for "edDateEnd".
bool ListHas(const std::string& list, const std::string& name) {
  // An empty name never matches, and a name that is only part of an entry does not match either.
  if (name.empty()) return false;
  const std::vector<std::string> entries = ListEntries(list);
  return std::any_of(entries.begin(), entries.end(),
                     [&](const std::string& entry) { return qv::SameText(entry, name); });
}

// One entry "Name;Flag;Part" of the required fields.
struct TRequiredEntry {
  std::string Name;
  std::string Flag;
  std::string Part;

  // Missing pieces stay empty: "edName" alone gives an empty Flag and Part, so the field is tested
  // and, on a selection panel, all three parts are coloured.
  explicit TRequiredEntry(const std::string& entry) {
    const std::vector<std::string> pieces = qv::SplitString(entry, ';');
    if (pieces.size() > 0) Name = qv::Trim(pieces[0]);
    if (pieces.size() > 1) Flag = qv::Trim(pieces[1]);
    if (pieces.size() > 2) Part = qv::Trim(pieces[2]);
  }
  // "N" or a number only marks the field.
  bool Tested() const {
    int number = 0;
    // Flag "N" or "0" or "12" only marks the field; an empty Flag or "Y" makes it tested, since
    // TryStrToInt fails on them.
    return !qv::SameText(Flag, "N") && !qv::TryStrToInt(Flag, number);
  }
};

// The selection panel a control belongs to: the panel itself is not meant,
// only its edits and list (which lie on the panel's range or list part).
TSelectPanel* PanelOf(const qv::TControl* control) {
  // Two levels are checked: a control placed straight on the panel, or on its pnlRange or pnlList.
  // A control deeper down, on another child of the panel, or the panel itself gives null.
  if (control == nullptr) return nullptr;
  qv::TWinControl* parent = control->Parent();
  if (auto* panel = dynamic_cast<TSelectPanel*>(parent)) return panel;
  if (parent == nullptr) return nullptr;
  auto* panel = dynamic_cast<TSelectPanel*>(parent->Parent());
  if (panel != nullptr && (parent == panel->pnlRange() || parent == panel->pnlList())) return panel;
  return nullptr;
}

// The range part is in use (the way the window reads the panel).
bool PanelInRange(const TSelectPanel& panel) {
  // A panel of style sp_UserChoice counts as range only while UserChoice() is true; every other
  // style is read as a list.
  return panel.Style() == sp_Range || (panel.Style() == sp_UserChoice && panel.UserChoice());
}

// ChainHandler drops an entry before adding one with the same key, so each key has at most one
// entry and the first match is the only one.
const TStoredHandler* FindStored(const std::vector<TStoredHandler>& handlers,
                                 const std::string& key) {
  for (const TStoredHandler& stored : handlers)
    if (qv::SameText(stored.Key, key)) return &stored;
  return nullptr;
}

// Removes every entry with the key; a key that is not there changes nothing.
void ForgetStored(std::vector<TStoredHandler>& handlers, const std::string& key) {
  std::erase_if(handlers,
                [&](const TStoredHandler& stored) { return qv::SameText(stored.Key, key); });
}

// Runs a stored notify handler; a handler of another kind is not called.
void RunStored(const std::vector<TStoredHandler>& handlers, const std::string& key,
               qv::TObject* sender) {
  const TStoredHandler* stored = FindStored(handlers, key);
  if (stored == nullptr || !stored->Handler.Assigned()) return;
  // A handler whose code signature is not that of a notify event is skipped, since it is called
  // with the single TObject* sender.
  if (stored->Handler.Code->Signature() != qv::TNotifyEvent::Signature()) return;
  qv::CallMethod<qv::TObject*>(stored->Handler, sender);
}

// The native handle as the integer the lookup services take.
qv::Variant HandleValue(qv::HWND handle) {
  // A handle that fits in 32 bits goes as int32, a wider one as int64; e.g. 0x1A2B is passed as
  // the 32-bit value 6699.
  if (handle >= INT32_MIN && handle <= INT32_MAX) return static_cast<int32_t>(handle);
  return static_cast<int64_t>(handle);
}

std::string ComponentName(const qv::TObject* object) {
  // Empty for a sender that is no component, so ListHas never finds such a sender in a field list.
  const auto* component = dynamic_cast<const qv::TComponent*>(object);
  return component != nullptr ? component->Name() : std::string();
}

// The window's handler for an event, or its own operation when none is set.
qv::TMethod HandlerOr(TfrmBaseGene& window, const qv::TNotifyEvent& event,
                      void (TfrmBaseGene::*own)(qv::TObject*)) {
  // A handler assigned to the published event wins, so it replaces the window's own check;
  // otherwise the window's own method is bound to this window.
  if (event.Assigned()) return event.Method();
  return qv::TNotifyEvent(&window, own).Method();
}

// Puts the window's handler on the event and keeps the one it replaces. A
// control that already carries the window's handler keeps what was stored.
void ChainHandler(std::vector<TStoredHandler>& handlers, qv::TComponent& component,
                  const std::string& event, const qv::TMethod& handler) {
  // A component without the event property is left alone and nothing is stored for it.
  if (!HasPropertyByName(&component, event)) return;
  const qv::TMethod current = GetMethodPropByName(&component, event);
  // When the control already carries this handler nothing is stored. Otherwise the window's
  // handler would be kept as the replaced one and RunStored would call it again from inside
  // itself.
  if (current == handler) return;
  // Keys look like "edFrom.OnEnter"; components are found by name, so a key names one component
  // and one event.
  const std::string key = component.Name() + "." + event;
  ForgetStored(handlers, key);
  handlers.push_back({key, current});
  SetMethodPropByName(&component, event, handler);
}

// -1 for anything that is not a one-dimensional array, so comparing it with a count of one or more
// always shows a mismatch.
int32_t HighBound(const qv::Variant& array) {
  if (!array.IsArray() || qv::VarArrayDimCount(array) != 1) return -1;
  return qv::VarArrayHighBound(array, 1);
}

// An array with bounds 1 to count, every element null.
qv::Variant NullArray(int32_t count) {
  // Elements are set to Null rather than left unassigned; IsBlank treats both as unfilled, so an
  // element no collecting operation wrote is caught.
  qv::Variant array = qv::VarArrayCreate({1, count});
  for (int32_t i = 1; i <= count; ++i) array[i] = qv::Variant::Null();
  return array;
}

bool IsBlank(const qv::Variant& value) {
  return value.IsEmpty() || value.IsNull();
}

// The first tab sheet around the control.
qv::TTabSheet* SheetOf(qv::TControl* control) {
  // The nearest tab sheet wins, so a field on a nested page control gives the inner sheet.
  for (qv::TWinControl* parent = control->Parent(); parent != nullptr; parent = parent->Parent())
    if (auto* sheet = dynamic_cast<qv::TTabSheet*>(parent)) return sheet;
  return nullptr;
}

void FocusIfPossible(qv::TWinControl* control) {
  // Null and controls that cannot take the focus (hidden, disabled or on an unshown page) are
  // skipped without an error.
  if (control != nullptr && control->CanFocus()) control->SetFocus();
}

// The parts of a lookup row as texts: all of them, or at most the first four.
std::vector<std::string> RowParts(const qv::Variant& row, bool all_columns) {
  std::vector<std::string> parts;
  // A scalar row becomes a single part.
  if (!row.IsArray()) {
    parts.push_back(qv::VarToStr(row));
    return parts;
  }
  const int low = qv::VarArrayLowBound(row, 1);
  int high = qv::VarArrayHighBound(row, 1);
  // With low 0 and high 5 the limit is min(5, 3) = 3, giving parts 0 to 3; a row of fewer than
  // four elements gives all of them.
  if (!all_columns) high = std::min(high, low + 3);
  for (int i = low; i <= high; ++i) parts.push_back(qv::VarToStr(row[i]));
  return parts;
}

// The text of an edit; a masked edit gives the text under its mask.
std::string EditText(const qv::TControl* control) {
  if (const auto* mask_edit = dynamic_cast<const qv::TCustomMaskEdit*>(control))
    return mask_edit->Text();
  return control->Text();
}

// A date or year-month field: the mask and empty text it takes when entered,
// and whether what was typed is wrong when it is left.
// The first edit of a date or year-month field whose text is no date, or
// null; shows nothing. With only_impossible, just texts that read as a date
// text of all digits that names no date ("2026/13/40" as "20261340"); a date
// typed only in part is then let through, to be sent empty.
qv::TWinControl* WrongDateField(TfrmBaseGene& window, qv::TControl* control, bool year_month,
                                bool only_impossible = false) {
  std::vector<qv::TWinControl*> fields;
  // A selection panel is checked through both its edits, begin first; an edit through itself. Any
  // other control has nothing to check and gives null.
  if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
    fields = {panel->edBegin(), panel->edFinal()};
  } else if (auto* edit = dynamic_cast<qv::TCustomEdit*>(control)) {
    fields = {edit};
  }
  const std::string separator = window.DateSeparator();
  for (qv::TWinControl* field : fields) {
    const std::string text = EditText(field);
    bool wrong = false;
    std::string date;
    if (year_month) {
      const std::string trimmed = qv::Trim(text);
      // A blank text or one that is only the separator counts as not typed. Otherwise "01" is
      // appended so the YYYYMM text can be tested as a whole date: "202613" becomes "20261301",
      // which is no date.
      if (!trimmed.empty() && trimmed != separator) date = window.DisplayToYearMonth(text) + "01";
    } else {
      date = window.DisplayToDateText(text, 0, "-1");
    }
    // An empty conversion is never wrong, so an empty field passes here and is left to the
    // required-field check.
    wrong = !date.empty() && !IsValidDateText(date);
    if (wrong && only_impossible)
      wrong = date.size() == 8 && date.find_first_not_of("0123456789") == std::string::npos;
    // The first wrong edit is returned, so the caller can focus that edit and not the whole panel.
    if (wrong) return field;
  }
  return nullptr;
}

// Shared by PrepareDateField and PrepareYearMonthField: entering puts the user's mask or empty
// text on the field, and leaving checks what was typed.
bool PrepareField(TfrmBaseGene& window, qv::TControl* control, bool entering, bool year_month) {
  auto* panel = dynamic_cast<TSelectPanel*>(control);
  auto* mask_edit = dynamic_cast<qv::TCustomMaskEdit*>(control);
  auto* edit = dynamic_cast<qv::TCustomEdit*>(control);
  // Only selection panels and edits (masked or plain) are accepted; anything else gets a message
  // naming the three accepted classes and false.
  if (panel == nullptr && edit == nullptr) {
    const std::string text =
        year_month ? window.GetLangText(kClassName, "sYMPramError", true,
                                        "判断年月的函数第一个参数错误, 只能传下列三种物件:")
                   : window.GetLangText(kClassName, "sDatePramError", true,
                                        "判断日期的函数第一个参数错误, 只能传下列三种物件:");
    qv::ShowMessage(text + "\n" + "TSelectPanel, TMaskedit, TEdit");
    return false;
  }

  bool result = true;
  std::string code;
  if (entering) {
    const std::string mask = year_month ? window.GetYearMonthMask() : window.GetDateMask();
    if (panel != nullptr) {
      // A panel takes the mask for both of its edits through the panel's own setter.
      panel->SetEditMask(mask);
    } else if (mask_edit != nullptr) {
      mask_edit->SetEditMask(mask);
    } else if (qv::Trim(EditText(edit)).empty()) {
      // A plain edit shows the empty date to type into; a date already
      // typed stays.
      edit->SetText(year_month ? window.GetEmptyYearMonthText() : window.GetEmptyDateText());
    }
  } else if (qv::TWinControl* wrong = WrongDateField(window, control, year_month)) {
    // The error is shown only at the end through ShowMessageCode, after the focus has moved to the
    // wrong edit.
    code = "E;000005";
    FocusIfPossible(wrong);
    result = false;
  }
  // An empty code clears the message record, so a successful enter or exit also resets ErrorCodes
  // and ErrorTexts.
  window.ShowMessageCode(code);
  return result;
}

}  // namespace

// --- the request ----------------------------------------------------------------

bool TfrmBaseGene::PrepareRequest() {
  // The environment needs at least one element, and the conditions need at least one too unless
  // AutoRun is set.
  if (EnvironmentSize < 1 || (ConditionCount < 1 && !AutoRun)) {
    ShowMessageByID("I", "000003", {}, {""});
    return false;
  }
  // Whatever way the request was asked for, a date that names no day is
  // never sent.
  if (qv::TWinControl* wrong = FirstWrongDateField(true)) {
    ShowMessageCode("E;000005");
    FocusIfPossible(wrong);
    return false;
  }
  // Bounds 1 to count, every element Null, so the complete check below can spot an element that a
  // collecting override did not fill.
  qv::Variant env = NullArray(EnvironmentSize);
  qv::Variant labels = NullArray(ConditionCount);
  qv::Variant values = NullArray(ConditionCount);

  // Every element up to the expected count must have been filled.
  const auto complete = [this](const qv::Variant& array, int32_t count, const char* key,
                               const char* default_text) {
    const std::string what = GetLangText(kClassName, key, true, default_text);
    const int32_t high = HighBound(array);
    if (high != count) {
      ShowMessageByID("W", "000002", {}, {what, qv::IntToStr(count), qv::IntToStr(high)});
      return false;
    }
    for (int32_t i = 1; i <= count; ++i) {
      if (IsBlank(array[i])) {
        ShowMessageByID("W", "000003", {}, {what, qv::IntToStr(count), qv::IntToStr(i)});
        return false;
      }
    }
    return true;
  };

  // Each collecting override is given only the descendant's count. The base class writes the print
  // date at count + BaseConditionCount, which is ConditionCount: with 4 and 1, own_count is 3 and
  // the print date is element 4.
  const int32_t own_count = ConditionCount - BaseConditionCount;
  // Labels, then values, then environment; the first failing step ends the request, and the later
  // arrays are never collected.
  if (!CollectConditionLabels(labels, own_count)) return false;
  if (!complete(labels, ConditionCount, "sOption", "选择条件文字")) return false;
  if (!CollectConditionValues(values, own_count)) return false;
  if (!complete(values, ConditionCount, "sOptionInf", "选择条件信息")) return false;
  if (!CollectEnvironment(env, EnvironmentSize)) return false;
  if (!complete(env, EnvironmentSize, "sEnvSetting", "环境设置")) return false;

  // RequestData is [environment, labels, values]; labels and values are converted to the database
  // code page, while the environment is passed as it is.
  RequestData =
      qv::VarArrayOf({env, QvConverter->ConvertUIToDB(labels), QvConverter->ConvertUIToDB(values)});
  return true;
}

// Fills the nine base elements, matching the default EnvironmentSize of 9; a descendant with a
// larger size fills the rest after calling this.
bool TfrmBaseGene::CollectEnvironment(qv::Variant& env, int32_t) {
  // Program code and report kind are sent upper-cased whatever case they were set in.
  env[1] = qv::UpperCase(ProgramCode);
  env[2] = EnvironmentSize;
  env[3] = ConditionCount;
  env[4] = CompanyID;
  env[5] = UserID;
  env[6] = DbName;
  // Element 7 is the moment of collection, not the print date typed on tsOption2.
  env[7] = qv::Variant::FromDate(qv::Now());
  env[8] = ProgID;
  env[9] = qv::UpperCase(ReportKind);
  return true;
}

bool TfrmBaseGene::CollectConditionLabels(qv::Variant& labels, int32_t count) {
  bool result = true;
  try {
    CollectMark = true;
    // The label is looked up by name, so without a component named "lblToday" the collection fails
    // and E;000030 is recorded.
    qv::TComponent* label = FindComponent("lblToday");
    if (label == nullptr) throw qv::Exception("The print date has no label");
    // A label element is a pair: the caption text and the name of the control that holds the
    // value.
    labels[count + BaseConditionCount] =
        qv::VarArrayOf({qv::Variant(GetStrPropByName(label, "Caption")), "edPrintDate"});
  } catch (const std::exception&) {
    result = false;
  }
  // Success clears the message record; a failure records E;000030 with the text of I;000011 as its
  // single argument.
  if (result)
    ShowMessageCode("");
  else
    ShowMessageCode("E;000030", GetMessageText("I", "000011"));
  return result;
}

bool TfrmBaseGene::CollectConditionValues(qv::Variant& values, int32_t count) {
  std::string code;
  bool result = true;
  try {
    auto* edit = FindComponentAs<qv::TControl>("edPrintDate");
    if (edit == nullptr) throw qv::Exception("There is no print date");
    const std::string text = EditText(edit);
    const std::string trimmed = qv::Trim(text);
    const std::string separator = DateSeparator();
    std::string value;
    // A date typed only in part (it begins or ends with the separator) is
    // no date.
    const bool partial =
        !separator.empty() && (trimmed.starts_with(separator) || trimmed.ends_with(separator));
    // With separator "/", a trimmed " /05/01" starts with "/" and is sent empty, as is a blank
    // field; a whole date goes through DisplayToDateText with mode 1.
    if (!trimmed.empty() && !partial) value = DisplayToDateText(text, 1, "");
    // The print date is always a string, empty when absent; the completeness check only fails on
    // Null or unassigned elements, so an empty string passes.
    values[count + BaseConditionCount] = value;
  } catch (const std::exception&) {
    code = "E;000030";
    result = false;
  }
  ShowMessageCode(code);
  return result;
}

void TfrmBaseGene::AddPanelValue(TSelectPanel* panel, qv::Variant& values, int32_t index) {
  if (panel == nullptr) return;
  // A range value is [mark, begin text, end text], taken from the edits' Text as shown.
  if (PanelInRange(*panel)) {
    values[index] = qv::VarArrayOf({qv::Variant(kRangeMark), qv::Variant(panel->edBegin()->Text()),
                                    qv::Variant(panel->edFinal()->Text())});
    return;
  }
  qv::TListItems* items = panel->ListBox()->Items();
  // Index 0 holds the mark, so the array has Count + 1 elements; an empty list box gives just
  // [mark].
  qv::Variant list = qv::VarArrayCreate({0, items->Count()});
  list[0] = kListMark;
  for (int i = 0; i < items->Count(); ++i) {
    const qv::TListItem* item = items->Item(i);
    const qv::TStrings* sub_items = item->SubItems();
    // Each row holds the caption at 0 and the sub-items from 1 on; rows can differ in length.
    qv::Variant row = qv::VarArrayCreate({0, sub_items->Count()});
    row[0] = item->Caption();
    for (int k = 0; k < sub_items->Count(); ++k) row[k + 1] = sub_items->Strings(k);
    list[i + 1] = std::move(row);
  }
  // A negative index makes the list array the whole of values, for a caller that wants only this
  // panel.
  if (index < 0) {
    values = std::move(list);
  } else {
    values[index] = std::move(list);
  }
}

// --- dates ------------------------------------------------------------------------

std::string TfrmBaseGene::DisplayToDateText(const std::string& text, int32_t mode,
                                            const std::string& default_text) {
  // These conversions and masks take the style and separator from DateStyle() and DateSeparator()
  // on every call, so a changed setting applies at the next call.
  return DisplayedDateToText(text, DateStyle(), DateSeparator(), mode, default_text);
}

std::string TfrmBaseGene::DisplayToYearMonth(const std::string& text) {
  return DisplayedYearMonthToText(text, DateStyle(), DateSeparator());
}

std::string TfrmBaseGene::GetDateMask() const {
  return DateMaskForStyle(DateStyle(), DateSeparator());
}

std::string TfrmBaseGene::GetYearMonthMask() const {
  return YearMonthMaskForStyle(DateStyle(), DateSeparator());
}

std::string TfrmBaseGene::GetEmptyDateText() const {
  return EmptyDateTextForStyle(DateStyle(), DateSeparator());
}

std::string TfrmBaseGene::GetEmptyYearMonthText() const {
  return EmptyYearMonthTextForStyle(DateStyle(), DateSeparator());
}

bool TfrmBaseGene::PrepareDateField(qv::TControl* control, bool entering) {
  return PrepareField(*this, control, entering, false);
}

bool TfrmBaseGene::PrepareYearMonthField(qv::TControl* control, bool entering) {
  return PrepareField(*this, control, entering, true);
}

void TfrmBaseGene::SetDateFields(const std::string& list) {
  std::string fields = qv::Trim(list);
  // A list equal to the current one after trimming changes nothing, so handlers are not chained
  // twice.
  if (fields == DateFields) return;
  // Each old field first gets back the OnEnter and OnExit it had before (none when nothing was
  // stored) and its entries are forgotten, so chaining again stores its real handler rather than
  // the window's.
  if (!DateFields.empty()) {
    for (const std::string& name : ListEntries(DateFields)) {
      qv::TComponent* component = FindComponent(name);
      if (component == nullptr) continue;
      for (const char* event : {"OnEnter", "OnExit"}) {
        const std::string key = component->Name() + "." + event;
        if (HasPropertyByName(component, event)) {
          const TStoredHandler* stored = FindStored(DateHandlers, key);
          SetMethodPropByName(component, event, stored ? stored->Handler : qv::TMethod());
        }
        ForgetStored(DateHandlers, key);
      }
    }
    // A new list without edPrintDate keeps the old fields: old "edPrintDate" and new "edFrom" give
    // "edFrom,edPrintDate". A name listed twice is chained once, since ChainHandler skips a
    // control that already has the handler.
    if (!ListHas(fields, "edPrintDate")) fields += "," + DateFields;
  }
  DateFields = fields;

  const qv::TMethod enter = HandlerOr(*this, OnDateFieldEnter, &TfrmBaseGene::DateFieldEnter);
  const qv::TMethod exit = HandlerOr(*this, OnDateFieldExit, &TfrmBaseGene::DateFieldExit);
  for (const std::string& name : ListEntries(DateFields)) {
    qv::TComponent* component = FindComponent(name);
    if (component == nullptr) continue;
    ChainHandler(DateHandlers, *component, "OnEnter", enter);
    ChainHandler(DateHandlers, *component, "OnExit", exit);
    // A selection panel checks dates itself, so it also gets the date value type, separator and
    // date type of the user's style.
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      panel->SetValueType(vt_Date);
      panel->SetDateSign(DateSeparator());
      panel->SetDateType(DateTypeForStyle(DateStyle()));
    }
  }
}

void TfrmBaseGene::DateFieldEnter(qv::TObject* sender) {
  // Reset first, so a failure of an earlier field does not carry over to this one.
  ExitCheckFailed = false;
  auto* control = dynamic_cast<qv::TControl*>(sender);
  const std::string name = ComponentName(sender);
  // A name in both lists is treated as a date field.
  if (ListHas(DateFields, name)) {
    ExitCheckFailed = !PrepareDateField(control, true);
  } else if (ListHas(YearMonthFields, name)) {
    ExitCheckFailed = !PrepareYearMonthField(control, true);
  }
  // The control's own handler, kept by ChainHandler, runs only when preparing succeeded.
  if (!ExitCheckFailed) RunStored(DateHandlers, name + ".OnEnter", sender);
}

void TfrmBaseGene::DateFieldExit(qv::TObject* sender) {
  // Leaving for the Cancel button: nothing is checked.
  if (CancelIsActive()) return;
  ExitCheckFailed = false;
  auto* control = dynamic_cast<qv::TControl*>(sender);
  const std::string name = ComponentName(sender);
  if (ListHas(DateFields, name)) {
    ExitCheckFailed = !PrepareDateField(control, false);
  } else if (ListHas(YearMonthFields, name)) {
    ExitCheckFailed = !PrepareYearMonthField(control, false);
  }
  // After a failed check the field's own OnExit does not run, and ExitCheckFailed stays set for
  // RequiredExit.
  if (!ExitCheckFailed) RunStored(DateHandlers, name + ".OnExit", sender);
}

// --- required fields ------------------------------------------------------------------

void TfrmBaseGene::SetRequiredFields(const std::string& list) {
  const std::string fields = qv::Trim(list);
  // Colours of the previous list are put back first; nothing is restored unless SaveColours has
  // filled SavedColours.
  if (!RequiredFields.empty()) RestoreColours(this);
  RequiredFields = fields;

  for (const std::string& text : ListEntries(RequiredFields)) {
    const TRequiredEntry entry(text);
    qv::TComponent* component = FindComponent(entry.Name);
    if (component == nullptr) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      // Part 1 colours the begin edit, 2 the end edit, 3 the list; a missing or other part colours
      // all three.
      const int part = qv::StrToIntDef(entry.Part, 0);
      if (part == 1) {
        panel->edBegin()->SetColor(kRequiredColour);
      } else if (part == 2) {
        panel->edFinal()->SetColor(kRequiredColour);
      } else if (part == 3) {
        panel->ListBox()->SetColor(kRequiredColour);
      } else {
        panel->edBegin()->SetColor(kRequiredColour);
        panel->edFinal()->SetColor(kRequiredColour);
        panel->ListBox()->SetColor(kRequiredColour);
      }
    } else if (HasPropertyByName(component, "Color")) {
      // Any other component with a Color property is coloured through that property.
      SetOrdPropByName(component, "Color", kRequiredColour);
    }
  }

  const qv::TMethod guard = HandlerOr(*this, OnRequiredExit, &TfrmBaseGene::RequiredExit);
  // Only these four buttons, when they exist, are guarded; other buttons run their clicks without
  // a required-field check.
  for (const char* name : {"btnOk", "btnQuery", "btnDesign", "btnPeriod"}) {
    qv::TComponent* button = FindComponent(name);
    if (button == nullptr || !HasPropertyByName(button, "OnClick")) continue;
    // Once guarded, a button keeps the handler it had before.
    if (FindStored(ButtonHandlers, button->Name() + ".OnClick") != nullptr) continue;
    ChainHandler(ButtonHandlers, *button, "OnClick", guard);
  }
}

qv::TWinControl* TfrmBaseGene::FirstWrongDateField(bool only_impossible) {
  // Date fields are tried before year-month fields, each list in its own order.
  for (const bool year_month : {false, true}) {
    for (const std::string& name : ListEntries(year_month ? YearMonthFields : DateFields)) {
      auto* control = FindComponentAs<qv::TControl>(name);
      if (control == nullptr) continue;
      if (qv::TWinControl* wrong = WrongDateField(*this, control, year_month, only_impossible))
        return wrong;
    }
  }
  return nullptr;
}

void TfrmBaseGene::RequiredExit(qv::TObject* sender) {
  // A date the person left wrong on the way to this button has been
  // reported; the click stops there, so that nothing is sent after an error.
  if (ExitCheckFailed && FirstWrongDateField() != nullptr) return;
  // Past the guard above, the check starts afresh for this click.
  ExitCheckFailed = false;
  qv::TComponent* period = FindComponent("btnPeriod");
  // btnPeriod is checked only while its Down property is non-zero; a period button that is up runs
  // its click unchecked.
  const bool period_down = period != nullptr && GetOrdPropByName(period, "Down") != 0;
  // A button that does not exist never matches the sender.
  const auto is = [&](const char* name) {
    qv::TComponent* button = FindComponent(name);
    return button != nullptr && sender == button;
  };
  // Senders other than these run their stored handler without a check.
  if (is("btnOk") || (period_down && sender == period) || is("btnQuery") || is("btnDesign"))
    ExitCheckFailed = CheckRequiredFields(RequiredFields);

  if (ExitCheckFailed) {
    // The periodic page is the last one: periodic mode is switched off
    // unless the person is on that page.
    auto* pages = FindComponentAs<qv::TPageControl>("pgOption");
    // Only the last page is treated as the periodic page, so a page control without pages leaves
    // btnPeriod as it is.
    if (period != nullptr && pages != nullptr && pages->PageCount() > 0) {
      qv::TTabSheet* last = pages->Pages(pages->PageCount() - 1);
      if (pages->ActivePage() != last) {
        SetOrdPropByName(period, "Down", 0);
        last->SetTabVisible(false);
      }
    }
    return;
  }
  // The handler the button had before guarding runs only when no tested field is empty.
  RunStored(ButtonHandlers, ComponentName(sender) + ".OnClick", sender);
}

bool TfrmBaseGene::CheckRequiredFields(const std::string& list) {
  for (const std::string& text : ListEntries(list)) {
    const TRequiredEntry entry(text);
    // Entries that only mark a field (flag "N" or a number) are never tested.
    if (!entry.Tested()) continue;
    auto* control = FindComponentAs<qv::TControl>(entry.Name);
    if (control == nullptr) continue;

    bool empty = false;
    qv::TWinControl* focus = dynamic_cast<qv::TWinControl*>(control);
    // A range panel is empty when either edit is empty, a list panel when its list has no item;
    // the focus goes to the begin edit or the list.
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      if (PanelInRange(*panel)) {
        empty = IsEmptyText(panel->edBegin()) || IsEmptyText(panel->edFinal());
        focus = panel->edBegin();
      } else {
        empty = panel->ListBox()->Items()->Count() == 0;
        focus = panel->ListBox();
      }
    } else {
      empty = IsEmptyText(control);
    }
    if (!empty) continue;

    ShowMessageCode("E;000037");
    // The sheet holding the field is made active first, so the field can take the focus.
    if (qv::TTabSheet* sheet = SheetOf(control); sheet != nullptr && sheet->PageControl())
      sheet->PageControl()->SetActivePage(sheet);
    // A disabled field is not focused, but the message is shown and true is returned all the same.
    if (control->Enabled()) FocusIfPossible(focus);
    // Stops at the first empty field, so one check shows one message.
    return true;
  }
  return false;
}

bool TfrmBaseGene::IsEmptyText(qv::TComponent* component) {
  // Null or a component without a long-string Text property counts as not empty, so it never stops
  // a request.
  if (component == nullptr) return false;
  const qv::TPropInfo* text_prop = qv::GetPropInfo(component, "Text");
  if (text_prop == nullptr || text_prop->Kind != qv::tkLString) return false;
  const std::string text = GetStrPropByName(component, "Text");
  // A mask that keeps its literals shows them in an empty field; the field
  // is empty when it shows no more than that.
  std::string empty_text;
  if (HasPropertyByName(component, "EditMask")) {
    const std::string mask = GetStrPropByName(component, "EditMask");
    const qv::TEditMaskLayout layout = qv::TEditMaskLayout::Parse(mask);
    // Only a mask with positions that saves its literals has a non-empty empty text, e.g. a date
    // mask that shows its separators in an empty field.
    if (!layout.Positions.empty() && layout.SaveLiterals) empty_text = qv::FormatMaskText(mask, "");
  }
  // Without such a mask the empty text is "", so only a blank text counts as empty.
  return qv::Trim(text) == qv::Trim(empty_text);
}

// --- colours ------------------------------------------------------------------------

void TfrmBaseGene::SaveColours(qv::TWinControl* container) {
  if (container == nullptr) return;
  // The list is created on first use; every call appends lines.
  if (!SavedColours) SavedColours = std::make_unique<qv::TStringList>();
  for (int i = 0; i < container->ControlCount(); ++i) {
    qv::TControl* control = container->Controls(i);
    auto* windowed = dynamic_cast<qv::TWinControl*>(control);
    // A panel is recorded as three lines, one for each edit and one for the list, under the
    // panel's name.
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      const std::string name = panel->Name();
      SavedColours->Add(name + ".edBegin=" + qv::IntToStr(panel->edBegin()->Color()));
      SavedColours->Add(name + ".edFinal=" + qv::IntToStr(panel->edFinal()->Color()));
      SavedColours->Add(name + ".ListBox=" + qv::IntToStr(panel->ListBox()->Color()));
    } else if (windowed != nullptr && windowed->ControlCount() > 0 &&
               dynamic_cast<TQvSpinEdit*>(control) == nullptr) {
      SaveColours(windowed);
    } else if (!control->Name().empty() && HasPropertyByName(control, "Color")) {
      // A control without a name could not be told apart when restoring.
      SavedColours->Add(control->Name() + "=" + qv::IntToStr(GetOrdPropByName(control, "Color")));
    }
  }
}

void TfrmBaseGene::RestoreColours(qv::TWinControl* container) {
  if (container == nullptr || !SavedColours) return;
  // A name with no line, or a line that is not an integer, leaves that colour as it is.
  const auto saved = [this](const std::string& name, qv::TColor& colour) {
    const std::string line = SavedColours->Values(name);
    return !line.empty() && qv::TryStrToInt(line, colour);
  };
  qv::TColor colour = 0;
  // The walk mirrors SaveColours, so each control is looked up under the name it was saved under.
  for (int i = 0; i < container->ControlCount(); ++i) {
    qv::TControl* control = container->Controls(i);
    auto* windowed = dynamic_cast<qv::TWinControl*>(control);
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      const std::string name = panel->Name();
      if (saved(name + ".edBegin", colour)) panel->edBegin()->SetColor(colour);
      if (saved(name + ".edFinal", colour)) panel->edFinal()->SetColor(colour);
      if (saved(name + ".ListBox", colour)) panel->ListBox()->SetColor(colour);
    } else if (windowed != nullptr && windowed->ControlCount() > 0 &&
               dynamic_cast<TQvSpinEdit*>(control) == nullptr) {
      RestoreColours(windowed);
    } else if (!control->Name().empty() && HasPropertyByName(control, "Color") &&
               saved(control->Name(), colour)) {
      SetOrdPropByName(control, "Color", colour);
    }
  }
}

// --- events and controls --------------------------------------------------------------

void TfrmBaseGene::RunControlEvent(qv::TControl* control, const std::string& event_name) {
  if (control == nullptr) return;
  // A panel's edit or list is replaced by the panel, so the panel's own handler runs with the
  // panel as sender.
  if (TSelectPanel* panel = PanelOf(control)) control = panel;
  ExitCheckFailed = false;
  const qv::TMethod handler = GetMethodPropByName(control, event_name);
  // Only a notify handler is called; any other kind, or none, does nothing.
  if (!handler.Assigned() || handler.Code->Signature() != qv::TNotifyEvent::Signature()) return;
  qv::CallMethod<qv::TObject*>(handler, control);
}

bool TfrmBaseGene::IsConditionControl(qv::TControl* control) const {
  if (control == nullptr) return false;
  const auto listed = [this](const qv::TControl* c) {
    return std::find(ConditionControls.begin(), ConditionControls.end(), c) !=
           ConditionControls.end();
  };
  // A control listed itself counts. A panel's end edit or list counts through its listed panel,
  // its begin edit only when listed itself; a radio button counts through its listed radio group.
  if (listed(control)) return true;
  if (TSelectPanel* panel = PanelOf(control))
    return (control == panel->edFinal() || control == panel->ListBox()) && listed(panel);
  if (dynamic_cast<qv::TCustomRadioButton*>(control) != nullptr) {
    if (auto* group = dynamic_cast<TQvRadioGroup*>(control->Parent())) return listed(group);
  }
  return false;
}

void TfrmBaseGene::PrepareConditionControl(qv::TControl* control) {
  // Without a lookup service or a control nothing changes.
  if (IsBlank(F2Service) || control == nullptr) return;
  qv::Variant phrase = qv::OleCall(
      F2Service, "GetPhrase", {qv::Variant(UserID), qv::Variant(DbName), HandleValue(Handle())});
  // The phrase is converted from the database code page only while Converted is set.
  if (Converted) phrase = FromDBText(phrase);
  const std::string text = qv::VarToStr(phrase);
  // An empty phrase leaves the control's text as it was.
  if (!text.empty()) control->SetText(text);
}

// --- lookups ------------------------------------------------------------------------

void TfrmBaseGene::OpenLookupWindow(const std::string& table, const std::string& key,
                                    const qv::Variant& args, const std::string& text,
                                    bool multi_select, qv::Variant& result) {
  // Reset first, so without a service the caller gets an unassigned result.
  result = qv::Variant();
  if (IsBlank(F2Service)) return;
  // The service takes one array of 19 elements in fixed positions; elements 11 to 13 are sent
  // empty.
  qv::Variant request = qv::VarArrayCreate({0, 18});
  request[0] = table;
  request[1] = key;
  // Arguments and search text go in the database code page, like the request data.
  request[2] = QvConverter->ConvertUIToDB(args);
  request[3] = multi_select;
  request[4] = QvConverter->ConvertUIToDB(qv::Variant(text));
  request[5] = CompanyID;
  request[6] = DbName;
  request[7] = HandleValue(Handle());
  request[8] = 1;
  request[9] = false;
  request[10] = ProductID;
  request[11] = std::string();
  request[12] = std::string();
  request[13] = std::string();
  request[14] = BaseLimited;
  request[15] = F2Right8;
  request[16] = F2Right7;
  request[17] = WorkCenter;
  request[18] = UserID;
  result = qv::OleCall(F2Service, "F2GetData", {request});
  if (Converted) result = FromDBText(result);
}

void TfrmBaseGene::LookupToPanel(qv::TControl* control, const std::string& table, bool all_columns,
                                 const std::string& text, const qv::Variant& args,
                                 const std::string& key) {
  TSelectPanel* panel = PanelOf(control);
  // Any control that is not part of a selection panel gets an error dialog and no lookup.
  if (panel == nullptr) {
    ShowDialog(GetLangText(kClassName, "sBBM", true,
                           "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!"),
               qv::mtError, {qv::mbOK});
    return;
  }
  // Row parts are joined with the panel's Discard text: ["001","Apple","kg"] with "-" gives
  // "001-Apple-kg".
  const auto joined = [&](const qv::Variant& row) {
    return qv::JoinStrings(RowParts(row, all_columns), panel->Discard());
  };

  qv::Variant reply;
  // The list asks for several rows; each row becomes one item, a single joined column with
  // UseDiscard, otherwise one column per part.
  if (control == panel->ListBox()) {
    OpenLookupWindow(table, key, args, text, true, reply);
    // A reply that is not an array, such as a cancelled choice, adds nothing.
    if (!reply.IsArray()) return;
    for (int i = qv::VarArrayLowBound(reply, 1); i <= qv::VarArrayHighBound(reply, 1); ++i) {
      const qv::Variant& row = reply[i];
      if (panel->UseDiscard()) {
        panel->ListBox()->AddRow({joined(row)});
      } else {
        panel->ListBox()->AddRow(RowParts(row, all_columns));
      }
    }
  } else if (control == panel->edBegin() || control == panel->edFinal()) {
    OpenLookupWindow(table, key, args, text, false, reply);
    if (IsBlank(reply)) return;
    auto* edit = static_cast<TLumMaskEdit*>(control);
    // The reply holds the chosen rows; a single choice is its first row.
    qv::Variant first = reply;
    if (reply.IsArray()) {
      // An array whose high bound is below its low bound has no rows and leaves the edit as it is.
      if (HighBound(reply) < qv::VarArrayLowBound(reply, 1)) return;
      first = reply[qv::VarArrayLowBound(reply, 1)];
    }
    // With UseDiscard the edit gets the joined row; otherwise only its first part, so the row
    // ["001","Apple"] gives "001".
    if (panel->UseDiscard()) {
      edit->SetText(joined(first.IsArray() ? first : reply));
    } else if (first.IsArray()) {
      const std::vector<std::string> parts = RowParts(first, false);
      edit->SetText(parts.empty() ? std::string() : parts.front());
    } else {
      edit->SetText(qv::VarToStr(first));
    }
  }
}

bool TfrmBaseGene::LookupRow(const std::string& table, const std::string& key, bool query,
                             qv::Variant& row, const qv::Variant& args) {
  // Cleared first, so a failed or skipped lookup leaves the caller no old row.
  row = qv::Variant();
  qv::Variant db_args = QvConverter->ConvertUIToDB(args);
  // Without a validator the value counts as not found.
  if (IsBlank(Validator)) return false;
  // These settings are set best effort; an exception is ignored and the lookup still runs.
  try {
    qv::OlePropertySet(Validator, "ProductID", ProductID);
    qv::OlePropertySet(Validator, "BaseLimited", BaseLimited);
  } catch (const std::exception&) {
    // An older validator without these settings still checks values.
  }
  bool found = false;
  try {
    // Arguments are passed by reference; the row comes back through the last one.
    qv::Variant table_arg(table);
    qv::Variant key_arg(key);
    qv::Variant db_arg(DbName);
    const qv::Variant reply =
        qv::OleCall(Validator, query ? "QueryData" : "CheckValue",
                    {qv::VarRef(table_arg), qv::VarRef(key_arg), qv::VarRef(db_arg),
                     qv::VarRef(db_args), qv::VarRef(row)});
    // Any exception from the call counts as not found.
    found = reply.AsBoolean();
  } catch (const std::exception&) {
    found = false;
  }
  // The row is converted from the database code page only while Converted is set.
  if (Converted) row = FromDBText(row);
  return found;
}

bool TfrmBaseGene::LookupValue(const std::string& table, const std::string& key,
                               const std::string& message_type, int32_t index, qv::Variant& value,
                               const qv::Variant& args) {
  // While Cancel is active no lookup runs and true is returned, leaving value as the caller passed
  // it.
  if (CancelIsActive()) return true;
  value = qv::Variant();
  bool result = true;
  std::string code;
  qv::Variant row;
  // Blank args skip the lookup: result stays true and row blank, so value stays unassigned. Index
  // -2 asks QueryData rather than CheckValue.
  if (!IsBlank(args)) result = LookupRow(table, key, index == -2, row, args);
  if (!result) {
    // A failure records E;000001 or W;000004 by message type; any other type fails without a
    // message and clears the record.
    const std::string type = qv::UpperCase(message_type);
    if (type == "E") code = "E;000001";
    if (type == "W") code = "W;000004";
  } else if (!IsBlank(row)) {
    // An index inside the row's bounds picks that element, e.g. index 1 of a row 0..2 gives
    // row[1]; an index outside them, such as -2, gives the whole row.
    const bool inside = row.IsArray() && qv::VarArrayDimCount(row) == 1 &&
                        index >= qv::VarArrayLowBound(row, 1) &&
                        index <= qv::VarArrayHighBound(row, 1);
    value = inside ? row[index] : row;
  }
  if (code.empty())
    ShowMessageCode("");
  else
    ShowMessageCode(code, GetMessageText("I", "000008"));
  return result;
}

std::string TfrmBaseGene::DatePicker(const std::string& text) {
  // Without a lookup service the result is empty, not the text passed in.
  if (IsBlank(F2Service)) return {};
  // A text that is not eight characters long opens the picker on today.
  const std::string initial = text.size() == 8 ? text : qv::FormatDateTime("yyyymmdd", qv::Date());
  const std::string reply = qv::Trim(
      qv::VarToStr(qv::OleCall(F2Service, "ShowInputDay",
                               {qv::VarArrayOf({qv::Variant(DateStyle() > 3), qv::Variant(initial),
                                                qv::Variant(DbName)})})));
  // An empty reply keeps the text passed in.
  if (reply.empty()) return text;
  const qv::TDateTime date = StrToDateYMD(reply);
  // A reply that is no date leaves the date as it was.
  if (date == 0) return text;
  // When the style gives no text for the date, the text passed in is returned.
  return DateTextForStyle(DateStyle(), DateSeparator(), date).value_or(text);
}

}  // namespace ravlet
