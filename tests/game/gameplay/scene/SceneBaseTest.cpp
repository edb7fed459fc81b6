// The scene base over the booted game: the scene table's element names, the per-instance
// keys, the object records, the cursor kind under the mouse, the visibility the records
// give the widgets, the skeleton's entry order for each kind of scene, the missing-fade
// rule, and the demo scene entered through the scene factory and played by its widgets.

#include "engine/kvCallback.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "platform/Widget.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

TSceneSkeleton* SkeletonOf(GameApp* app, int state) { return FindScene<TSceneSkeleton>(app, state); }

// The calls of the log that begin with one of the prefixes, in order.
std::vector<std::string> CallsAmong(const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& call : HudCalls())
        for (const std::string& prefix : prefixes)
            if (call.compare(0, prefix.size(), prefix) == 0) {
                out.push_back(call);
                break;
            }
    return out;
}

bool Called(const std::string& call) { return HudCalled(call); }

// ---- The scene table -------------------------------------------------------------------------

TEST(SceneTableTest, EveryRowNamesItsElementsAfterItsKind) {
    const TSceneTableRow* table = GetSceneTable();
    for (int index = 0; index < SCENE_COUNT; ++index) {
        const TSceneTableRow& row = table[index];
        const std::string number = std::string(row.className).substr(8);   // "05P1"
        const bool variant = number.size() > 2;
        EXPECT_EQ(row.kind == SCENE_KIND_MAIN, !variant && number != "27") << row.className;
        EXPECT_EQ(row.kind == SCENE_KIND_H1, number.find('H') != std::string::npos) << row.className;
        if (row.kind == SCENE_KIND_MAIN) {
            EXPECT_EQ(std::string(row.saveElement), "Screen_" + number + "State") << row.className;
            EXPECT_STREQ(row.innerElement, row.saveElement) << row.className;
            continue;
        }
        EXPECT_EQ(std::string(row.innerElement), "Screen_" + number) << row.className;
        const bool oddOne = number == "01P1" || number == "03H1" || number == "13P1";
        EXPECT_EQ(std::string(row.saveElement), (oddOne ? "Screen_" : "SCREEN_") + number + "_State")
            << row.className;
    }
}

// A scene class as the table's contract has it: its state named once, built from its row.
// Its constructor already reaches the HUD through the skeleton (as a scene that installs an
// observer there does).
class TMadeMainScene : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_06;
    explicit TMadeMainScene(const TSceneTableRow& row)
        : TMainScene(DescribeSceneRow(row)), m_pBuiltWithZoom(&ZoomFrame()), m_pBuiltWithMenu(&InGameMenu()) {}
    TZoomScreenFrame* m_pBuiltWithZoom;
    TInGameMenu* m_pBuiltWithMenu;
};
class TMadeVariantScene : public THOVariantScene {
public:
    static constexpr int kState = STATE_SCREEN_06H1;
    explicit TMadeVariantScene(const TSceneTableRow& row) : THOVariantScene(DescribeSceneRow(row)) {}
};

