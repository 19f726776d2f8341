/*
 * Tests the XML helpers. NormalizeXmlHeader completes a text's declaration and document type.
 * LoadXmlText and LoadXmlTextNormalized parse texts and give empty documents for unusable input.
 * FindOrAddChild finds nodes by path and, when asked, adds a missing child by element name.
 * GetXmlAttr, SetXmlAttr and XmlAttributeText read, write and escape attribute values.
 */
#include "runtime/xml_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace ravlet {
namespace {

// The document type added when a text has none; it declares the entity stdd with the value
// "&amp;stdd;".
constexpr const char* kDocType = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";

TEST(NormalizeXmlHeaderTest, AddsWhatTheHeaderLacks) {
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      // An element first: declaration with GB2312 and the document type.
      {"<Root/>",
       std::string("<?xml version=\"1.0\" encoding=\"GB2312\"?>") + kDocType + "<Root/>"},
      // A declaration without encoding or document type.
      {"<?xml version=\"1.0\"?><Root/>",
       std::string("<?xml version=\"1.0\" encoding=\"GB2312\"?>") + kDocType + "<Root/>"},
      // Both present: unchanged.
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE R><R/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE R><R/>"},
      // A document type without declaration gets only the declaration.
      {"<!DOCTYPE R><R/>", "<?xml version=\"1.0\" encoding=\"GB2312\"?><!DOCTYPE R><R/>"},
      // An encoding without document type: only the document type.
      {"<?XML version=\"1.0\" ENCODING=\"utf-8\"?><R/>",
       std::string("<?XML version=\"1.0\" ENCODING=\"utf-8\"?>") + kDocType + "<R/>"},
      // Line breaks before the declaration's end do not move the insertions.
      {"<?xml version=\"1.0\"\r\n?><R/>",
       std::string("<?xml version=\"1.0\"\r\n encoding=\"GB2312\"?>") + kDocType + "<R/>"},
      // A declaration cut off within the probe is left alone.
      {"<?xml version=\"1.0\"", "<?xml version=\"1.0\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case is traced by its input, so a failure names the text that failed.
    EXPECT_EQ(NormalizeXmlHeader(c.text), c.expected);
  }
}

TEST(XmlHelpersTest, NormalizedTextsLoadAndPathsFindOrAddChildren) {
  qv::TXMLDocument document = LoadXmlTextNormalized(
      "<Response><Status code=\"0\"/><Record><Field name=\"Id\" "
      "value=\"DS\"/></Record></Response>");
  qv::TXMLNode root = document.DocumentElement();
  ASSERT_FALSE(root.IsNull());
  // When its last argument is false, FindOrAddChild only searches, and a path starting with "//"
  // finds a match anywhere below the root.
  EXPECT_EQ(GetXmlAttr(FindOrAddChild(root, "//Status[@code]", false), "code"), "0");
  EXPECT_EQ(GetXmlAttr(FindOrAddChild(root, "Record/Field[@name='Id']", false), "value"), "DS");
  // An attribute that does not exist reads as an empty string.
  EXPECT_EQ(GetXmlAttr(root, "missing"), "");

  EXPECT_TRUE(FindOrAddChild(root, "R1", false).IsNull());
  // When the last argument is true and no child named R1 exists, one is added under the root.
  qv::TXMLNode added = FindOrAddChild(root, "R1", true);
  SetXmlAttr(added, "Name", "a\"b<&>");
  EXPECT_EQ(FindOrAddChild(root, "R1", true), added) << "found, not added twice";
  EXPECT_EQ(GetXmlAttr(FindOrAddChild(root, "R1", false), "Name"), "a\"b<&>");
  // A path that cannot be parsed gives a null node even when adding is asked for.
  EXPECT_TRUE(FindOrAddChild(root, "not a [path", true).IsNull());
  EXPECT_TRUE(FindOrAddChild(root, "a/b", true).IsNull()) << "a path is no element name";
  EXPECT_TRUE(FindOrAddChild(qv::TXMLNode(), "R1", true).IsNull());
  // Unlike FindOrAddChild, SetXmlAttr raises EXMLDocError on a null node.
  EXPECT_THROW(SetXmlAttr(qv::TXMLNode(), "a", "b"), qv::EXMLDocError);
}

TEST(XmlHelpersTest, TextsThatAreNoUsableXmlGiveEmptyDocuments) {
  // 200000 opening brackets and no element.
  const std::string deep(200000, '<');
  std::string nested;
  // 100000 nested elements that are never closed.
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  // An attribute value of kMaxXmlTextSize characters, which together with its markup is longer
  // than the limit.
  const std::string huge = "<R v=\"" + std::string(kMaxXmlTextSize, 'x') + "\"/>";
  const std::string bad[] = {"", "not xml at all", "<Root><R1></Root>", nested, deep, huge};
  for (const std::string& text : bad) {
    SCOPED_TRACE(text.substr(0, 60));
    qv::TXMLDocument document = LoadXmlText(text);
    EXPECT_TRUE(document.IsEmpty());
    // Searching the empty document's element gives a null node instead of failing.
    EXPECT_TRUE(FindOrAddChild(document.DocumentElement(), "//Status", false).IsNull());
  }
  // External entities are never fetched, declared ones never expanded (no
  // entity bomb).
  qv::TXMLDocument external = LoadXmlText(
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>");
  EXPECT_EQ(external.DocumentElement().Text().find("root:"), std::string::npos);
  qv::TXMLDocument bomb = LoadXmlTextNormalized(
      "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
      "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><b>&b;&b;&b;</b>");
  // Expanded, b would be 3 × 8 × 10 = 240 characters, so a text of at most 100 shows that the
  // entities were not expanded.
  EXPECT_LE(bomb.DocumentElement().Text().size(), 100u);
}

TEST(XmlHelpersTest, AttributeTextsAreEscapedByTheXmlLibrary) {
  EXPECT_EQ(XmlAttributeText("DS"), "DS");
  // Quotes, the less-than sign and the ampersand are escaped, but the greater-than sign is left as
  // it is.
  EXPECT_EQ(XmlAttributeText("a\"b<c>&d"), "a&quot;b&lt;c>&amp;d");
  // The value holds quotes that would end the attribute and start a new one if they were not
  // escaped.
  const std::string request = "<r u=\"" + XmlAttributeText("x\" evil=\"1") + "\"/>";
  qv::TXMLDocument document = LoadXmlText(request);
  ASSERT_FALSE(document.IsEmpty());
  EXPECT_EQ(GetXmlAttr(document.DocumentElement(), "u"), "x\" evil=\"1");
  // The escaped quotes add no second attribute.
  EXPECT_EQ(document.DocumentElement().AttributeCount(), 1);
}

}  // namespace
}  // namespace ravlet
