#pragma once
// Scene 03, the carnival gate: the player sweeps the leaves off the garden pruner, opens the
// wardrobe trunk and unscrews its mirror, and mends the clown's head that locks the gate,
// which opens the way to scene 08. The booth leads into 03H1, the left gate's lock into 03P1.
//
// A main scene with three close-ups in the big frame. Its progress lives in its flags; the
// gate parts go in in any order and the third opens the gate. Solving 03P1 opens the left gate
// on the next arrival here, once.

#include "game/gameplay/scene/SceneKit.h"

#include <string>
#include <utility>

class TScreen_03 : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_03;

    explicit TScreen_03(const TSceneTableRow& row);

    bool m_bIvyBrushUsed = false;           // saved and read back; nothing here sets it
    bool m_bRopeLadderUsed = false;         // saved and read back; nothing here sets it
    bool m_bPanicleUsed = false;            // the panicle swept the leaves in zoom 1
    bool m_bCarnivalgateUsed0 = false;      // gate part 1 (the headwear) is in the lock
    bool m_bCarnivalgateUsed1 = false;      // gate part 2 (the red nose)
    bool m_bCarnivalgateUsed2 = false;      // gate part 3 (the collar)
    bool m_bKeyUsed = false;                // the key turned in the trunk's lock
    bool m_bWardrobeTrunkClicked = false;   // the trunk is open
    bool m_bScrewdriverUsed = false;        // the mirror is unscrewed
    bool m_bHandleTaken = false;
    bool m_bRagTaken = false;
    bool m_bMirrorTaken = false;
    bool m_bGardenprunerTaken = false;
    bool m_bGameLeftOpenPlayed = false;   // the left gate opened after 03P1 was solved

    // The scene's one tutorial step (anchor, text). Its index never moves on from -1, so it is
    // never shown and never closes a step another scene left on screen: it stays out of the
    // skeleton's step list, whose show on entry would close such a step.
    const std::pair<std::string, std::string> m_HoodStep;

    // The hint's order: a pickable, the open close-up's use, then the close-ups and the exits
    // where work is left; false for every hint that is not at a use inside a close-up.
    bool MakeHint() override;
    // Adds 103 to the walk; work here with what the inventory holds, then 03H1, 03P1, 06 (after
    // 03P1), 08 (after the gate) and last scene 02.
    bool HasPendingWork(std::vector<int>* visited) override;

protected:
    // The targets in their order and the first group of developer items.
    void RegisterSceneObjects() override;
    // The star over the booth rests once 03H1's first list is done; the left gate opens once
    // after 03P1 is solved.
    void OnFadeInDone(AnimationContainer* ended) override;

    // The clicks, in the order the player meets them (the click table of Describe).
    void GoBackToScreen02();
    void GoToScreen06Exit();
    void GoToScreen08Exit();
    void GoToHiddenObjects();
    void GoToSlidingTiles();
    void OpenZoom1();
    void OpenZoom2();
    void OpenZoom3();
    void SweepLeaves();
    void PutGatePart(const std::string& name);
    void OnGatePartIn(void* arg);
    void UseKey();
    void OpenTrunk();
    void UseScrewdriver();
    void ClickGateInfo();
    void OnPickableObjectTaken(kvWidget* widget, PickableObject& object) override;
    // The close-ups' pickables show with their close-up; zoom 3 adds its journal task.
    void OnZoomSwitched(int zoom, bool open) override;

    // The looping animations start again on a full load (the saved ones then take their saved
    // state over them).
    void LoadSceneState(TiXmlElement* inner, bool stateOnly) override;
    // The loops of a first visit, and the second group of developer items.
    void AfterSceneLoad() override;

    // The sparkles (difficulty 1 only), the gate, the way to 08, the trunk's contents in the
    // main view and the ways into 03H1 and 03P1.
    void UpdateSceneWidgets() override;
    // The widgets and items the scene sets beyond its tables, for the content check.
    void ListContent(TSceneContentRefs* refs) const override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    // Gate part n's flag (1 to 3).
    bool& GatePartFlag(int n);
    bool AllGatePartsIn() const;
    bool GatePartWaiting(int n) const;   // part n not in and its item in the inventory
    bool Zoom1HasWork() const;
    bool Zoom2HasWork() const;
    bool TrunkContentsLeft() const;   // the trunk is open and the rag or the handle lies in it
    bool HasTarget(const std::string& name) const;
    bool HasItem(const std::string& item) const;
    int HiddenObjectsStage() const;   // 03H1's m_iCurState
    int SlidingTilesStage() const;    // 03P1's m_iCurState
    // The neighbour's answer on the same walk (false for none).
    bool PendingIn(THiddenObjectGame* scene, std::vector<int>* visited) const;
    void StartLoops();
    void Comment(const std::string& text);

    bool m_bLoopsLoaded = false;   // the full load of this entry started the loops
};
