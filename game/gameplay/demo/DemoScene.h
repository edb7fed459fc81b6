#pragma once
// The demo scene: a main scene (number 90, "Screen_90State") built only on the scene base,
// with one of every object kind, shown from "demo\scene\layout.xml" and its close-up. It is
// never in the shipping table: InstallDemoScene puts it in the slot of the first scene
// (state 7) through the scene factory, for tools/vf_demo and the tests.

#include "game/gameplay/scene/SceneSkeleton.h"

struct TSceneTableRow;

class TDemoScene : public TMainScene {
public:
    TDemoScene();

    // The targets' dispatcher: the zone opens the close-up, the exits are only recorded.
    void OnTargetClick(kvWidget* widget) override;

    // ---- Found-object window (effects area) ----
    // The list is complete: the found-object window shows the medal the search awards.
    void OnAllHiddenObjectsFound() override;
    // The window was closed: the medal goes into the inventory.
    void OnMedalWindowClosed(void* arg);
    int m_iMedalWindowCloses = 0;
    // ---- end of the found-object window ----

    // ---- Hints (hint manager area) ----------------------------------------------------
    // The demo's hint order: the pickable, the usable with its target, a hidden object;
    // otherwise the hint manager's "nothing to do".
    bool MakeHint() override;

    static constexpr const char* LAYOUT = "demo\\scene\\layout.xml";
    static constexpr const char* ZOOM_LAYOUT = "demo\\scene\\zoom_1\\layout.xml";
    // Zoom frames: the small close-up, solved by taking its gem.
    static constexpr const char* ZOOM2_LAYOUT = "demo\\scene\\zoom_2\\layout.xml";
    bool m_bGemTaken = false;

    // Inventory: the target that takes the coin from the cursor, and whether it took it.
    static constexpr const char* COIN_SLOT = "Target_coin_slot";
    static constexpr const char* COIN_ITEM = "inventory_coin";
    bool m_bCoinUsed = false;

protected:
    void RegisterSceneObjects() override;
    // Zoom frames: the tutorial step ends when the big close-up opens; the gem's widgets
    // follow m_bGemTaken; the scene's element keeps both.
    void OnZoomSwitched(int zoom, bool open) override;
    void UpdateSceneWidgets() override;
    void SaveSceneState(TiXmlElement* inner) override;
    void LoadSceneState(TiXmlElement* inner) override;
};

// The demo scene for the first scene's row (state 7), the demo puzzle for the first puzzle's
// (state 8), null for every other row: the factory InstallDemoScene installs.
THiddenObjectGame* MakeDemoScenes(const TSceneTableRow& row);
// The demo scene takes the first scene's slot in every scene table built from now on.
void InstallDemoScene();
// The shipping scenes again from the next scene table on.
void RemoveDemoScene();