// A scene made by MakeScene carries its row: the game finds it by its class, enters it by
// the row's state, and its save writes the row's elements; it reports the row's LocationId.
// The HUD it reached from its constructor is the application's.
TEST(SceneTableTest, ASceneMadeFromItsRowCarriesTheRowsStateElementsAndLocation) {
    GameHarness game;
    game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
        if (row.state == TMadeMainScene::kState)
            return MakeScene<TMadeMainScene>(row);
        if (row.state == TMadeVariantScene::kState)
            return MakeScene<TMadeVariantScene>(row);
        return nullptr;
    });
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    GameApp* app = game.App();

    TMadeMainScene* main = FindScene<TMadeMainScene>(app);
    TMadeVariantScene* variant = FindScene<TMadeVariantScene>(app);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(FindScene<TMadeMainScene>(app, STATE_SCREEN_06H1), nullptr) << "another class in that slot";
    EXPECT_EQ(main->m_pBuiltWithZoom, app->m_pZoomFrame);
    EXPECT_EQ(main->m_pBuiltWithMenu, &app->m_InGameMenu);

    struct Case {
        TSceneSkeleton* scene;
        int state;
        int locationId;
        const char* outer;
        const char* inner;
        int parentState;
    };
    const Case cases[] = {
        {main, STATE_SCREEN_06, 106, "Screen_06State", "Screen_06State", 0},
        {variant, STATE_SCREEN_06H1, 1061, "SCREEN_06H1_State", "Screen_06H1", STATE_SCREEN_06},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.scene->GetLocationId(), c.locationId) << c.outer;
        EXPECT_EQ(c.scene->GetDescription().parentState, c.parentState) << c.outer;
        app->SetState(c.state);
        game.Step();
        ASSERT_EQ(app->m_pCurScreen, static_cast<TGameScreen*>(c.scene)) << c.outer;
        EXPECT_EQ(GetCurrentState(), c.state);
        c.scene->SaveScreen();
        TiXmlElement* outer = app->GetSaveRoot()->FirstChildElement(c.outer);
        ASSERT_NE(outer, nullptr) << c.outer;
        EXPECT_NE(outer->FirstChildElement(c.inner), nullptr) << c.inner;
    }
}

// ---- Over the booted game --------------------------------------------------------------------

class SceneBaseTest : public vftest::DemoSceneTest {
protected:
    // The canvas point at the centre of a widget.
    void CentreOf(const char* name, int* x, int* y) {
        kvWidget* widget = FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        *x = int(widget->GetLeft()) + widget->GetWidth() / 2 + GetWidescreenOffset();
        *y = int(widget->GetTop()) + widget->GetHeight() / 2;
    }
};

TEST_F(SceneBaseTest, KeysDifferOnlyInTheNumberWhichGoesOnWhenTheScenesAreMadeAgain) {
    THiddenObjectGame* first = app->GetSceneForState(STATE_SCREEN_01P1);
    THiddenObjectGame* second = app->GetSceneForState(STATE_SCREEN_02);
    const int n = first->GetInstanceNumber();
    EXPECT_EQ(second->GetInstanceNumber(), n + 1);
    // The names the layouts and the saved games know, with their spelling ("MOuse").
    const char* const kKeys[] = {
        "OnClickCallback",                  "OnMouseEnterCallback",
        "OnMouseLeaveCallback",             "OnTargetObjectClickCallback",
        "OnTargetObjectMOuseEnterCallback", "OnTargetObjectMouseLeaveCallback",
        "OnPickableObjectClickCallback",    "OnPickableObjectMOuseEnterCallback",
        "OnPickableObjectMouseLeaveCallback", "OnTaskObjectClickCallback",
        "OnTaskObjectMOuseEnterCallback",   "OnTaskObjectMouseLeaveCallback",
        "OnUsableObjectClickCallback",      "OnUsableObjectMOuseEnterCallback",
        "OnUsableObjectMouseLeaveCallback",
    };
    static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == THiddenObjectGame::KEY_COUNT, "fifteen keys");
    for (int key = 0; key < THiddenObjectGame::KEY_COUNT; ++key) {
        EXPECT_EQ(first->GetKeyName(key), kKeys[key] + std::to_string(n));
        EXPECT_EQ(second->GetKeyName(key), kKeys[key] + std::to_string(n + 1));
        EXPECT_TRUE(kvRegisterCallback::IsRegistered(first->GetKeyName(key)));
    }

    const int last = app->GetSceneForState(STATE_SCREEN_27)->GetInstanceNumber();
    const std::string oldKey = first->GetKeyName(0);
    app->CreateScreens();
    EXPECT_FALSE(kvRegisterCallback::IsRegistered(oldKey)) << "the old scenes took their keys along";
    EXPECT_GT(app->GetSceneForState(STATE_SCREEN_01)->GetInstanceNumber(), last);
    EXPECT_EQ(app->m_Inventory.GetListener(), nullptr);
    EXPECT_EQ(app->m_HintManager.GetHintMaker(), nullptr);
}

