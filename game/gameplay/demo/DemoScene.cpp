#include "game/gameplay/demo/DemoScene.h"

#include "engine/kvCallback.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/scenes/SceneTable.h"
#include "services/LocTable.h"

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
    description.musicTrack = MUSIC_SEARCH1;
    description.ambientTrack = AMB_WOOD_121;
    return description;
}

} // namespace

TDemoScene::TDemoScene() : TMainScene(DemoDescription()) {}

void TDemoScene::RegisterSceneObjects() {
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_exit_left", 7);
    AddTargetObject("Target_exit_back", 5);
    AddPickableObject(TObjectWidget("i_lamp"), TItemId("inventory_lamp"), TItemDisplayName("Lamp"),
                      TSparkleWidget("i_lamp_sparkle"), true, false);
    AddUsableObject(TObjectWidget("u_rope"), TTargetWidget("Target_post"), true, 14, false, false);
    AddStencilObject("inventory_rope", "stencil_glow");
    AddTaskObject("u_letter", "task_demo_letter", true, false);
    // In-game menu and journal: a task found in two parts, one journal page.
    AddTaskObject("u_map_left", "task_demo_map_p1", true, false);
    AddTaskObject("u_map_right", "task_demo_map_p2", true, false);
    AddHiddenObject("Cup", "i_cup1", 0, "", true, true, false, false);
    AddHiddenObject("Cup", "i_cup2", 0, "", true, true, false, false);
    AddHiddenObject("*Feather", "i_feather", 1, "", true, true, false, false);
    AddHiddenObject("Key", "i_key", 2, "inventory_key", true, true, false, false);
    // scene change (demo puzzle): the walk to the demo puzzle
    AddTargetObject("Target_Screen_90P1", 6);
    // end of scene change (demo puzzle)
}

void TDemoScene::OnTargetClick(kvWidget* widget) {
    if (widget != nullptr && std::string(widget->GetName()) == "Target_zoom_1")
        SwitchZoom(0, true, true);
    // scene change (demo puzzle): the exit zooms toward itself while the scene fades
    if (widget != nullptr && std::string(widget->GetName()) == "Target_Screen_90P1")
        ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen01P1),
                     "Target_Screen_90P1", false);
    // end of scene change (demo puzzle)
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

void InstallDemoScene() {
    SetSceneFactoryOverride([](const TSceneTableRow& row) -> THiddenObjectGame* {
        if (row.state == STATE_SCREEN_01)
            return new TDemoScene();
        // scene change (demo puzzle): the demo puzzle in the first puzzle's slot
        if (row.state == STATE_SCREEN_01P1)
            return new TDemoPuzzle();
        // end of scene change (demo puzzle)
        return nullptr;
    });
}

void RemoveDemoScene() { SetSceneFactoryOverride(nullptr); }
