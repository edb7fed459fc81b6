/*
 * Drives the application's input entry points by hand and checks who hears of each event, and in
 * what order. The application's hooks and the recording widgets append lines to one shared log,
 * which the tests clear after their set-up and then compare as a whole. Hooks log window
 * coordinates, while widgets log coordinates relative to their own corner. The tests also cover
 * the state the widget manager keeps between events: the widget under the mouse, the pressed one
 * and the one with the focus.
 */
#include "ShellFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace Sexy;
using vftest::Log;
using vftest::RecordingWidget;
using vftest::TestApp;

namespace {

// Two overlapping widgets in a running application. low spans 0 to 199 and high 100 to 299 in both
// directions, so 50,50 hits low alone and 150,150 hits both. high has the larger last argument and
// wins there.
struct Routing : ::testing::Test {
    void SetUp() override {
        app.Init();
        app.BeginRun();
        app.GetWidgetManager()->AddWidget(&low);
        app.GetWidgetManager()->AddWidget(&high);
    }
    // Steps: "P x y button clicks" press, "R x y button" release, "M x y" move,
    // "u" stop consuming releases.
    void Run(const std::string& script) {
        // Steps are separated by semicolons and each is parsed by a stream of its own, so a short
        // step cannot take numbers from the next one.
        std::istringstream in(script);
        std::string step;
        while (std::getline(in, step, ';')) {
            std::istringstream s(step);
            std::string op;
            // A number the step leaves out keeps the value set here, because the stream is already
            // at its end and the read does not touch the variable.
            int x = 0, y = 0, b = 0, c = 1;
            s >> op >> x >> y >> b >> c;
            if (op == "P")
                app.InputMousePress(x, y, b, c);
            else if (op == "R")
                app.InputMouseRelease(x, y, b);
            else if (op == "M")
                app.InputMouseMove(x, y);
            else if (op == "u")
                app.mConsumeUp = false;
        }
    }

