#pragma once
// The engine fixture of every test, benchmark and fuzz target: the kv engine started on a
// fake clock with one test-only widget class, in one of two set-ups. Alone, the engine reads
// its XML files from memory and knows the class as "TestWidget" (layout and animation tests,
// fuzzing: nothing else is started). On a headless test application whose screen zoom the
// test sets, it reads through the file table as the game does and knows the class as "Test"
// (widget, input and editor tests). Header-only so that programs outside the test suites
// can use it.
//
//   vftest::EngineWorld world;                          // the engine alone (fast: fuzzing)
//   vftest::EngineWorld engine(vftest::WithApp{1360});  // with an application, 1360 wide
//   engine.Make("W")->SetPropertyText("Left", "10");

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidgetEx.h"
#include "engine/kvLayout.h"
#include "engine/kvXmlFiles.h"
#include "engine/kvScreen.h"
#include "platform/Clock.h"
#include "platform/SexyAppBase.h"
#include "platform/WidgetManager.h"
#include "services/XmlFile.h"

#include <tinyxml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vftest {

// Rows: the common rows, then rows of each type.
inline const kvPropertyInfo* TestWidgetTable() {
    static const kvPropertyInfo table[] = {
        {"Left", PROPTYPE_FLOAT},       {"Top", PROPTYPE_FLOAT},        {"Width", PROPTYPE_INT},
        {"Height", PROPTYPE_INT},       {"Layer", PROPTYPE_INT},        {"Visible", PROPTYPE_INT},
        {"Value", PROPTYPE_INT},        {"Tint", PROPTYPE_COLOR},       {"Alpha", PROPTYPE_FLOAT},
        {"Label", PROPTYPE_STRING},     {"zOrder", PROPTYPE_INT},       {"OffsetTop", PROPTYPE_FLOAT},
        {"OffsetLeft", PROPTYPE_FLOAT}, {"OnClickCallback", PROPTYPE_STRING}, {"Count", PROPTYPE_INT},
        {"Speed", PROPTYPE_FLOAT},      {nullptr, 0},
    };
    return table;
}

// A widget that stores its values, remembers the flags of the last setting and the codes of
// the messages it got, and runs "OnClickCallback" on a left press.
class TestWidget : public kvWidgetEx<Sexy::Widget> {
public:
    explicit TestWidget(const kvWidgetCreateParams* params) : kvWidgetEx<Sexy::Widget>(params, TestWidgetTable()) {}
    static kvWidget* Create(const kvWidgetCreateParams* params) { return new TestWidget(params); }