TEST_F(SceneBaseTest, TheRecordsKeepTheirFirstKindOrderAndCount) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    auto kindOf = [&](const std::string& widget) {
        for (const TargetObject& target : scene->GetTargets())
            if (target.widget == widget)
                return target.cursorKind;
        return -1;
    };
    // An existing target keeps its kind.
    scene->AddTargetObject("Target_zoom_1", 6);
    EXPECT_EQ(kindOf("Target_zoom_1"), 13);
    // A usable's target is a target of kind 2, added even when the usable is registered.
    EXPECT_EQ(kindOf("Target_post"), 2);
    scene->RemoveTargetObject("Target_post");
    EXPECT_EQ(kindOf("Target_post"), -1);
    EXPECT_EQ(FindWidget("Target_post")->GetPropertyTextByName("OnClickCallback"), "");
    scene->AddUsableObject(TObjectWidget("u_rope"), TTargetWidget("Target_post"), true, 14, false, false);
    EXPECT_EQ(kindOf("Target_post"), 2);
    EXPECT_EQ(scene->GetUsables().size(), 1u);

    // Three instances of one name (two in the room, one in the big close-up): one record of
    // count 3 with the first sort order.
    const std::vector<HiddenObject>& objects = scene->GetHiddenObjects();
    ASSERT_EQ(scene->FindHiddenObject("Cup"), 0);
    EXPECT_EQ(objects[0].count(), 3);
    EXPECT_EQ(objects[0].sortOrder, 0);
    scene->AddHiddenObject("Cup", "i_cup1", 7, "", true, true, false, true);
    scene->AddHiddenObject("Cup", "i_cup2", 9, "", true, true, false, true);
    EXPECT_EQ(objects[0].count(), 5);
    EXPECT_EQ(objects[0].sortOrder, 0);
    EXPECT_EQ(scene->GetHiddenObjectNameOfWidget("i_key"), "Key");
    EXPECT_EQ(scene->GetHiddenObjectNameOfWidget("nothing"), "");
    EXPECT_EQ(scene->FindHiddenObject("cup"), -1) << "names compare exactly";
    EXPECT_EQ(scene->CountFoundSubObjects("Nothing"), 0);
    // The dependency goes from every instance of the widget.
    scene->ClearSubObjectDependency("i_cup1");
    for (const HiddenObjectInstance& instance : objects[0].instances)
        EXPECT_FALSE(instance.bHasDependency && instance.widget == "i_cup1");
    EXPECT_TRUE(objects[0].instances[4].bHasDependency) << "i_cup2 still waits";

    // The cap of 50 instances holds.
    for (int i = 0; i < 60; ++i)
        scene->AddHiddenObject("Pebble", "i_pebble" + std::to_string(i), 3, "", true, true, false, false);
    EXPECT_EQ(scene->GetHiddenObjects()[size_t(scene->FindHiddenObject("Pebble"))].count(), HO_MAX_INSTANCES);
    EXPECT_TRUE(game.LogContains("\"i_pebble0\" is missing")) << "a missing widget is said once";

    // A used usable stays registered.
    scene->FindUsable("u_rope")->bVisible = false;
    scene->RemoveUsableObject("u_rope");
    EXPECT_EQ(scene->GetUsables().size(), 1u);
    scene->FindUsable("u_rope")->bVisible = true;
    scene->RemoveUsableObject("u_rope");
    EXPECT_TRUE(scene->GetUsables().empty());
    EXPECT_EQ(kindOf("Target_post"), -1);
}

