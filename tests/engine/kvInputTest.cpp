// Mouse input reaching kv widgets through the application's real routing: raising a widget
// ("zOrder") in its own callbacks or from an animation, and editor mode.

#include "tests/support/EngineWorld.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "platform/Debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using vftest::EngineWorld;
using vftest::WithApp;

namespace {

// A callback key that runs a function with the event.
class KeyFunctor : public TkvFunctorBase {
public:
    explicit KeyFunctor(std::function<void(kvCallbackEvent*)> run) : m_Run(std::move(run)) {}
    void Invoke(void* arg) override { m_Run(static_cast<kvCallbackEvent*>(arg)); }

private:
    std::function<void(kvCallbackEvent*)> m_Run;
};

// Two overlapping pieces on the screen, "A" (100..200) under "B" (150..250), each running the
// six callback keys "<name> down" ... "<name> move", which log and then run what the test
// asks for that key.
class PieceInput {
public:
    explicit PieceInput(bool editorMode = false) : m_Engine(WithApp{1024}, editorMode) {
        Sexy::SetDebugSink([](const std::string&) {});
        gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
        MakePiece("A", 100, 1);
        MakePiece("B", 150, 2);
    }
    ~PieceInput() {
        for (const std::string& key : m_Keys)
            kvRegisterCallback::Unregister(key);
        Sexy::SetDebugSink(nullptr);
    }

    // Steps separated by ';': "M x y" move, "P x y" left press, "R x y" left release,
    // "F n" n frames of 1/30 s with the animations updated.
    void Run(const std::string& script) {
        std::istringstream in(script);
        std::string step;
        while (std::getline(in, step, ';')) {
            std::istringstream s(step);
            std::string op;
            int x = 0, y = 0;
            s >> op >> x >> y;
            Sexy::SexyAppBase& app = m_Engine.App();
            if (op == "M")
                app.InputMouseMove(x, y);
            else if (op == "P")
                app.InputMousePress(x, y, 0);
            else if (op == "R")
                app.InputMouseRelease(x, y, 0);
            else if (op == "F")
                for (int i = 0; i < x; ++i) {
                    m_Engine.m_Clock.AdvanceMicros(33334);
                    gAnimationManager->UpdateAllAnimations();
                }
        }
    }
    // What runs after the log line of a key ("A enter").
    void On(const std::string& key, std::function<void()> action) { m_Actions[key] = std::move(action); }

    EngineWorld m_Engine;
    std::vector<std::string> m_Log;

private:
    void MakePiece(const char* name, int at, int zOrder) {
        kvWidget* w = CreateWidget("Bitmap", name, nullptr, "");
        w->SetPropertyTextByName("Left", std::to_string(at), 0);
        w->SetPropertyTextByName("Top", std::to_string(at), 0);
        w->SetPropertyTextByName("zOrder", std::to_string(zOrder), 0);
        const char* rows[][2] = {
            {"OnClickCallback", "down"},       {"OnMouseUpCallback", "up"},     {"OnMouseEnterCallback", "enter"},
            {"OnMouseLeaveCallback", "leave"}, {"OnMouseDragCallback", "drag"}, {"OnMouseMoveCallback", "move"},
        };
        for (const auto& row : rows) {
            const std::string key = std::string(name) + " " + row[1];
            w->SetPropertyTextByName(row[0], key, 0);
            m_Functors.push_back(std::make_unique<KeyFunctor>([this, key](kvCallbackEvent*) {
                m_Log.push_back(key);
                const auto action = m_Actions.find(key);
                if (action != m_Actions.end())
                    action->second();
            }));
            kvRegisterCallback::Register(key, m_Functors.back().get());
            m_Keys.push_back(key);
        }
    }

    std::vector<std::unique_ptr<KeyFunctor>> m_Functors;
    std::vector<std::string> m_Keys;
    std::map<std::string, std::function<void()>> m_Actions;
};

// Only the callbacks that say something about the press and the hover.
std::vector<std::string> WithoutMoves(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.find(" move") == std::string::npos && line.find(" drag") == std::string::npos)
            out.push_back(line);
    return out;
}

std::vector<std::string> WithoutDrags(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.find(" drag") == std::string::npos && line.find(" down") == std::string::npos &&
            line.find(" up") == std::string::npos)
            out.push_back(line);
    return out;
}

void Raise(const char* name, int zOrder) { FindWidget(name)->SetPropertyIntByName("zOrder", zOrder, 0); }

