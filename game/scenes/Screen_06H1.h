#pragma once
// Scene 06H1, the second hidden-object scene: the landrover's trunk behind scene 06, searched
// twice. The first list pays the screwdriver, the second, which opens once the player has got on
// with the seller of scene 07, the bucket; each time the scene goes back to scene 06 a second
// after the reward was taken.
//
// A hidden-object variant shown from "screen\Screen_06_H1\layout.xml", both lists in the big
// list. The first list holds seven of eight plain objects (one dropped at random on every entry)
// and two locked ones: the screwdriver, freed by opening case 1, and the lampshade, freed by
// using the thread on its hook. The second list holds seven objects, five candies counted as one
// entry and the bucket; its case 2 frees nothing. On the first visit with the tutorial accepted
// one step points at the list; the first press after it closes the step and is no misclick.

#include "game/gameplay/scene/SceneKit.h"

#include <string>
#include <vector>

class TScreen_06H1 : public THOVariantScene {
public:
    static constexpr int kState = STATE_SCREEN_06H1;

    explicit TScreen_06H1(const TSceneTableRow& row);

    // m_iCurState: the first list runs, is done (screwdriver given); the second runs, is done.
    static constexpr int STAGE_FIRST_LIST = 0;
    static constexpr int STAGE_FIRST_DONE = 1;
    static constexpr int STAGE_SECOND_LIST = 2;
    static constexpr int STAGE_SECOND_DONE = 3;
    // The first list keeps this many of its eight plain objects.
    static constexpr int FIRST_LIST_PLAIN = 7;
    static constexpr const char* SCREWDRIVER = "inventory_screwdriver";
    static constexpr const char* BUCKET = "inventory_bucket";

    bool m_bCase1Clicked = false;   // case 1 was opened (the screwdriver freed); saved as "1"/"0"
    bool m_bCase2Clicked = false;   // case 2 was opened; saved as "1"/"0"
    bool m_bThreadUsed = false;     // the thread was used on its hook (the lampshade freed); saved as "1"/"0"
    // The tutorial step index (m_iTutorialStep) is saved as "m_iCurrentMessage".

    // The tutorial step first, then: a press the misclick rule takes, else the inventory's.
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    // The thread on its hook frees the lampshade; then the usable's default.
    void OnUsableObjectUsed(UsableObject& object) override;
    // A list is done: its reward shows in the found window.
    void OnAllHiddenObjectsFound() override;
    // The found window's OK after the first list: the screwdriver, then back to scene 06 a
    // second later, or the second list at once for the developer profile.
    void OnScrewdriverWindowClosed(void* arg);

    // A list object, else the thread; the case still shut of the running list; otherwise the
    // hint manager's "nothing to do" (the last two leave the hint charged).
    bool MakeHint() override;
    // Work is left while a list runs, or once the first is done and scene 07 has moved on.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The skeleton's and the tables', the objects, cases, thread, the step's anchor, the rewards.
    void ListContent(TSceneContentRefs* refs) const override;

protected:
    // The big list, the thread, case 1 and the first list (seven of eight, then the two locked).
    void RegisterSceneObjects() override;
    // The update once after the load, as every frame has it.
    void AfterSceneLoad() override;
    // The second list once the first is done and scene 07 has moved on; then the tutorial step.
    void StartHiddenObjectLists() override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);

    // "Target_Back": back to scene 06.
    void OnBack();
    // "Target_click_case1": the case opens and frees the screwdriver.
    void OnCase1Click();
    // "Target_click_case2": the case opens; nothing waits in it.
    void OnCase2Click();
    // The second list with case 2, in the big list.
    void StartSecondList();

    // Scene 01's tutorial answer of this run.
    bool TutorialAccepted() const;
    // The step index moves on and the window takes it, while the tutorial was accepted.
    void NextTutorialStep();
};