TEST_F(SceneBaseTest, TheCursorKindComesFromTargetsThenPickablesThenUsables) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    // The lamp is a target too: the target's kind wins over the pickable's hand.
    scene->AddTargetObject("i_lamp_sh", 6);
    struct Case {
        const char* widget;
        int kind;
    } cases[] = {
        {"Target_zoom_1", 13}, {"Target_exit_left", 7}, {"Target_exit_back", 5}, {"i_lamp", 14},
        {"u_rope", 14},        {"Target_post", 2},      {"i_lamp_sh", 6},       {"i_cup1", 1},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        CentreOf(c.widget, &x, &y);
        game.MoveTo(x, y);
        scene->UpdateCursorKind();
        EXPECT_EQ(app->m_Cursor.GetKind(), c.kind) << c.widget;
    }
    // A usable's target that is not a target (removed) still gives kind 2 by the usable.
    scene->RemoveTargetObject("Target_post");
    int x = 0, y = 0;
    CentreOf("Target_post", &x, &y);
    game.MoveTo(x, y);
    scene->UpdateCursorKind();
    EXPECT_EQ(app->m_Cursor.GetKind(), 2);
    // A disabled widget under the mouse counts as none, even over a target.
    CentreOf("Target_exit_left", &x, &y);
    FindWidget("Target_exit_left")->GetSexyWidget()->SetDisabled(true);
    game.MoveTo(x, y);
    scene->UpdateCursorKind();
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    FindWidget("Target_exit_left")->GetSexyWidget()->SetDisabled(false);
    // Nothing under the mouse but the background: the arrow.
    game.MoveTo(300 + GetWidescreenOffset(), 100);
    scene->UpdateCursorKind();
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
}

TEST_F(SceneBaseTest, TheRecordsGiveTheWidgetsTheirVisibility) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    auto visible = [&](const char* name) { return game.Property(name, "Visible"); };
    EXPECT_EQ(visible("i_cup1"), "1");
    EXPECT_EQ(visible("i_cup1_sh"), "1");
    EXPECT_EQ(visible("i_lamp_sparkle"), "1") << "sparkles show in difficulty 1";
    EXPECT_EQ(visible("stencil_glow"), "0");
    EXPECT_EQ(game.Property("i_cup1", "OnClickCallback"), scene->GetKeyName(0));

    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<const char*, const char*>> expect;
    } cases[] = {
        {"found", [&] { scene->FindInstance("i_cup1")->bFound = true; }, {{"i_cup1", "0"}, {"i_cup1_sh", "0"}}},
        {"flying", [&] {
             scene->FindInstance("i_cup2")->flyOut = reinterpret_cast<AnimationContainer*>(1);
         }, {{"i_cup2", "1"}, {"i_cup2_sh", "0"}}},
        {"pickable hidden", [&] { scene->FindPickable("i_lamp")->bHidden = true; },
         {{"i_lamp", "0"}, {"i_lamp_sh", "0"}, {"i_lamp_sparkle", "0"}}},
        {"pickable shown at difficulty 2", [&] {
             scene->FindPickable("i_lamp")->bHidden = false;
             app->m_pMenu->m_Difficulty.m_iDifficulty = 2;
         }, {{"i_lamp", "1"}, {"i_lamp_sparkle", "0"}}},
        {"usable used", [&] { scene->FindUsable("u_rope")->bVisible = false; },
         {{"u_rope", "0"}, {"u_rope_sh", "0"}, {"Target_post", "0"}}},
        {"usable target hidden", [&] {
             scene->FindUsable("u_rope")->bVisible = true;
             scene->FindUsable("u_rope")->bTargetHidden = true;
         }, {{"u_rope", "1"}, {"u_rope_sh", "1"}, {"Target_post", "0"}}},
        {"task hidden", [&] { scene->FindTask("u_letter")->bHidden = true; }, {{"u_letter", "0"}}},
    };
    for (const Case& c : cases) {
        c.change();
        scene->ApplyObjectState();
        for (const auto& e : c.expect)
            EXPECT_EQ(visible(e.first), e.second) << c.name << ": " << e.first;
    }
    scene->FindInstance("i_cup2")->flyOut = nullptr;
    EXPECT_FALSE(scene->IsFlyOutRunning());

    // Every hidden object becomes a hide object (twice lists it twice); the reset then
    // drops the records but keeps the hide objects, and a release shows them again.
    scene->HideAllHiddenObjects();
    scene->HideAllHiddenObjects();
    EXPECT_EQ(scene->GetHideObjects().size(), 28u);
    EXPECT_EQ(visible("i_key"), "0");
    EXPECT_EQ(visible("i_key_sh"), "0");
    scene->ResetScene(false, false, false, false);
    EXPECT_TRUE(scene->GetHiddenObjects().empty());
    EXPECT_EQ(scene->GetHideObjects().size(), 28u);
    EXPECT_FALSE(scene->GetTargets().empty());
    scene->ReleaseObjectWidgets(true, true);
    EXPECT_EQ(visible("i_key"), "1");
    EXPECT_EQ(game.Property("Target_zoom_1", "OnClickCallback"), "");
}

