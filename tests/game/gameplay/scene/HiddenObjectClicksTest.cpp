// Object clicks in the demo scene: the keys of both fly-outs, the pickable, usable, target,
// task and inventory flows, what the end of each flight does, the end of the list, and a
// play-through that finds every hidden object by clicks on its widget.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

// The demo scene, counting the end of its list and, when asked, erasing the usable it is
// handed (as a scene's override may).
class TClicksScene : public TDemoScene {
public:
    void OnAllHiddenObjectsFound() override {
        ++m_iListEnds;
        TDemoScene::OnAllHiddenObjectsFound();
    }
    void OnUsableObjectUsed(UsableObject& object) override {
        ++m_iUsed;
        if (!m_bEraseOnUse) {
            TDemoScene::OnUsableObjectUsed(object);
            return;
        }
        const std::string name = object.widgetName;
        RemoveUsableObject(name);   // the record is gone from here on
    }
    void OnTargetClick(kvWidget* widget) override {
        m_TargetClicks.push_back(widget != nullptr ? widget->GetName() : "");
        TDemoScene::OnTargetClick(widget);
    }
    int m_iListEnds = 0, m_iUsed = 0;
    bool m_bEraseOnUse = false;
    std::vector<std::string> m_TargetClicks;
};

// The key of a track at a frame, "" when there is none.
std::string KeyAt(const AnimationContainer* animation, const std::string& track, int frame) {
    if (animation == nullptr)
        return "";
    auto it = animation->GetTracks().find(track);
    if (it == animation->GetTracks().end())
        return "";
    auto key = it->second.m_Keys.find(frame);
    return key != it->second.m_Keys.end() ? key->second.m_strValue : "";
}

// The frames of a track's keys.
std::vector<int> FramesOf(const AnimationContainer* animation, const std::string& track) {
    std::vector<int> frames;
    if (animation == nullptr)
        return frames;
    auto it = animation->GetTracks().find(track);
    if (it != animation->GetTracks().end())
        for (const auto& key : it->second.m_Keys)
            frames.push_back(key.first);
    return frames;
}

// The name of the first particle-source track of the property ("PARTICLE_n_k_...|SourceX").
std::string TailTrack(const AnimationContainer* animation, const std::string& property) {
    if (animation != nullptr)
        for (const auto& track : animation->GetTracks())
            if (track.first.rfind("PARTICLE_", 0) == 0 &&
                track.first.compare(track.first.size() - property.size(), property.size(), property) == 0)
                return track.first;
    return "";
}

int IntKey(const AnimationContainer* animation, const std::string& track, int frame) {
    return std::stoi(KeyAt(animation, track, frame));
}

class HiddenObjectClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
            return row.state == STATE_SCREEN_01 ? new TClicksScene() : nullptr;
        });
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        app = game.App();
        app->SetState(STATE_SCREEN_01);
        game.Step();
        scene = FindScene<TClicksScene>(app, STATE_SCREEN_01);
        ASSERT_NE(scene, nullptr);
        // Past the fade-in, so that every press reaches the objects.
        game.Step(60);
    }
    AnimationContainer* Flight(const std::string& widget) const {
        return gAnimationManager->FindAnimation(widget + "|flyout");
    }
    AnimationContainer* Particles(const std::string& widget) const {
        return gAnimationManager->FindAnimation("p_" + widget + "|flyout");
    }
    // Puts the widget at (left, top).
    void Place(const std::string& widget, int left, int top) {
        FindWidget(widget)->SetPropertyIntByName("Left", left, 0);
        FindWidget(widget)->SetPropertyIntByName("Top", top, 0);
    }
    // The name of what the cursor carries, "" for nothing.
    std::string Held() const {
        kvWidget* held = app->m_Cursor.GetAttachment();
        return held != nullptr ? held->GetName() : "";
    }
    ::testing::AssertionResult RunUntilFound(const std::string& widget) {
        return game.RunUntil(
            [&] {
                const HiddenObjectInstance* instance = scene->FindInstance(widget);
                return instance == nullptr || instance->bFound;
            },
            widget + " found");
    }
    GameHarness game;
    GameApp* app = nullptr;
    TClicksScene* scene = nullptr;
};

