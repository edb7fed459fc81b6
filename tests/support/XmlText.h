#pragma once
// An XML node as the save writes it, for comparing elements in the tests.

#include <tinyxml.h>

#include <string>

namespace vftest {

// The node and everything under it, printed; "(none)" for no node.
inline std::string Print(const TiXmlNode* node) {
    if (node == nullptr)
        return "(none)";
    TiXmlPrinter printer;
    node->Accept(&printer);
    return printer.CStr();
}

} // namespace vftest