    // The log is declared first because the application and the widgets are built with its
    // address; it is therefore also destroyed last.
    Log log;
    TestApp app{&log};
    RecordingWidget low{"low", &log, 0, 0, 200, 200, 0};
    RecordingWidget high{"high", &log, 100, 100, 200, 200, 1};
    // cover is not added in SetUp. It stays outside the tree until a test adds it.
    RecordingWidget cover{"cover", &log, 120, 120, 100, 100, 2};
};

struct RoutingCase {
    const char* name;
    const char* script;
    // The two consume flags are the answers of the application's hooks. With highHitsRightHalfOnly
    // set, a press at 150,150 is at 50,50 inside high, which is in the left half of its 200
    // pixels, so it falls through to low.
    bool consumeDown, consumeUp, highHitsRightHalfOnly, lowDisabled;
    Log expected;
};

TEST_F(Routing, MouseEventsReachHooksAndWidgetsAsTheTableSays) {
    // A press first brings an enter and a move for the widget under the point, then the hook, then
    // the widget's down. A release first brings a drag if a widget holds the press, but a plain
    // move if the hook consumed that press. Window point 150,150 shows up as 50,50 in high's lines
    // because high starts at 100,100.
    const RoutingCase cases[] = {
        {"a left click reaches the hooks, then the widget", "P 50 50 0 1;R 50 50 0", false, false, false, false,
         {"low enter", "low move 50,50", "hook down 50,50 b0 c1", "low down 50,50 b0 c1", "low drag 50,50",
          "hook up 50,50 b0 c1", "low up 50,50 b0 c1"}},
        {"a right double-click is button 1 count 2 at the hooks and -2 at the widget", "P 50 50 1 2", false, false,
         false, false, {"low enter", "low move 50,50", "hook down 50,50 b1 c2", "low down 50,50 b1 c-2"}},
        {"a middle press is count 1 at the hooks and 3 at the widget", "P 50 50 2 3;R 50 50 2", false, false, false,
         false,
         {"low enter", "low move 50,50", "hook down 50,50 b2 c1", "low down 50,50 b2 c3", "low drag 50,50",
          "hook up 50,50 b2 c1", "low up 50,50 b2 c3"}},
        {"a consumed press reaches no widget", "P 50 50 0 1;R 50 50 0", true, false, false, false,
         {"low enter", "low move 50,50", "hook down 50,50 b0 c1", "low move 50,50", "hook up 50,50 b0 c1"}},
        {"a consumed release leaves the button down, so moves stay drags", "P 50 50 0 1;R 60 60 0;M 70 70;u;R 70 70 0",
         false, true, false, false,
         {"low enter", "low move 50,50", "hook down 50,50 b0 c1", "low down 50,50 b0 c1", "low drag 60,60",
          "hook up 60,60 b0 c1", "low drag 70,70", "low drag 70,70", "hook up 70,70 b0 c1", "low up 70,70 b0 c1"}},
        {"dragging out of the pressed widget leaves it, back in enters it", "P 50 50 0 1;M 250 50;M 60 60;R 60 60 0",
         false, false, false, false,
         {"low enter", "low move 50,50", "hook down 50,50 b0 c1", "low down 50,50 b0 c1", "low drag 250,50",
          "low leave", "low drag 60,60", "low enter", "low drag 60,60", "hook up 60,60 b0 c1",
          "low up 60,60 b0 c1"}},
        {"a press where widgets overlap goes to the higher key", "P 150 150 0 1", false, false, false, false,
         {"high enter", "high move 50,50", "hook down 150,150 b0 c1", "high down 50,50 b0 c1"}},
        {"a widget whose hit test says no is passed over", "P 150 150 0 1", false, false, true, false,
         {"low enter", "low move 150,150", "hook down 150,150 b0 c1", "low down 150,150 b0 c1"}},
        {"moving across widgets leaves one and enters the next", "M 50 50;M 150 150", false, false, false, false,
         {"low enter", "low move 50,50", "low leave", "high enter", "high move 50,50"}},
        {"a disabled widget under the point takes nothing", "P 50 50 0 1", false, false, false, true,
         {"hook down 50,50 b0 c1"}},
    };
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing here also drops the lines logged by the previous row's clean-up.
        log.clear();
        app.mConsumeDown = c.consumeDown;
        app.mConsumeUp = c.consumeUp;
        high.mHitAll = !c.highHitsRightHalfOnly;
        low.mDisabled = c.lowDisabled;
        Run(c.script);
        EXPECT_EQ(log, c.expected);
        // Leave the manager clean for the next row.
        app.mConsumeUp = false;
        // Some rows end with a button still down, so all three are released at a point outside
        // both widgets. The leave that follows makes the manager forget the widget under the
        // mouse, so the next row starts with an enter again.
        app.InputMouseRelease(500, 500, 0);
        app.InputMouseRelease(500, 500, 1);
        app.InputMouseRelease(500, 500, 2);
        app.InputMouseLeave();
    }
}

TEST_F(Routing, MouseMessagesReachTheMessageHookWithTheirNumbers) {
    app.mLogMessages = true;
    // Both hooks consume, which shows that a message is logged whether or not the event goes any
    // further.
    app.mConsumeDown = app.mConsumeUp = true;
    // In script order, the move is 512, the left button's press, release and double-click are 513
    // to 515, the right button's are 516 to 518, and the middle press and release are 519 and 520.
    Run("M 500 500;P 500 500 0 1;R 500 500 0;P 500 500 0 2;P 500 500 1 1;R 500 500 1;P 500 500 1 2;P 500 500 2 1;"
        "R 500 500 2");
    std::vector<std::string> messages;
    for (const std::string& s : log)
        if (s.rfind("message", 0) == 0)
            messages.push_back(s.substr(8));
    EXPECT_EQ(messages, (std::vector<std::string>{"512", "513", "514", "515", "516", "517", "518", "519", "520"}));
}

