#pragma once
// Scene 05, the chicken yard at the foot of the stairway: the first try to leave for scene 04
// plays the balloon's cut-scene, which drops a gift (zoom 1: its clown music box and the magnet
// the thread is tied to). The chicken runs off, the scoop net and the chicken food catch it and
// open the maze (05P1). In zoom 2 the kite fallen from scene 04 lies beside Jose, held by a
// voodoo doll: the medicine, the doll's pin pulled out and the doll taken teleport the player to
// scene 10.
//
// A main scene with two close-ups in the big frame. m_iCurState is 0 until the cut-scene has
// started, then 1; a cut-scene cut off by leaving or a save starts again at the next fade-in.

#include "game/gameplay/scene/SceneKit.h"

#include <memory>
#include <string>
#include <vector>

class TTrailer;

class TScreen_05 : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_05;
    // The cut-scene's number: its skip key is "TrailerSkipBtn1050".
    static constexpr int kTrailerNumber = 1050;

    explicit TScreen_05(const TSceneTableRow& row);
    ~TScreen_05() override;

    // The kite was picked up in zoom 2; scene 04 reads it.
    bool m_bKiteTaken = false;

    bool m_bGiftOpenClicked = false;       // the gift in zoom 1 was opened
    bool m_bUseHandleClicked = false;      // the music box's handle was turned
    bool m_bThreadUsed = false;            // the thread was tied to the magnet
    bool m_bMagnetOnLineTaken = false;     // the magnet on its line was taken (zoom 1 done)
    bool m_bChickenClicked = false;        // the chicken ran off
    bool m_bScoopNetUsed = false;          // the scoop net lies on the chicken's place
    bool m_bChickenFoodUsed = false;       // the chicken food lies there
    bool m_bVialWithMedicineUsed = false;  // the medicine was given to Jose
    bool m_bVoodooDollTaken = false;       // the doll was taken: the teleport has started
    bool m_bVoodooDollClicked = false;     // the doll's pin was pulled out
    bool m_bMedicineUsedPlayed = false;    // the medicine's animation has ended
    bool m_bTrailer1Finished = false;      // the balloon's cut-scene has ended

    // The hint, in the walk's order: a pickable, the open close-up's next step, the chicken,
    // net and food, the cut-scene's exit, the close-ups, the maze, the way back.
    bool MakeHint() override;
    // Adds 105 to the walk: the steps left here, then the maze's and scene 04's.
    bool HasPendingWork(std::vector<int>* visited) override;

protected:
    // The targets of every entry, the kite, the developer's items.
    void RegisterSceneObjects() override;
    // A cut-scene cut off by leaving or a save starts again, before the default.
    void OnFadeInDone(AnimationContainer* ended) override;

    // The clicks, in the order the player meets them (the click table of Describe).
    void LeaveForScreen04();
    void OnTrailer1End(void* arg);
    void ClickChicken();
    void UseNetOrSeed();
    void OnNetOrSeedUsed(void* arg);
    void GoToMaze();
    void OpenZoom1();
    void OpenGift();
    void TurnHandle();
    void TieThread();
    void OpenZoom2();
    void ClickInfoDoll();
    void UseMedicine();
    void OnMedicineUsed(void* arg);
    void PullPin();
    void OnPinOut(void* arg);
    void OnTeleported(void* arg);
    void GoToScreen02Click();
    void OnPickableObjectTaken(kvWidget* widget, PickableObject& object) override;
    // The close-ups' pickables show with their close-up; the kite only once scene 04 dropped it.
    void OnZoomSwitched(int zoom, bool open) override;

    // The sparkles (difficulty 1), the doll's comment, the maze's entrance, the kite, the cock.
    void UpdateSceneWidgets() override;
    // The widgets, the cut-scene, the journal pages and the items the scene names beyond its tables.
    void ListContent(TSceneContentRefs* refs) const override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    // The cut-scene with its end member: the HUD goes, music 11.
    void StartTrailer1();
    // The maze (05P1) is solved: its stage 2 or more.
    bool MazeSolved() const;
    // Scene 04 pulled the kite down: it lies in zoom 2.
    bool KiteDropped() const;
    // The rules that keep the player here, shared by MakeHint and HasPendingWork.
    bool NetOrSeedToUse() const;
    bool Zoom1Unfinished() const;
    // A comment of the scene in the hint window.
    void Comment(const std::string& text);

    std::unique_ptr<TTrailer> m_pTrailer1;
};
