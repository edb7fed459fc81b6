#pragma once
// Scene 04, the broken stairway: on the first visit a hen runs off; the player pulls the loose
// board off with the nail puller, lays it over the fracture and goes down to scene 05. Zoom 1
// (the small frame) holds a lock: the first empty-handed click blows its dust off, the eagle
// statue opens it and frees the voodoo doll, which carries the player to scene 14. Zoom 2 holds
// the kite caught up high: pulled down it falls into scene 05, and its thread is taken.
//
// m_iCurState is 0 until the hen has run off ("cock_run.xml" ended), 1 afterwards.

#include "game/gameplay/scene/SceneKit.h"

#include <string>
#include <vector>

class TScreen_04 : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_04;

    explicit TScreen_04(const TSceneTableRow& row);

    // The kite was pulled down here; it then lies in scene 05, which reads it; saved as "m_bKiteClicked".
    bool m_bKiteClicked = false;
    bool m_bNailPullerUsed = false;          // the nail puller freed the loose board
    bool m_bBoardUsed = false;               // the board lies over the fracture: the way down is open
    bool m_bVoodooDollClicked = false;       // the voodoo doll of zoom 1 was clicked
    bool m_bEagleStatueUsed = false;         // the eagle statue sits in the lock of zoom 1
    bool m_bThreadClicked = false;           // the thread was taken in zoom 2
    bool m_bEagleStatueOnceClicked = false;  // the lock was clicked empty-handed once: its dust is gone

    // The flights to what is left to do here, in the scene's order of importance.
    bool MakeHint() override;
    // Work left here, else down in scene 05 once the board is laid, else back in scene 03.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The skeleton's, the tables' and the widgets the scene sets.
    void ListContent(TSceneContentRefs* refs) const override;

protected:
    void RegisterSceneObjects() override;
    // The hen on the first completed fade-in; the music; the circus task once scene 14 gave its part.
    void OnFadeInDone(AnimationContainer* ended) override;
    // The board on the ground shows until it is picked up; the copy on the cursor shows only there.
    void UpdateScreen() override;

    // The clicks, in the order the player meets them (the click table of Describe).
    void OnCockRun(void* arg);
    void UseNailPuller();
    void TakeBoard();
    void LayBoard();
    void OpenZoom2();
    void PullKite();
    void TakeThread();
    void OpenZoom1();
    void UseLock();
    void ClickVoodooDoll();
    void OnVoodooDollCarried(void* arg);
    void WalkDown();
    void WalkBack();
    void ClickPadre();
    void ClickFallenKite();
    // Zoom 2 shows the thread's pickable while it is open.
    void OnZoomSwitched(int zoom, bool open) override;

    // The sparkles (difficulty 1, once the hen has gone), the kite, the thread, the late-game hiding.
    void UpdateSceneWidgets() override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    // Work left in this scene itself (the first rules of HasPendingWork).
    bool WorkLeftHere() const;
    // Scene 05's kite was taken there.
    bool KiteTakenBelow() const;
    void Comment(const std::string& text);
};
