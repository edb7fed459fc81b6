#pragma once
// Scene 06, the landrover trunk and the magical wall: the crossroads after the carnival gate.
// The scissors cut the rope over the trunk (the way into 06H1), the rag and the mirror bring
// the saleswoman to her door (the way to scene 07), the water washes the chalk wall away (the
// way to scene 11).
//
// A main scene with three close-ups: the seller's window and the bumper cars in the big frame,
// the leaves in the small one. The first visit opens with the clown's cut-scene (1060); the
// stage (m_iCurState) is 0 until it has ended, then 1, so a cut-scene left or saved before
// its end plays again from its beginning. The scissors leave the inventory only once scene 02
// has used them too; the three items that cut the balloon's stake all stay.

#include "game/gameplay/scene/SceneKit.h"

#include <memory>
#include <string>
#include <vector>

class TTrailer;

class TScreen_06 : public TMainScene {
public:
    static constexpr int kState = STATE_SCREEN_06;
    // The first visit's cut-scene and the number its keys carry ("TrailerSkipBtn1060").
    static constexpr const char* TRAILER_FOLDER = "screen\\Trailer_06_1";
    static constexpr int TRAILER_NUMBER = 1060;

    explicit TScreen_06(const TSceneTableRow& row);
    ~TScreen_06() override;

    // The scissors have been used here; scene 02 reads it (they leave the inventory once both scenes used
    // them); saved as "m_bScissorsUsed".
    bool m_bScissorsUsed = false;
    bool m_bRagUsed = false;                // the window in zoom 1 was cleaned
    bool m_bMirrorUsed = false;             // the mirror caught the saleswoman's eye (the door opens)
    bool m_bLeavesClicked = false;          // the leaves in zoom 3 were moved aside
    // Only the taking of a "z3_paper_piece" would set it, and the scene has none: it starts true,
    // so zoom 3 is done with the scissors part alone.
    bool m_bPaperPieceTaken = true;
    bool m_bScissorsPart2Taken = false;     // "z3_scissors_part_2" was taken
    bool m_bBucketWithWaterUsed = false;    // the chalk wall was washed away
    bool m_bCramponUsed = false;            // the crampon reached behind the bumper cars
    bool m_bTentpegUsed = false;            // the stake was cut (tent peg, scissors part or scissors)
    bool m_bColouredStoneTaken = false;     // "z2_colored_stone_1" was taken
    bool m_bTicketTaken = false;            // "z2_ticket" was taken
    bool m_bCarnivalgatePart3Taken = false; // "z2_carnivalgate_part3" was taken

    // The hint the walk has come to: the item on its target inside the open zoom, else the zoom
    // or the way where work is left.
    bool MakeHint() override;
    // Work left here, then behind the ways it has opened (06H1, 11, 07), each scene asked once.
    bool HasPendingWork(std::vector<int>* visited) override;

protected:
    // The entry's targets and the stone, and the developer's eight items.
    void RegisterSceneObjects() override;
    // The developer's scissors once more.
    void AfterSceneLoad() override;
    // The cut-scene until it has ended once (music 11), else music 1.
    void OnFadeInDone(AnimationContainer* ended) override;

    // The clicks, in the order the player meets them (the click table of Describe).
    void UseScissors();
    void OnScissorsUsed(void* arg);
    void GoToScreen06H1();
    void OpenZoom3();
    void ClickLeaves();
    void OpenZoom2();
    void UseCrampon();
    void UseStake();
    void OpenZoom1();
    void ClickHandle();
    void UseRag();
    void UseMirror();
    void OnMirrorUsed(void* arg);
    void GoToScreen07();
    void UseBucketWithWater();
    void GoToScreen11();
    void GoBackTo03();
    // The end of the cut-scene, then of "trailer_end.xml".
    void OnTrailerEnd(void* arg);
    void OnTrailerEndPlayed(void* arg);
    void OnPickableObjectTaken(kvWidget* widget, PickableObject& object) override;
    // The close-ups' pickables show with their close-up; zoom 2 adds its journal page.
    void OnZoomSwitched(int zoom, bool open) override;
    // Zoom 1 holds while the mirror's animation plays.
    bool MaySwitchZoom(int zoom) const override;

    // The sparkles (difficulty 1 only), the ways that have opened and the pickables not added yet.
    void UpdateSceneWidgets() override;
    // The widgets, pages, cut-scene and items the scene sets beyond its tables.
    void ListContent(TSceneContentRefs* refs) const override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    // The stake cut with the item on the cursor, shown by that animation; the item stays.
    void CutStake(const std::string& animation);
    // The item on the cursor goes back to its slot and stays in the inventory.
    void ReturnHeldItem();
    // Zoom 2 (0-based 1) or zoom 3 (2) is done: its frame's completion closes it for good.
    void CompleteZoom(int zoom);
    // Whether that scene still has work, asked on behalf of this one.
    bool HasWorkIn(THiddenObjectGame* scene) const;
    bool Has(const char* item) const;
    // A comment of the scene in the hint window.
    void Comment(const std::string& text);

    std::unique_ptr<TTrailer> m_pTrailer;
    bool m_bTrailerPlaying = false;   // this run's cut-scene is up (never saved: the stage says it)
    bool m_bTrailerEnded = false;
};
