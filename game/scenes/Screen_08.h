#pragma once
// Scene 08, the circus entrance with the tiger: the way in is shut. The water pistol knocks
// the knife switch down from its hook; in zoom 1 the tent peg, the hammer and the rope free
// the lever and the paper piece makes the control scheme whole; in zoom 3 the decoction of
// valerian calms the tiger so that the comb gives its wool; in zoom 2, the cash desk, the
// ticket opens the circus and the way to scene 13. Scene 09 lies beyond "Target_Screen_09".
//
// A main scene with three close-ups: zooms 1 and 3 in the big frame, zoom 2 in the small one.
// Zooms 1 and 2 complete when both their finds are made, in either order; zoom 3 never does.
// The rope's end in zoom 1 is a plain target until the peg is driven in, then a usable that
// the player drags onto the peg. The stage (m_iCurState) stays 0: the flags hold the progress.

#include "game/gameplay/scene/SceneKit.h"

#include <string>
#include <vector>

class TScreen_08 : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_08;

    explicit TScreen_08(const TSceneTableRow& row);

    bool m_bDecoctionOfValerianUsed = false;   // the decoction was poured into the tiger's bowl
    bool m_bCombUsed = false;                  // the tiger was combed
    bool m_bPendantTaken = false;              // "z3_pendant" was taken
    bool m_bTigerWoolTaken = false;            // "z3_tiger_wool" was taken
    bool m_bTentpegUsed = false;               // the tent peg was set in zoom 1
    bool m_bHammerUsed = false;                // the peg was driven in
    bool m_bPaperPieceUsed = false;            // the paper piece completed the instruction
    bool m_bControlSchemeTaken = false;        // "z1_control_scheme" was taken
    bool m_bRopeUsed = false;                  // the rope was dragged onto the peg
    bool m_bLeverTaken = false;                // "z1_lever" was taken
    bool m_bWaterPistolUsed = false;           // the switch was shot down
    bool m_bKnifeSwitchTaken = false;          // "knife_switch" was taken
    bool m_bTicketUsed = false;                // the ticket was handed in at the cash desk
    bool m_bRedJewelTaken = false;             // "z2_yellow_jewel" (the red jewel) was taken
    bool m_bPaperPieceTaken = false;           // "z3_paper_piece" was taken

    // The hint the walk has come to: a pickable or the rope, the item's target inside the open
    // zoom, else the zoom or the way where work is left.
    bool MakeHint() override;
    // Work left here, then behind the ways on (09, 13 once the circus is open, 03), each
    // scene asked once.
    bool HasPendingWork(std::vector<int>* visited) override;

protected:
    // The entry's targets, the developer's eight items, the jewel and the paper piece.
    void RegisterSceneObjects() override;
    // The developer's scissors; the wheel's loop while scene 09's wheel still turns.
    void AfterSceneLoad() override;
    // The start hook, then the default fade-in end.
    void OnFadeInDone(AnimationContainer* ended) override;

    // The clicks, in the order the player meets them (the click table of Describe).
    void UseWaterPistol();
    void OpenZoom3();
    void UseDecoctionOfValerian();
    void ClickTiger();
    void UseComb();
    void OpenZoom1();
    void UseTentpeg();
    void UseHammer();
    void ClickRopeEnd();
    void ClickRopeTarget();
    void UsePaperPiece();
    void OpenZoom2();
    void UseTicket();
    void ClickEntrance();
    void GoToScreen13();
    void GoToScreen09();
    void GoBackTo03();
    // The rope dragged onto the peg frees the lever; any other pair is the default's.
    void OnUsableObjectUsed(UsableObject& object) override;
    void OnPickableObjectTaken(kvWidget* widget, PickableObject& object) override;
    // The close-ups' pickables (and zoom 1's rope) show with their close-up; zooms 1 and 3 add
    // their journal pages on every opening.
    void OnZoomSwitched(int zoom, bool open) override;

    // The tiger's info target goes once it is calmed; the targets used and the finds not made yet
    // stay unseen.
    void UpdateSceneWidgets() override;
    // The widgets, pages, loop and items the scene sets beyond its tables.
    void ListContent(TSceneContentRefs* refs) const override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    // The item on the cursor, when it is that one, is used on the target with the animation.
    bool UseHeldItem(const char* target, const char* item, bool* used, const char* animation);
    // Zoom 1 (0-based 0) or 2 (1) is done: its frame's completion closes it for good.
    void CompleteZoom(int zoom);
    // Zoom 1's work that the player can do now, as the hints and the walk ask it.
    bool Zoom1HasWork() const;
    bool Zoom2HasWork() const;
    bool Zoom3HasWork() const;
    // Whether that scene still has work, asked on behalf of this one.
    bool HasWorkIn(THiddenObjectGame* scene) const;
    bool Has(const char* item) const;
    // A comment of the scene in the hint window.
    void Comment(const std::string& text);
};
