#include "game/gameplay/demo/DemoScene.h"

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/scenes/SceneTable.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <string>

namespace {

TSceneDescription DemoDescription() {
    TSceneDescription description;
    description.kind = SCENE_KIND_MAIN;
    description.state = STATE_SCREEN_01;
    description.locationId = 190;
    description.keyNumber = "90";
    description.outerElement = "Screen_90State";
    description.innerElement = "Screen_90State";
    description.layout = TDemoScene::LAYOUT;
    description.zooms.push_back({TDemoScene::ZOOM_LAYOUT, false, 840, 220});
    // Zoom frames: the small close-up, solved by taking its gem.
    description.zooms.push_back({TDemoScene::ZOOM2_LAYOUT, true, 220, 90});
    description.musicTrack = MUSIC_SEARCH1;
    description.ambientTrack = AMB_WOOD_121;
    return description;
}

} // namespace

TDemoScene::TDemoScene() : TMainScene(DemoDescription()) {
    // Zoom frames: one tutorial step, pointing at the zone of the big close-up until it opens.
    m_TutorialSteps.push_back({"Target_zoom_1", LOC_GET_STRING("Click the zone to look closer.")});
    m_iTutorialStep = 0;
}

void TDemoScene::RegisterSceneObjects() {
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_exit_left", 7);
    AddTargetObject("Target_exit_back", 5);
    // Zoom frames: the small close-up's zone and its gem.
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("z2_gem", 14);
    AddPickableObject(TObjectWidget("i_lamp"), TItemId("inventory_lamp"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_lamp", "Lamp")),
                      TSparkleWidget("i_lamp_sparkle"), true, false);
    AddUsableObject(TObjectWidget("u_rope"), TTargetWidget("Target_post"), true, 14, false, false);
    AddStencilObject("inventory_rope", "stencil_glow");
    AddTaskObject("u_letter", "task_demo_letter", true, false);
    // In-game menu and journal: a task found in two parts, one journal page.
    AddTaskObject("u_map_left", "task_demo_map_p1", true, false);
    AddTaskObject("u_map_right", "task_demo_map_p2", true, false);
    AddHiddenObject(LOC_GET_HOITEM("Cup"), "i_cup1", 0, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Cup"), "i_cup2", 0, "", true, true, false, false);
    AddHiddenObject("*Feather", "i_feather", 1, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Key"), "i_key", 2, "inventory_key", true, true, false, false);
    // scene change (demo puzzle): the walk to the demo puzzle
    AddTargetObject("Target_Screen_90P1", 6);
    // end of scene change (demo puzzle)
    // Object clicks and fly-outs: enough further objects to fill the list's twelve slots.
    AddHiddenObject(LOC_GET_HOITEM("Apple"), "i_apple", 3, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Bell"), "i_bell", 4, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Book"), "i_book", 5, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Candle"), "i_candle", 6, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Ring"), "i_ring", 7, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Vase"), "i_vase", 8, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Spoon"), "i_spoon", 9, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Star"), "i_star", 10, "", true, true, false, false);
    AddHiddenObject(LOC_GET_HOITEM("Hat"), "i_hat", 11, "", true, true, false, false);
    // End of the object clicks and fly-outs block.
    // Inventory: a second pickable, two shells that stack, and the slot that takes the coin.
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
}

void TDemoScene::OnTargetClick(kvWidget* widget) {
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == "Target_zoom_1")
        SwitchZoom(0, true, true);
    // Zoom frames: the small close-up opens from its zone; taking the gem solves it, and the
    // frame's completion effect closes it by the zoom's close key.
    if (name == "Target_zoom_2")
        SwitchZoom(1, true, true);
    if (name == "z2_gem" && IsZoomOpen(1) && !m_bGemTaken && !gGameApp->m_pMiniZoomFrame->IsAnimating()) {
        m_bGemTaken = true;
        UpdateSceneWidgets();
        gGameApp->m_pMiniZoomFrame->PlayCompletion();
    }
    // scene change (demo puzzle): the exit zooms toward itself while the scene fades
    if (widget != nullptr && std::string(widget->GetName()) == "Target_Screen_90P1")
        ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen01P1),
                     "Target_Screen_90P1", false);
    // end of scene change (demo puzzle)
    // Inventory: the coin on the cursor goes into its slot and is used up.
    if (widget != nullptr && std::string(widget->GetName()) == COIN_SLOT && m_pCursor != nullptr &&
        m_pInventory != nullptr) {
        kvWidget* held = m_pCursor->GetAttachment();
        if (held != nullptr && std::string(held->GetName()) == COIN_ITEM) {
            m_pCursor->Detach();
            m_pInventory->RemoveItem(COIN_ITEM);
            m_bCoinUsed = true;
        }
    }
}

