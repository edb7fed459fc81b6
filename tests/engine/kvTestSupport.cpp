/*
 * Gives the engine tests a widget they can script and an engine to run it in. Property reads and
 * writes go to the template's common rows first, by index, and what those do not claim is matched
 * by name to the widget's own fields. A message is logged, then handled by the template, then
 * offered to the test's callback, which alone decides the result; without one it is 0. The fixture
 * registers the class only once the engine is running, and widgets can be made after that.
 */
#include "tests/engine/kvTestSupport.h"

#include "engine/kvScreen.h"
#include "platform/WidgetManager.h"

namespace kvtest {

namespace {
const kvPropertyInfo kTestTable[] = {
    {"Top", PROPTYPE_FLOAT},     {"Left", PROPTYPE_FLOAT},      {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},    {"zOrder", PROPTYPE_INT},      {"Visible", PROPTYPE_INT},
    {"Layer", PROPTYPE_INT},     {"OffsetTop", PROPTYPE_FLOAT}, {"OffsetLeft", PROPTYPE_FLOAT},
    {"OnClickCallback", PROPTYPE_STRING}, {"Count", PROPTYPE_INT}, {"Tint", PROPTYPE_COLOR},
    {"Label", PROPTYPE_STRING},  {"Speed", PROPTYPE_FLOAT},     {nullptr, 0},
};
} // namespace

TestWidget::TestWidget(const kvWidgetCreateParams* params) : kvWidgetEx<Sexy::Widget>(params, kTestTable) {}

std::string TestWidget::GetPropertyText(int index) {
    std::string out;
    if (GetCommonProperty(index, &out))
        return out;
    const std::string name = GetPropertyName(index);
    if (name == "OnClickCallback")
        return m_strOnClick;
    if (name == "Count")
        return FormatPropertyInt(m_iCount);
    if (name == "Tint")
        return FormatPropertyColorValue(m_Tint.ToARGB());
    if (name == "Label")
        return m_strLabel;
    if (name == "Speed")
        return FormatPropertyFloat(m_fSpeed);
    return out;
}

void TestWidget::SetPropertyText(int index, const std::string& value, int flags) {
    if (SetCommonProperty(index, value, flags))
        return;
    const char* name = GetPropertyName(index);
    const std::string n = name;
    if (n == "OnClickCallback")
        m_strOnClick = NotifyStringChange(name, m_strOnClick, value, flags);
    else if (n == "Count")
        m_iCount = ParseIntProperty(name, value, m_iCount, flags);
    else if (n == "Tint")
        m_Tint = ParseColorProperty(name, value, m_Tint, flags);
    else if (n == "Label")
        m_strLabel = NotifyStringChange(name, m_strLabel, value, flags);
    else if (n == "Speed")
        m_fSpeed = ParseFloatProperty(name, value, m_fSpeed, flags);
}

int TestWidget::HandleMessage(kvMessage* message, int flags, const char* name) {
    m_Codes.push_back(message->code);
    kvWidgetEx<Sexy::Widget>::HandleMessage(message, flags, name);
    return m_OnMessage ? m_OnMessage(this, message) : 0;
}

void TestWidget::OnWidgetMouseDown(int x, int y, int button, int clickCount) {
    if (button == 0)
        RunCallback(m_strOnClick, x, y, button, clickCount);
}

EngineFixture::EngineFixture(int canvasWidth, bool editor) {
    // The width is set before the engine starts, so that start-up already finds the requested
    // value.
    m_App.mWidth = canvasWidth;
    InitKvEngine(&m_App, editor);
    RegisterWidgetClass("Test", &TestWidget::Create);
}

EngineFixture::~EngineFixture() {
    // A destructor's body runs before its members are destroyed, so the engine shuts down while
    // m_App and its clock still exist.
    ShutdownKvEngine();
}

} // namespace kvtest