// ---- The fly-out keys ----------------------------------------------------------------------

TEST_F(HiddenObjectClicksTest, AShortFlightPulsesTwiceThenArrivesAtFrame45WithoutFading) {
    int cx = 0, cy = 0;
    app->m_HOList.GetItemCenter("Cup", &cx, &cy);
    ASSERT_GT(cx, 0);
    // 30 pixels right of where it ends: less than 100, so N = 45 and s = 0.5.
    const int x0 = cx - 32 + 30, y0 = cy - 32;
    Place("i_cup1", x0, y0);
    scene->ClickHiddenObject("i_cup1");
    AnimationContainer* flight = Flight("i_cup1");
    AnimationContainer* particles = Particles("i_cup1");
    ASSERT_NE(flight, nullptr);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(scene->FindInstance("i_cup1")->flyOut, flight);
    EXPECT_EQ(scene->flyOut_x, cx);
    EXPECT_EQ(scene->inventory_flyOut_y, cy);
    EXPECT_EQ(game.Property("i_cup1", "zOrder"), "110");
    EXPECT_EQ(game.Property("i_cup1", "OnClickCallback"), "");
    EXPECT_EQ(game.Property("i_cup1_sh", "Visible"), "0");
    EXPECT_FALSE(scene->FindInstance("i_cup1")->bAccesible);

    struct Row {
        const char* track;
        std::vector<int> frames;
        std::vector<int> values;
    };
    const Row rows[] = {
        {"i_cup1|Width", {0, 8, 17, 26, 35, 45}, {64, 83, 64, 83, 64, 64}},
        {"i_cup1|Height", {0, 8, 17, 26, 35, 45}, {64, 83, 64, 83, 64, 64}},
        {"i_cup1|Left", {0, 8, 17, 26, 35, 40, 45}, {x0, x0 - 9, x0, x0 - 9, x0, -1, cx - 32}},
        {"i_cup1|Top", {0, 8, 17, 26, 35, 40, 45}, {y0, y0 - 9, y0, y0 - 9, y0, -1, cy - 32}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FramesOf(flight, row.track), row.frames) << row.track;
        for (size_t i = 0; i < row.frames.size(); ++i)
            if (row.values[i] >= 0) {
                EXPECT_EQ(IntKey(flight, row.track, row.frames[i]), row.values[i])
                    << row.track << " @" << row.frames[i];
            }
    }
    EXPECT_EQ(FramesOf(flight, "i_cup1|Scale"), (std::vector<int>{0, 35, 45}));
    EXPECT_EQ(KeyAt(flight, "i_cup1|Scale", 45), "1");
    EXPECT_TRUE(FramesOf(flight, "i_cup1|Color").empty()) << "an object that gives nothing does not fade";

    // The path key at 40 is the Bezier point at t = 0.75: the path runs left, so it bends
    // by (0, -1) times half its length.
    const kvVec3 p0(float(x0), float(y0), 0), p3(float(cx - 32), float(cy - 32), 0);
    const kvVec3 p1(x0 - 0.33f * 30, y0 - 15.0f, 0), p2(x0 - 0.66f * 30, y0 - 15.0f, 0);
    const kvVec3 b = CubicBezier(p0, p1, p2, p3, 0.75f);
    EXPECT_EQ(IntKey(flight, "i_cup1|Left", 40), TruncateToInt(b.x));
    EXPECT_EQ(IntKey(flight, "i_cup1|Top", 40), TruncateToInt(b.y));

    // The tail follows the object's centre.
    const std::string sourceX = TailTrack(particles, "|SourceX");
    ASSERT_FALSE(sourceX.empty());
    EXPECT_EQ(FramesOf(particles, sourceX), (std::vector<int>{0, 35, 40, 45}));
    EXPECT_EQ(IntKey(particles, sourceX, 0), x0 + 32);
    EXPECT_EQ(IntKey(particles, sourceX, 40), TruncateToInt(b.x + 32));
    EXPECT_EQ(IntKey(particles, sourceX, 45), cx);
    EXPECT_EQ(flight->endFrame, 45);
    EXPECT_EQ(particles->endFrame, 75);
    EXPECT_NE(scene->FindInstance("i_cup1")->particleTail, 0);
}

