#pragma once
// Scene 03H1, the first hidden-object scene: behind the carnival gate of scene 03 the player
// searches two lists of twelve objects, one after the other, and goes back to scene 03.
//
// The first list pays the umbrella, the second the tent peg, each through the found window;
// a second after its OK the scene goes back to scene 03 by itself (the developer profile starts
// the second list at once instead). Three objects of each list wait for an interaction: the
// cover opened, the bow put on the hat, the two halves of the metal butterfly joined; the cup
// put on its string, the toy horse on its stand, the sail on the boat. The second list opens
// on the first entry after scene 07's first cut-scene (TScreen_07::m_bTrailer1Played). While
// the tutorial accepted in scene 01 runs, five steps walk the player through the first list.
// Scene 03 reads m_iCurState and HasPendingWork.

#include "game/gameplay/scene/SceneKit.h"

#include <string>
#include <vector>

class TScreen_03H1 : public THOVariantScene {
public:
    static constexpr int kState = STATE_SCREEN_03H1;

    explicit TScreen_03H1(const TSceneTableRow& row);

    // m_iCurState: the first list is searched, is done (its window opened); the second is
    // searched, is done.
    static constexpr int STAGE_FIRST_LIST = 0;
    static constexpr int STAGE_FIRST_DONE = 1;
    static constexpr int STAGE_SECOND_LIST = 2;
    static constexpr int STAGE_SECOND_DONE = 3;
    static constexpr const char* FIRST_REWARD = "inventory_umbrella";
    static constexpr const char* SECOND_REWARD = "inventory_tentpeg";

    // The developer profile accepts the tutorial of scene 01; then the entry as every scene's,
    // and the tutorial's first step when none was shown yet.
    void EnterScreen() override;
    // The developer profile's second list right after the umbrella; the way back; the bow
    // taken or dropped while the tutorial speaks of it.
    void UpdateScreen() override;
    // A press while the tutorial's first step shows moves it on and is not taken (no
    // misclick); any other goes through the misclick rule to the inventory.
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    // The toothbrush and the hat with the bow move the tutorial on, then the object is clicked.
    void OnHiddenObjectClick(kvWidget* widget) override;
    // The usable's own effect (its flag, its animation, the object it frees), then the default.
    void OnUsableObjectUsed(UsableObject& object) override;
    // A list is done: its reward in the found window.
    void OnAllHiddenObjectsFound() override;
    // A list object, else a usable, else the cover while it is shut; else nothing to do.
    bool MakeHint() override;
    // Work is left while a list runs, and while the second can start.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The skeleton's and the tables', every widget the scene names, the two rewards.
    void ListContent(TSceneContentRefs* refs) const override;

    // Whether scene 07's first cut-scene has played (the second list's condition).
    bool SecondListOpen() const;
    // The second list, its usables and the phone toy; the search starts, stage 2.
    void StartSecondList();

    bool m_bCoverClicked = false;             // the cover over the toothbrush is open
    bool m_bBowUsed = false;                  // the bow is on the hat
    bool m_bMetalButterflyLeftUsed = false;   // the butterfly's halves are joined
    bool m_bPaperCupUsed = false;             // the cup is on the string: the phone toy can be found
    bool m_bHorseUsed = false;                // the toy horse is on its stand
    bool m_bSailUsed = false;                 // the sail is on the boat
    bool m_bPhoneToyClicked = false;          // the phone toy was touched (the clown spoke)
    // The tutorial step is the skeleton's m_iTutorialStep, saved as "m_iCurrentMessage".

protected:
    // After "Target_Back": the cover, the hat, the two usables, then the first list.
    void RegisterSceneObjects() override;
    // The one update of the entry, right after the load.
    void AfterSceneLoad() override;
    // The first list done and scene 07's cut-scene played: the second list.
    void StartHiddenObjectLists() override;
    // The second list's targets show while it runs.
    void UpdateSceneWidgets() override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);

    // "Target_Back": back to scene 03.
    void OnBack();
    // "u_cover2": the cover opens and frees the toothbrush.
    void OnCoverClick();
    // "hat" without the bow: something is missing.
    void OnHatClick();
    // "Target_use_metalbutterfly_right" without the left half: only a half.
    void OnButterflyHalfClick();
    // "Target_use_phone_toy": the comment and the clown's voice.
    void OnPhoneToyClick();
    // The end of "clown_talk.xml": the clown's message.
    void OnClownTalkEnd(void* arg);

    // One tutorial step on, while scene 01's tutorial was accepted in this run.
    void NextTutorialStep();
    bool TutorialAccepted() const;
    void Comment(const std::string& text);
};
