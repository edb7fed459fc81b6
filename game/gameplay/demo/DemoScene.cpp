// The demo room: the player opens its two close-ups, takes and uses its objects (the coin opens a
// hatch), finds the listed ones (one cup inside the big close-up), is awarded a medal, and walks
// to the demo puzzle.

#include "game/gameplay/demo/DemoScene.h"

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/demo/DemoHOScene.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <string>

const TSceneTableRow TDemoScene::kRow = {TDemoScene::kState, 190, "TScreen_90", "STATE_SCREEN_01", "Screen_90State",
                                         "Screen_90State", SCENE_KIND_MAIN, MakeScene<TDemoScene>};

TSceneDescription TDemoScene::Describe(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = LAYOUT;
    description.zooms.push_back({ZOOM_LAYOUT, false, 840, 220});
    description.zooms.push_back({ZOOM2_LAYOUT, true, 220, 90});
    description.musicTrack = MUSIC_SEARCH1;
    description.ambientTrack = AMB_WOOD_121;
    // The saved flags, in the element's order.
    description.attributes = {
        SavedAttribute("m_bGemTaken", &TDemoScene::m_bGemTaken),
        SavedAttribute("m_bCoinUsed", &TDemoScene::m_bCoinUsed),
        SavedAttribute("m_bHatchOpened", &TDemoScene::m_bHatchOpened),
    };
    // The coin's use, ending in the hatch's gate.
    description.animations = {
        UseAnimation(USE_COIN, &TDemoScene::OnCoinSunk),
        GateAnimation(HATCH_REVEAL),
    };
    // The clicks in the order the player meets them.
    description.clicks = {
        OnClick("Target_zoom_1", &TDemoScene::OpenBigZoom),
        OnClick("Target_zoom_2", &TDemoScene::OpenSmallZoom),
        OnClick("z2_gem", &TDemoScene::TakeGem),
        OnClick(COIN_SLOT, &TDemoScene::UseCoin),
        OnClick(HATCH, &TDemoScene::OpenHatch),
        OnClickPrefix("Target_Screen_", &TDemoScene::ExitToScene),
        OnClick("Target_exit_left", &TDemoScene::ExitLeft),
        OnClick("Target_exit_back", &TDemoScene::ExitBack),
    };
    return description;
}

TDemoScene::TDemoScene(const TSceneTableRow& row) : TMainScene(Describe(row)) {
    // One tutorial step, pointing at the zone of the big close-up until it opens.
    m_TutorialSteps.push_back({"Target_zoom_1", LOC_GET_STRING("Click the zone to look closer.")});
    m_iTutorialStep = 0;
}

void TDemoScene::RegisterSceneObjects() {
    // The close-ups' zones, the small one's gem, the exits: widget, cursor kind.
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_exit_left", 7);
    AddTargetObject("Target_exit_back", 5);
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("z2_gem", 14);
    // The lamp to take, the rope to use on the post and its stencil; then visible, hidden
    // (the usable: visible, cursor kind, hidden, target hidden).
    AddPickableObject(TObjectWidget("i_lamp"), TItemId("inventory_lamp"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_lamp", "Lamp")),
                      TSparkleWidget("i_lamp_sparkle"), true, false);
    AddUsableObject(TObjectWidget("u_rope"), TTargetWidget("Target_post"), true, 14, false, false);
    AddStencilObject("inventory_rope", "stencil_glow");
    // The tasks (the map found in two parts, one journal page): widget, task, visible, hidden.
    AddTaskObject("u_letter", "task_demo_letter", true, false);
    AddTaskObject("u_map_left", "task_demo_map_p1", true, false);
    AddTaskObject("u_map_right", "task_demo_map_p2", true, false);
    // The listed objects: name, widget, list order, item, accessible, visible, found, waits.
    AddHiddenObject(LOC_GET_HOITEM("Cup"), "i_cup1", 0, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Cup"), "i_cup2", 0, "", true, true, false, false);
    // The third cup lies in the big close-up: visible only while it is open (OnZoomSwitched).
    AddHiddenObject(LOC_GET_HOITEM("Cup"), ZOOM_CUP, 0, "", true, false, false, false);
    AddHiddenObject("*Feather", "i_feather", 1, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Key"), "i_key", 2, "inventory_key", true, true, false, false);
    // The walk to the demo puzzle.
    AddTargetObject("Target_Screen_90P1", 6);
    // Enough further objects to fill the list's twelve slots.
    AddHiddenObject(LOC_GET_HOITEM("Apple"), "i_apple", 3, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Bell"), "i_bell", 4, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Book"), "i_book", 5, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Candle"), "i_candle", 6, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Ring"), "i_ring", 7, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Vase"), "i_vase", 8, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Spoon"), "i_spoon", 9, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Star"), "i_star", 10, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Hat"), "i_hat", 11, "", true, true, false, false);
    // A second pickable, two shells that stack, and the slot that takes the coin.
    AddPickableObject(TObjectWidget("i_coin"), TItemId("inventory_coin"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_coin", "Coin")),
                      TSparkleWidget(""), true, false);
    AddPickableObject(TObjectWidget("i_shell1"), TItemId("inventory_shell_cnt1"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_shell_cnt1", "Shell")),
                      TSparkleWidget(""), true, false);
    AddPickableObject(TObjectWidget("i_shell2"), TItemId("inventory_shell_cnt2"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_shell_cnt2", "Shell")),
                      TSparkleWidget(""), true, false);
    AddTargetObject(COIN_SLOT, 2);
    // The hatch, a target from the start: its gate keeps it inert until the coin opens it.
    AddTargetObject(HATCH, 14);
}

void TDemoScene::OpenBigZoom() { SwitchZoom(0, true, true); }

void TDemoScene::OpenSmallZoom() {
    // The small close-up opens from its zone, never over the big one.
    if (!IsZoomOpen(0))
        SwitchZoom(1, true, true);
}

void TDemoScene::TakeGem() {
    // Taking the gem solves the small close-up: the frame's completion effect closes it by the
    // zoom's close key.
    if (IsZoomOpen(1) && !m_bGemTaken && !MiniZoomFrame().IsAnimating()) {
        m_bGemTaken = true;
        UpdateSceneWidgets();
        MiniZoomFrame().PlayCompletion();
    }
}

void TDemoScene::UseCoin() {
    // Only the coin goes into the slot, and is used up there.
    UseItemOnTarget(COIN_SLOT, COIN_ITEM, ITEM_EXACT, &m_bCoinUsed, USE_COIN);
}

void TDemoScene::OnCoinSunk(void* arg) {
    (void)arg;
    PlaySceneAnimation(HATCH_REVEAL);
}

void TDemoScene::OpenHatch() {
    m_bHatchOpened = true;
    RemoveTargetObject(HATCH);
    RefreshScene();
}

void TDemoScene::ExitToScene(const std::string& name) {
    // The way on to the demo puzzle zooms toward itself while the scene fades.
    if (name == "Target_Screen_90P1")
        ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen01P1), name, false);
}

