#pragma once
// Scene 07, the seller's stall: talking to her plays a cut-scene and she hands over a part of the
// carnival gate; the black chicken buys a vial of medicine in a second one; the voodoo doll drives
// her away in a third, after which she has locked her door and the close-ups (zoom 1: packages, a
// scoop, the catmint and a blue jewel; zoom 2: a crossbow and a chest with the booze), the mask
// door (07P1) and, once its masks are solved, the way on to scene 12 open up.
//
// A main scene with two close-ups in the big frame. m_iCurState is 0 until the seller has gone,
// then 1; a cut-scene cut off by leaving or a save starts again from its beginning at the next
// fade-in (1, 2, 3 in that order).

#include "game/gameplay/scene/SceneKit.h"

#include <memory>
#include <string>
#include <vector>

class TTrailer;

class TScreen_07 : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_07;
    // The cut-scenes' numbers: their skip keys are "TrailerSkipBtn1070" and so on.
    static constexpr int kTrailer1Number = 1070;
    static constexpr int kTrailer2Number = 1071;
    static constexpr int kTrailer3Number = 1072;

    explicit TScreen_07(const TSceneTableRow& row);
    ~TScreen_07() override;

    // The seller's first cut-scene has ended; scene 03H1 offers its second list from then on; saved as
    // "m_bTrailer1Played".
    bool m_bTrailer1Played = false;

    bool m_bTrailer1Playing = false;         // the first cut-scene was started
    bool m_bTrailer2Playing = false;         // the second cut-scene was started
    bool m_bTrailer2Played = false;          // ... and has ended (the vial was handed over)
    bool m_bTrailer3Playing = false;         // the third cut-scene was started
    bool m_bTrailer3Played = false;          // ... and has ended (the seller has gone)
    bool m_bCarnivalgatePartTaken = false;   // the gate part was picked up
    bool m_bBlackChickenUsed = false;        // the black chicken was given to the seller
    bool m_bVialWithMedicineTaken = false;   // the vial was picked up
    bool m_bPackage1Clicked = false;         // package 1 in zoom 1 was opened
    bool m_bPackage2Clicked = false;         // package 2 in zoom 1 was opened
    bool m_bCatmintTaken = false;            // the catmint in zoom 1 was picked up
    bool m_bJewelTaken = false;              // the blue jewel in zoom 1 was picked up
    bool m_bBoltUsed = false;                // the rear sight was put on the crossbow in zoom 2
    bool m_bCrossbowClicked = false;         // the crossbow was fired
    bool m_bChestClicked = false;            // the chest was opened
    bool m_bCatmintUsed = false;             // the scoop was used on the catmint
    bool m_bFullScoopUsed = false;           // the full scoop was emptied
    bool m_bCreamTaken = false;              // the booze in zoom 2 was picked up
    bool m_bDoorOpenPlayed = false;          // the door opened (the masks solved): the way to 12
    bool m_bVoodooDollUsed = false;          // the voodoo doll was given to the seller

    // The hint, in the trade's order: a pickable or usable, the open close-up's next step, the
    // seller, the close-ups, the mask door, the way to scene 12.
    bool MakeHint() override;
    // Adds 107 to the walk: the steps left here, then the masks' and scene 12's.
    bool HasPendingWork(std::vector<int>* visited) override;

protected:
    // The targets of every entry, the blue jewel, the developer's items.
    void RegisterSceneObjects() override;
    // The used scoops' places stay without a target; the masks solved since the last visit:
    // the door opens, once.
    void AfterSceneLoad() override;
    // A cut-scene cut off by leaving or a save starts again, before the default.
    void OnFadeInDone(AnimationContainer* ended) override;

    // The clicks, in the order the player meets them (the click table of Describe).
    void GoBackToScreen06();
    void ClickSeller();
    void OnTrailer1End(void* arg);
    void OnBlackChickenGiven(void* arg);
    void OnTrailer2End(void* arg);
    void OnVoodooDollGiven(void* arg);
    void OnTrailer3End(void* arg);
    void ClickDoorClosed();
    void OpenZoom1();
    void ClickCatmint();
    void OpenPackage1();
    void OpenPackage2();
    void OpenZoom2();
    void UseRearSight();
    void FireCrossbow();
    void OpenChest();
    void ClickLock();
    void GoToMasks();
    void GoToScreen12();
    void OnPickableObjectTaken(kvWidget* widget, PickableObject& object) override;
    void OnUsableObjectUsed(UsableObject& object) override;
    // The close-ups' pickables show with their close-up.
    void OnZoomSwitched(int zoom, bool open) override;

    // The sparkles (difficulty 1), the mask door, the way to 12, what has not come yet.
    void UpdateSceneWidgets() override;
    // The widgets, the cut-scenes, the journal pages and the items the scene names beyond its tables.
    void ListContent(TSceneContentRefs* refs) const override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    void StartTrailer1();
    void StartTrailer2();
    void StartTrailer3();
    // The item goes to the seller: used up (no flight back), her animation plays.
    void GiveToSeller(const std::string& item, bool* used, const char* animation);
    // The masks of 07P1 are solved: its stage 2 or more.
    bool MasksSolved() const;
    // The rules that keep the player here, shared by MakeHint and HasPendingWork.
    bool Zoom1Unfinished() const;
    bool Zoom2Unfinished() const;
    // A comment of the scene in the hint window.
    void Comment(const std::string& text);

    std::unique_ptr<TTrailer> m_pTrailer1;
    std::unique_ptr<TTrailer> m_pTrailer2;
    std::unique_ptr<TTrailer> m_pTrailer3;
};
