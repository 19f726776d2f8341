/*
 * Checks the recipient-list codec. ReadRecipients turns an XML text of R-numbered elements into
 * TRecipient records, while WriteRecipients and DefaultRecipients produce that text. WantsChannel
 * reads one channel flag from a record's Msg. The tests expect reading to keep document order
 * whatever the numbering, writing to renumber from R1 and escape attribute values, and the single
 * letter N to stand for an empty list.
 */
#include "rules/recipients_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravlet::rules {
namespace {

// Declaration that every written list starts with; expected texts are built from it so the
// encoding appears in one place.
constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

// Flattens records to "id:msg" strings so a whole list compares in one EXPECT_EQ; other fields are
// not compared by this helper.
std::vector<std::string> Ids(const std::vector<TRecipient>& recipients) {
  std::vector<std::string> ids;
  for (const TRecipient& r : recipients) ids.push_back(r.id + ":" + r.msg);
  return ids;
}

TEST(RecipientsXmlTest, EveryRecipientElementIsReadInOrder) {
  struct Case {
    const char* name;
    std::string xml;
    std::vector<std::string> ids;
  };
  // The gap and out-of-order cases show the number after R is not used for ordering or lookup. X,
  // Rx and a bare R element, text and comments are not read. "N", an empty text and cut-off XML
  // all give an empty list.
  const Case cases[] = {
      {"default list", DefaultRecipients("DS"), {"DS:YNN"}},
      {"written with a gap by an older writer",
       std::string(kHead) + "<Root><R1 ID=\"A\" Msg=\"Y\"/><R3 ID=\"C\" Msg=\"YY\"/></Root>",
       {"A:Y", "C:YY"}},
      {"numbers out of order",
       std::string(kHead) + "<Root><R2 ID=\"B\" Msg=\"N\"/><R1 ID=\"A\" Msg=\"Y\"/></Root>",
       {"B:N", "A:Y"}},
      {"unknown elements and attributes are skipped",
       std::string(kHead) +
           "<Root><X ID=\"no\"/><R1 ID=\"A\" Color=\"red\" Msg=\"YNY\"/><Rx ID=\"no\"/>"
           "<R ID=\"no\"/>text<!-- c --></Root>",
       {"A:YNY"}},
      {"nobody", "N", {}},
      {"empty", "", {}},
      {"not xml", "<Root><R1 ID=\"A\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ids(ReadRecipients(c.xml)), c.ids);
  }
}

// The second record has no ID and is dropped, so the third becomes R2 with no hole. Empty Mob and
// Mail attributes are left out while Name is written even when empty. The characters & and "
// become entities and < becomes &lt;, but > stays as is. A list whose only record lacks an ID
// writes N.
TEST(RecipientsXmlTest, WritingNumbersWithoutGapsAndEscapesValues) {
  const std::vector<TRecipient> recipients = {{"A", "", "", "", "1", "Y"},
                                              {"", "blank row", "", "", "", "YNN"},
                                              {"B&\"C\"", "名<字>", "139", "x@y.z", "5", "YYN"}};
  const std::string xml = WriteRecipients(recipients);
  EXPECT_EQ(xml, std::string(kHead) +
                     "<Root><R1 ID=\"A\" Name=\"\" Type=\"1\" Msg=\"Y\"/>"
                     "<R2 ID=\"B&amp;&quot;C&quot;\" Name=\"名&lt;字>\" Mob=\"139\" "
                     "Mail=\"x@y.z\" Type=\"5\" Msg=\"YYN\"/></Root>");
  // Reading back undoes the escaping, so the dropped row leaves exactly two records.
  const std::vector<TRecipient> back = ReadRecipients(xml);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].id, "B&\"C\"");
  EXPECT_EQ(back[1].name, "名<字>");
  EXPECT_EQ(back[1].mail, "x@y.z");
  EXPECT_EQ(WriteRecipients({}), "N");
  EXPECT_EQ(WriteRecipients({{"", "", "", "", "", "Y"}}), "N");
  EXPECT_EQ(DefaultRecipients("DS"),
            std::string(kHead) + "<Root><R1 ID=\"DS\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
}

// Msg positions map to channels in the order Message, Sms, Mail; a lower-case y or a missing
// position means no.
TEST(RecipientsXmlTest, ChannelsAreTheYsOfMsg) {
  const TRecipient r{"A", "", "", "", "", "YNy"};
  EXPECT_TRUE(WantsChannel(r, TChannel::Message));
  EXPECT_FALSE(WantsChannel(r, TChannel::Sms));
  EXPECT_FALSE(WantsChannel(r, TChannel::Mail)) << "only an upper-case Y asks";
  EXPECT_FALSE(WantsChannel(TRecipient{"A", "", "", "", "", ""}, TChannel::Message));
}

}  // namespace
}  // namespace ravlet::rules