void TDemoScene::ExitLeft() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen01P1), "Target_exit_left",
                 false);
}

void TDemoScene::ExitBack() {
    // The way back leads there too (the room has no other neighbour), and fades without a zoom.
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen01P1), "", false);
}

void TDemoScene::OnZoomSwitched(int zoom, bool open) {
    // The close-up's cup shows, and can be found, only with its close-up.
    if (zoom == 0)
        if (HiddenObjectInstance* cup = FindInstance(ZOOM_CUP))
            cup->bVisible = open;
    if (zoom == 0 && open && m_iTutorialStep == 0) {
        m_iTutorialStep = -1;
        Tutorial().Close();
    }
}

void TDemoScene::OnHiddenObjectClicked(const std::string& widgetName) {
    // The close-up's layer is clipped to the frame: the cup leaves it to fly on to the list.
    if (widgetName == ZOOM_CUP && IsZoomOpen(0))
        if (kvWidget* cup = FindWidget(ZOOM_CUP))
            cup->SetPropertyTextByName("Layer", "12", 0);
}

void TDemoScene::OnAllHiddenObjectsFound() {
    TMainScene::OnAllHiddenObjectsFound();
    FoundWindow().Show(new TkvFunctor<TDemoScene>(this, &TDemoScene::OnMedalWindowClosed),
                       {{"inventory_medal", LOC_GET_PICITEM("inventory_medal", "Medal")}});
}

void TDemoScene::OnMedalWindowClosed(void* arg) {
    (void)arg;
    ++m_iMedalWindowCloses;
    Inventory().AddItem(LOC_GET_PICITEM("inventory_medal", "Medal"), "inventory_medal", 0, false, 0);
}

bool TDemoScene::MakeHint() {
    if (HintPickableObject() || HintUsableObject() || HintHiddenObject())
        return true;
    // The one object left to find lies in the closed close-up: the hint points at its zone.
    const HiddenObjectInstance* cup = FindInstance(ZOOM_CUP);
    if (cup != nullptr && !cup->bFound && cup->bAccesible && !IsZoomOpen(0)) {
        Hints().HintAtWidgetName("Target_zoom_1");
        return true;
    }
    Hints().ShowNothingToDo();
    return false;
}

void TDemoScene::SaveSceneState(TiXmlElement* inner) {
    // The tutorial step ends only in memory: without it in the element a continued game
    // would show the finished step again on entry.
    inner->SetAttribute("m_iTutorialStep", m_iTutorialStep);
}

void TDemoScene::LoadSceneState(TiXmlElement* inner, bool stateOnly) {
    (void)stateOnly;
    // Only the one step there is, or none; anything else keeps the step as it stands.
    if (!XmlHasAttribute(inner, "m_iTutorialStep"))
        return;
    int step = m_iTutorialStep;
    XmlGetIntAttribute(inner, "m_iTutorialStep", &step);
    if (step == -1 || step == 0)
        m_iTutorialStep = step;
}

void TDemoScene::UpdateSceneWidgets() {
    if (kvWidget* gem = FindWidget("z2_gem"))
        gem->SetPropertyTextByName("Visible", m_bGemTaken ? "0" : (IsZoomOpen(1) ? "1" : "0"), 0);
    if (kvWidget* zone = FindWidget("Target_zoom_2"))
        zone->SetPropertyTextByName("Visible", m_bGemTaken ? "0" : "1", 0);
    SetWidgetVisible(COIN_IN_SLOT, m_bCoinUsed);
    if (m_bHatchOpened)
        SetWidgetVisible(HATCH, false);
}

THiddenObjectGame* MakeDemoScenes(const TSceneTableRow& row) {
    if (row.state == TDemoScene::kState)
        return MakeScene<TDemoScene>(TDemoScene::kRow);
    if (row.state == TDemoPuzzle::kState)
        return MakeScene<TDemoPuzzle>(TDemoPuzzle::kRow);
    if (row.state == TDemoHOScene::kState)
        return MakeScene<TDemoHOScene>(TDemoHOScene::kRow);
    return nullptr;
}

void InstallDemoScene() { SetSceneFactoryOverride(MakeDemoScenes); }

void RemoveDemoScene() { SetSceneFactoryOverride(nullptr); }