TEST_F(Routing, APressedWidgetDeletedInsideItsOwnPressIsForgotten) {
    for (bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "queued for deletion" : "deleted at once");
        // The widget cannot be asked once it is gone, so it reports its end through this flag.
        bool destroyed = false;
        auto* doomed = new RecordingWidget("doomed", &log, 400, 400, 50, 50, 5);
        doomed->mDestroyed = &destroyed;
        doomed->mWantsFocus = true;
        // Runs inside the manager's own handling of the press. Queued deletion leaves the widget
        // alive until the handler has returned; direct deletion frees it while the press is still
        // being delivered.
        doomed->mOnPress = [queued](RecordingWidget* self) {
            if (queued)
                self->GetWidgetManager()->QueueWidgetDeletion(self);
            else
                delete self;
        };
        app.GetWidgetManager()->AddWidget(doomed);
        app.InputMousePress(410, 410, 0, 1);
        // Holds for the queued case too, so the queue must be emptied before InputMousePress
        // returns.
        EXPECT_TRUE(destroyed);
        WidgetManager* wm = app.GetWidgetManager();
        // Pressed, over and focus are kept separately, and any of them left set would point at
        // freed memory on the next event.
        EXPECT_EQ(wm->GetPressedWidget(), nullptr);
        EXPECT_EQ(wm->GetOverWidget(), nullptr);
        EXPECT_EQ(wm->GetFocusWidget(), nullptr);
        log.clear();
        app.InputMouseRelease(410, 410, 0);  // reaches the hook and no freed widget
        EXPECT_EQ(log, (Log{"hook up 410,410 b0 c1"}));
    }
}

TEST_F(Routing, ADisabledWidgetIsFoundButNeverPressedAndStillCoversWhatLiesBelow) {
    high.mDisabled = true;
    WidgetManager* wm = app.GetWidgetManager();
    int lx = -1, ly = -1;
    // The plain look-up names it (the game asks it what covers a button); the press look-up
    // answers none rather than the widget below.
    EXPECT_EQ(wm->FindWidgetAt(150, 150, &lx, &ly), &high);
    // The look-up also turns the point into the widget's own coordinates: 150 - 100 = 50.
    EXPECT_EQ(lx, 50);
    EXPECT_EQ(ly, 50);
    EXPECT_EQ(app.WidgetAtPoint(150, 150, &lx, &ly), nullptr);
    // low can still be pressed where high does not cover it, so the null above comes from the
    // cover and not from low.
    EXPECT_EQ(app.WidgetAtPoint(50, 50, &lx, &ly), &low);
}

TEST_F(Routing, RefreshMouseOverFollowsWidgetsThatMoveAway) {
    app.InputMouseMove(50, 50);
    low.Move(300, 300);
    // Cleared after the move, so the leave has to come from the refresh. No enter follows, as high
    // only starts at 100,100 and nothing else is at 50,50.
    log.clear();
    app.GetWidgetManager()->RefreshMouseOver();
    EXPECT_EQ(log, (Log{"low leave"}));
    EXPECT_EQ(app.GetWidgetManager()->GetOverWidget(), nullptr);
}