TEST_F(HiddenObjectClicksTest, ALongFlightBendsAlongItsClampedBezierAndAnItemGiverFadesAfterArrival) {
    kvWidget* key = FindWidget("i_key");
    key->SetPropertyTextByName("Color", "0xfff0e0d0", 0);
    const int x0 = 860, y0 = 440, w = 80, h = 40;
    int cx = 0, cy = 0;
    app->m_HOList.GetItemCenter("Key", &cx, &cy);
    scene->ClickHiddenObject("i_key");
    AnimationContainer* flight = Flight("i_key");
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(game.Property("i_key", "zOrder"), "140");

    // The length, the frame count and the path, from the flight's rule.
    const int ex = cx - w / 2, ey = cy - h / 2;
    const float dx = float(ex - x0), dy = float(ey - y0), length = std::sqrt(dx * dx + dy * dy);
    const int n = int(std::max(length, 100.0f) / 10 + 35);
    int m = 35;
    for (float s = 5.0f / float(n - 35), sum = 0; sum < 1; m += 5) {
        s *= 1.5f;
        sum += s;
    }
    EXPECT_EQ(FramesOf(flight, "i_key|Width").back(), m);
    const kvVec3 u(dx / length, dy / length, 0);
    const kvVec3 bend = u.x > 0 ? kvVec3(u.y, -u.x, 0) : kvVec3(-u.y, u.x, 0);
    kvVec3 p1(std::min(x0 + 0.33f * dx, 700.0f), y0 + 0.33f * dy, 0);
    kvVec3 p2(std::min(x0 + 0.66f * dx, 700.0f), y0 + 0.66f * dy, 0);
    p1.MulAdd(bend, length / 2, p1);
    p2.MulAdd(bend, length / 2, p2);
    const kvVec3 p0(float(x0), float(y0), 0), p3(float(ex), float(ey), 0);
    float t = 0, s = 5.0f / float(n - 35);
    for (int f = 35; f < m; f += 5) {
        s *= 1.5f;
        const kvVec3 b = CubicBezier(p0, p1, p2, p3, t);
        EXPECT_EQ(IntKey(flight, "i_key|Left", f), TruncateToInt(b.x)) << "frame " << f;
        EXPECT_EQ(IntKey(flight, "i_key|Top", f), TruncateToInt(b.y)) << "frame " << f;
        t += s;
    }
    // At its last key the object's centre is the slot's centre.
    EXPECT_EQ(IntKey(flight, "i_key|Left", m) + IntKey(flight, "i_key|Width", m) / 2, cx);
    EXPECT_EQ(IntKey(flight, "i_key|Top", m) + IntKey(flight, "i_key|Height", m) / 2, cy);

    // It fades out over the 10 frames after it arrives, and its tail lasts 40.
    EXPECT_EQ(FramesOf(flight, "i_key|Color"), (std::vector<int>{0, m, m + 10}));
    EXPECT_EQ(KeyAt(flight, "i_key|Color", m), "0xfff0e0d0");
    EXPECT_EQ(KeyAt(flight, "i_key|Color", m + 10), "0x00f0e0d0");
    EXPECT_EQ(flight->endFrame, m + 10);
    EXPECT_EQ(Particles("i_key")->endFrame, m + 40);

    // Arrived, the object is found and its item goes into the inventory.
    ASSERT_TRUE(RunUntilFound("i_key"));
    EXPECT_EQ(Flight("i_key"), nullptr);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_key"));
    EXPECT_EQ(game.Property("i_key", "Visible"), "0");
    ASSERT_TRUE(game.RunUntil([&] { return Particles("i_key") == nullptr; }, "the key's tail"));
    EXPECT_EQ(scene->FindInstance("i_key")->particleTail, 0);
    EXPECT_EQ(scene->FindInstance("i_key")->flyOutParticle, nullptr);
}

