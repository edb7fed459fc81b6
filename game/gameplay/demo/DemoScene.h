#pragma once
// The demo scene: the player searches a room with one of every object kind and two close-ups,
// then leaves for the demo puzzle by "Target_Screen_90P1".
//
// A main scene (number 90, "Screen_90State") built only on the scene base, shown from
// "demo\scene\layout.xml". It is never in the shipping table: InstallDemoScene puts it in the
// slot of the first scene (state 7) through the scene factory, for tools/vf_demo and the tests.

#include "game/gameplay/scene/SceneKit.h"

class TDemoScene : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_01;
    // Its own row, outside the table: the first scene's slot, number 90, LocationId 190.
    static const TSceneTableRow kRow;

    explicit TDemoScene(const TSceneTableRow& row = kRow);

    // The targets' dispatcher: the zones open the close-ups, the gem solves the small one,
    // the coin goes into its slot, the exit leads to the demo puzzle; the other exits are
    // only recorded.
    void OnTargetClick(kvWidget* widget) override;
    // The list is complete: the found-object window shows the medal the search awards.
    void OnAllHiddenObjectsFound() override;
    // The window was closed: the medal goes into the inventory.
    void OnMedalWindowClosed(void* arg);

    // The demo's hint order: the pickable, the usable with its target, a hidden object;
    // otherwise the hint manager's "nothing to do".
    bool MakeHint() override;

    static constexpr const char* LAYOUT = "demo\\scene\\layout.xml";
    static constexpr const char* ZOOM_LAYOUT = "demo\\scene\\zoom_1\\layout.xml";
    // The small close-up, solved by taking its gem.
    static constexpr const char* ZOOM2_LAYOUT = "demo\\scene\\zoom_2\\layout.xml";
    // The target that takes the coin from the cursor.
    static constexpr const char* COIN_SLOT = "Target_coin_slot";
    static constexpr const char* COIN_ITEM = "inventory_coin";

    bool m_bGemTaken = false;         // saved as "m_bGemTaken"
    bool m_bCoinUsed = false;         // the coin slot took the coin
    int m_iMedalWindowCloses = 0;     // how often the medal's found-object window was closed

protected:
    void RegisterSceneObjects() override;
    // The tutorial step ends when the big close-up opens.
    void OnZoomSwitched(int zoom, bool open) override;

    // The gem and the tutorial step in the scene's element.
    void SaveSceneState(TiXmlElement* inner) override;
    void LoadSceneState(TiXmlElement* inner) override;

    // The gem's widgets follow m_bGemTaken.
    void UpdateSceneWidgets() override;
};

// The demo scene for the first scene's row (state 7), the demo puzzle for the first puzzle's
// (state 8), null for every other row: the factory InstallDemoScene installs.
THiddenObjectGame* MakeDemoScenes(const TSceneTableRow& row);
// The demo scene takes the first scene's slot in every scene table built from now on.
void InstallDemoScene();
// The shipping scenes again from the next scene table on.
void RemoveDemoScene();
