#include "tests/support/GameHarness.h"

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/EntryPoint.h"
#include "platform/DiskFiles.h"
#include "platform/Folders.h"
#include "platform/ImageLoader.h"
#include "platform/IniFile.h"
#include "platform/ListWidget.h"
#include "platform/Widget.h"
#include "services/TrackManager.h"
#include "platform/WidgetManager.h"
#include "tests/support/GoldenImage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vftest {

namespace {

std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "harness";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

} // namespace

GameHarness::GameHarness(int desktopWidth, int desktopHeight)
    : m_iDesktopWidth(desktopWidth), m_iDesktopHeight(desktopHeight) {
    Sexy::SetClock(&m_Clock);
    Sexy::SetUserDataFolder(m_Profile.Path());
}

GameHarness::~GameHarness() {
    if (m_pApp != nullptr)
        EndGame(m_pApp);
    m_pApp = nullptr;
    if (m_SceneFactory)
        SetSceneFactoryOverride(nullptr);
    Sexy::SetProgramFolder("");
    Sexy::SetUserDataFolder("");
    Sexy::SetClock(nullptr);
}

bool GameHarness::Boot(const std::vector<std::string>& args, const std::string& gameFolder) {
    // A window of the canvas size keeps display and canvas coordinates one: the test
    // player's settings ask for it.
    if (!m_strPlayer.empty()) {
        Sexy::IniWriteString(ProfileFile("game.ini"), "Game", "PlayerName", m_strPlayer);
        Sexy::IniWriteInt(ProfileFile(m_strPlayer + ".ini"), "Game", "Windowed", 1);
        const std::string save = ProfileFile(m_strPlayer + ".xml");
        if (!std::filesystem::exists(save))
            vf::WriteFileReplacing(save, "");
    }
    Sexy::SetProgramFolder(gameFolder);
    // The application object's constructor makes the scenes.
    if (m_SceneFactory)
        SetSceneFactoryOverride(m_SceneFactory);
    GameStartOptions options;
    options.args = args;
    options.gameFolder = gameFolder;
    options.headless = true;
    options.soundDevice = m_SoundDevice;
    options.offlineCapture = m_pCapture;
    options.soundThread = false;
    options.language = m_iLanguage;
    const int width = m_iDesktopWidth, height = m_iDesktopHeight;
    options.prepare = [width, height](GameApp* app) {
        auto backend = std::make_unique<Sexy::HeadlessBackend>();
        backend->mDesktopWidth = width;
        backend->mDesktopHeight = height;
        backend->mWorkArea = Sexy::Rect(0, 0, width, height);
        app->SetBackend(std::move(backend));
    };
    m_pApp = StartGame(options, &m_iExitCode);
    if (m_pApp == nullptr)
        return false;
    // A first run has no settings, so the game started full screen.
    if (m_strPlayer.empty())
        m_pApp->SetWindowedMode(true);
    m_Clock.AdvanceSeconds(1.0);
    m_pApp->BeginRun();
    return true;
}

bool GameHarness::Restart(const std::vector<std::string>& args, const std::string& gameFolder) {
    if (m_pApp != nullptr)
        EndGame(m_pApp);
    m_pApp = nullptr;
    m_Log.Clear();
    return Boot(args, gameFolder);
}

void GameHarness::RequestClose() { m_pApp->InputCloseRequest(); }

void GameHarness::Step(int passes) {
    for (int i = 0; i < passes && !m_pApp->IsClosing(); ++i) {
        m_Clock.AdvanceMs(Sexy::SexyAppBase::kStepMs);
        m_pApp->RunPass();
        RunSoundThreadPass();
    }
}

std::vector<int16_t> GameHarness::Heard() { return m_pCapture->Take(); }

::testing::AssertionResult GameHarness::RunUntil(const std::function<bool()>& condition, const std::string& what,
                                                 int maxPasses) {
    for (int i = 0; i < maxPasses; ++i) {
        if (condition())
            return ::testing::AssertionSuccess();
        if (m_pApp->IsClosing())
            return ::testing::AssertionFailure() << "the game closed while waiting for " << what;
        Step();
    }
    if (condition())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after " << maxPasses << " passes still waiting for " << what
                                         << "; the game is in " << GetStateName(State());
}

::testing::AssertionResult GameHarness::RunUntilState(int state, int maxPasses) {
    return RunUntil([this, state] { return State() == state; }, std::string("state ") + GetStateName(state),
                    maxPasses);
}

