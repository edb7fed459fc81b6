#pragma once
// Scene 01, the swamp with crocodiles and the tutorial: the game opens here. The player builds
// a broom of five twigs, scares the bird off the fish with the horn, lures the crocodiles in
// 01P1, feeds them the fish and walks over them to scene 02.
//
// A main scene with two close-ups in the big frame. On the first visit the opening animation
// plays and, at difficulty 1, the tutorial question follows; its seven steps advance only
// while m_bTutorialAccepted (this run's answer, never saved) is true.

#include "game/gameplay/scene/SceneKit.h"

#include <string>

class TScreen_01 : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_01;

    explicit TScreen_01(const TSceneTableRow& row);

    // The player accepted the tutorial in this run (not saved); scenes 02, 03H1, 06H1 and 09H1 read it, 02
    // and 03H1 set it for the developer profiles.
    bool m_bTutorialAccepted = false;

    bool m_bFishUsed = false;        // the fish was given to the crocodiles
    bool m_bStoneUsed = false;       // the horn scared the bird in zoom 2
    bool m_bScr102Opened = false;    // "alligators.xml" played after 01P1 was solved
    bool m_bTwigSet0 = false;        // twig 1 to 5 is on the broom handle
    bool m_bTwigSet1 = false;
    bool m_bTwigSet2 = false;
    bool m_bTwigSet3 = false;
    bool m_bTwigSet4 = false;
    bool m_bStoneTaken = false;      // "z1_i_stone" (the horn) was taken
    bool m_bPanicleTaken = false;    // "z1_i_panicle" (the broom) was taken
    bool m_bStartPlayed = false;     // the opening animation has ended
    bool m_bFishTaken = false;       // "z2_i_fish" was taken

    // The tutorial window takes the next step, while the tutorial was accepted in this run.
    void NextTutorialStep();
    // The answers to the tutorial question: the first step and the bar, or the welcome comment
    // with tutorials off.
    void OnTutorialAccepted(void* arg);
    void OnTutorialDeclined(void* arg);

    // The walk's hint targets: pickables, the twigs and the handle, the bird, the crocodiles,
    // the close-ups' zones, and the ways on.
    bool MakeHint() override;
    // Adds 101 to the walk; the swamp itself never holds the player up.
    bool HasPendingWork(std::vector<int>* visited) override;

protected:
    // Only "Target_info" before the opening animation; the developer's fish.
    void RegisterSceneObjects() override;
    // The HUD stays off until the opening animation has ended.
    void EnterScreen() override;
    // The opening animation on the first visit, the crocodiles once 01P1 is solved.
    void OnFadeInDone(AnimationContainer* ended) override;
    // The tutorial follows the twig on the cursor: held at step 1 it moves on, dropped at
    // step 2 it goes back.
    void UpdateScreen() override;

    // The clicks, in the order the player meets them (the click table of Describe).
    void ClickInfo();
    void OpenZoom1();
    void TakeTwig(const std::string& name);
    void UseTwigs();
    void OnTwigPlaced(void* arg);
    void OpenZoom2();
    void ClickBird();
    void TouchAlligator();
    void GoToCrocodileSearch();
    void UseFish();
    void OnFishUsed(void* arg);
    void WalkToScreen02();
    void ShowHudGoToScreen02(void* arg);
    void OnStartPlayed(void* arg);
    void OnPickableObjectTaken(kvWidget* widget, PickableObject& object) override;
    // The close-ups' pickables show with their close-up.
    void OnZoomSwitched(int zoom, bool open) override;

    // The bird's loop runs again unless the horn stopped it; the broom's speed after a load.
    void AfterSceneLoad() override;

    // The sparkles (difficulty 1 only), the twigs, the zoom pictures and the way into 01P1.
    void UpdateSceneWidgets() override;
    // The widgets the scene sets beyond its tables, for the content check.
    void ListContent(TSceneContentRefs* refs) const override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    // Twig n's flag (1 to 5).
    bool& TwigFlag(int n);
    bool AllTwigsSet() const;
    // 01P1 is solved (its stage 2 or more).
    bool CrocodilesFound() const;
    // A comment of the scene in the hint window.
    void Comment(const std::string& text);
};