TEST_F(HiddenObjectClicksTest, ATaskFliesToTheJournalCornerAndVanishesOnlyWhenItsTailEnds) {
    ASSERT_TRUE(game.Click("u_letter"));
    const TaskObject* task = scene->FindTask("u_letter");
    ASSERT_NE(task->flyOut, nullptr);
    EXPECT_FALSE(task->bVisible);
    EXPECT_TRUE(app->HasFoundTask("task_demo_letter"));
    EXPECT_EQ(game.Property("u_letter", "zOrder"), "240");
    EXPECT_EQ(game.Property("u_letter", "Layer"), "0");
    EXPECT_EQ(scene->flyOut_x, 0);
    EXPECT_EQ(scene->flyOut_y, 700);

    // 72 x 48 at (380, 620) to the box centred on (0, 700): N = 76, keys every 5 frames from
    // 35 at a constant pace, over an arc on the left (x0 < 512).
    AnimationContainer* flight = Flight("u_letter");
    const std::vector<int> frames = {0, 8, 17, 26, 35, 40, 45, 50, 55, 60, 65, 70, 75, 76};
    EXPECT_EQ(FramesOf(flight, "u_letter|Left"), frames);
    EXPECT_EQ(IntKey(flight, "u_letter|Left", 76), -36);
    EXPECT_EQ(IntKey(flight, "u_letter|Top", 76), 676);
    const kvVec3 p0(380, 620, 0), p1(480, 520, 0), p2(680, 520, 0), p3(-36, 676, 0);
    const kvVec3 b = CubicBezier(p0, p1, p2, p3, 2 * 5.0f / 41);
    EXPECT_EQ(IntKey(flight, "u_letter|Left", 45), TruncateToInt(b.x));
    EXPECT_TRUE(FramesOf(flight, "u_letter|Color").empty());
    EXPECT_EQ(flight->endFrame, 76);
    EXPECT_EQ(Particles("u_letter")->endFrame, 106);

    // The flight ends: the task is hidden but its widget stays until the tail is over.
    ASSERT_TRUE(game.RunUntil([&] { return scene->FindTask("u_letter")->bHidden; }, "the letter's flight"));
    EXPECT_EQ(game.Property("u_letter", "Visible"), "1");
    EXPECT_NE(scene->FindTask("u_letter")->flyOut, nullptr) << "kept until the scene is left";
    ASSERT_TRUE(game.RunUntil([&] { return scene->FindTask("u_letter")->flyOutParticle == nullptr; }, "the tail"));
    EXPECT_EQ(game.Property("u_letter", "Visible"), "0");
    EXPECT_EQ(scene->FindTask("u_letter")->particleTail, 0);
}

TEST_F(HiddenObjectClicksTest, AFlightReplacesAnAnimationOfItsNameAndWhatPointedAtIt) {
    // A stale entry under the flight's name, with a track, a playback and an end callback.
    int staleEnds = 0;
    struct Counter : TkvFunctorBase {
        explicit Counter(int* n) : count(n) {}
        void Invoke(void*) override { ++*count; }
        int* count;
    };
    AnimationContainer* stale = gAnimationManager->CreateAnimation("i_cup1|flyout");
    stale->SetKey("ghost", "Left", 1, ANIMCTRL_LINEAR, 0, "5");
    stale->SetKey("ghost", "Left", 1, ANIMCTRL_LINEAR, 400, "9");
    stale->PlayRange(0, 400, false, new Counter(&staleEnds));
    scene->FindInstance("i_cup2")->flyOut = stale;

    scene->ClickHiddenObject("i_cup1");
    AnimationContainer* flight = Flight("i_cup1");
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->GetTracks().count("ghost|Left"), 0u) << "a fresh flight";
    EXPECT_EQ(scene->FindInstance("i_cup2")->flyOut, nullptr) << "the old entry is forgotten";
    EXPECT_TRUE(game.LogContains("animation \"i_cup1|flyout\" exists"));
    ASSERT_TRUE(RunUntilFound("i_cup1"));
    EXPECT_EQ(staleEnds, 0);
}

