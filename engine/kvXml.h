#pragma once
// Typed attribute readers over TinyXML and the element remover every save uses. The number
// texts they write beside them are in engine/kvNumberText.h.
//
// The readers always write their output when the element exists: a missing attribute
// gives 0, false or the empty text. Callers that want to keep a default test for the
// attribute first with XmlHasAttribute. A null element leaves the output unchanged.

#include <string>

class TiXmlElement;
class TiXmlNode;

// Whether the element exists and carries the attribute.
bool XmlHasAttribute(const TiXmlElement* element, const char* name);
// Removes the first child element of node with exactly this name; others of the name stay.
void XmlRemoveChild(TiXmlNode* node, const char* name);
// *out = (atoi of the attribute != 0); missing gives false.
void XmlGetBoolAttribute(const TiXmlElement* element, const char* name, bool* out);
// *out = atoi of the attribute; missing gives 0.
void XmlGetIntAttribute(const TiXmlElement* element, const char* name, int* out);
// *out = atof of the attribute narrowed to float; missing gives 0.
void XmlGetFloatAttribute(const TiXmlElement* element, const char* name, float* out);
// *out = the attribute's text, cut to its first 4096 characters; missing gives "".
void XmlGetStringAttribute(const TiXmlElement* element, std::string* out, const char* name);

constexpr size_t KV_MAX_ATTRIBUTE_TEXT = 4096;