// A broken layout unloads every layout mid-scene: nothing may keep a widget from before.
TEST_F(SceneBaseTest, ObjectsAndTheCursorSurviveTheLayoutsGoingMidScene) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    app->m_Cursor.Attach(FindWidget("u_rope"), 2, false);
    ASSERT_NE(app->m_Cursor.GetAttachment(), nullptr);
    UnloadAllLayouts();
    EXPECT_EQ(app->m_Cursor.GetAttachment(), nullptr);
    scene->ApplyObjectState();
    scene->UpdateCursorKind();
    game.Step(3);
    scene->HidePickableObject("i_lamp");
    // The layout again: the records bind to the new widgets.
    ASSERT_TRUE(LoadLayout(TDemoScene::LAYOUT, true));
    scene->ApplyObjectState();
    EXPECT_EQ(game.Property("i_cup1", "OnClickCallback"), scene->GetKeyName(0));
    EXPECT_EQ(game.Property("i_lamp", "Visible"), "0");
    app->m_Cursor.Detach();   // nothing on the cursor, whatever it rebinds to
    ASSERT_TRUE(game.Click("i_cup2"));
    EXPECT_NE(scene->FindInstance("i_cup2")->flyOut, nullptr) << "the new widget flies";
}

TEST_F(SceneBaseTest, TheSearchFillsTheHudList) {
    EnterDemo();
    const THiddenObjectsList& list = app->m_HOList;
    ASSERT_EQ(list.GetUsedCount(), 12);
    EXPECT_EQ(list.GetSlot(1).displayName, "Cup");
    EXPECT_EQ(list.GetSlot(1).count, 3);
    EXPECT_EQ(list.GetSlot(2).displayName, "*Feather");
    EXPECT_EQ(list.GetSlot(3).sortOrder, 2);
}

