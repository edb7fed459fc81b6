#include "ShellFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Sexy;
using vftest::Log;
using vftest::RecordingWidget;
using vftest::TestApp;

namespace {

std::vector<std::string> Names(const WidgetContainer& c) {
    std::vector<std::string> out;
    for (Widget* w : c.GetChildren())
        out.push_back(w->GetWidgetName());
    return out;
}

struct Tree : ::testing::Test {
    void SetUp() override {
        app.Init();
        app.BeginRun();
    }
    void Pass(int ms = 10) {
        app.mClock.AdvanceMs(ms);
        app.RunPass();
    }
    WidgetManager* wm() { return app.GetWidgetManager(); }
    uint32_t Pixel(int x, int y) { return app.GetScreenImage()->GetPixel(x, y); }

    Log log;
    TestApp app{&log};
};

TEST_F(Tree, ChildrenStaySortedByKeyAndAReAddedChildGoesAfterItsEquals) {
    RecordingWidget a("a", nullptr, 0, 0, 10, 10, 5), b("b", nullptr, 0, 0, 10, 10, 1),
        c("c", nullptr, 0, 0, 10, 10, 5), d("d", nullptr, 0, 0, 10, 10, 3);
    for (Widget* w : {&a, &b, &c, &d})
        wm()->AddWidget(w);
    EXPECT_EQ(Names(*wm()), (std::vector<std::string>{"b", "d", "a", "c"}));
    wm()->AddWidget(&a);  // re-adding takes it out first
    EXPECT_EQ(Names(*wm()), (std::vector<std::string>{"b", "d", "c", "a"}));
    d.mZOrder = 9;
    RecordingWidget parent("p", nullptr);
    wm()->AddWidget(&parent);
    parent.AddWidget(&d);  // moving to another parent leaves the old one
    EXPECT_FALSE(wm()->HasWidget(&d));
    EXPECT_EQ(d.GetParent(), &parent);
    EXPECT_EQ(d.GetWidgetManager(), wm());
    wm()->RemoveWidget(&parent);
    EXPECT_EQ(d.GetWidgetManager(), nullptr);
}

// A re-sort only moves the child among its siblings: the manager keeps it pressed, under the
// mouse and focused, so the release and the keys still reach it and the leave arrives.
TEST_F(Tree, AResortKeepsThePressTheHoverAndTheFocus) {
    RecordingWidget a("a", &log, 0, 0, 50, 50, 1), b("b", &log, 100, 0, 50, 50, 2), c("c", &log, 0, 0, 10, 10, 1);
    a.mWantsFocus = true;
    for (Widget* w : {&a, &b, &c})
        wm()->AddWidget(w);
    a.mOnPress = [&](RecordingWidget* self) {
        self->mZOrder = 5;
        wm()->ResortWidget(self);
    };
    app.InputMouseMove(20, 20);
    app.InputMousePress(20, 20, 0);
    EXPECT_EQ(Names(*wm()), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(wm()->GetPressedWidget(), &a);
    EXPECT_EQ(wm()->GetOverWidget(), &a);
    EXPECT_EQ(wm()->GetFocusWidget(), &a);
    c.mZOrder = 1;
    wm()->ResortWidget(&c);   // equal keys: after its equals, before the greater ones
    EXPECT_EQ(Names(*wm()), (std::vector<std::string>{"c", "b", "a"}));
    RecordingWidget stranger("s", nullptr);
    wm()->ResortWidget(&stranger);   // not a child: nothing
    EXPECT_EQ(stranger.GetParent(), nullptr);
    log.clear();
    app.InputMouseRelease(20, 20, 0);
    app.InputKeyDown(65);
    app.InputMouseMove(300, 300);
    EXPECT_EQ(log, (Log{"a drag 20,20", "hook up 20,20 b0 c1", "a up 20,20 b0 c1", "hook key 65", "a key 65",
                        "a leave"}));
}

TEST_F(Tree, OneHeadlessFrameShowsTheTreeInKeyOrderClippedToParents) {
    RecordingWidget back("back", nullptr, 0, 0, 60, 60, 0), front("front", nullptr, 40, 40, 60, 60, 2),
        parent("parent", nullptr, 200, 200, 50, 50, 1), child("child", nullptr, 30, 30, 50, 50);
    back.mColor = 0xFF0000FF;
    front.mColor = 0xFF00FF00;
    child.mColor = 0xFFFF0000;
    child.mDrawOffsetX = 5;  // drawing moves; the child still ends at its parent's edge
    wm()->AddWidget(&front);
    wm()->AddWidget(&back);
    wm()->AddWidget(&parent);
    parent.AddWidget(&child);
    Pass();
    EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(Pixel(50, 50), 0xFF00FF00u);  // the higher key is drawn later, on top
    EXPECT_EQ(Pixel(234, 240), 0xFF000000u);  // left of the offset child: the opaque black screen
    EXPECT_EQ(Pixel(236, 240), 0xFFFF0000u);
    EXPECT_EQ(Pixel(249, 249), 0xFFFF0000u);
    EXPECT_EQ(Pixel(250, 250), 0xFF000000u);  // clipped to the parent
    EXPECT_EQ(app.GetHeadlessBackend()->mPresentCount, 1);
}

TEST_F(Tree, OverlaysDrawAfterTheTreeInAscendingPriority) {
    RecordingWidget top("top", &log, 0, 0, 20, 20, 9), screen("screen", &log, 0, 0, 20, 20, 0),
        other("other", &log, 0, 0, 20, 20, 1);
    top.mColor = 0xFF111111;
    screen.mOverlayPriority = 255;
    screen.mOverlayColor = 0xFF222222;
    other.mOverlayPriority = 254;
    other.mOverlayColor = 0xFF333333;
    for (Widget* w : {&top, &screen, &other})
        wm()->AddWidget(w);
    Pass();
    std::vector<std::string> overlays;
    for (const std::string& s : log)
        if (s.find("overlay") != std::string::npos)
            overlays.push_back(s);
    EXPECT_EQ(overlays, (std::vector<std::string>{"other overlay 254", "screen overlay 255"}));
    EXPECT_EQ(Pixel(5, 5), 0xFF222222u);  // 255 ends on top of everything
}

TEST_F(Tree, ZoomGrowsTheClipAboutTheWidgetCentre) {
    RecordingWidget w("w", nullptr, 300, 300, 100, 50);
    wm()->AddWidget(&w);
    app.mZoom = 2;
    Pass();
    EXPECT_EQ(w.mLastClip, Rect(-50, -25, 200, 100));
    app.mZoom = 1;
    Pass();
    EXPECT_EQ(w.mLastClip, Rect(0, 0, 100, 50));
}

TEST_F(Tree, AWidgetQueuedForDeletionDuringAStepLivesUntilTheStepEnds) {
    bool destroyed = false;
    auto* doomed = new RecordingWidget("doomed", &log, 0, 0, 10, 10, 0);
    doomed->mOnUpdate = [](RecordingWidget* self) { self->GetWidgetManager()->QueueWidgetDeletion(self); };
    doomed->mDestroyed = &destroyed;
    RecordingWidget child("child", &log), after("after", &log, 0, 0, 10, 10, 1);
    doomed->AddWidget(&child);
    wm()->AddWidget(doomed);
    wm()->AddWidget(&after);
    wm()->SetFocus(doomed);
    log.clear();
    wm()->UpdateFrame();
    EXPECT_TRUE(destroyed);
    // Its own step finished, and the siblings after it still had theirs.
    EXPECT_EQ(log, (Log{"doomed update", "child update", "after update"}));
    EXPECT_EQ(wm()->GetFocusWidget(), nullptr);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_FALSE(wm()->HasWidget(doomed));
}

// The walk over the children holds whatever they do to each other: a sibling taken out by an
// earlier one's step gets no step of its own, one put back after it still gets its step, and
// the walk goes on to the rest (also with many children, where a walk costs their number).
TEST_F(Tree, ASiblingTakenOutDuringTheStepsIsSkippedAndTheRestStillStep) {
    struct Case {
        const char* name;
        bool putBack;
        Log expected;
    } cases[] = {
        {"taken out", false, {"a update", "c update"}},
        {"taken out and put back at the end", true, {"a update", "b update", "c update"}},
    };
    for (const Case& c : cases) {
        RecordingWidget a("a", &log, 0, 0, 10, 10, 1), b("b", &log, 0, 0, 10, 10, 2), last("c", &log, 0, 0, 10, 10, 3);
        std::vector<std::unique_ptr<RecordingWidget>> quiet;
        for (int i = 0; i < 2000; ++i) {
            quiet.push_back(std::make_unique<RecordingWidget>("q" + std::to_string(i), nullptr, 0, 0, 1, 1, 2));
            wm()->AddWidget(quiet.back().get());
        }
        for (Widget* w : {&a, &b, &last})
            wm()->AddWidget(w);
        a.mOnUpdate = [&](RecordingWidget* self) {
            self->GetWidgetManager()->RemoveWidget(&b);
            if (c.putBack) {
                b.mZOrder = 9;
                wm()->AddWidget(&b);
            }
        };
        log.clear();
        wm()->UpdateFrame();
        EXPECT_EQ(log, c.expected) << c.name;
        a.mOnUpdate = nullptr;
        for (Widget* w : {static_cast<Widget*>(&a), static_cast<Widget*>(&b), static_cast<Widget*>(&last)})
            wm()->RemoveWidget(w);
        for (auto& w : quiet)
            wm()->RemoveWidget(w.get());
    }
}

TEST_F(Tree, AWidgetQueuedBetweenStepsLivesUntilThePassEnds) {
    bool destroyed = false;
    auto* w = new RecordingWidget("w", nullptr);
    w->mDestroyed = &destroyed;
    wm()->AddWidget(w);
    wm()->QueueWidgetDeletion(w);  // as game code does from its per-frame update
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(wm()->HasWidget(w));
    Pass(0);
    EXPECT_TRUE(destroyed);
}

TEST_F(Tree, DeletingAQueuedWidgetDirectlyTakesItOffTheQueue) {
    auto* victim = new RecordingWidget("victim", nullptr);
    RecordingWidget killer("killer", nullptr);
    wm()->AddWidget(victim);
    wm()->AddWidget(&killer);
    bool queued = false, stillQueued = true;
    killer.mOnUpdate = [&](RecordingWidget* self) {
        if (victim == nullptr)
            return;
        self->GetWidgetManager()->QueueWidgetDeletion(victim);
        self->GetWidgetManager()->QueueWidgetDeletion(victim);  // twice is harmless
        queued = self->GetWidgetManager()->IsDeletionQueued(victim);
        delete victim;
        stillQueued = self->GetWidgetManager()->IsDeletionQueued(victim);
        victim = nullptr;
    };
    wm()->UpdateFrame();  // the flush after the step must not free it again
    EXPECT_TRUE(queued);
    EXPECT_FALSE(stillQueued);
}

} // namespace
