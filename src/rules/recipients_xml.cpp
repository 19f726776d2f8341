/*
 * Converts a job's notification recipient list between TRecipient values and the XML text
 * described in the header, in both directions, through the platform XML library. ReadRecipients
 * walks the root's direct children and keeps only those that IsRecipientElement accepts.
 * WriteRecipients renumbers the elements from R1 and returns kNoRecipients when it writes nothing;
 * ReadRecipients maps that text back to an empty list. DefaultRecipients builds on
 * WriteRecipients, and WantsChannel reads one position of a recipient's msg text.
 */
#include "rules/recipients_xml.h"

#include <cctype>

#include "platform/xml/xml_document.h"

namespace ravlet::rules {
namespace {

bool IsRecipientElement(const qv::TXMLNode& node) {
  if (node.NodeType() != qv::TXMLNodeType::ntElement) return false;
  const std::string name = node.NodeName();
  // At least one character must follow the R, so a bare "R" is rejected; with the digit loop
  // below, "R12" passes while "R1a" and "Rx" fail.
  if (name.size() < 2 || name[0] != 'R') return false;
  for (size_t i = 1; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace

std::vector<TRecipient> ReadRecipients(const std::string& xml) {
  std::vector<TRecipient> recipients;
  if (xml.empty() || xml == kNoRecipients) return recipients;
  qv::TXMLDocument document;
  try {
    document.LoadFromText(xml);
  } catch (const qv::Exception&) {
    return recipients;
  }
  const qv::TXMLNode root = document.DocumentElement();
  // Only direct children of the root are visited; nested elements are never searched.
  for (qv::TXMLNode child = root.FirstChild(); child; child = child.NextSibling()) {
    if (!IsRecipientElement(child)) continue;
    TRecipient recipient;
    recipient.id = child.GetAttribute("ID");
    recipient.name = child.GetAttribute("Name");
    recipient.mobile = child.GetAttribute("Mob");
    recipient.mail = child.GetAttribute("Mail");
    recipient.type = child.GetAttribute("Type");
    recipient.msg = child.GetAttribute("Msg");
    recipients.push_back(std::move(recipient));
  }
  return recipients;
}

std::string WriteRecipients(const std::vector<TRecipient>& recipients) {
  qv::TXMLDocument document;
  document.LoadFromText("<Root/>");
  qv::TXMLNode root = document.DocumentElement();
  int number = 0;
  for (const TRecipient& recipient : recipients) {
    if (recipient.id.empty()) continue;
    // number grows only for elements actually written, so skipped recipients leave no gap: IDs "",
    // "A", "B" become R1 and R2.
    qv::TXMLNode element = root.AppendElement("R" + std::to_string(++number));
    element.SetAttribute("ID", recipient.id);
    element.SetAttribute("Name", recipient.name);
    if (!recipient.mobile.empty()) element.SetAttribute("Mob", recipient.mobile);
    if (!recipient.mail.empty()) element.SetAttribute("Mail", recipient.mail);
    if (!recipient.type.empty()) element.SetAttribute("Type", recipient.type);
    element.SetAttribute("Msg", recipient.msg);
  }
  if (number == 0) return kNoRecipients;
  return std::string(kRecipientsDeclaration) + root.Xml();
}

std::string DefaultRecipients(const std::string& user_id) {
  return WriteRecipients({TRecipient{user_id, "", "", "", "5", "YNN"}});
}

bool WantsChannel(const TRecipient& recipient, TChannel channel) {
  const size_t at = static_cast<size_t>(channel);
  // The enum value is the index into msg. For msg "YN", Mail (2) lies past the end and gives
  // false, and Sms (1) is 'N' and gives false.
  return at < recipient.msg.size() && recipient.msg[at] == 'Y';
}

}  // namespace ravlet::rules
