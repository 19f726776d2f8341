#pragma once
// The recipients list of a job's completion notification, as the module
// writes it and the report server reads it: one XML text
//
//   <?xml version="1.0" encoding="GB2312"?><Root><R1 ID="DS" Name="" Type="5" Msg="YNN"/></Root>
//
// with one empty element "R<n>" per person. Attributes: ID (user code) and
// Name (always written, Name possibly empty), Mob and Mail (only when not
// empty), Type ("1" system user, "5" portal user; only when known) and Msg,
// one "Y"/"N" per channel in the order message, SMS, mail. The text "N"
// stands for a list confirmed without anybody.
//
// One implementation for both sides, so that they cannot drift apart.
// Values go through the XML library: whatever a name or address holds, the
// text stays well-formed.

#include <string>
#include <vector>

namespace ravlet::rules {

inline constexpr const char* kRecipientsDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
// A list confirmed with nobody on it.
inline constexpr const char* kNoRecipients = "N";

struct TRecipient {
  std::string id;
  std::string name;
  std::string mobile;
  std::string mail;
  // "1" or "5"; empty when unknown.
  std::string type;
  // "Y"/"N" per channel: message, SMS, mail. Shorter texts leave the
  // remaining channels off.
  std::string msg;
};

enum class TChannel { Message = 0, Sms = 1, Mail = 2 };

// Every element named "R" followed by digits below the root, in document
// order, whatever their numbers (gaps and lists of older writers included);
// other elements and unknown attributes are skipped. An empty text, "N" or
// a text that does not parse gives an empty list.
std::vector<TRecipient> ReadRecipients(const std::string& xml);

// The list as text, elements numbered 1, 2, … without gaps; "N" for an
// empty list. Recipients without an ID are left out.
std::string WriteRecipients(const std::vector<TRecipient>& recipients);

// The default list: the user, as a portal user, by message only.
std::string DefaultRecipients(const std::string& user_id);

// True when the recipient asked for the channel ("Y" at its place).
bool WantsChannel(const TRecipient& recipient, TChannel channel);

}  // namespace ravlet::rules
