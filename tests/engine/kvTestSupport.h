#pragma once
// Test-only widget class and application for the engine tests.

#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidgetEx.h"
#include "platform/Clock.h"
#include "platform/SexyAppBase.h"

#include <functional>
#include <string>
#include <vector>

namespace kvtest {

// A headless application on a fake clock whose screen zoom the test sets.
class ZoomApp : public Sexy::SexyAppBase {
public:
    ZoomApp() {
        mHeadless = true;
        Sexy::SetClock(&m_Clock);
    }
    ~ZoomApp() override { Sexy::SetClock(nullptr); }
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
    Sexy::FakeClock m_Clock;
    float m_fZoomX = 0, m_fZoomY = 0, m_fScale = 1;
    float m_fOffsetX[16] = {}, m_fOffsetY[16] = {};
};

// A widget class with the conventional rows and one row of each type.
class TestWidget : public kvWidgetEx<Sexy::Widget> {
public:
    explicit TestWidget(const kvWidgetCreateParams* params);
    static kvWidget* Create(const kvWidgetCreateParams* params) { return new TestWidget(params); }

    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;
    int HandleMessage(kvMessage* message, int flags, const char* name) override;
    void OnWidgetMouseDown(int x, int y, int button, int clickCount) override;

    int m_iCount = 0;
    Sexy::Color m_Tint;
    std::string m_strLabel;
    float m_fSpeed = 0;
    std::string m_strOnClick;
    // Called with every message the widget gets (after the template handled it).
    std::function<int(TestWidget*, kvMessage*)> m_OnMessage;
    std::vector<int> m_Codes;
};

// An engine with a test application, the "Screen" class and the test class "Test".
class EngineFixture {
public:
    explicit EngineFixture(int canvasWidth = 1024, bool editor = false);
    ~EngineFixture();
    kvWidget* Make(const char* name, kvWidget* parent = nullptr) {
        return gKvManager->CreateWidget("Test", name, parent, "");
    }
    TestWidget* Test(const char* name) { return static_cast<TestWidget*>(FindWidget(name)); }
    ZoomApp m_App;
};

} // namespace kvtest
