/*
 * Reads typed values from TinyXML attributes with the C number parsers and removes child elements
 * by name, checking for a null element or node before each access.
 */
#include "engine/kvXml.h"

#include <tinyxml.h>

#include <cstdlib>

bool XmlHasAttribute(const TiXmlElement* element, const char* name) {
    return element && element->Attribute(name) != nullptr;
}

void XmlRemoveChild(TiXmlNode* node, const char* name) {
    if (!node)
        return;
    // TinyXML deletes the removed node, so pointers into that child are dead afterwards.
    if (TiXmlElement* child = node->FirstChildElement(name))
        node->RemoveChild(child);
}

void XmlGetBoolAttribute(const TiXmlElement* element, const char* name, bool* out) {
    if (!element)
        return;
    // Only the leading number counts: "2" gives true, while the word "true" has no number and
    // gives false.
    const char* text = element->Attribute(name);
    *out = text ? std::atoi(text) != 0 : false;
}

void XmlGetIntAttribute(const TiXmlElement* element, const char* name, int* out) {
    if (!element)
        return;
    const char* text = element->Attribute(name);
    *out = text ? std::atoi(text) : 0;
}

void XmlGetFloatAttribute(const TiXmlElement* element, const char* name, float* out) {
    if (!element)
        return;
    const char* text = element->Attribute(name);
    *out = text ? float(std::atof(text)) : 0.0f;
}

void XmlGetStringAttribute(const TiXmlElement* element, std::string* out, const char* name) {
    if (!element)
        return;
    const char* text = element->Attribute(name);
    if (!text) {
        out->clear();
        return;
    }
    // strnlen stops at the limit, so a longer text is not scanned to its end.
    out->assign(text, strnlen(text, KV_MAX_ATTRIBUTE_TEXT));
}