TEST(RaiseInputTest, RaisingAWidgetKeepsItsPressHoverAndLeave) {
    struct Case {
        const char* name;
        const char* raisingKey;   // the callback that raises A above B
        const char* script;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a click raising its own piece keeps the drag and the release (the drag idiom)",
         "A down",
         "M 120 120;P 120 120;M 180 180;M 300 300;R 300 300;M 400 400",
         {"A enter", "A down", "A leave", "A up"}},
        {"an enter raising its widget fires once, and the leave arrives",
         "A enter",
         "M 120 120;M 125 125;M 130 130;M 135 135;M 140 140;M 400 400",
         {"A enter", "A leave"}},
        {"a raised piece covers the other one for the next move",
         "A down",
         "M 120 120;P 120 120;R 120 120;M 170 170;M 400 400",
         {"A enter", "A down", "A up", "A leave"}},
        {"a release raising its widget still leaves it",
         "A up",
         "M 120 120;P 120 120;R 120 120;M 400 400",
         {"A enter", "A down", "A up", "A leave"}},
    };
    for (const Case& c : cases) {
        PieceInput input;
        input.On(c.raisingKey, [] { Raise("A", 10); });
        input.Run(c.script);
        EXPECT_EQ(WithoutMoves(input.m_Log), c.expected) << c.name;
        EXPECT_EQ(FindWidget("A")->GetPropertyIntByName("zOrder"), 10) << c.name;
    }
}

TEST(RaiseInputTest, TheDragOfARaisedPieceReachesItOnEveryMove) {
    PieceInput input;
    input.On("A down", [] { Raise("A", 10); });
    input.Run("M 120 120;P 120 120;M 130 130;M 140 140;M 150 150;R 150 150");
    // The press and the release are moves too: the press's before the widget is down (a
    // move), the release's while it is (a drag).
    const std::vector<std::string> expected = {"A enter", "A move", "A move", "A down", "A drag",
                                               "A drag",  "A drag", "A drag", "A up"};
    EXPECT_EQ(input.m_Log, expected);
}

// An animation's "zOrder" track sets the property on every frame it plays; a press and a
// hover of the animated widget survive every one of those re-sorts.
TEST(RaiseInputTest, AZOrderTrackKillsNoPressAndNoHover) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"a constant track", "1", "1"},
        {"a track raising the piece above the other", "1", "9"},
    };
    for (const Case& c : cases) {
        PieceInput input;
        AnimationContainer* anim = gAnimationManager->CreateAnimation("raise");
        anim->SetKey("A", "zOrder", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, c.first);
        anim->SetKey("A", "zOrder", PROPTYPE_INT, ANIMCTRL_LINEAR, 30, c.second);
        anim->PlayRange(0, 30, true, nullptr);
        input.Run("M 120 120;F 2;P 120 120;F 2;M 130 130;F 2;M 140 140;F 2;R 140 140;F 2;M 400 400");
        const std::vector<std::string> expected = {"A enter", "A down", "A up", "A leave"};
        EXPECT_EQ(WithoutMoves(input.m_Log), expected) << c.name;
        EXPECT_EQ(std::count(input.m_Log.begin(), input.m_Log.end(), "A drag"), 3) << c.name;
    }
}

// A hover animation that keys "zOrder" plays on while the mouse stays over the widget.
TEST(RaiseInputTest, AHoverAnimationKeyingZOrderPlaysPastItsFirstFrame) {
    PieceInput input;
    AnimationContainer* hover = gAnimationManager->CreateAnimation("hover");
    hover->SetKey("A", "zOrder", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "1");
    hover->SetKey("A", "zOrder", PROPTYPE_INT, ANIMCTRL_LINEAR, 30, "5");
    kvWidget* a = FindWidget("A");
    a->SetPropertyTextByName("HoverAnimation", "hover", 0);
    a->SetPropertyTextByName("HoverAnimationStartFrame", "0", 0);
    a->SetPropertyTextByName("HoverAnimationEndFrame", "30", 0);
    input.Run("M 120 120;F 3;M 121 121;F 3;M 122 122;F 3;M 123 123");
    EXPECT_TRUE(hover->IsPlaying());
    EXPECT_GE(hover->currentFrame, 8);
    EXPECT_EQ(std::count(input.m_Log.begin(), input.m_Log.end(), "A enter"), 1);
    input.Run("M 400 400");
    EXPECT_FALSE(hover->IsPlaying());
    EXPECT_EQ(input.m_Log.back(), "A leave");
}

// In editor mode the mouse selects and drags through the editor: enter, leave and move run
// no game callback and no hover animation (a press, as ever, goes to the editor too).
TEST(EditorInputTest, EditorModeRunsNoHoverCallbacksOrAnimations) {
    struct Case {
        bool editor;
        std::vector<std::string> expected;
        bool hoverPlays;
    };
    const Case cases[] = {
        {true, {}, false},
        {false, {"A enter", "A move", "A move", "A leave"}, true},
    };
    for (const Case& c : cases) {
        PieceInput input(c.editor);
        AnimationContainer* hover = gAnimationManager->CreateAnimation("hover");
        hover->SetKey("A", "OffsetTop", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, "0");
        hover->SetKey("A", "OffsetTop", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 30, "30");
        FindWidget("A")->SetPropertyTextByName("HoverAnimation", "hover", 0);
        FindWidget("A")->SetPropertyTextByName("HoverAnimationEndFrame", "30", 0);
        input.Run("M 120 120;F 3;M 125 125");
        EXPECT_EQ(hover->IsPlaying(), c.hoverPlays) << c.editor;
        input.Run("M 400 400");
        EXPECT_EQ(WithoutDrags(input.m_Log), c.expected) << c.editor;
    }
}

}   // namespace