::testing::AssertionResult GameHarness::CanvasPoint(const std::string& widgetName, int localX, int localY, int* x,
                                                    int* y) const {
    kvWidget* widget = FindWidget(widgetName);
    if (widget == nullptr)
        return ::testing::AssertionFailure() << "no widget named " << widgetName;
    Sexy::Widget* target = widget->GetSexyWidget();
    float left = 0, top = 0;
    target->GetAbsPos(&left, &top);
    *x = int(left) + localX;
    *y = int(top) + localY;
    Sexy::Widget* under = m_pApp->GetWidgetManager()->FindWidgetAt(*x, *y);
    if (under != target) {
        const std::string cover = under == nullptr ? std::string("nothing") : std::string("\"") +
                                                                                   under->GetWidgetName() + "\"";
        return ::testing::AssertionFailure() << "widget " << widgetName << " is not under (" << *x << ", " << *y
                                             << "): " << cover << " is";
    }
    if (target->mDisabled)
        return ::testing::AssertionFailure() << "widget " << widgetName << " is disabled";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::Click(const std::string& widgetName, int button) {
    kvWidget* widget = FindWidget(widgetName);
    if (widget == nullptr)
        return ::testing::AssertionFailure() << "no widget named " << widgetName;
    Sexy::Widget* target = widget->GetSexyWidget();
    int x = 0, y = 0;
    ::testing::AssertionResult under = CanvasPoint(widgetName, target->mWidth / 2, target->mHeight / 2, &x, &y);
    if (!under)
        return under;
    ClickAt(x, y, button);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::Drag(const std::string& widgetName, int fromX, int fromY, int toX, int toY,
                                             int moves) {
    int x = 0, y = 0;
    ::testing::AssertionResult under = CanvasPoint(widgetName, fromX, fromY, &x, &y);
    if (!under)
        return under;
    m_pApp->InputMouseMove(x, y);
    m_pApp->InputMousePress(x, y, 0, 1);
    const int endX = x + (toX - fromX), endY = y + (toY - fromY);
    moves = moves < 1 ? 1 : moves;
    for (int i = 1; i <= moves; ++i)
        m_pApp->InputMouseMove(x + (endX - x) * i / moves, y + (endY - y) * i / moves);
    m_pApp->InputMouseRelease(endX, endY, 0);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameHarness::ClickListLine(const std::string& listName, int line, int button) {
    kvWidget* widget = FindWidget(listName);
    auto* list = widget == nullptr ? nullptr : dynamic_cast<Sexy::ListWidget*>(widget->GetSexyWidget());
    if (list == nullptr)
        return ::testing::AssertionFailure() << "no list widget named " << listName;
    const int lineHeight = list->GetLineHeight();
    const int top = int((double(line) - list->GetScrollPosition()) * double(lineHeight));
    if (line < 0 || line >= list->GetLineCount() || lineHeight <= 0 || top < 0 || top + lineHeight > list->mHeight)
        return ::testing::AssertionFailure() << "line " << line << " of " << listName << " is not on show ("
                                             << list->GetLineCount() << " lines)";
    int x = 0, y = 0;
    ::testing::AssertionResult under = CanvasPoint(listName, list->mWidth / 2, top + lineHeight / 2, &x, &y);
    if (!under)
        return under;
    ClickAt(x, y, button);
    return ::testing::AssertionSuccess();
}

void GameHarness::ClickAt(int x, int y, int button) {
    m_pApp->InputMouseMove(x, y);
    m_pApp->InputMousePress(x, y, button, 1);
    m_pApp->InputMouseRelease(x, y, button);
}

void GameHarness::MoveTo(int x, int y) { m_pApp->InputMouseMove(x, y); }

void GameHarness::Type(const std::string& text) {
    for (char c : text)
        m_pApp->InputChar(c);
}

void GameHarness::PressKey(int virtualKey, bool alt) {
    m_pApp->InputKeyDown(virtualKey, alt);
    m_pApp->InputKeyUp(virtualKey);
}

void GameHarness::SetActive(bool active) { m_pApp->InputActivate(active); }

bool GameHarness::LoadLayout(const std::string& path) { return ::LoadLayout(path.c_str(), true); }

int GameHarness::LogCount(const std::string& text) const {
    int count = 0;
    const std::string& log = m_Log.Text();
    for (size_t at = log.find(text); at != std::string::npos && !text.empty(); at = log.find(text, at + text.size()))
        ++count;
    return count;
}

int GameHarness::State() const { return m_pApp->m_iState; }

bool GameHarness::HasWidget(const std::string& name) const { return FindWidget(name) != nullptr; }

std::string GameHarness::Property(const std::string& widgetName, const std::string& property) const {
    kvWidget* widget = FindWidget(widgetName);
    return widget == nullptr ? std::string() : widget->GetPropertyTextByName(property.c_str());
}

const Sexy::MemoryImage& GameHarness::Screen() const { return *m_pApp->GetScreenImage(); }

uint32_t GameHarness::PixelAt(int x, int y) const {
    const Sexy::MemoryImage& screen = Screen();
    if (x < 0 || y < 0 || x >= screen.GetWidth() || y >= screen.GetHeight())
        return 0;
    return screen.GetBits()[y * screen.GetWidth() + x];
}

::testing::AssertionResult GameHarness::PixelIs(int x, int y, uint32_t argb, int tolerance) const {
    const uint32_t actual = PixelAt(x, y);
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xff), e = int((argb >> shift) & 0xff);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08x, expected 0x%08x", actual, argb);
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << text
                                                 << "; screen saved as " << SaveFailureScreen();
        }
    }
    return ::testing::AssertionSuccess();
}

bool GameHarness::SaveScreen(const std::string& fullPath) const {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(fullPath).parent_path(), ec);
    return Sexy::WritePNG(Screen(), fullPath);
}

std::string GameHarness::SaveFailureScreen() const {
    const std::string path = TestOutputFolder() + "/" + CurrentTestName() + "_screen.png";
    SaveScreen(path);
    return path;
}

} // namespace vftest
