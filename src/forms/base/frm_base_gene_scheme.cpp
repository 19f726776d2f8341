// The scheme panel of the condition window: the list of the user's saved
// condition schemes, opening, deleting and renaming them, and the value
// texts a scheme stores.
//
// Value text: one line per field-list entry, each ended by CR LF. Texts are
// stored as they are, except where they would break the layout:
// - a line holding CR or LF (or starting with chr(2)) is written as chr(2)
//   "L" followed by the line with chr(2), CR and LF escaped;
// - texts inside a selection panel's part escape chr(1), chr(3) and chr(4)
//   (the separators of that part) and chr(2).
// An escape is chr(2) followed by one letter: b chr(2), a chr(1), c chr(3),
// d chr(4), r CR, n LF. Texts without these characters are unchanged, so
// schemes of older writers open as before.
// After the value lines come the date rules the scheme keeps, one line each:
// chr(2) "R" and the rule entry. A reader that pairs lines with the field
// list never reaches them; opening applies them to the day of opening.

#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "controls/lum_list_view.h"
#include "controls/lum_mask_edit.h"
#include "controls/select_panel.h"
#include "forms/base/date_style.h"
#include "forms/base/frm_base_gene.h"
#include "platform/automation/ole_call.h"
#include "platform/classes/type_info.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/image_list.h"
#include "platform/midas/client_data_set.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/text/code_page.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/comctrls/list_columns.h"
#include "platform/vcl/comctrls/list_items.h"
#include "platform/vcl/comctrls/menus.h"
#include "platform/vcl/comctrls/tool_bar.h"
#include "platform/vcl/cursors.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/panel.h"
#include "rules/date_rules.h"
#include "runtime/date_utils.h"
#include "runtime/property_access.h"

