#pragma once
// Scene 02, the house with the broken rope ladder: the player comes over the crocodiles of
// scene 01, trades items in four close-ups (the water, the ivy, the ladder, the door), mends the
// ladder with the ivy bush to reach scene 04, and later meets the priest escaping from the house.
//
// A main scene with four close-ups in the big frame. Opening zoom 3 for the first time teaches the
// diary: a step points at the book, opening the diary moves on, closing it ends the step. The scene
// hears of the diary through the journal's observer, which it is for its whole life, whatever
// scene is current. Once scene 10P1 has left its first stage, the priest escapes on the next
// fade-in; his cut-scene "screen\Trailer_03_1" ends with the trapeze bar to take.

#include "game/gameplay/hud/InGameMenu.h"
#include "game/gameplay/scene/SceneKit.h"

#include <memory>
#include <string>
#include <vector>

class TTrailer;

class TScreen_02 : public TMainScene, public TJournalObserver {
public:
    static constexpr int kState = STATE_SCREEN_02;
    // The priest's cut-scene: its number (its keys "TrailerSkipBtn1020", "TrailerClick1020").
    static constexpr int TRAILER1_NUMBER = 1020;

    explicit TScreen_02(const TSceneTableRow& row);
    ~TScreen_02() override;

    // The scissors cut the seine here; scene 06 reads it, and this scene reads scene 06's
    // (they leave the inventory once both scenes used them); saved as "m_bScissorsUsed".
    bool m_bScissorsUsed = false;

    bool m_bIvyBrushUsed = false;           // the ivy bush is on the ladder in zoom 3
    bool m_bRopeLadderUsed = false;         // the rope ladder is hung in zoom 3
    bool m_bPuzzleTaken = false;            // "z1_i_pazzle" was taken
    bool m_bUmbrellaUsed = false;           // the umbrella pulled the key closer in zoom 1
    bool m_bMagnetOnLineUsed = false;       // the magnet fished in the water of zoom 1
    bool m_bKeyTaken = false;               // "z1_i_key" was taken
    bool m_bGardenprunerUsed = false;       // the pruner cut the ivy in zoom 2
    bool m_bIvyBushTaken = false;           // "z2_i_ivy_bush" was taken
    bool m_bCarnivalgatePart1Taken = false; // "z2_i_carnivalgate_part1" was taken
    bool m_bScissorsPart2Used = false;      // the scissors' other half joined in zoom 2
    bool m_bScissorsTaken = false;          // "z2_i_scissors" was taken
    bool m_bSeineTaken = false;             // "z2_i_seine" was taken
    bool m_bRopeladderTaken = false;        // "z4_i_ropeladder" was taken
    bool m_bHandleUsed = false;             // the handle went onto the nail puller in zoom 4
    bool m_bNailPullerTaken = false;        // "z4_nail_puller2" was taken
    bool m_bFirstClickMagnet = false;       // the water of zoom 1 was clicked once with nothing held
    bool m_bZ3S04OnceUsed = false;          // the way to scene 04 was taken once from zoom 3
    int m_iRopeLadderClick = 7;             // saved and read back; nothing in the scene changes it
    bool m_bBucketUsed = false;             // the bucket was filled in zoom 1
    bool m_bBucketWithWaterTaken = false;   // "z1_bucket_with_water" was taken
    bool m_bTrapezeBarTaken = false;        // "trapeze_bar" was taken
    bool m_bTrailer1Playing = false;        // the priest's cut-scene was started (never set back)
    bool m_bTrailer1Played = false;         // the priest's cut-scene has ended
    bool m_bPriestAvailable = false;        // the priest has escaped and can be clicked
    bool m_bZ4DoorClicked = false;          // the door of zoom 4 was clicked once

    // ---- The journal's observer: the diary step -------------------------------------------
    // The diary was opened (in any scene): step 0 moves on to the step that closes the window.
    void OnJournalOpened() override;
    // The diary was closed: step 1 moves on, past the list.
    void OnJournalClosed() override;
    // The tutorial window takes the next step, while the tutorial was accepted in scene 01 in
    // this run.
    void NextTutorialStep();

    // The hint rules in the scene's order: pickables, the open close-up, the priest, the
    // close-ups with work, the exits whose scenes have work.
    bool MakeHint() override;
    // Adds 102 to the walk; work here: the priest, the trapeze bar, a close-up's work, then
    // scene 03's and, once the ladder is mended, scene 04's.
    bool HasPendingWork(std::vector<int>* visited) override;

    TTrailer* GetTrailer1() const { return m_pTrailer1.get(); }

protected:
    // The targets, the ladder to take, the friend and the door; the trapeze bar, hidden.
    void RegisterSceneObjects() override;
    // The priest's escape once 10P1 has moved on; a cut-scene left while it played, again.
    void OnFadeInDone(AnimationContainer* ended) override;

    // The clicks, in the order the player meets them (the click table of Describe).
    void OpenZoom4();
    void GoToScreen03Click();
    void OpenZoom1();
    void UseUmbrella();
    void UseMagnetOnLine();
    void ClickPuzzle();
    void UseBucket();
    void OpenZoom2();
    void UseGardenpruner();
    void UseScissorsPart2();
    void UseScissors();
    void OpenZoom3();
    void UseOnRopeLadder();
    void OnLadderAnimationEnd(void* arg);
    void GoToScreen04FromZoom3();
    void GoToScreen04Click();
    void UseHandle();
    void ClickDoor();
    void ClickFriend();
    void ClickPriest();
    void OnTrailer1End(void* arg);
    void OnHouseEscaped(void* arg);
    void ClickBack();
    void OnPickableObjectTaken(kvWidget* widget, PickableObject& object) override;
    // The close-ups' pickables show with their close-up; zoom 3 adds its task and the diary step.
    void OnZoomSwitched(int zoom, bool open) override;

    // The developer's items of the ladder; the developer profile takes the tutorial; the
    // first loop that a use on the ladder stopped stays stopped.
    void AfterSceneLoad() override;

    // The sparkles, the bucket's place, the ways to scene 04 and what a close-up shows before
    // its items are there.
    void UpdateSceneWidgets() override;
    // The widgets, the cut-scene, the journal pages and the items the scene uses beyond its tables.
    void ListContent(TSceneContentRefs* refs) const override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    // Work left in a close-up (the conditions of its hint rules that hint or hold the hint).
    bool Zoom1HasWork() const;
    bool Zoom2HasWork() const;
    bool Zoom3HasWork() const;
    bool Zoom4HasWork() const;
    bool Has(const char* item) const;
    // The ladder and the ivy bush are both on: the way up opens.
    void CheckLadder();
    // The item on the cursor stays in the inventory and leaves the cursor without a flight.
    void KeepHeldItem();
    // The item on the cursor is used up: off the cursor without a flight, out of the inventory.
    void UseUpHeldItem(const std::string& item);
    void Comment(const std::string& text);

    std::unique_ptr<TTrailer> m_pTrailer1;
};
