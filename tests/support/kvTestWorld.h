#pragma once
// A small engine world for tests, benchmarks and fuzz targets: the kv engine started
// without an application on a fake clock, a test-only widget class "TestWidget", and XML
// files served from memory. Header-only so that programs outside the test suites can use it.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidgetEx.h"
#include "engine/kvLayout.h"
#include "engine/kvXmlFiles.h"
#include "platform/Clock.h"

#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

namespace vftest {

// Rows: the common geometry rows, then one row of each type.
inline const kvPropertyInfo* TestWidgetTable() {
    static const kvPropertyInfo table[] = {
        {"Left", PROPTYPE_FLOAT},  {"Top", PROPTYPE_FLOAT},  {"Width", PROPTYPE_INT},   {"Height", PROPTYPE_INT},
        {"Layer", PROPTYPE_INT},   {"Visible", PROPTYPE_INT}, {"Value", PROPTYPE_INT},  {"Tint", PROPTYPE_COLOR},
        {"Alpha", PROPTYPE_FLOAT}, {"Label", PROPTYPE_STRING}, {nullptr, 0},
    };
    return table;
}

// A widget that stores its values and remembers the flags of the last setting.
class TestWidget : public kvWidgetEx<Sexy::Widget> {
public:
    explicit TestWidget(const kvWidgetCreateParams* params) : kvWidgetEx<Sexy::Widget>(params, TestWidgetTable()) {}
    static kvWidget* Create(const kvWidgetCreateParams* params) { return new TestWidget(params); }

    std::string GetPropertyText(int index) override {
        std::string common;
        if (GetCommonProperty(index, &common))
            return common;
        switch (index) {
        case 6: return FormatPropertyInt(m_iValue);
        case 7: return FormatPropertyColorValue(m_uTint);
        case 8: return FormatPropertyFloat(m_fAlpha);
        case 9: return m_strLabel;
        default: return std::string();
        }
    }
    void SetPropertyText(int index, const std::string& value, int flags) override {
        ++m_iSetCount;
        m_iLastFlags = flags;
        if (SetCommonProperty(index, value, flags))
            return;
        switch (index) {
        case 6: m_iValue = ParsePropertyInt(value); break;
        case 7: m_uTint = ParsePropertyColorValue(value); break;
        case 8: m_fAlpha = ParsePropertyFloat(value); break;
        case 9: m_strLabel = value; break;
        default: break;
        }
    }
    int GetRawDataCount() override { return int(m_RawData.size()); }
    std::string GetRawData(int i) override { return i >= 0 && i < GetRawDataCount() ? m_RawData[size_t(i)] : ""; }
    void SetRawData(int i, const std::string& text) override {
        if (i < 0 || i > 64)
            return;
        if (size_t(i) >= m_RawData.size())
            m_RawData.resize(size_t(i) + 1);
        m_RawData[size_t(i)] = text;
    }

    int m_iValue = 0;
    unsigned int m_uTint = 0;
    float m_fAlpha = 0.0f;
    std::string m_strLabel;
    std::vector<std::string> m_RawData;
    int m_iSetCount = 0;
    int m_iLastFlags = -1;
};

// XML files held in memory, by path exactly as given.
class MemoryXmlSource : public kvXmlFileSource {
public:
    bool Load(TiXmlDocument& doc, const std::string& path) override {
        ++m_Loads[path];
        const auto it = m_Files.find(path);
        if (it == m_Files.end())
            return false;
        doc.Parse(it->second.c_str());
        return !doc.Error();
    }
    bool Save(const TiXmlDocument& doc, const std::string& path) override {
        if (m_bFailSaves)
            return false;
        TiXmlPrinter printer;
        doc.Accept(&printer);
        m_Files[path] = printer.Str();
        return true;
    }
    void Put(const std::string& path, const std::string& text) { m_Files[path] = text; }
    int Loads(const std::string& path) const {
        const auto it = m_Loads.find(path);
        return it == m_Loads.end() ? 0 : it->second;
    }

    std::map<std::string, std::string> m_Files;
    std::map<std::string, int> m_Loads;
    bool m_bFailSaves = false;
};

// The engine, started for the lifetime of the object.
class EngineWorld {
public:
    explicit EngineWorld(bool editorMode = false) {
        Sexy::SetClock(&m_Clock);
        StartGameClock();
        SetXmlFileSource(&m_Files);
        InitKvEngine(nullptr, editorMode);
        RegisterWidgetClass("TestWidget", &TestWidget::Create);
    }
    ~EngineWorld() {
        ShutdownKvEngine();
        SetXmlFileSource(nullptr);
        Sexy::SetClock(nullptr);
    }
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    TestWidget* Widget(const char* name) const { return dynamic_cast<TestWidget*>(FindWidget(name)); }

    Sexy::FakeClock m_Clock;
    MemoryXmlSource m_Files;
};

} // namespace vftest