namespace ravlet {
namespace {

// Section name passed to GetLangText for every translated text of this panel; the fourth argument
// is the text used when no translation is found.
constexpr const char* kClassName = "TfrmBaseGene";
// Provider that ClientDataSet1 asks the application server for the saved scheme records.
constexpr const char* kSchemeProvider = "pvdConSave";
// Upper limit on a scheme name, counted in bytes of the UI code page rather than in characters.
// For example, 21 ASCII characters make 21 bytes and are refused.
constexpr size_t kSchemeNameLimit = 20;
// Marks an escape: it is always followed by one letter from EscapeLetter's table.
constexpr char kEscape = '\x02';
// Inside a selection panel's part, this precedes each sub item of a row, after the row's caption.
constexpr char kRowPart = '\x01';
// Separates the style name, the choice flag and the parts of a selection panel line.
constexpr char kPartSeparator = '\x03';
// Ends each row of a selection panel's list.
constexpr char kRowEnd = '\x04';
// Indexed by ToolButton1's tag (0 to 3). The name plus "Execute" is looked up with FindMethod, so
// the order must match vsIcon, vsSmallIcon, vsList, vsReport and the menu items N7 to N10.
const char* const kViewNames[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};

// Inverse of Unescaped, so the two tables must stay in step. Escape only asks for chr(2) and the
// characters of its `special` argument, and every caller passes characters from this table.
char EscapeLetter(char c) {
  switch (c) {
    case '\x02':
      return 'b';
    case '\x01':
      return 'a';
    case '\x03':
      return 'c';
    case '\x04':
      return 'd';
    case '\r':
      return 'r';
    case '\n':
      return 'n';
    default:
      return 0;
  }
}

// Returns 0 for a letter outside the table. Unescape then copies the chr(2) literally, so a stray
// chr(2) from an older writer survives.
char Unescaped(char letter) {
  switch (letter) {
    case 'b':
      return '\x02';
    case 'a':
      return '\x01';
    case 'c':
      return '\x03';
    case 'd':
      return '\x04';
    case 'r':
      return '\r';
    case 'n':
      return '\n';
    default:
      return 0;
  }
}

// Escapes chr(2) and every character of `special`.
std::string Escape(const std::string& text, std::string_view special) {
  // Fast path: a text with nothing to escape is returned unchanged, which keeps older texts byte
  // for byte. For example, Escape("a" chr(3) "b", kPartSpecial) gives "a" chr(2) "cb".
  if (text.find_first_of(std::string(special) + kEscape) == std::string::npos) return text;
  std::string out;
  for (char c : text) {
    if (c == kEscape || special.find(c) != std::string_view::npos) {
      out += kEscape;
      out += EscapeLetter(c);
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses Escape for any letter in the table, whatever `special` was used. For example, "x"
// chr(2) "ny" becomes "x", LF, "y".
std::string Unescape(const std::string& text) {
  if (text.find(kEscape) == std::string::npos) return text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A chr(2) at the last position, or one followed by an unknown letter, yields 0 here and is
    // copied as it is.
    char original = i + 1 < text.size() && text[i] == kEscape ? Unescaped(text[i + 1]) : 0;
    if (original != 0) {
      out += original;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The three separators of a selection panel's part, escaped in every user text placed inside one.
const std::string kPartSpecial = std::string(1, kRowPart) + kPartSeparator + kRowEnd;

// A line that starts with chr(2) is also marked, so a raw value can never look like a chr(2) "L"
// or chr(2) "R" line to the reader. Escaping nests: a chr(2) left by an inner part escape becomes
// chr(2) "b" here, and ReadLine restores it before the part is split. For example, "a" CR LF "b"
// is stored as chr(2) "La" chr(2) "r" chr(2) "nb".
std::string StoredLine(const std::string& line) {
  if (line.find_first_of("\r\n") == std::string::npos && (line.empty() || line[0] != kEscape)) {
    return line;
  }
  return std::string(1, kEscape) + "L" + Escape(line, "\r\n");
}

// Only lines marked with chr(2) "L" are unescaped; every other line is returned exactly as stored.
std::string ReadLine(const std::string& line) {
  if (line.size() >= 2 && line[0] == kEscape && line[1] == 'L') return Unescape(line.substr(2));
  return line;
}

// Always returns at least one piece: an empty text gives one empty string, and separators at
// either end give empty pieces. For example, "a;;b;" split at ";" gives "a", "", "b", "". FillRows
// relies on parts[0] existing. Every caller passes a non-empty separator.
std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// The entries of a field list; the empty piece after a closing ";" is no
// entry.
std::vector<std::string> FieldEntries(const std::string& fields) {
  // For example, "edA.Text; spB.Value;" gives "edA.Text" and "spB.Value". An empty piece in the
  // middle stays as an entry. SplitEntry rejects it, but it still owns a value line, so line
  // positions stay paired with entries.
  std::vector<std::string> entries = SplitAt(fields, ";");
  if (!entries.empty() && qv::Trim(entries.back()).empty()) entries.pop_back();
  for (std::string& entry : entries) entry = qv::Trim(entry);
  return entries;
}

// Splits at the first dot, so "a.b.c" gives name "a" and property "b.c". Returns false when there
// is no dot or either side trims to empty.
bool SplitEntry(const std::string& entry, std::string& name, std::string& property) {
  const size_t dot = entry.find('.');
  if (dot == std::string::npos) return false;
  name = qv::Trim(entry.substr(0, dot));
  property = qv::Trim(entry.substr(dot + 1));
  return !name.empty() && !property.empty();
}

// The list is comma separated, and each item is compared only up to its first ';', trimmed and
// ignoring case. For example, "edFrom;x, edTo" matches "EDTO".
bool InList(const std::string& list, const std::string& name) {
  for (const std::string& item : qv::SplitString(list, ',')) {
    if (qv::SameText(qv::Trim(item.substr(0, item.find(';'))), name)) return true;
  }
  return false;
}

// Each row is written as its caption, then chr(1) before each sub item, then chr(4). A row "A"
// with sub items "1" and "2" gives "A" chr(1) "1" chr(1) "2" chr(4). An empty list gives an empty
// string.
std::string RowsText(const TSelectPanel& panel) {
  std::string text;
  qv::TListItems* items = panel.ListBox()->Items();
  for (int i = 0; i < items->Count(); ++i) {
    const qv::TListItem* item = items->Item(i);
    text += Escape(item->Caption(), kPartSpecial);
    const qv::TStrings* sub_items = item->SubItems();
    for (int k = 0; k < sub_items->Count(); ++k) {
      text += kRowPart;
      text += Escape(sub_items->Strings(k), kPartSpecial);
    }
    text += kRowEnd;
  }
  return text;
}

// Inverse of RowsText. The empty piece after the last chr(4) is skipped. Any failure is turned
// into the exception text that DecodeSchemeText recognises to show a dialog. EndUpdate runs on
// both paths, so the list is never left locked.
void FillRows(TSelectPanel& panel, const std::string& text) {
  qv::TListItems* items = panel.ListBox()->Items();
  items->BeginUpdate();
  try {
    items->Clear();
    if (!text.empty()) {
      for (const std::string& row : SplitAt(text, std::string(1, kRowEnd))) {
        if (row.empty()) continue;
        std::vector<std::string> parts = SplitAt(row, std::string(1, kRowPart));
        qv::TListItem* item = items->Add();
        item->SetCaption(Unescape(parts[0]));
        for (size_t k = 1; k < parts.size(); ++k) item->SubItems()->Add(Unescape(parts[k]));
      }
    }
  } catch (...) {
    items->EndUpdate();
    throw qv::Exception("parse spSaveValue error");
  }
  items->EndUpdate();
}

// A bitmap of one colour, the stand-in image of a tool button.
std::unique_ptr<qv::TBitmap> Swatch(int size, qv::TColor colour) {
  // Fills a square inset by 2 pixels on each side. At size 18 it covers 2 to 16.
  auto bitmap = std::make_unique<qv::TBitmap>();
  bitmap->SetSize(size, size);
  bitmap->Canvas()->Brush()->SetColor(colour);
  bitmap->Canvas()->FillRect(qv::TRect{2, 2, size - 2, size - 2});
  return bitmap;
}

// Adds five images in this order, and the indices 0 to 4 are used elsewhere: 0 for list items, 1
// to 4 for the tool buttons, and 2 and 3 for the operation menu. White is the transparent mask
// colour.
void FillImages(qv::TImageList* images, int size) {
  images->SetWidth(size);
  images->SetHeight(size);
  const qv::TColor colours[] = {0x00C08040, 0x0000A000, 0x00C0A000, 0x000000C0, 0x00808080};
  for (qv::TColor colour : colours) images->AddMasked(Swatch(size, colour).get(), 0x00FFFFFF);
}

// Creates the object owned by `owner` and named `name`. Only TControl descendants get a parent, so
// non-visual components such as popup menus are passed nullptr.
template <typename T>
T* Make(qv::TComponent* owner, qv::TWinControl* parent, const char* name) {
  T* control = qv::Create<T>(owner);
  control->SetName(name);
  if constexpr (std::is_base_of_v<qv::TControl, T>) control->SetParent(parent);
  return control;
}

// Items are appended to the menu in call order.
qv::TMenuItem* MenuItem(qv::TComponent* owner, qv::TMenu* menu, const char* name,
                        const char* caption) {
  qv::TMenuItem* item = qv::Create<qv::TMenuItem>(owner);
  item->SetName(name);
  item->SetCaption(caption);
  menu->Items()->Add(item);
  return item;
}

}  // namespace

// --- design --------------------------------------------------------------------

void TfrmBaseGene::CreateSchemePanel() {
  // ImageList1 holds the 18-pixel images used by the toolbar, the operation menu and the
  // small-icon views. ImageList2 holds the 24-pixel images used by the large-icon view.
  ImageList1 = qv::Create<qv::TImageList>(this);
  ImageList1->SetName("ImageList1");
  FillImages(ImageList1, 18);
  ImageList2 = qv::Create<qv::TImageList>(this);
  ImageList2->SetName("ImageList2");
  FillImages(ImageList2, 24);

  lblCondition = Make<qv::TLabel>(this, pnlCondition, "lblCondition");
  lblCondition->SetCaption(" 条件方案");
  lblCondition->SetAlign(qv::alTop);

  ToolBar1 = Make<qv::TToolBar>(this, pnlCondition, "ToolBar1");
  ToolBar1->SetAlign(qv::alTop);
  ToolBar1->SetFlat(true);
  ToolBar1->SetImages(ImageList1);
  // Wide enough that a press on the middle of the view button clicks it
  // rather than dropping its menu from the arrow.
  ToolBar1->SetButtonWidth(36);

  // Order N7 to N10 matches kViewNames and ToolButton1's tag values 0 to 3.
  mnList = Make<qv::TPopupMenu>(this, nullptr, "mnList");
  N7 = MenuItem(this, mnList, "N7", "大型图标(&G)");
  N8 = MenuItem(this, mnList, "N8", "小型图标(&M)");
  N9 = MenuItem(this, mnList, "N9", "清单(&L)");
  N10 = MenuItem(this, mnList, "N10", "详细信息(&D)");
  // Radio items sharing group 1, so checking one unchecks the others; SetView relies on this.
  for (qv::TMenuItem* item : {N7, N8, N9, N10}) {
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
  }
  // N7 starts checked, matching the vsIcon style set on lstCondition and tag 0.
  N7->SetChecked(true);
  N7->OnClick = qv::TNotifyEvent(this, &TfrmBaseGene::ViewIconExecute);
  N8->OnClick = qv::TNotifyEvent(this, &TfrmBaseGene::ViewSmallIconExecute);
  N9->OnClick = qv::TNotifyEvent(this, &TfrmBaseGene::ViewListExecute);
  N10->OnClick = qv::TNotifyEvent(this, &TfrmBaseGene::ViewReportExecute);

  struct TButtonDesign {
    qv::TToolButton** button;
    const char* name;
    const char* caption;
    const char* hint;
    int image;
    void (TfrmBaseGene::*handler)(qv::TObject*);
  };
  // Each row stores the created button through its member pointer. Image indices 1 to 4 refer to
  // FillImages' order.
  const TButtonDesign buttons[] = {
      {&btnInsert, "btnInsert", "保存(&S)", "保存", 1, &TfrmBaseGene::btnInsertClick},
      {&btnOpen, "btnOpen", "开启(&O)", "开启", 2, &TfrmBaseGene::btnOpenClick},
      {&btnDelete, "btnDelete", "删除(&D)", "删除", 3, &TfrmBaseGene::btnDeleteClick},
      {&ToolButton1, "ToolButton1", "ViewIcon", "", 4, &TfrmBaseGene::ToolButton1Click},
  };
  for (const TButtonDesign& design : buttons) {
    qv::TToolButton* button = Make<qv::TToolButton>(this, ToolBar1, design.name);
    button->SetCaption(design.caption);
    button->SetHint(design.hint);
    button->SetImageIndex(design.image);
    button->OnClick = qv::TNotifyEvent(this, design.handler);
    *design.button = button;
  }
  // Only ToolButton1Click changes this tag; it counts clicks modulo 4.
  ToolButton1->SetStyle(qv::tbsDropDown);
  ToolButton1->SetDropdownMenu(mnList);
  ToolButton1->SetTag(0);

  // Open and Delete with the same handlers and images as the tool buttons.
  muOperation = Make<qv::TPopupMenu>(this, nullptr, "muOperation");
  N2 = MenuItem(this, muOperation, "N2", "开启(&O)");
  N2->SetHint("开启");
  N2->SetImageIndex(2);
  N2->OnClick = qv::TNotifyEvent(this, &TfrmBaseGene::btnOpenClick);
  N3 = MenuItem(this, muOperation, "N3", "删除(&D)");
  N3->SetHint("删除");
  N3->SetImageIndex(3);
  N3->OnClick = qv::TNotifyEvent(this, &TfrmBaseGene::btnDeleteClick);
  muOperation->SetImages(ImageList1);

  lstCondition = Make<TLumListView>(this, pnlCondition, "lstCondition");
  lstCondition->SetAlign(qv::alClient);
  lstCondition->SetLargeImages(ImageList2);
  lstCondition->SetSmallImages(ImageList1);
  // Sorted by caption text. ReadOnly is false so captions can be edited in place, which sends a
  // rename through lstConditionEdited.
  lstCondition->SetSortType(qv::stText);
  lstCondition->SetColumnClick(false);
  lstCondition->SetReadOnly(false);
  lstCondition->SetViewStyle(qv::vsIcon);
  lstCondition->OnDblClick = qv::TNotifyEvent(this, &TfrmBaseGene::btnOpenClick);
  lstCondition->OnEdited = qv::TLVEditedEvent(this, &TfrmBaseGene::lstConditionEdited);
  lstCondition->OnKeyDown = qv::TKeyEvent(this, &TfrmBaseGene::lstConditionKeyDown);

  // The index lists the three key fields in the same order that LocateScheme passes to Locate.
  // Every field is a string.
  ClientDataSet1 = std::make_unique<qv::TClientDataSet>("ClientDataSet1");
  ClientDataSet1->SetRemoteServer(MainMidas.get());
  ClientDataSet1->SetProviderName(kSchemeProvider);
  ClientDataSet1->AddIndexDef("Index1", "NCONDITION;CREATOR;PROGRAMME");
  ClientDataSet1->SetIndexName("Index1");
  for (const char* field :
       {"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION", "CREATE_DATE"}) {
    ClientDataSet1->AddField(field, qv::TFieldType::ftString);
  }
  DataSets.push_back(ClientDataSet1.get());
}

void TfrmBaseGene::PrepareSchemeColumns() {
  qv::TListColumns* columns = lstCondition->Columns();
  // Cleared first so that repeated calls do not pile up columns.
  columns->Clear();
  struct TColumnDesign {
    const char* key;
    const char* text;
    qv::TAlignment alignment;
  };
  const TColumnDesign designs[] = {{"sProjectName", "方案名称", qv::taRightJustify},
                                   {"sCreateTime", "创建时间", qv::taLeftJustify}};
  for (const TColumnDesign& design : designs) {
    qv::TListColumn* column = columns->Add();
    const std::string caption = GetLangText(kClassName, design.key, true, design.text);
    column->SetCaption(caption);
    column->SetAlignment(design.alignment);
    // Sized to the header: a character is about 7 pixels wide, a wide one 12.
    int width = 16;
    // Counts a UTF-8 caption by character: bytes below 0x80 add 7, lead bytes from 0xC0 add 12,
    // and continuation bytes add nothing. "Name" gives 16 + 4 × 7 = 44.
    for (size_t i = 0; i < caption.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(caption[i]);
      if (c < 0x80) width += 7;
      if (c >= 0xC0) width += 12;
    }
    column->SetWidth(width);
  }
}

// --- the list ----------------------------------------------------------------------

bool TfrmBaseGene::LoadSchemeList() {
  // Without a dispatch interface the list is left untouched and false is returned.
  if (!AppServer.IsDispatch()) return false;
  const qv::TCursor cursor = qv::Screen->Cursor();
  qv::Screen->SetCursor(qv::crHourGlass);
  lstCondition->BeginUpdate();
  const qv::TViewStyle style = lstCondition->ViewStyle();
  // Undoes the view style, update lock and cursor. It runs on both the normal and the exception
  // path, and the exception is then rethrown.
  auto restore = [&] {
    lstCondition->SetViewStyle(style);
    lstCondition->EndUpdate();
    qv::Screen->SetCursor(cursor);
  };
  try {
    // The list is filled in vsList style; restore puts back the style the user had.
    lstCondition->SetViewStyle(qv::vsList);
    // The server is asked before the list is emptied: when it cannot answer,
    // the list and the loaded schemes stay as they were and still open.
    qv::Variant selection = qv::VarArrayOf({qv::Variant(UserID), qv::Variant(ProgramCode)});
    qv::OleCall(AppServer, "LoadTable", {qv::VarRef(selection)});
    lstCondition->Items()->Clear();
    // Closed before the server is set and the data set reopened, so the records are fetched again
    // from the provider.
    ClientDataSet1->Close();
    ClientDataSet1->SetAppServer(AppServer);
    ClientDataSet1->Open();
    ClientDataSet1->First();
    while (!ClientDataSet1->Eof()) {
      qv::TListItem* item = lstCondition->Items()->Add();
      item->SetImageIndex(0);
      // FromDBText turns the stored name into UI text. LocateScheme applies ConvertUIToDB to the
      // caption to find the record again.
      item->SetCaption(
          FromDBText(qv::Variant(ClientDataSet1->FieldByName("NCONDITION").AsString())).AsString());
      // CREATE_DATE is written as yyyymmdd by EncodeSchemeText. A value that StrToDateYMD turns
      // into 0 is shown as blank.
      const qv::TDateTime created =
          StrToDateYMD(ClientDataSet1->FieldByName("CREATE_DATE").AsString());
      item->SubItems()->Add(created == 0 ? std::string() : qv::DateToStr(created));
      ClientDataSet1->Next();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return true;
}

bool TfrmBaseGene::LocateScheme(const std::string& caption) {
  // False when the data set is not open, for example when LoadSchemeList has never succeeded. On
  // success the data set's current record is the scheme, which btnOpenClick and lstConditionEdited
  // then read or edit.
  if (!ClientDataSet1->Active()) return false;
  return ClientDataSet1->Locate("NCONDITION;CREATOR;PROGRAMME",
                                qv::VarArrayOf({QvConverter->ConvertUIToDB(qv::Variant(caption)),
                                                qv::Variant(UserID), qv::Variant(ProgramCode)}));
}

void TfrmBaseGene::btnOpenClick(qv::TObject*) {
  qv::TListItem* item = lstCondition->Selected();
  if (item == nullptr || !LocateScheme(item->Caption())) return;
  const qv::TCursor cursor = qv::Screen->Cursor();
  qv::Screen->SetCursor(qv::crHourGlass);
  try {
    // The field list saved with the scheme is used, not the current one, so each value line pairs
    // with the entry it was written for.
    const std::string fields = ClientDataSet1->FieldByName("SCONDITION").AsString();
    const std::string text =
        FromDBText(qv::Variant(ClientDataSet1->FieldByName("VCONDITION").AsString())).AsString();
    // A failed decode shows message 200235, but SchemeOpened is still called. The cursor is
    // restored on both paths.
    if (!DecodeSchemeText(fields, text)) ShowMessageByID("R", "200235", {});
    SchemeOpened();
  } catch (...) {
    qv::Screen->SetCursor(cursor);
    throw;
  }
  qv::Screen->SetCursor(cursor);
}

void TfrmBaseGene::btnInsertClick(qv::TObject*) {
  // CanFocus is checked because SetFocus on a hidden or disabled control raises an error.
  if (pnlCondition->CanFocus()) pnlCondition->SetFocus();
  // The base window has no save dialog: a job window asks for the name and
  // stores the scheme once the exit checks have passed.
}

void TfrmBaseGene::btnDeleteClick(qv::TObject*) {
  qv::TListItem* item = lstCondition->Selected();
  if (item == nullptr) return;
  const std::string caption = item->Caption();
  const std::string question =
      GetLangText(kClassName, "sDeleteProj", true, "确实要删除此方案吗？") + caption;
  // The question is the translated prompt followed by the scheme name; anything but Yes leaves the
  // scheme alone.
  if (ShowConvertedMessage(question, qv::mtConfirmation, {qv::mbYes, qv::mbNo}) != qv::mrYes)
    return;
  qv::Variant key = qv::VarArrayOf({QvConverter->ConvertUIToDB(qv::Variant(caption)),
                                    qv::Variant(UserID), qv::Variant(ProgramCode)});
  const std::string reply =
      qv::VarToStr(qv::OleCall(AppServer, "DeleteConTable", {qv::VarRef(key)}));
  // A non-empty reply is the server's error text. It is raised as an exception, so the list is
  // reloaded only after a successful delete.
  if (!reply.empty()) throw qv::Exception(FromDBText(qv::Variant(reply)).AsString());
  LoadSchemeList();
}

// `text` is in and out: setting it back to the old caption undoes the edit in the view. The checks
// run in order: blank, byte length, duplicate and unchanged, and the server is asked only when all
// pass.
void TfrmBaseGene::lstConditionEdited(qv::TObject*, qv::TListItem* item, std::string& text) {
  if (item == nullptr) return;
  const std::string old_caption = item->Caption();
  auto refuse = [&](const char* key, const char* default_text) {
    ShowConvertedMessage(GetLangText(kClassName, key, true, default_text), qv::mtError, {qv::mbOK});
    text = old_caption;
  };
  if (qv::Trim(text).empty()) return refuse("sProjNameEmpty", "方案名不可空白!");
  // The UI code page string is used when it is a number; otherwise the system ANSI code page is
  // used.
  const int code_page = qv::StrToIntDef(GetUICodePage(), qv::GetAnsiCodePage());
  if (qv::ByteLengthInCodePage(text, code_page) > kSchemeNameLimit)
    return refuse("sProjNameError", "方案名长度不可大于20!");
  qv::TListItems* items = lstCondition->Items();
  for (int i = 0; i < items->Count(); ++i) {
    // Compared exactly, including case, against every other item in the list.
    if (items->Item(i) != item && items->Item(i)->Caption() == text)
      return refuse("sProjNameExist", "此方案名称已经存在！");
  }
  if (text == old_caption) return;
  qv::Variant former = qv::VarArrayOf({QvConverter->ConvertUIToDB(qv::Variant(old_caption)),
                                       qv::Variant(UserID), qv::Variant(ProgramCode)});
  qv::Variant latter = qv::VarArrayOf({QvConverter->ConvertUIToDB(qv::Variant(text)),
                                       qv::Variant(UserID), qv::Variant(ProgramCode)});
  std::string reply;
  try {
    // On a failed call the caption reverts and the exception propagates to the caller.
    reply = qv::VarToStr(
        qv::OleCall(AppServer, "ChangeConName", {qv::VarRef(former), qv::VarRef(latter)}));
  } catch (const std::exception&) {
    // A server that cannot be asked renames nothing either.
    refuse("sFailedRename", "更改方案名失败!");
    throw;
  }
  if (!reply.empty()) {
    refuse("sFailedRename", "更改方案名失败!");
    throw qv::Exception(FromDBText(qv::Variant(reply)).AsString());
  }
  // The loaded record is renamed too, so LocateScheme finds it by its new caption without
  // reloading the list.
  if (LocateScheme(old_caption)) {
    ClientDataSet1->Edit();
    ClientDataSet1->FieldByName("NCONDITION")
        .SetAsString(QvConverter->ConvertUIToDB(qv::Variant(text)).AsString());
    ClientDataSet1->Post();
  }
}

void TfrmBaseGene::lstConditionKeyDown(qv::TObject*, qv::Word&, qv::TShiftState) {}

// --- views -------------------------------------------------------------------------

void TfrmBaseGene::ToolButton1Click(qv::TObject*) {
  // Advances the tag before use, so tag 3 becomes 0 and calls ViewIconExecute. The handler is
  // found by name through FindMethod and called with the button as sender.
  ToolButton1->SetTag((ToolButton1->Tag() + 1) % 4);
  const qv::TMethod handler = FindMethod(std::string(kViewNames[ToolButton1->Tag()]) + "Execute");
  qv::CallMethod<qv::TObject*>(handler, static_cast<qv::TObject*>(ToolButton1));
}

namespace {
// The style change is wrapped in BeginUpdate and EndUpdate. Ticking the item unchecks the rest of
// its radio group.
void SetView(qv::TListView* list, qv::TViewStyle style, qv::TMenuItem* tick) {
  list->BeginUpdate();
  list->SetViewStyle(style);
  list->EndUpdate();
  tick->SetChecked(true);
}
}  // namespace

void TfrmBaseGene::ViewIconExecute(qv::TObject*) {
  SetView(lstCondition, qv::vsIcon, N7);
}

void TfrmBaseGene::ViewSmallIconExecute(qv::TObject*) {
  SetView(lstCondition, qv::vsSmallIcon, N8);
}

void TfrmBaseGene::ViewListExecute(qv::TObject*) {
  SetView(lstCondition, qv::vsList, N9);
}

void TfrmBaseGene::ViewReportExecute(qv::TObject*) {
  SetView(lstCondition, qv::vsReport, N10);
}

// --- value texts -----------------------------------------------------------------------

std::string TfrmBaseGene::SchemeValueText(const std::string& fields) {
  // The rule entry of a component, by name.
  auto rule_of = [this](const std::string& name) -> std::optional<rules::TRuleEntry> {
    // Linear scan in which the first entry whose name matches exactly, including case, wins. There
    // is no result when SchemeDateRules is null or empty.
    for (int i = 0; SchemeDateRules != nullptr && i < SchemeDateRules->Count(); ++i) {
      rules::TRuleEntry entry = rules::ParseRuleEntry(SchemeDateRules->Strings(i));
      if (entry.name == name) return entry;
    }
    return std::nullopt;
  };
  // The date of a displayed text moved by the rule part; a blank date stays
  // blank, as a rule cannot move what is not there.
  auto ruled = [this](const std::string& shown, const rules::TRulePart& part) {
    // The displayed text is turned into stored date text first. The rule moves it only when the
    // part is active and does not keep its base; otherwise the date is stored as shown.
    std::string date = DisplayToDateText(shown, 1, "");
    if (part.active && !qv::Trim(date).empty() && !part.KeepsBase()) {
      date = rules::ApplyDateRule(date, part.count, part.unit, part.day_offset, part.mode);
    }
    return date;
  };

  std::string text;
  // Every entry writes one line, even when it is malformed or its component is missing (the line
  // is then empty), so line n always pairs with entry n on reading.
  for (const std::string& entry : FieldEntries(fields)) {
    std::string name, property, line;
    qv::TComponent* component = nullptr;
    if (SplitEntry(entry, name, property)) component = FindComponent(name);
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      // The line begins with the enum name, for example "sp_Range" followed by chr(3);
      // DecodeSchemeText compares against these names.
      const std::string style = qv::GetEnumName(EnumTypeInfoOf(TSelectStyle{}), panel->Style());
      line = style + kPartSeparator;
      const std::string begin = panel->edBegin()->Text();
      const std::string final_text = panel->edFinal()->Text();
      switch (panel->Style()) {
        case sp_Range:
          if (InList(DateFields, name)) {
            std::optional<rules::TRuleEntry> rule = rule_of(name);
            if (rule) {
              // When the rule is not a range, the final date is passed an empty part.
              line += ruled(begin, rule->begin) + kPartSeparator +
                      ruled(final_text, rule->range ? rule->end : rules::TRulePart{});
            }
          } else {
            // Both texts are escaped, so a chr(3) typed by the user cannot split the parts.
            line += Escape(begin, kPartSpecial) + kPartSeparator + Escape(final_text, kPartSpecial);
          }
          break;
        case sp_Discrete:
          line += RowsText(*panel);
          break;
        case sp_UserChoice:
          // Gives "sp_UserChoice" chr(3) "True" chr(3) begin chr(3) final, or "sp_UserChoice"
          // chr(3) "False" chr(3) followed by the rows.
          if (panel->UserChoice()) {
            line += std::string("True") + kPartSeparator + Escape(begin, kPartSpecial) +
                    kPartSeparator + Escape(final_text, kPartSpecial);
          } else {
            line += std::string("False") + kPartSeparator + RowsText(*panel);
          }
          break;
      }
    } else if (component != nullptr) {
      const qv::TPropInfo* info = qv::GetPropInfo(component, property);
      // With no published property of that name, a combo box stores its ItemIndex as a number; any
      // other component gives an empty line.
      if (info == nullptr) {
        if (auto* combo = dynamic_cast<qv::TCustomComboBox*>(component))
          line = qv::IntToStr(combo->ItemIndex());
      } else {
        switch (info->Kind) {
          case qv::tkInteger:
          case qv::tkChar:
            line = qv::IntToStr(qv::GetOrdProp(component, property));
            break;
          case qv::tkEnumeration:
            line = qv::GetEnumProp(component, property);
            break;
          case qv::tkFloat:
            line = qv::FloatToStr(qv::GetFloatProp(component, property));
            break;
          case qv::tkLString: {
            const std::string value = qv::GetStrProp(component, property);
            if (InList(DateFields, name)) {
              std::optional<rules::TRuleEntry> rule = rule_of(name);
              if (rule) line = ruled(value, rule->begin);
            } else if (InList(YearMonthFields, name)) {
              // Stored as year and month without a day; DecodeSchemeText appends "01" before
              // parsing.
              line = DisplayToYearMonth(value);
            } else {
              line = value;
            }
            break;
          }
          default:
            break;
        }
      }
    }
    // Every line, including the last, ends with CR LF, and StoredLine keeps a CR or LF inside a
    // value from splitting it.
    text += StoredLine(line) + "\r\n";
  }
  for (int i = 0; SchemeDateRules != nullptr && i < SchemeDateRules->Count(); ++i) {
    const rules::TRuleEntry entry = rules::ParseRuleEntry(SchemeDateRules->Strings(i));
    // Only rules that still do something are kept: an active begin, or an active end on a range.
    if (entry.begin.active || (entry.range && entry.end.active)) {
      text += std::string(1, kEscape) + "R" + rules::FormatRuleEntry(entry, false) + "\r\n";
    }
  }
  return text;
}

bool TfrmBaseGene::EncodeSchemeText(const std::string& fields, const std::string& name,
                                    bool replace) {
  try {
    const std::string text = SchemeValueText(fields);
    // Seven slots, indexed 0 to 6.
    qv::Variant record = qv::VarArrayCreate({0, 6});
    record[0] = QvConverter->ConvertUIToDB(qv::Variant(name));
    record[1] = UserID;
    // Stored as yyyymmdd, the form LoadSchemeList parses for the creation column.
    record[2] = qv::FormatDateTime("yyyymmdd", qv::Date());
    record[3] = ProgramCode;
    record[4] = SchemeFields;
    record[5] = QvConverter->ConvertUIToDB(qv::Variant(text));
    record[6] = replace;
    const std::string reply =
        qv::VarToStr(qv::OleCall(AppServer, "InsertConTable", {qv::VarRef(record)}));
    // An empty reply means the server stored the scheme. Any std::exception, including one thrown
    // while building the text, gives false, so the caller only sees the bool.
    return reply.empty();
  } catch (const std::exception&) {
    return false;
  }
}

bool TfrmBaseGene::DecodeSchemeText(const std::string& fields, const std::string& text) {
  const std::vector<std::string> entries = FieldEntries(fields);
  std::vector<std::string> lines = SplitAt(text, "\r\n");
  std::vector<std::string> kept_rules;
  // Rule lines are searched for only after the value lines. No value line can start with chr(2)
  // "R" because StoredLine marks such lines with chr(2) "L". The requirement of more than 2
  // characters also skips the empty piece after the final CR LF.
  for (size_t i = entries.size(); i < lines.size(); ++i) {
    if (lines[i].size() > 2 && lines[i][0] == kEscape && lines[i][1] == 'R')
      kept_rules.push_back(lines[i].substr(2));
  }
  const TDateType date_type = DateTypeForStyle(DateStyle());
  const std::string separator = DateSeparator();
  auto shown_date = [&](const std::string& ymd) {
    // Turns yyyymmdd into the user's date style; an unparseable value gives an empty text.
    return FormatDateByType(date_type, separator, StrToDateYMD(ymd)).value_or(std::string());
  };
  try {
    for (size_t n = 0; n < entries.size(); ++n) {
      // When the text has fewer lines than the field list has entries, the missing entries are
      // applied as empty strings.
      const std::string line = n < lines.size() ? ReadLine(lines[n]) : std::string();
      std::string name, property;
      // A skipped entry still uses its line index n, which keeps the later entries aligned.
      if (!SplitEntry(entries[n], name, property)) continue;
      qv::TComponent* component = FindComponent(name);
      if (component == nullptr) continue;
      BeforeApplySchemeValue(component, line);
      if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
        std::vector<std::string> parts = SplitAt(line, std::string(1, kPartSeparator));
        auto part = [&parts](size_t k) { return k < parts.size() ? parts[k] : std::string(); };
        // The rows are everything after the style (and choice): a row text
        // written by an older writer may hold chr(3).
        auto rest = [&line](size_t skip) {
          size_t at = 0;
          for (size_t k = 0; k < skip && at != std::string::npos; ++k) {
            at = line.find(kPartSeparator, at);
            if (at != std::string::npos) ++at;
          }
          return at == std::string::npos ? std::string() : line.substr(at);
        };
        // An unknown style name applies nothing, but SchemeValueApplied is still called.
        if (part(0) == "sp_Range") {
          if (InList(DateFields, name)) {
            // The mask is set before the texts so that they are entered under the date mask.
            panel->SetEditMask(GetDateMask());
            panel->edBegin()->SetText(shown_date(part(1)));
            panel->edFinal()->SetText(shown_date(part(2)));
          } else {
            panel->edBegin()->SetText(Unescape(part(1)));
            panel->edFinal()->SetText(Unescape(part(2)));
          }
        } else if (part(0) == "sp_Discrete") {
          FillRows(*panel, rest(1));
        } else if (part(0) == "sp_UserChoice") {
          panel->SetUserChoice(part(1) == "True");
          if (part(1) != "True") {
            FillRows(*panel, rest(2));
          } else {
            panel->edBegin()->SetText(Unescape(part(2)));
            panel->edFinal()->SetText(Unescape(part(3)));
          }
        }
        // The continue skips the property path below, which does not apply to panels.
        SchemeValueApplied(component, line);
        continue;
      }
      const qv::TPropInfo* info = qv::GetPropInfo(component, property);
      if (info == nullptr) {
        if (auto* combo = dynamic_cast<qv::TCustomComboBox*>(component))
          combo->SetItemIndex(qv::StrToInt(line));
        SchemeValueApplied(component, line);
        continue;
      }
      switch (info->Kind) {
        case qv::tkInteger:
        case qv::tkChar:
          qv::SetOrdProp(component, property, qv::StrToInt(line));
          break;
        case qv::tkEnumeration:
          qv::SetEnumProp(component, property, line);
          break;
        case qv::tkFloat:
          qv::SetFloatProp(component, property, qv::StrToFloat(line));
          break;
        case qv::tkLString:
          if (InList(DateFields, name)) {
            if (auto* mask_edit = dynamic_cast<qv::TCustomMaskEdit*>(component))
              mask_edit->SetEditMask(GetDateMask());
            qv::SetStrProp(component, property, shown_date(line));
          } else if (InList(YearMonthFields, name)) {
            if (auto* mask_edit = dynamic_cast<qv::TCustomMaskEdit*>(component))
              mask_edit->SetEditMask(GetYearMonthMask());
            // "01" makes the stored year and month a full date that StrToDateYMD can parse.
            qv::SetStrProp(component, property,
                           FormatYearMonthByType(date_type, separator, StrToDateYMD(line + "01"))
                               .value_or(std::string()));
          } else {
            qv::SetStrProp(component, property, line);
          }
          break;
        default:
          // A property of a kind a scheme cannot hold ends the decoding.
          return true;
      }
      SchemeValueApplied(component, line);
    }
  } catch (const std::exception& e) {
    // Only FillRows' failure shows its own dialog. Any other exception returns false, and
    // btnOpenClick then shows its message; components already set keep their new values.
    if (std::string(e.what()) == "parse spSaveValue error")
      ShowDialog(e.what(), qv::mtError, {qv::mbOK});
    return false;
  }
  // Reached only after every entry is handled; an early return or an exception skips the kept
  // rules.
  ApplyKeptRules(kept_rules);
  return true;
}

void TfrmBaseGene::ApplyKeptRules(const std::vector<std::string>& kept) {
  // Today is computed once, so every rule is evaluated against the same day.
  const std::string today = qv::FormatDateTime("yyyymmdd", qv::Date());
  const TDateType date_type = DateTypeForStyle(DateStyle());
  const std::string separator = DateSeparator();
  auto shown = [&](const rules::TRulePart& part) {
    // The result is read as year-month-day text and shown in the user's date style.
    const std::string ymd = rules::EvaluateRulePart(part, rules::kKindDate, today);
    return FormatDateByType(date_type, separator, StrToDateYMD(ymd)).value_or(std::string());
  };
  for (const std::string& text : kept) {
    // Each rule has its own try, so one failing rule does not stop the rest.
    try {
      const rules::TRuleEntry entry = rules::ParseRuleEntry(text);
      qv::TComponent* component = FindComponent(entry.name);
      if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
        // Only a range takes dates; a panel showing its list keeps its rows.
        if (!entry.range || !panel->RangeActive()) continue;
        if (entry.begin.active) panel->edBegin()->SetText(shown(entry.begin));
        if (entry.end.active) panel->edFinal()->SetText(shown(entry.end));
      } else if (auto* edit = dynamic_cast<qv::TCustomEdit*>(component)) {
        // A plain edit takes only a rule that is not a range; any other kind of component is left
        // alone.
        if (!entry.range && entry.begin.active) edit->SetText(shown(entry.begin));
      }
    } catch (const std::exception&) {
      // A rule that does not compute leaves the stored date.
    }
  }
}

}  // namespace ravlet
