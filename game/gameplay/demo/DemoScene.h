#pragma once
// The demo scene: the player searches a room with one of every object kind and two close-ups,
// puts a coin into a slot, which opens a hatch, then leaves for the demo puzzle by any of its
// three exits.
//
// A main scene (number 90, "Screen_90State") built on the scene kit's tables, shown from
// "demo\scene\layout.xml". It is never in the shipping table: InstallDemoScene puts it in the
// slot of the first scene (state 7) through the scene factory, for tools/vf_demo and the tests.

#include "game/gameplay/scene/SceneKit.h"

class TDemoScene : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_01;
    // Its own row, outside the table: the first scene's slot, number 90, LocationId 190.
    static const TSceneTableRow kRow;

    explicit TDemoScene(const TSceneTableRow& row = kRow);

    // The close-up's cup, clicked while its close-up is open, flies off the close-up's layer.
    void OnHiddenObjectClicked(const std::string& widgetName) override;
    // The list is complete: the found-object window shows the medal the search awards.
    void OnAllHiddenObjectsFound() override;
    // The window was closed: the medal goes into the inventory.
    void OnMedalWindowClosed(void* arg);

    // The demo's hint order: the pickable, the usable with its target, a hidden object, the
    // big zone while the close-up's cup is left to find; otherwise the hint manager's
    // "nothing to do".
    bool MakeHint() override;

    static constexpr const char* LAYOUT = "demo\\scene\\layout.xml";
    static constexpr const char* ZOOM_LAYOUT = "demo\\scene\\zoom_1\\layout.xml";
    // The big close-up's own hidden object, the third instance of "Cup".
    static constexpr const char* ZOOM_CUP = "z1_cup";
    // The small close-up, solved by taking its gem.
    static constexpr const char* ZOOM2_LAYOUT = "demo\\scene\\zoom_2\\layout.xml";
    // The target that takes the coin from the cursor.
    static constexpr const char* COIN_SLOT = "Target_coin_slot";
    static constexpr const char* COIN_ITEM = "inventory_coin";
    // The coin shown in its slot once used.
    static constexpr const char* COIN_IN_SLOT = "coin_in_slot";
    // The coin sinking into its slot: the use animation, whose end opens the hatch.
    static constexpr const char* USE_COIN = "demo\\scene\\use_coin.xml";
    // The hatch's gate: unseen and inert at its frame 0, shown and clickable at its last.
    static constexpr const char* HATCH = "Target_hatch";
    static constexpr const char* HATCH_REVEAL = "demo\\scene\\hatch_reveal.xml";

    bool m_bGemTaken = false;         // saved as "m_bGemTaken"
    bool m_bCoinUsed = false;         // the coin slot took the coin; saved as "m_bCoinUsed"
    bool m_bHatchOpened = false;      // the revealed hatch was clicked open; saved as "m_bHatchOpened"
    int m_iMedalWindowCloses = 0;     // how often the medal's found-object window was closed

protected:
    void RegisterSceneObjects() override;

    // The clicks, in the order the player meets them (the click table of Describe).
    // The zones open the close-ups (the small one never over the big one).
    void OpenBigZoom();
    void OpenSmallZoom();
    // The gem solves the small close-up.
    void TakeGem();
    // The coin goes into its slot and sinks; at the end the hatch shows.
    void UseCoin();
    void OnCoinSunk(void* arg);
    // The revealed hatch opens (and goes).
    void OpenHatch();
    // The three exits lead to the demo puzzle: "Target_Screen_90P1" and "Target_exit_left"
    // zoom toward themselves, "Target_exit_back" only fades (the demo has no other place to go).
    void ExitToScene(const std::string& name);
    void ExitLeft();
    void ExitBack();
    // The close-up's cup follows the big close-up; the tutorial step ends when it opens.
    void OnZoomSwitched(int zoom, bool open) override;

    // The tutorial step in the scene's element (the flags are in the attribute table).
    void SaveSceneState(TiXmlElement* inner) override;
    void LoadSceneState(TiXmlElement* inner, bool stateOnly) override;

    // The gem's widgets follow m_bGemTaken, the coin in its slot m_bCoinUsed, the hatch
    // m_bHatchOpened.
    void UpdateSceneWidgets() override;

private:
    // The description: the row, the layouts and the tracks, and the scene's tables.
    static TSceneDescription Describe(const TSceneTableRow& row);
};

// The demo scene for the first scene's row (state 7), the demo puzzle for the first puzzle's
// (state 8), the demo hidden-object scene for the first hidden-object scene's (state 11), null
// for every other row: the factory InstallDemoScene installs.
THiddenObjectGame* MakeDemoScenes(const TSceneTableRow& row);
// The demo scene takes the first scene's slot in every scene table built from now on.
void InstallDemoScene();
// The shipping scenes again from the next scene table on.
void RemoveDemoScene();
