#pragma once
// Typed attribute readers over TinyXML, the element remover every save uses, and the
// number-to-text and small text helpers shared by save and load routines.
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

// Numbers as a default-formatted output stream writes them ("0.5", "2", "0.123457").
std::string IntToString(int value);
std::string UIntToString(unsigned int value);
std::string FloatToString(float value);
// A copy of the text; null gives "".
std::string CStrToString(const char* text);

void SwapFloats(float* a, float* b);
inline float Sqr(float x) { return x * x; }
// A new array holding a copy of s (freed with delete[]); null for null.
char* DuplicateCString(const char* s);
// Whether text[offset..] equals other byte for byte over its whole length.
bool CompareSubstring(const std::string& text, size_t offset, const std::string& other);
// True when text is strictly longer than suffix and ends with it ("video.ogg" but not ".ogg").
bool EndsWith(const std::string& suffix, const std::string& text);

// Notes the user's language (from the environment, lower-cased) for code that formats texts
// by language. It leaves the process locale alone: case folding stays ASCII everywhere.
void SetUserLocale();
// The language noted by SetUserLocale ("" before it runs or when the environment names none).
const std::string& GetUserLocaleName();