    std::string GetPropertyText(int index) override {
        std::string common;
        if (GetCommonProperty(index, &common))
            return common;
        const std::string name = GetPropertyName(index);
        if (name == "Value")
            return FormatPropertyInt(m_iValue);
        if (name == "Tint")
            return FormatPropertyColorValue(m_Tint.ToARGB());
        if (name == "Alpha")
            return FormatPropertyFloat(m_fAlpha);
        if (name == "Label")
            return m_strLabel;
        if (name == "OnClickCallback")
            return m_strOnClick;
        if (name == "Count")
            return FormatPropertyInt(m_iCount);
        if (name == "Speed")
            return FormatPropertyFloat(m_fSpeed);
        return std::string();
    }
    void SetPropertyText(int index, const std::string& value, int flags) override {
        ++m_iSetCount;
        m_iLastFlags = flags;
        if (SetCommonProperty(index, value, flags))
            return;
        const char* name = GetPropertyName(index);
        const std::string n = name;
        if (n == "Value")
            m_iValue = ParseIntProperty(name, value, m_iValue, flags);
        else if (n == "Tint")
            m_Tint = ParseColorProperty(name, value, m_Tint, flags);
        else if (n == "Alpha")
            m_fAlpha = ParseFloatProperty(name, value, m_fAlpha, flags);
        else if (n == "Label")
            m_strLabel = NotifyStringChange(name, m_strLabel, value, flags);
        else if (n == "OnClickCallback")
            m_strOnClick = NotifyStringChange(name, m_strOnClick, value, flags);
        else if (n == "Count")
            m_iCount = ParseIntProperty(name, value, m_iCount, flags);
        else if (n == "Speed")
            m_fSpeed = ParseFloatProperty(name, value, m_fSpeed, flags);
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
    int HandleMessage(kvMessage* message, int flags, const char* name) override {
        m_Codes.push_back(message->code);
        kvWidgetEx<Sexy::Widget>::HandleMessage(message, flags, name);
        return m_OnMessage ? m_OnMessage(this, message) : 0;
    }
    // It records every code, the announcements included.
    bool WantsAnnouncements() const override { return true; }
    void OnWidgetMouseDown(int x, int y, int button, int clickCount) override {
        if (button == 0)
            RunCallback(m_strOnClick, x, y, button, clickCount);
    }

    int m_iValue = 0;
    Sexy::Color m_Tint;
    float m_fAlpha = 0.0f;
    std::string m_strLabel;
    std::string m_strOnClick;
    int m_iCount = 0;
    float m_fSpeed = 0;
    std::vector<std::string> m_RawData;
    int m_iSetCount = 0;
    int m_iLastFlags = -1;
    // Called with every message the widget gets (after the template handled it).
    std::function<int(TestWidget*, kvMessage*)> m_OnMessage;
    std::vector<int> m_Codes;
};

// A headless application whose screen zoom the test sets.
class ZoomApp : public Sexy::SexyAppBase {
public:
    ZoomApp() { mHeadless = true; }
    void GetScreenZoom(float* x, float* y, float* scale, float* a, float* b) override {
        Sexy::SexyAppBase::GetScreenZoom(x, y, scale, a, b);
        *x = m_fZoomX;
        *y = m_fZoomY;
        *scale = m_fScale;
        for (int i = 0; i < 16; ++i) {
            if (a)
                a[i] = m_fOffsetX[i];
            if (b)
                b[i] = m_fOffsetY[i];
        }
    }
    float m_fZoomX = 0, m_fZoomY = 0, m_fScale = 1;
    float m_fOffsetX[16] = {}, m_fOffsetY[16] = {};
};

// Asks the fixture for a test application of this canvas width.
struct WithApp {
    int canvasWidth = 1024;
};

// XML files held in memory, by path exactly as given.
class MemoryXmlSource : public kvXmlFileSource {
public:
    bool Load(TiXmlDocument& doc, const std::string& path) override {
        ++m_Loads[path];
        const auto it = m_Files.find(path);
        if (it == m_Files.end())
            return false;
        // The game's own reader: TinyXML alone reads past a text that ends inside a UTF-8
        // sequence, which the fuzz targets feeding this source produce.
        return LoadXmlFromBytes(doc, it->second.data(), it->second.size());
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
    // The engine alone, without an application.
    explicit EngineWorld(bool editorMode = false) { Start(editorMode); }
    // The engine on a headless test application.
    explicit EngineWorld(WithApp app, bool editorMode = false) {
        Sexy::SetClock(&m_Clock);
        m_pApp = std::make_unique<ZoomApp>();
        m_pApp->mWidth = app.canvasWidth;
        Start(editorMode);
    }
    ~EngineWorld() {
        ShutdownKvEngine();
        m_pApp.reset();
        if (m_bMemoryFiles)
            SetXmlFileSource(nullptr);
        Sexy::SetClock(nullptr);
    }
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    TestWidget* Widget(const char* name) const { return dynamic_cast<TestWidget*>(FindWidget(name)); }
    TestWidget* Test(const char* name) const { return Widget(name); }
    kvWidget* Make(const char* name, kvWidget* parent = nullptr) {
        return gKvManager->CreateWidget(m_bMemoryFiles ? "TestWidget" : "Test", name, parent, "");
    }
    // The test application; only for a world made WithApp.
    ZoomApp& App() { return *m_pApp; }

    Sexy::FakeClock m_Clock;
    MemoryXmlSource m_Files;   // installed only for the engine alone

private:
    void Start(bool editorMode) {
        Sexy::SetClock(&m_Clock);
        StartGameClock();
        m_bMemoryFiles = m_pApp == nullptr;
        if (m_bMemoryFiles)
            SetXmlFileSource(&m_Files);
        // The engine alone is started once per fuzz input: no folder watch (closing one
        // takes the system several milliseconds, which kept fuzzing near 150 inputs a
        // second); on the application it watches, as in the game.
        InitKvEngine(m_pApp.get(), editorMode, !m_bMemoryFiles);
        RegisterWidgetClass(m_bMemoryFiles ? "TestWidget" : "Test", &TestWidget::Create);
    }

    std::unique_ptr<ZoomApp> m_pApp;
    bool m_bMemoryFiles = true;
};

} // namespace vftest