// The order in which each kind of scene reaches the HUD as it is entered.
TEST_F(SceneBaseTest, EachKindEntersInItsOwnOrder) {
    const std::vector<std::string> watched = {
        "THiddenObjectsListPic::RemoveAll", "TGameCursor::Init", "THintWindow::LoadWindowLayout",
        "THiddenObjectsList::ClearItems", "THintManager::BindMessageWidgets", "TInventory::OnScreenEnter",
        "TEffectsManager::LoadEffects", "TInventory::SetListener", "THintManager::SetHintMaker",
        "THiddenObjectsList::SetBigMode", "THintManager::StartSkipMode"};
    const std::vector<std::string> head = {"THiddenObjectsListPic::RemoveAll", "TGameCursor::Init",
                                           "THintWindow::LoadWindowLayout", "THiddenObjectsList::ClearItems",
                                           "THintManager::BindMessageWidgets", "TInventory::OnScreenEnter"};
    auto expectOrder = [&](int state, std::vector<std::string> tail) {
        HudCalls().clear();
        app->SetState(state);
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(CallsAmong(watched), expected) << GetStateName(state);
        // The in-game menu is the real one: its effects instead of log lines.
        EXPECT_EQ(app->m_InGameMenu.GetListener(), static_cast<TInGameMenuListener*>(SkeletonOf(app, state)));
        EXPECT_EQ(app->m_InGameMenu.GetFinalAction(), "");
        EXPECT_TRUE(game.HasWidget("GAMEMENU_menu_button")) << "the HUD is loaded";
    };
    // The zoom frames show what the scene gave them: their layouts loaded (hidden) and their
    // clip layers, 10 for the big one in a main scene and 11 in a hidden-object variant.
    auto expectFrames = [&](int big, int mini) {
        EXPECT_EQ(app->m_pZoomFrame->GetClipLayer(), big);
        EXPECT_EQ(app->m_pMiniZoomFrame->GetClipLayer(), mini);
        EXPECT_EQ(game.Property("global_zoom_frame2", "Visible"), "0");
        EXPECT_EQ(game.Property("global_minizoom_frame", "Visible"), "0");
    };
    expectOrder(STATE_SCREEN_04, {"TEffectsManager::LoadEffects", "TInventory::SetListener",
                                  "THintManager::SetHintMaker", "THiddenObjectsList::SetBigMode 0",
                                  "THiddenObjectsList::SetBigMode 0"});
    expectFrames(10, 11);
    expectOrder(STATE_SCREEN_05P1, {"TEffectsManager::LoadEffects", "TInventory::SetListener",
                                    "THintManager::SetHintMaker", "THiddenObjectsList::SetBigMode 0",
                                    "THintManager::StartSkipMode s_05P1_skip"});
    expectOrder(STATE_SCREEN_03H1, {"TEffectsManager::LoadEffects", "TInventory::SetListener",
                                    "THintManager::SetHintMaker", "THiddenObjectsList::SetBigMode 0"});
    expectFrames(11, 10);
    // A variant's first target is the way back.
    TSceneSkeleton* puzzle = SkeletonOf(app, STATE_SCREEN_03H1);
    ASSERT_FALSE(puzzle->GetTargets().empty());
    EXPECT_EQ(puzzle->GetTargets()[0].widget, "Target_Back");
    EXPECT_EQ(puzzle->GetTargets()[0].cursorKind, 5);
}

TEST_F(SceneBaseTest, APuzzleSavesItsSkipTimeAsWholeSecondsInItsElements) {
    app->SetState(STATE_SCREEN_05P1);
    app->m_HintManager.StartSkipMode("s_05P1_skip", 37.9f);
    app->SetState(STATE_MAIN_MENU);
    TiXmlElement* outer = app->GetSaveRoot()->FirstChildElement("SCREEN_05P1_State");
    ASSERT_NE(outer, nullptr);
    TiXmlElement* inner = outer->FirstChildElement();
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->Value(), "Screen_05P1");
    EXPECT_STREQ(inner->Attribute("m_fSkipPassedTime"), "37");
    std::vector<std::string> children;
    for (TiXmlElement* e = outer->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        children.push_back(e->Value());
    EXPECT_EQ(children, (std::vector<std::string>{"Screen_05P1", "HiddenObjectsList", "HiddenObjectsListPic",
                                                  "EffectsManager", "InGameMenu", "HintWindow"}));
    EXPECT_NE(inner->FirstChildElement("HiddenObjectGame"), nullptr) << "the objects come last in the inner one";
    // Entered again, the skip meter goes on from the saved whole seconds.
    app->SetState(STATE_SCREEN_05P1);
    EXPECT_FLOAT_EQ(SkeletonOf(app, STATE_SCREEN_05P1)->m_fSkipPassedTime, 37.0f);
    EXPECT_FLOAT_EQ(app->m_HintManager.GetSkipElapsed(), 37.0f);
}

