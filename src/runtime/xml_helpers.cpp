/*
 * Builds and loads XML documents from UTF-8 texts, and repairs a text's header before it is
 * loaded. NormalizeXmlHeader decides what the header holds from a probe: the first 100 code
 * points, lowercased, with CR LF pairs removed and trimmed. It then prepends or inserts whatever
 * is missing. LoadXmlTextNormalized passes that result to LoadXmlText, which turns a parse error
 * or an oversized text into an empty document. XmlAttributeText uses a scratch document to get the
 * library's own escaping of a value.
 */
#include "runtime/xml_helpers.h"

#include <algorithm>
#include <cctype>

#include "platform/text/string_utils.h"

namespace ravlet {
namespace {

constexpr size_t kProbeLength = 100;
constexpr const char* kDocType = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
constexpr const char* kEncoding = " encoding=\"GB2312\"";

// The first 100 characters (code points, not bytes) of the text.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t end = 0;
  size_t taken = 0;
  // Each round takes one lead byte and then all continuation bytes (10xxxxxx) after it, so a
  // character is never split. For example, for "aé" a count of 1 gives end 1 and a count of 2
  // gives end 3.
  while (end < text.size() && taken < count) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    ++taken;
  }
  return text.substr(0, end);
}

std::string AsciiLower(std::string text) {
  // Only ASCII bytes are lowered, so UTF-8 multibyte sequences pass through unchanged.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
  });
  return text;
}

std::string DeleteCrLf(std::string text) {
  size_t at;
  while ((at = text.find("\r\n")) != std::string::npos) text.erase(at, 2);
  return text;
}

bool IsElementName(const std::string& name) {
  if (name.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  // A first byte of 0x80 or more is accepted so non-ASCII names pass. Digits, '-' and '.' are
  // allowed only after the first character.
  if (!(std::isalpha(first) || first == '_' || first >= 0x80)) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c >= 0x80;
  });
}

}  // namespace

qv::TXMLDocument NewXmlDocument() {
  return qv::TXMLDocument();
}

qv::TXMLDocument LoadXmlText(std::string_view text) {
  qv::TXMLDocument document;
  if (text.empty() || text.size() > kMaxXmlTextSize) return document;
  try {
    document.LoadFromText(text);
  } catch (const qv::Exception&) {
    document.Clear();
  }
  return document;
}

std::string NormalizeXmlHeader(const std::string& text) {
  const std::string probe = qv::Trim(DeleteCrLf(AsciiLower(FirstCharacters(text, kProbeLength))));
  const bool has_declaration = probe.rfind("<?xml", 0) == 0;
  const bool has_doctype = probe.find("<!doctype") != std::string::npos;
  const bool has_encoding = probe.find("encoding=") != std::string::npos;
  // Without a declaration, the declaration with its encoding is prepended, followed by the
  // document type unless the probe already has one. For example, "<SC/>" becomes declaration +
  // doctype + "<SC/>".
  if (!has_declaration)
    return (has_doctype ? std::string(kDeclaration) : std::string(kDeclaration) + kDocType) + text;

  // The declaration's end is looked for in the text itself, so that line
  // breaks or blanks before it cannot move the insertions.
  const size_t end = text.find("?>");
  // The '?>' must lie inside the same 100-code-point prefix that the probe was taken from.
  if (end == std::string::npos || end >= FirstCharacters(text, kProbeLength).size())
    return text;  // a declaration cut off: nothing to place
  std::string result = text;
  // The document type goes behind "?>", the encoding before it; inserting
  // the later one first keeps the earlier position right.
  if (!has_doctype) result.insert(std::min(end + 2, result.size()), kDocType);
  if (!has_encoding) result.insert(std::min(end, result.size()), kEncoding);
  return result;
}

qv::TXMLDocument LoadXmlTextNormalized(const std::string& text) {
  return LoadXmlText(NormalizeXmlHeader(text));
}

qv::TXMLNode FindOrAddChild(qv::TXMLNode node, const std::string& name, bool create) {
  if (node.IsNull() || name.empty()) return qv::TXMLNode();
  try {
    if (qv::TXMLNode found = node.SelectSingleNode(name)) return found;
  } catch (const qv::EXMLDocError&) {
    return qv::TXMLNode();
  }
  // Only a plain element name can be created, so a path such as "a/b" can be searched for but
  // never added.
  if (!create || !IsElementName(name)) return qv::TXMLNode();
  return node.AppendElement(name);
}

std::string GetXmlAttr(const qv::TXMLNode& element, const std::string& name) {
  return element.GetAttribute(name);
}

void SetXmlAttr(qv::TXMLNode element, const std::string& name, const std::string& value) {
  element.SetAttribute(name, value);
}

std::string XmlAttributeText(const std::string& value) {
  qv::TXMLDocument scratch;
  scratch.LoadFromText("<a/>");
  qv::TXMLNode element = scratch.DocumentElement();
  element.SetAttribute("v", value);
  const std::string written = element.AttributeNode("v").Xml();  // v="…"
  // The serialized attribute reads v="…". Dropping the three leading characters and the closing
  // quote leaves the escaped value, so v="x" gives substr(3, 1), which is "x".
  return written.substr(3, written.size() - 4);
}

}  // namespace ravlet
