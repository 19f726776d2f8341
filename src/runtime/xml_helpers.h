#pragma once
// Small services for the XML texts exchanged with the portal web service and
// kept as recipients lists: documents from texts (a text that does not parse
// gives an empty document, never an error), the declaration and document
// type the server side expects, child elements found or added by path, and
// attributes read as texts.
//
// Texts are UTF-8. Values are always set through the DOM, so whatever a
// name or address holds, the markup written stays well-formed.

#include <string>
#include <string_view>

#include "platform/xml/xml_document.h"

namespace ravlet {

// Texts longer than this are not parsed: LoadXmlText gives an empty
// document for them (an answer that size is no list of users).
inline constexpr size_t kMaxXmlTextSize = 16u * 1024u * 1024u;

// A new empty document.
qv::TXMLDocument NewXmlDocument();
// A new document holding the text; empty when the text does not parse, is
// empty or is longer than kMaxXmlTextSize. A declared encoding is not
// applied: the text is already decoded.
qv::TXMLDocument LoadXmlText(std::string_view text);
// The text with a declaration naming an encoding (GB2312 when it names
// none) and the document type `<!DOCTYPE SC[<!ENTITY stdd "&amp;stdd;">]>`
// when it has none. Only the first 100 characters are examined.
std::string NormalizeXmlHeader(const std::string& text);
// LoadXmlText(NormalizeXmlHeader(text)).
qv::TXMLDocument LoadXmlTextNormalized(const std::string& text);
// The first node the XPath `name` selects below node; when there is none and
// create is set, a new element of that name appended as node's last child.
// A null node, or a name that is no path (or no element name when one must
// be created), gives a null node.
qv::TXMLNode FindOrAddChild(qv::TXMLNode node, const std::string& name, bool create);
// The attribute's value; empty when the attribute or the element is missing.
std::string GetXmlAttr(const qv::TXMLNode& element, const std::string& name);
// Sets the attribute (created when missing). Raises qv::EXMLDocError for a
// null node or one that is no element.
void SetXmlAttr(qv::TXMLNode element, const std::string& name, const std::string& value);

// The value written as an attribute value by the XML library, without the
// quotes around it: `a & "b"` gives `a &amp; &quot;b&quot;`. For texts that
// are pieced together around a value.
std::string XmlAttributeText(const std::string& value);

}  // namespace ravlet