TEST_F(Routing, APassOfTheLoopRechecksTheWidgetUnderAStillMouse) {
    // What a step does to the tree under a mouse that stays where it is; the pass after it
    // must bring the leave and the enter without any mouse event.
    struct Case {
        const char* name;
        std::function<void(Routing*)> change;
        // Enter and leave lines only, in order. A widget taken out of the tree gets no leave, so
        // the last row has just low's enter.
        Log expected;
        const Widget* over;
    } cases[] = {
        {"the widget under the mouse is hidden", [](Routing* t) { t->high.SetVisible(false); },
         {"high leave", "low enter"}, &low},
        {"the widget under the mouse moves away", [](Routing* t) { t->high.Move(600, 600); },
         {"high leave", "low enter"}, &low},
        {"a widget above covers it", [](Routing* t) { t->app.GetWidgetManager()->AddWidget(&t->cover); },
         {"high leave", "cover enter"}, &cover},
        {"it leaves the tree", [](Routing* t) { t->app.GetWidgetManager()->RemoveWidget(&t->high); },
         {"low enter"}, &low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The point lies in the overlap, so high is under the mouse at the start of each row.
        app.InputMouseMove(150, 150);
        ASSERT_EQ(app.GetWidgetManager()->GetOverWidget(), &high);
        bool changed = false;
        // Makes the change in the middle of the pass, from low's update, and only once even if the
        // pass updates low again. The lambda refers to this row's locals, so it has to be removed
        // before the row ends.
        low.mOnUpdate = [&](RecordingWidget*) {
            if (!changed)
                c.change(this);
            changed = true;
        };
        log.clear();
        // Time has to move for the pass to update the widgets; without an update the change would
        // not happen.
        app.mClock.AdvanceMs(10);
        app.RunPass();
        Log hover;
        for (const std::string& s : log)
            if (s.find(" enter") != std::string::npos || s.find(" leave") != std::string::npos)
                hover.push_back(s);
        EXPECT_EQ(hover, c.expected);
        EXPECT_EQ(app.GetWidgetManager()->GetOverWidget(), c.over);
        // Put the tree back for the next row.
        low.mOnUpdate = nullptr;
        // Forgets the widget under the mouse before the tree is rebuilt. The parent checks that
        // follow are needed because only one row adds cover and only one removes high.
        app.InputMouseLeave();
        if (cover.mParent != nullptr)
            app.GetWidgetManager()->RemoveWidget(&cover);
        if (high.mParent == nullptr)
            app.GetWidgetManager()->AddWidget(&high);
        high.SetVisible(true);
        high.Move(100, 100);
    }
}

TEST_F(Routing, KeysReachTheHookThenTheFocusWidget) {
    // The press below gives low the focus, which is where keys go.
    low.mWantsFocus = true;
    app.InputMousePress(50, 50, 0, 1);
    app.InputMouseRelease(50, 50, 0);
    ASSERT_EQ(app.GetWidgetManager()->GetFocusWidget(), &low);
    log.clear();
    // Shift stays in force until its key-up, so H is logged with it and S is not. Key-ups leave no
    // line in the log, and the character reaches the widget without a hook line.
    app.InputKeyDown(VK_SHIFT_KEY);
    app.InputKeyDown('H');
    app.InputKeyUp(VK_SHIFT_KEY);
    app.InputChar(13);
    // A consumed key ends at the hook, so no "low key 83" follows.
    app.mConsumeKey = true;
    app.InputKeyDown('S');
    EXPECT_EQ(log, (Log{"hook key 16 shift", "low key 16", "hook key 72 shift", "low key 72", "low char 13",
                        "hook key 83"}));
}

TEST_F(Routing, AltEnterTogglesTheScreenModeAndReachesNoWidget) {
    HeadlessBackend* backend = app.GetHeadlessBackend();
    ASSERT_TRUE(app.mIsWindowed);
    // A is held down before the switch so that the reset of the key states can be seen.
    app.InputKeyDown('A');
    ASSERT_TRUE(app.IsKeyDown('A'));
    log.clear();
    app.InputKeyDown(VK_RETURN_KEY, true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_FALSE(backend->mWindow.mWindowed);
    // One window from the start and a second one for the switch, so changing the mode creates the
    // window anew.
    EXPECT_EQ(backend->mWindowsCreated, 2);
    EXPECT_FALSE(app.IsKeyDown('A'));  // the key states were reset
    app.InputKeyDown(VK_RETURN_KEY, true);
    EXPECT_TRUE(app.mIsWindowed);
}

TEST_F(Routing, ACloseRequestStartsTheShutdownButTheGamesOwnExitDoesNot) {
    log.clear();
    app.RequestClose();
    EXPECT_TRUE(app.IsClosing());
    EXPECT_TRUE(log.empty());
    // A close request after the game's own exit finds nothing to start.
    app.InputCloseRequest();
    EXPECT_TRUE(log.empty());
    // Takes back the exit so that the same application can be closed again, this time from the
    // window.
    app.mShutdown = false;
    app.InputCloseRequest();
    app.InputCloseRequest();  // the window's close and the quit that follows it
    // Two requests give one line, because the second finds the application already closing.
    EXPECT_EQ(log, (Log{"shutdown starting"}));
    EXPECT_TRUE(app.IsClosing());
}

} // namespace