TEST_F(SceneBaseTest, TheDemoSceneIsPlayedByItsWidgetsAndComesBackAsItWasLeft) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetSceneKeys(), (std::vector<std::string>{"S90_ZOOM1_CLOSE", "S90_ZOOM2_CLOSE"}));
    // Each kind of object answers its own click.
    for (const char* widget : {"i_cup1", "i_key", "i_lamp", "u_letter", "u_rope"})
        ASSERT_TRUE(game.Click(widget));
    EXPECT_NE(scene->FindInstance("i_cup1")->flyOut, nullptr);
    EXPECT_NE(scene->FindInstance("i_key")->flyOut, nullptr);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_lamp"));
    EXPECT_NE(scene->FindTask("u_letter")->flyOut, nullptr);
    ASSERT_NE(app->m_Cursor.GetAttachment(), nullptr);
    EXPECT_STREQ(app->m_Cursor.GetAttachment()->GetName(), "u_rope");
    app->m_Cursor.Detach();

    // The zone opens the close-up; the frame runs the close key.
    ASSERT_TRUE(game.Click("Target_zoom_1"));
    EXPECT_TRUE(scene->IsZoomOpen(0));
    EXPECT_EQ(app->m_pZoomFrame->GetCloseCallback(), "S90_ZOOM1_CLOSE");
    EXPECT_EQ(game.Property("z1_box", "Visible"), "1");

    // Left with the zoom open, entered again: the zoom is open again and the objects are back.
    app->SetState(STATE_MAIN_MENU);
    ASSERT_NE(app->GetSaveRoot()->FirstChildElement("Screen_90State"), nullptr);
    EXPECT_FALSE(game.HasWidget("i_cup1"));
    scene = EnterDemo();
    EXPECT_TRUE(scene->IsZoomOpen(0));
    EXPECT_FALSE(app->m_pZoomFrame->IsAnimating()) << "reopened at once, without its appear";
    EXPECT_EQ(game.Property("global_zoom_frame2", "Visible"), "1");
    EXPECT_EQ(game.Property("z1_box", "Visible"), "1");
    EXPECT_EQ(game.Property("i_cup1", "Visible"), "1");
    kvRegisterCallback::Run("S90_ZOOM1_CLOSE", nullptr);
    EXPECT_FALSE(scene->IsZoomOpen(0));
    ASSERT_TRUE(game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating(); }, "the zoom's close"));
    EXPECT_EQ(game.Property("z1_box", "Visible"), "0");
    EXPECT_EQ(app->m_pZoomFrame->GetCloseCallback(), "");
    // The fade-in ends and tells the inventory.
    HudCalls().clear();
    game.Step(60);
    EXPECT_TRUE(Called("TInventory::OnScreenShown"));
}

TEST_F(SceneBaseTest, RandomSoundsPlayOnlyOnceTheirTimeHasStrictlyPassed) {
    RandomSoundList list(3);
    const float now = GetGameTime();
    list[0] = {{"SE_CLICK_HO"}, now, 1.0f, 2.0f};          // due exactly now: not yet
    list[1] = {{"SE_CLICK_HO", "SE_HINT_AVAILABLE"}, now - 0.5f, 1.0f, 2.0f};
    list[2] = {{}, now - 0.5f, 1.0f, 2.0f};                // no ids: skipped
    UpdateRandomSounds(&list);
    EXPECT_FLOAT_EQ(list[0].nextTime, now);
    EXPECT_GE(list[1].nextTime, now + 1.0f);
    EXPECT_LE(list[1].nextTime, now + 2.0f);
    EXPECT_FLOAT_EQ(list[2].nextTime, now - 0.5f);
    RandomSoundList empty;
    UpdateRandomSounds(&empty);
}