TEST_F(HiddenObjectClicksTest, LeavingTheSceneDropsTheFlightsWhoseAnimationsGoWithIt) {
    ASSERT_TRUE(game.Click("u_letter"));
    ASSERT_TRUE(game.Click("i_cup1"));
    app->SetState(STATE_MAIN_MENU);
    const TaskObject* task = scene->FindTask("u_letter");
    ASSERT_NE(task, nullptr) << "tasks outlive the visit";
    EXPECT_EQ(task->flyOut, nullptr);
    EXPECT_EQ(task->flyOutParticle, nullptr);
    EXPECT_EQ(task->particleTail, 0);
    EXPECT_FALSE(scene->IsFlyOutRunning());
    // Entered again, the records are pushed into the new widgets without the old flights.
    app->SetState(STATE_SCREEN_01);
    game.Step(60);
    EXPECT_EQ(game.Property("i_cup2", "Visible"), "1");
}

// ---- The flows ---------------------------------------------------------------------------

TEST_F(HiddenObjectClicksTest, APickableGoesIntoTheInventoryAndBusyOrLadenCursorsFindNothing) {
    ASSERT_TRUE(game.Click("i_lamp"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_lamp"));
    EXPECT_FALSE(scene->FindPickable("i_lamp")->bVisible);
    EXPECT_EQ(game.Property("i_lamp", "Visible"), "0");
    EXPECT_EQ(game.Property("i_lamp_sparkle", "Visible"), "0");

    // A busy cursor ignores every click; one carrying an item finds no hidden object.
    app->m_Cursor.StartBusy();
    scene->OnHiddenObjectClick(FindWidget("i_cup1"));
    EXPECT_TRUE(scene->FindInstance("i_cup1")->bAccesible);
    game.Clock().AdvanceMs(3100);
    app->m_Cursor.Attach(FindWidget("u_rope"), 2, false);
    scene->OnHiddenObjectClick(FindWidget("i_cup1"));
    EXPECT_TRUE(scene->FindInstance("i_cup1")->bAccesible);
    app->m_Cursor.Detach();
    scene->OnHiddenObjectClick(FindWidget("i_cup1"));
    EXPECT_FALSE(scene->FindInstance("i_cup1")->bAccesible);

    // An object that cannot be found yet goes to the scene and does not fly.
    scene->FindInstance("i_apple")->bAccesible = false;
    scene->ClickHiddenObject("i_apple");
    EXPECT_EQ(Flight("i_apple"), nullptr);
}

TEST_F(HiddenObjectClicksTest, AUsableIsUsedOnItsTargetAndOtherItemsGoToTheScenesDispatcher) {
    // Carrying something else, the post is only the dispatcher's.
    app->m_Cursor.Attach(FindWidget("i_lamp"), 1, true);
    ASSERT_TRUE(game.Click("Target_post"));
    EXPECT_EQ(scene->m_TargetClicks, std::vector<std::string>{"Target_post"});
    EXPECT_EQ(scene->m_iUsed, 0);
    app->m_Cursor.Detach();

    ASSERT_TRUE(game.Click("u_rope"));
    EXPECT_EQ(Held(), "u_rope");
    app->m_Cursor.ScheduleRelease();
    ASSERT_TRUE(game.Click("Target_post"));
    EXPECT_EQ(scene->m_iUsed, 1);
    EXPECT_EQ(scene->m_TargetClicks.size(), 1u) << "a use is no dispatch";
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(app->m_Cursor.GetReleaseFrame(), 0u) << "the pending release is cancelled";
    EXPECT_FALSE(scene->FindUsable("u_rope")->bVisible);
    EXPECT_EQ(game.Property("Target_post", "OnClickCallback"), "") << "its target is gone";
    EXPECT_EQ(game.Property("u_rope", "Visible"), "0");
}

TEST_F(HiddenObjectClicksTest, AnOverrideMayEraseTheUsableItIsHanded) {
    scene->m_bEraseOnUse = true;
    // A second usable for the same post, carried by nobody: the first match is the only one.
    scene->AddUsableObject(TObjectWidget("u_rope_spare"), TTargetWidget("Target_post"), true, 14, false, false);
    app->m_Cursor.Attach(FindWidget("u_rope"), 2, false);
    ASSERT_TRUE(game.Click("Target_post"));
    EXPECT_EQ(scene->m_iUsed, 1);
    EXPECT_EQ(scene->FindUsable("u_rope"), nullptr);
    ASSERT_EQ(scene->GetUsables().size(), 1u);
    EXPECT_TRUE(scene->m_TargetClicks.empty());
}

TEST_F(HiddenObjectClicksTest, ASecondInventoryItemReplacesTheHeldOne) {
    kvWidget* first = FindWidget("i_lamp");
    kvWidget* second = FindWidget("u_rope");
    scene->OnInventoryItemClick(first);
    EXPECT_EQ(Held(), "i_lamp");
    scene->OnInventoryItemClick(second);
    EXPECT_EQ(Held(), "u_rope");
}

TEST_F(HiddenObjectClicksTest, EnteringAnObjectShowsItsKindUnlessAnItemIsHeld) {
    // Each through its mouse-enter key, as the widget runs it.
    struct Case {
        const char* name;
        int key;
        const char* widget;
        int kind;
    };
    const Case cases[] = {
        {"hidden object", 1, "i_cup1", 1},         {"target", 4, "Target_zoom_1", 13},
        {"exit", 4, "Target_exit_left", 7},        {"pickable", 7, "i_lamp", 14},
        {"task", 10, "u_letter", 14},              {"usable", 13, "u_rope", 14},
        {"not a pickable", 7, "u_rope", 3},
    };
    auto enter = [&](const Case& c) {
        kvCallbackEvent event;
        event.sender = FindWidget(c.widget);
        kvRegisterCallback::Run(scene->GetKeyName(c.key), &event);
    };
    for (const Case& c : cases) {
        app->m_Cursor.SetKind(3);
        enter(c);
        EXPECT_EQ(app->m_Cursor.GetKind(), c.kind) << c.name;
        if (c.kind == 1)
            continue;
        app->m_Cursor.Attach(FindWidget("i_key"), 1, true);
        app->m_Cursor.SetKind(3);
        enter(c);
        EXPECT_EQ(app->m_Cursor.GetKind(), 3) << c.name << " with an item held";
        app->m_Cursor.Detach();
    }
}

// ---- The whole list ---------------------------------------------------------------------

TEST_F(HiddenObjectClicksTest, EveryObjectClickedFliesToItsSlotIsStruckOutAndTheListEndsOnce) {
    ASSERT_EQ(app->m_HOList.GetUsedCount(), 12) << "the demo fills the list";
    std::vector<std::pair<std::string, std::string>> objects;   // (widget, entry)
    for (const HiddenObject& record : scene->GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances)
            objects.emplace_back(instance.widget, record.displayName);
    ASSERT_EQ(objects.size(), 14u);
    const std::string folder = vftest::TestOutputFolder() + "/HiddenObjectClicks/";
    auto zoomStill = [&] {
        return game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating(); }, "the big zoom frame");
    };

    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string& widget = objects[i].first;
        const std::string& entry = objects[i].second;
        int cx = 0, cy = 0;
        app->m_HOList.GetItemCenter(entry, &cx, &cy);
        // The close-up's cup is found with its close-up open.
        const bool inCloseUp = widget == TDemoScene::ZOOM_CUP;
        if (inCloseUp) {
            ASSERT_TRUE(game.Click("Target_zoom_1"));
            ASSERT_TRUE(zoomStill());
        }
        // (The close button's press counts as a wild one, until it is 2 s old; a find adds none.)
        const size_t wild = scene->GetRecentClicks().size();
        ASSERT_TRUE(game.Click(widget)) << widget;
        EXPECT_LE(scene->GetRecentClicks().size(), wild) << "a press that finds is no misclick";
        AnimationContainer* flight = Flight(widget);
        ASSERT_NE(flight, nullptr) << widget;
        const int m = FramesOf(flight, widget + "|Left").back();
        EXPECT_EQ(IntKey(flight, widget + "|Left", m) + IntKey(flight, widget + "|Width", m) / 2, cx) << widget;
        EXPECT_EQ(IntKey(flight, widget + "|Top", m) + IntKey(flight, widget + "|Height", m) / 2, cy) << widget;
        // Half way along the path (frame 35 ends the pulse; 30 frames a second).
        game.Step((35 + m) / 2 * 100 / 30);
        EXPECT_TRUE(game.SaveScreen(folder + std::to_string(i + 1) + "_" + widget + ".png"));
        const bool last = i + 1 == objects.size();
        if (last) {
            ASSERT_TRUE(game.RunUntil([&] { return scene->m_iListEnds > 0; }, "the end of the list"));
            break;
        }
        ASSERT_TRUE(RunUntilFound(widget));
        if (inCloseUp) {
            ASSERT_TRUE(game.Click("global_zoom_frame_close_button2"));
            ASSERT_TRUE(zoomStill());
        }
        int slot = 1;
        while (app->m_HOList.GetSlot(slot).displayName != entry)
            ++slot;
        const bool complete = scene->CountFoundSubObjects(entry) == app->m_HOList.GetSlot(slot).count;
        EXPECT_EQ(app->m_HOList.GetSlot(slot).numFound, scene->CountFoundSubObjects(entry)) << widget;
        const std::string label = "HOList_Item" + std::to_string(slot);
        EXPECT_EQ(game.Property(label, "StrikeOut"), complete ? "1" : "0") << widget;
        EXPECT_EQ(game.Property(label, "Color"), complete ? "0x50ffffff" : "0xffffffff") << widget;
        EXPECT_EQ(scene->m_iListEnds, 0);
    }
    // The main scene's end of the list: its objects stay hidden and the list empties.
    game.Step(200);
    EXPECT_EQ(scene->m_iListEnds, 1);
    EXPECT_TRUE(scene->GetHiddenObjects().empty());
    EXPECT_TRUE(app->m_HOList.IsEmpty());
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_key"));
    for (const auto& object : objects)
        EXPECT_EQ(game.Property(object.first, "Visible"), "0") << object.first;
    scene->CheckAllHiddenObjectsFound();
    EXPECT_EQ(scene->m_iListEnds, 1);
}

TEST_F(HiddenObjectClicksTest, TheEndOfTheListWaitsForEveryRequiredObjectButNotTheOptionalOne) {
    for (const HiddenObject& record : scene->GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances)
            if (record.displayName != "*Feather" && instance.widget != "i_cup2")
                scene->FindInstance(instance.widget)->bFound = true;
    scene->CheckAllHiddenObjectsFound();
    EXPECT_EQ(scene->m_iListEnds, 0) << "one cup is left";
    scene->bGameEndCalled = true;
    scene->FindInstance("i_cup2")->bFound = true;
    scene->CheckAllHiddenObjectsFound();
    EXPECT_EQ(scene->m_iListEnds, 0) << "the end was called already";
    scene->bGameEndCalled = false;
    scene->CheckAllHiddenObjectsFound();
    EXPECT_EQ(scene->m_iListEnds, 1) << "the feather is optional";
    // A name that no entry has finds nothing.
    HiddenObjectInstance stray;
    scene->SetHiddenObjectFound("Nothing", stray);
    EXPECT_FALSE(stray.bFound);
}

} // namespace