// ---- Zoom frames ------------------------------------------------------------------------

void TDemoScene::OnZoomSwitched(int zoom, bool open) {
    if (zoom == 0 && open && m_iTutorialStep == 0) {
        m_iTutorialStep = -1;
        gGameApp->m_TutorialWindow.Close();
    }
}

void TDemoScene::UpdateSceneWidgets() {
    if (kvWidget* gem = FindWidget("z2_gem"))
        gem->SetPropertyTextByName("Visible", m_bGemTaken ? "0" : (IsZoomOpen(1) ? "1" : "0"), 0);
    if (kvWidget* zone = FindWidget("Target_zoom_2"))
        zone->SetPropertyTextByName("Visible", m_bGemTaken ? "0" : "1", 0);
}

void TDemoScene::SaveSceneState(TiXmlElement* inner) {
    inner->SetAttribute("m_bGemTaken", m_bGemTaken ? 1 : 0);
    // The tutorial step ends only in memory: without it in the element a continued game
    // would show the finished step again on entry.
    inner->SetAttribute("m_iTutorialStep", m_iTutorialStep);
}

void TDemoScene::LoadSceneState(TiXmlElement* inner) {
    if (XmlHasAttribute(inner, "m_bGemTaken"))
        XmlGetBoolAttribute(inner, "m_bGemTaken", &m_bGemTaken);
    // Only the one step there is, or none; anything else keeps the step as it stands.
    if (!XmlHasAttribute(inner, "m_iTutorialStep"))
        return;
    int step = m_iTutorialStep;
    XmlGetIntAttribute(inner, "m_iTutorialStep", &step);
    if (step == -1 || step == 0)
        m_iTutorialStep = step;
}

// ---- Found-object window (effects area) ----

void TDemoScene::OnAllHiddenObjectsFound() {
    TMainScene::OnAllHiddenObjectsFound();
    gGameApp->m_HOFoundWindow.Show(new TkvFunctor<TDemoScene>(this, &TDemoScene::OnMedalWindowClosed),
                                   {{"inventory_medal", GetInventoryString("Medal")}});
}

void TDemoScene::OnMedalWindowClosed(void* arg) {
    (void)arg;
    ++m_iMedalWindowCloses;
    gGameApp->m_Inventory.AddItem(GetInventoryString("Medal"), "inventory_medal", 0, false, 0);
}

// ---- end of the found-object window ----


// ---- Hints (hint manager area) ------------------------------------------------------------

bool TDemoScene::MakeHint() {
    if (HintPickableObject() || HintUsableObject() || HintHiddenObject())
        return true;
    if (gGameApp != nullptr)
        gGameApp->m_HintManager.ShowNothingToDo();
    return false;
}

THiddenObjectGame* MakeDemoScenes(const TSceneTableRow& row) {
    if (row.state == STATE_SCREEN_01)
        return new TDemoScene();
    if (row.state == STATE_SCREEN_01P1)
        return new TDemoPuzzle();
    return nullptr;
}

void InstallDemoScene() { SetSceneFactoryOverride(MakeDemoScenes); }

void RemoveDemoScene() { SetSceneFactoryOverride(nullptr); }
