// Layout files are data anyone can edit: loading any bytes as a layout, saving what was
// built and loading that back must not crash, leak or trip a sanitizer.

#include "tests/support/EngineWorld.h"

#include "platform/Debug.h"

#include <tinyxml.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Sexy::SetDebugSink([](const std::string&) {}), true);
    (void)quiet;
    vftest::EngineWorld world;
    world.m_Files.Put("fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    LoadLayout("fuzz.xml", true);
    LoadLayout("fuzz.xml", false);
    SaveLayout("saved.xml");
    UnloadAllLayouts();
    LoadLayout("saved.xml", true);
    TiXmlDocument doc;
    if (LoadXmlFile(doc, "fuzz.xml"))
        if (const TiXmlElement* root = doc.FirstChildElement("WidgetLayout"))
            if (const TiXmlElement* w = root->FirstChildElement("Widget"))
                LoadInventoryWidget(&doc, w->Attribute("name"));
    UnloadLayout("saved.xml");
    UnloadAllLayouts();
    return 0;
}
