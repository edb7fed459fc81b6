#pragma once
// The demo's hidden-object scene: the player searches two lists one after the other, each
// paid with an item when the found window is closed, and goes back to the demo puzzle.
//
// The hidden-object variant "90H1" on the sub-scene kit (SceneSkeleton.h), shown from
// "demo\ho\layout.xml". It takes the slot of the first hidden-object scene (state 11) and is
// reached from the demo puzzle's exit "Target_Screen_90H1"; "Target_Back" leads back there.
// The first list runs on the first visit (stage 0, done: 1); the second starts on the next
// entry (stage 2, done: 3), announced by the cut-scene "screen\Trailer_90_3", which has no
// phrases. The second list's pearl lies in the chest and can be found once its lid is open.

#include "game/gameplay/scene/SceneKit.h"

#include <memory>

class TTrailer;

class TDemoHOScene : public THOVariantScene {
public:
    static constexpr int kState = STATE_SCREEN_03H1;
    // Its own row, outside the table: the first hidden-object scene's slot, number 90H1,
    // LocationId 1902 (1901 is the demo puzzle's).
    static const TSceneTableRow kRow;

    explicit TDemoHOScene(const TSceneTableRow& row = kRow);
    ~TDemoHOScene() override;

    // The targets' dispatcher: the chest's lid opens and frees the pearl; the way back.
    void OnTargetClick(kvWidget* widget) override;
    // A list is done: its reward shows in the found window.
    void OnAllHiddenObjectsFound() override;
    // The second list's first fade-in starts its cut-scene (again, when it was left playing).
    void OnFadeInDone(AnimationContainer* ended) override;
    // The cut-scene is over: the HUD comes back with the second list.
    void OnCutSceneEnd(void* arg);

    // A list object, else the usable; the chest while only the pearl is left; otherwise the
    // hint manager's "nothing to do".
    bool MakeHint() override;
    // Work is left until the second list is done.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The skeleton's, the two lists' objects, the chest, the way back and the two rewards.
    void ListContent(TSceneContentRefs* refs) const override;

    static constexpr const char* LAYOUT = "demo\\ho\\layout.xml";
    static constexpr const char* TRAILER_FOLDER = "screen\\Trailer_90_3";
    static constexpr int TRAILER_NUMBER = 1903;
    // m_iCurState: the first list runs, is done; the second runs, is done.
    static constexpr int STAGE_FIRST_LIST = 0;
    static constexpr int STAGE_FIRST_DONE = 1;
    static constexpr int STAGE_SECOND_LIST = 2;
    static constexpr int STAGE_SECOND_DONE = 3;
    static constexpr const char* FIRST_REWARD = "inventory_hammer";
    static constexpr const char* SECOND_REWARD = "inventory_mirror";
    static constexpr const char* CHEST = "Target_click_chest";
    static constexpr const char* PEARL = "i_pearl";

    bool m_bChestOpen = false;          // saved as "m_bChestOpen"
    bool m_bTrailer3Playing = false;    // saved as "m_bTrailer3Playing"
    bool m_bTrailer3Played = false;     // saved as "m_bTrailer3Played"
    std::unique_ptr<TTrailer> m_pTrailer3;

protected:
    // The first list on a first visit (a later one's comes from the save).
    void RegisterSceneObjects() override;
    // The first list done: the second starts with the chest.
    void StartHiddenObjectLists() override;

    // The chest's lid shows while it is shut.
    void UpdateSceneWidgets() override;
};
