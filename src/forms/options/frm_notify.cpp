/*
 * Edits the recipients of a notification in a grid and converts them to and from the recipients
 * XML. RunNotifyDialog creates the dialog, fills the grid with LoadRecipientsXml, shows it modally
 * and, after OK, returns the XML that BitBtn1Click built with BuildRecipientsXml. FormCreate
 * narrows the offered type to one text in the hidden memo me01; TypeText, the pick list, loading
 * and filling all read that text. A person is entered through the column 0 edit button or F2,
 * either from the owner's lookup window or along the portal path (QueryPortalUsers, AddFromPortal,
 * RunPortalUserPicker). Both paths end in FillCurrentRow.
 */
#include "forms/options/frm_notify.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "forms/base/frm_base_gene.h"
#include "forms/options/frm_portal_user.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/grids/string_align_grid.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/memo.h"
#include "rules/recipients_xml.h"
#include "runtime/web_service.h"
#include "runtime/xml_helpers.h"

namespace ravlet {
namespace {

// Section of the language package under which FormCreate looks up the header texts.
constexpr const char* kClassName = "TfrmNotify";
// The two type texts; their first characters are the type codes stored in the XML, e.g. "1" and
// "5".
constexpr const char* kSystemUserType = "1.系统用户";
constexpr const char* kPortalUserType = "5.Portal用户";
constexpr const char* kPortalOperation = "PORTAL.getAllUser";
constexpr const char* kPortalError = "Call portal webservice error! ";
// Table and key handed to the owner's lookup window in AddFromLookup.
constexpr const char* kUserLookupTable = "QVRMA";
constexpr const char* kUserLookupKey = "04";

// Header text and pixel width of one grid column; kColumns lists them in the order of the kCol
// constants.
struct TColumnDesign {
  const char* header;
  int width;
};
constexpr TColumnDesign kColumns[TfrmNotify::kColumnCount] = {
    {"收件人", 47}, {"姓名", 50}, {"手机号码", 80}, {"邮箱地址", 133},
    {"类型", 68},   {"消息", 33}, {"短信", 32},     {"邮件", 32}};

// The first character of a UTF-8 text.
std::string FirstCharacter(const std::string& text) {
  if (text.empty()) return std::string();
  size_t end = 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(0, end);
}

// Empty or Null gives an empty text, and so does a value whose conversion throws a std::exception
// instead of raising it.
std::string TextOf(const qv::Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return std::string();
  try {
    return qv::VarToStr(value);
  } catch (const std::exception&) {
    return std::string();
  }
}

// The first row of a lookup answer: the answer's first element when that is
// an array, else the answer itself. Empty when the answer holds nothing.
std::vector<std::string> FirstRow(const qv::Variant& answer) {
  std::vector<std::string> row;
  if (!answer.IsArray()) return row;
  const int low = qv::VarArrayLowBound(answer, 1);
  const int high = qv::VarArrayHighBound(answer, 1);
  // An array with no elements gives no row.
  if (high < low) return row;
  const qv::Variant& first = answer[low];
  // For an answer [[code, name, mobile, mail], …] the fields are those of the first element; for a
  // flat answer [code, name, …] they are the answer's own elements.
  const qv::Variant& fields = first.IsArray() ? first : answer;
  for (int i = qv::VarArrayLowBound(fields, 1); i <= qv::VarArrayHighBound(fields, 1); ++i)
    row.push_back(TextOf(fields[i]));
  return row;
}

// An out-of-range index gives an empty text, so a row shorter than four fields leaves the missing
// cells empty.
std::string At(const std::vector<std::string>& row, size_t index) {
  return index < row.size() ? row[index] : std::string();
}

}  // namespace

// Publishes the result and both portal settings as read-only properties, and the event handlers by
// name.
QV_DEFINE_CLASS(TfrmNotify, TQVForm, r) {
  r.Property("RecipientsResult", &TfrmNotify::GetRecipientsResult);
  r.Property("PortalEnabled", &TfrmNotify::GetPortalEnabled);
  r.Property("PortalServiceUrl", &TfrmNotify::GetPortalServiceUrl);
  r.Method("FormKeyDown", &TfrmNotify::FormKeyDown);
  r.Method("BitBtn1Click", &TfrmNotify::BitBtn1Click);
  r.Method("grReceiveEditButtonClick", &TfrmNotify::grReceiveEditButtonClick);
  r.Method("grReceiveKeyDown", &TfrmNotify::grReceiveKeyDown);
  r.Method("grReceiveShowHintCell", &TfrmNotify::grReceiveShowHintCell);
}

TfrmNotify::TfrmNotify(qv::TComponent* owner, const std::string& portal_enabled,
                       const std::string& portal_url)
    : TQVForm(owner), PortalEnabled(portal_enabled), PortalServiceUrl(portal_url) {
  SetName("frmNotify");
  SetCaption("被通知人");
  SetBorderStyle(qv::bsDialog);
  SetBounds(0, 0, 520, 260);

  grReceive = qv::Create<qv::TStringAlignGrid>(this);
  grReceive->SetName("grReceive");
  grReceive->SetParent(this);
  grReceive->SetBounds(4, 4, 504, 180);
  grReceive->SetColCount(kColumnCount);
  grReceive->SetRowCount(2);
  grReceive->SetFixedCols(0);
  grReceive->SetFixedRows(1);
  grReceive->SetDefaultRowHeight(18);
  // goAlwaysShowEditor keeps an in-place editor open, which is why later steps switch EditorMode
  // off before writing cells.
  grReceive->SetOptions({qv::goFixedVertLine, qv::goFixedHorzLine, qv::goVertLine, qv::goHorzLine,
                         qv::goColSizing, qv::goEditing, qv::goAlwaysShowEditor});
  for (int col = 0; col < kColumnCount; ++col) {
    grReceive->SetColWidths(col, kColumns[col].width);
    grReceive->SetCells(col, 0, kColumns[col].header);
  }
  grReceive->SetShowHint(true);
  grReceive->SetTabOrder(0);

  // Never shown; its first line is the hint grReceiveShowHintCell gives for column 0.
  me04 = qv::Create<qv::TMemo>(this);
  me04->SetName("me04");
  me04->SetParent(this);
  me04->SetVisible(false);
  me04->Lines()->SetText("[F2]系统用户开窗");

  // Holds both type texts until FormCreate keeps only one of them.
  me01 = qv::Create<qv::TMemo>(this);
  me01->SetName("me01");
  me01->SetParent(this);
  me01->SetVisible(false);
  me01->Lines()->SetText(std::string(kSystemUserType) + "\n" + kPortalUserType);

  BitBtn1 = qv::Create<qv::TBitBtn>(this);
  BitBtn1->SetName("BitBtn1");
  BitBtn1->SetParent(this);
  BitBtn1->SetKind(qv::bkOK);
  BitBtn1->SetCaption("确定");
  BitBtn1->SetBounds(330, 196, 80, 25);
  BitBtn1->SetTabOrder(1);

  BitBtn2 = qv::Create<qv::TBitBtn>(this);
  BitBtn2->SetName("BitBtn2");
  BitBtn2->SetParent(this);
  BitBtn2->SetKind(qv::bkCancel);
  BitBtn2->SetCaption("取消");
  BitBtn2->SetBounds(420, 196, 80, 25);
  BitBtn2->SetTabOrder(2);

  OnKeyDown = qv::TKeyEvent(this, &TfrmNotify::FormKeyDown);
  BitBtn1->OnClick = qv::TNotifyEvent(this, &TfrmNotify::BitBtn1Click);
  grReceive->OnEditButtonClick = qv::TNotifyEvent(this, &TfrmNotify::grReceiveEditButtonClick);
  grReceive->OnKeyDown = qv::TKeyEvent(this, &TfrmNotify::grReceiveKeyDown);
  grReceive->OnShowHintCell = qv::TShowHintCellEvent(this, &TfrmNotify::grReceiveShowHintCell);
}

// After FormCreate this first line is the only type offered; a memo without lines gives an empty
// text.
std::string TfrmNotify::TypeText() const {
  return me01->Lines()->Count() > 0 ? me01->Lines()->Strings(0) : std::string();
}

void TfrmNotify::FormCreate(qv::TObject* sender) {
  TQVForm::FormCreate(sender);
  // Only the type that fits the portal setting is offered.
  const bool portal = PortalInUse() && !PortalServiceUrl.empty();
  me01->Lines()->SetText(portal ? kPortalUserType : kSystemUserType);

  // Column 0 gets the edit button that grReceiveEditButtonClick answers; the three channel columns
  // become check cells that store "Y" or "N".
  grReceive->SetEditButton(kColId);
  grReceive->SetPickList(kColType, {TypeText()});
  for (int col = kColMessage; col <= kColMailFlag; ++col) grReceive->SetCheckColumn(col, "Y", "N");

  ConvertTexts();
  // The pick list follows the converted type text.
  grReceive->SetPickList(kColType, {TypeText()});
  // Each header is looked up by the key "Cells" + column + "0", e.g. "Cells30" for the mail
  // column, with the current header as the default.
  for (int col = 0; col < kColumnCount; ++col)
    grReceive->SetCells(col, 0,
                        GetLangText(kClassName, "Cells" + std::to_string(col) + "0", false,
                                    grReceive->Cells(col, 0)));
}

// The lookup and the column 0 hint both require an editing-enabled, enabled grid.
bool TfrmNotify::GridEditable() const {
  return grReceive->Options().Contains(qv::goEditing) && grReceive->Enabled();
}

// Decoding is left to rules::ReadRecipients; this method only clears and refills the grid. Editor
// mode goes off first so that the open editor does not write its text back into the refilled
// cells.
void TfrmNotify::LoadRecipientsXml(const std::string& text) {
  const std::vector<rules::TRecipient> recipients = rules::ReadRecipients(text);
  grReceive->SetEditorMode(false);
  // Shrinking to one data row and clearing it drops every row of the old list. The grid then grows
  // to one row per recipient, at least one: 3 recipients give 4 rows, none gives 2 with row 1
  // empty.
  grReceive->SetRowCount(2);
  for (int col = 0; col < kColumnCount; ++col) grReceive->SetCells(col, 1, "");
  grReceive->SetRowCount(std::max<int>(static_cast<int>(recipients.size()), 1) + 1);
  const std::string type_text = TypeText();
  const std::string type_code = FirstCharacter(type_text);
  int row = 1;
  for (const rules::TRecipient& recipient : recipients) {
    grReceive->SetCells(kColId, row, recipient.id);
    grReceive->SetCells(kColName, row, recipient.name);
    grReceive->SetCells(kColMobile, row, recipient.mobile);
    grReceive->SetCells(kColMail, row, recipient.mail);
    // The XML stores only a code. With "1.系统用户" offered, a recipient of type "1" shows that text,
    // while any other type, e.g. "5", or an empty one shows an empty cell.
    grReceive->SetCells(kColType, row,
                        !recipient.type.empty() && recipient.type == type_code ? type_text : "");
    // Channel n of the recipient goes to column kColMessage + n, i.e. columns 5 to 7.
    for (int channel = 0; channel < 3; ++channel)
      grReceive->SetCellChecked(
          kColMessage + channel, row,
          rules::WantsChannel(recipient, static_cast<rules::TChannel>(channel)));
    ++row;
  }
  grReceive->FocusCell(kColId, 1);
}

std::string TfrmNotify::BuildRecipientsXml() {
  std::vector<rules::TRecipient> recipients;
  for (int row = 1; row < grReceive->RowCount(); ++row) {
    const std::string id = qv::Trim(grReceive->Cells(kColId, row));
    // Rows with a blank code are skipped, so empty rows added by the down arrow never reach the
    // XML.
    if (id.empty()) continue;
    rules::TRecipient recipient;
    recipient.id = id;
    recipient.name = grReceive->Cells(kColName, row);
    // Code, mobile and mail are trimmed; the name is kept as typed.
    recipient.mobile = qv::Trim(grReceive->Cells(kColMobile, row));
    recipient.mail = qv::Trim(grReceive->Cells(kColMail, row));
    // Only the type's first character is stored, e.g. "1.系统用户" becomes "1"; an empty cell gives an
    // empty type.
    recipient.type = FirstCharacter(grReceive->Cells(kColType, row));
    // The three check cells joined in column order: "Y", "N", "Y" give "YNY".
    recipient.msg = grReceive->Cells(kColMessage, row) + grReceive->Cells(kColSms, row) +
                    grReceive->Cells(kColMailFlag, row);
    recipients.push_back(std::move(recipient));
  }
  return rules::WriteRecipients(recipients);
}

// Code page "936" gives "zh_CN", "950" gives "zh_TW", and any other gives "ch_US".
std::string TfrmNotify::PortalLocale() const {
  const std::string code_page = GetSysCodePage();
  if (code_page == "936") return "zh_CN";
  if (code_page == "950") return "zh_TW";
  return "ch_US";
}

std::string TfrmNotify::PortalRequest(const std::string& user_id, const std::string& company_id,
                                      const std::string& locale) {
  // Each caller value passes through XmlAttributeText before it is placed in an attribute;
  // password and source stay empty.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     <Authentication "
         "user=\"" +
         XmlAttributeText(user_id) + "\" password=\"\"/> " +
         "    <Connection application=\"ORVANE\" source=\"\"/> " + "    <Organization name=\"" +
         XmlAttributeText(company_id) + "\"/> " + "    <Locale language=\"" +
         XmlAttributeText(locale) + "\"/> " + "  </Access> " + "  <RequestContent/> " +
         "</Request>";
}

void TfrmNotify::ShowError(const std::string& text) {
  ShowConvertedMessage(text, qv::mtError, {qv::mbOK});
}

std::string TfrmNotify::QueryPortalUsers() {
  // Without an address nothing is called and no message is shown.
  if (PortalServiceUrl.empty()) return std::string();
  // An owner that is not a job window sends empty user and company values.
  auto* job_window = dynamic_cast<TfrmBaseGene*>(Owner());
  const std::string request =
      PortalRequest(job_window ? job_window->UserID : std::string(),
                    job_window ? job_window->CompanyID : std::string(), PortalLocale());
  std::string answer;
  try {
    // Any std::exception from the call is shown and ends the query.
    answer = CallWebService(PortalServiceUrl, kPortalOperation, request);
  } catch (const std::exception& e) {
    ShowError(std::string(kPortalError) + e.what() + "\n\r" + "Result:" + answer);
    return std::string();
  }
  // An empty answer ends the query without a message.
  if (answer.empty()) return std::string();

  const qv::TXMLDocument document = LoadXmlTextNormalized(answer);
  const qv::TXMLNode root = document.DocumentElement();
  // An answer without a root element is reported instead of being searched.
  if (root.IsNull()) {
    ShowError(std::string(kPortalError) + "\n\r" + "The portal's answer is no XML document.");
    return std::string();
  }
  // The Status element is searched anywhere in the document; only the code "0" counts as success.
  const qv::TXMLNode status = FindOrAddChild(root, "//Status[@code]", false);
  if (status.IsNull()) {
    ShowError(std::string(kPortalError) + "\n\r" + "The portal's answer holds no Status.");
    return std::string();
  }
  if (GetXmlAttr(status, "code") != "0") {
    // The description comes from the first Status that carries a Description attribute, which need
    // not be the Status whose code was read.
    const qv::TXMLNode described = FindOrAddChild(root, "//Status[@Description]", false);
    ShowError(std::string(kPortalError) + "\n\r" + GetXmlAttr(described, "Description"));
    return std::string();
  }
  return answer;
}

// Both adding paths end here, writing into whatever row is current rather than adding one. The
// type cell always gets the offered type and the message channel is checked; the SMS and mail
// channels keep their values.
void TfrmNotify::FillCurrentRow(const std::string& id, const std::string& name,
                                const std::string& mobile, const std::string& mail,
                                bool with_contact) {
  const bool editing = grReceive->EditorMode();
  // The open editor would otherwise write its old text back over the cell.
  grReceive->SetEditorMode(false);
  const int row = grReceive->Row();
  grReceive->SetCells(kColId, row, id);
  grReceive->SetCells(kColName, row, name);
  // The portal path passes false, leaving the row's mobile and mail untouched.
  if (with_contact) {
    grReceive->SetCells(kColMobile, row, mobile);
    grReceive->SetCells(kColMail, row, mail);
  }
  grReceive->SetCells(kColType, row, TypeText());
  grReceive->SetCellChecked(kColMessage, row, true);
  // The editor is reopened only if it was open before.
  if (editing) grReceive->SetEditorMode(true);
}

// Opens the owner's lookup window, which puts the chosen row into answer; nothing happens without
// a job window.
void TfrmNotify::AddFromLookup() {
  auto* job_window = dynamic_cast<TfrmBaseGene*>(Owner());
  if (job_window == nullptr) return;
  qv::Variant answer;
  try {
    job_window->OpenLookupWindow(kUserLookupTable, kUserLookupKey, qv::Variant(), "", false,
                                 answer);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  const std::vector<std::string> row = FirstRow(answer);
  // A missing answer or a blank code leaves the row as it was; fields 0 to 3 fill code, name,
  // mobile and mail.
  if (row.empty() || qv::Trim(At(row, 0)).empty()) return;
  FillCurrentRow(At(row, 0), At(row, 1), At(row, 2), At(row, 3), true);
}

void TfrmNotify::AddFromPortal() {
  const std::string answer = QueryPortalUsers();
  if (answer.empty()) return;
  // The answer is parsed again from the text QueryPortalUsers returned; if the XPath selection
  // throws, the method ends silently.
  const qv::TXMLDocument document = LoadXmlTextNormalized(answer);
  std::vector<qv::TXMLNode> records;
  try {
    records = document.SelectNodes("//Record");
  } catch (const std::exception&) {
    return;
  }
  // users becomes a 0-based array of [id, name] pairs, read from the Field elements named Id and
  // Name of each Record. With no Record it stays Empty; the picker then shows one empty row and
  // returns false.
  qv::Variant users;
  if (!records.empty()) {
    users = qv::VarArrayCreate({0, static_cast<int>(records.size()) - 1});
    for (size_t i = 0; i < records.size(); ++i) {
      const std::string id =
          GetXmlAttr(FindOrAddChild(records[i], "Field[@name='Id']", false), "value");
      const std::string name =
          GetXmlAttr(FindOrAddChild(records[i], "Field[@name='Name']", false), "value");
      users[static_cast<int>(i)] = qv::VarArrayOf({qv::Variant(id), qv::Variant(name)});
    }
  }
  qv::Variant selected;
  // A cancelled or empty pick changes nothing. The pair carries no mobile or mail, so only code
  // and name are written.
  if (!RunPortalUserPicker(this, users, selected) || !selected.IsArray()) return;
  FillCurrentRow(TextOf(selected[0]), TextOf(selected[1]), "", "", false);
}

void TfrmNotify::grReceiveEditButtonClick(qv::TObject*) {
  // Acts only on column 0 of a data row of an editable grid.
  if (!GridEditable() || grReceive->Col() != kColId || grReceive->Row() < 1) return;
  // The choice rests on PortalEnabled alone; an empty address is caught later in QueryPortalUsers,
  // which then returns without a message.
  if (PortalInUse())
    AddFromPortal();
  else
    AddFromLookup();
}

void TfrmNotify::DoF2Lookup(qv::Word, qv::TControl* control) {
  qv::TControl* grid_control = control;
  // When the focus is in the grid's in-place editor, the editor's grid is compared instead.
  if (auto* editor = dynamic_cast<qv::TInplaceEdit*>(control)) grid_control = editor->Grid();
  if (grid_control == grReceive) grReceiveEditButtonClick(grReceive);
}

void TfrmNotify::FormKeyDown(qv::TObject*, qv::Word& key, qv::TShiftState shift) {
  // Only plain F2 is handled; holding Shift, Alt or Ctrl lets the key pass.
  if (key != qv::VK_F2 || !(shift * qv::TShiftState{qv::ssShift, qv::ssAlt, qv::ssCtrl}).Empty())
    return;
  qv::TWinControl* active = ActiveControl();
  auto* editor = dynamic_cast<qv::TInplaceEdit*>(active);
  // F2 pressed on any other control of the form is left alone.
  if (active != grReceive && (editor == nullptr || editor->Grid() != grReceive)) return;
  // Clearing the key consumes it before the lookup runs.
  key = 0;
  DoF2Lookup(qv::VK_F2, active);
}

void TfrmNotify::grReceiveKeyDown(qv::TObject*, qv::Word& key, qv::TShiftState shift) {
  const qv::TShiftState modifiers = shift * qv::TShiftState{qv::ssShift, qv::ssAlt, qv::ssCtrl};
  // Plain Down on the last row grows the grid; the key is left as it is.
  if (key == qv::VK_DOWN && modifiers.Empty() && grReceive->Row() == grReceive->RowCount() - 1) {
    // The grid's own handling then moves down into the new row.
    grReceive->SetRowCount(grReceive->RowCount() + 1);
    return;
  }
  // Exactly Ctrl: Ctrl+Shift+Delete does not match.
  if (key == qv::VK_DELETE && modifiers == qv::TShiftState{qv::ssCtrl}) {
    key = 0;
    const bool editing = grReceive->EditorMode();
    grReceive->SetEditorMode(false);
    // More than two rows means more than one data row.
    if (grReceive->RowCount() > 2) {
      grReceive->DeleteRow(grReceive->Row());
    } else {
      // The last data row stays, emptied, so that a person can be added.
      for (int col = 0; col < kColumnCount; ++col) grReceive->SetCells(col, 1, "");
    }
    if (editing) grReceive->SetEditorMode(true);
  }
}

void TfrmNotify::grReceiveShowHintCell(qv::TObject*, int col, int, std::string& hint) {
  // The hint appears only on column 0 while the grid is editable.
  if (GridEditable() && col == kColId && me04->Lines()->Count() > 0)
    hint = me04->Lines()->Strings(0);
}

// RunNotifyDialog reads RecipientsResult only when ShowModal returns mrOk.
void TfrmNotify::BitBtn1Click(qv::TObject*) {
  grReceive->SetEditorMode(false);  // a text still being typed counts
  RecipientsResult = BuildRecipientsXml();
}

std::string RunNotifyDialog(qv::TComponent* owner, const std::string& xml,
                            const std::string& portal_enabled, const std::string& portal_url) {
  // Without an owner no dialog is made and the XML comes back unchanged.
  if (owner == nullptr) return xml;
  TfrmNotify* dialog = qv::Create<TfrmNotify>(owner, portal_enabled, portal_url);
  // TFree frees the dialog on every way out, also when LoadRecipientsXml or ShowModal raises.
  struct TFree {
    TfrmNotify* form;
    ~TFree() { form->Free(); }
  } free_dialog{dialog};
  dialog->LoadRecipientsXml(xml);
  // Any other result, e.g. Cancel, returns the XML as given.
  if (dialog->ShowModal() != qv::mrOk) return xml;
  return dialog->RecipientsResult;
}

}  // namespace ravlet