// A game folder without the shared fades: nothing may stall on them.
TEST(SceneMissingFadeTest, AMissingFadeStillEndsOnTheNextStep) {
    vftest::TempFolder folder;
    GameHarness game;
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot({}, folder.Path()));
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    GameApp* app = game.App();
    HudCalls().clear();
    app->SetState(STATE_SCREEN_04);
    EXPECT_FALSE(Called("TInventory::OnScreenShown"));
    EXPECT_TRUE(game.LogContains("fadein_animation.xml is missing"));
    game.Step();
    EXPECT_TRUE(Called("TInventory::OnScreenShown")) << "the fade-in's end ran anyway";
    // The exit to the main menu fades out through the same rule.
    SkeletonOf(app, STATE_SCREEN_04)->OnExitToMainMenu();
    EXPECT_EQ(game.State(), STATE_SCREEN_04);
    game.Step();
    EXPECT_EQ(game.State(), STATE_MAIN_MENU);
}

// Two application objects, one after the other in one process, each run their own HUD key.
TEST(SceneHudKeysTest, TwoGamesInTurnEachRunTheirOwnHintKey) {
    for (int round = 0; round < 2; ++round) {
        GameHarness game;
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        // A skip button that is ready runs its key: this game's manager took the click.
        int skips = 0;
        struct CountKey : TkvFunctorBase {
            explicit CountKey(int* n) : count(n) {}
            void Invoke(void*) override { ++*count; }
            int* count;
        } key(&skips);
        ASSERT_TRUE(kvRegisterCallback::Register("s_test_skip", &key));
        THintManager::RegisterSkipKey("s_test_skip");
        game.App()->m_HintManager.StartSkipMode("s_test_skip", 1000.0f);
        FindWidget("MENU_play")->SetPropertyTextByName("OnClickCallback", "OnGameMenuGetHint", 0);
        ASSERT_TRUE(game.Click("MENU_play")) << "round " << round;
        EXPECT_EQ(skips, 1) << "round " << round;
        THintManager::UnregisterSkipKey("s_test_skip");
        kvRegisterCallback::Unregister("s_test_skip");
    }
}

} // namespace

namespace {

// Wild presses in a search: how many within 2 s spin the cursor, by difficulty.
TEST_F(SceneBaseTest, MoreThanFiveWildPressesInTwoSecondsSpinTheCursorExceptAtTheEasiestDifficulty) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(app->m_HOList.IsEmpty());
    struct Case {
        int difficulty, presses, msApart;
        bool busy;
    } cases[] = {
        {2, 5, 100, false}, {2, 6, 100, true}, {3, 6, 100, true}, {1, 6, 100, false},
        {2, 6, 500, false},   // the first press is more than 2 s old by the sixth
    };
    for (const Case& c : cases) {
        app->m_pMenu->m_Difficulty.m_iDifficulty = c.difficulty;
        app->m_Cursor.m_fBusyStart = 0;
        app->m_Cursor.SetKind(1);
        game.Clock().AdvanceMs(5000);
        for (int i = 0; i < c.presses; ++i) {
            EXPECT_FALSE(scene->MisclickLockout(5, 5));
            game.Clock().AdvanceMs(c.msApart);
        }
        EXPECT_EQ(app->m_Cursor.IsBusy(), c.busy) << c.difficulty << " " << c.presses << " " << c.msApart;
        if (c.busy) {
            EXPECT_TRUE(scene->MisclickLockout(5, 5)) << "the busy cursor takes the press";
        }
    }
    // A press that found something is forgotten; other kinds and an empty list never count.
    const size_t before = scene->GetRecentClicks().size();
    scene->ForgetLastClick();
    EXPECT_EQ(scene->GetRecentClicks().size(), before - 1);
    app->m_Cursor.m_fBusyStart = 0;
    app->m_Cursor.SetKind(2);
    EXPECT_FALSE(scene->MisclickLockout(5, 5));
    EXPECT_EQ(scene->GetRecentClicks().size(), before - 1);
    app->m_Cursor.SetKind(1);
    app->m_HOList.ClearItems();
    EXPECT_FALSE(scene->MisclickLockout(5, 5));
    EXPECT_EQ(scene->GetRecentClicks().size(), before - 1);
}

} // namespace
