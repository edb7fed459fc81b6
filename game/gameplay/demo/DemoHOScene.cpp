// The demo's hidden-object scene: the player finds the first list and takes its reward, comes
// back for the second (after its cut-scene), opens the chest for its pearl, and returns to the puzzle.

#include "game/gameplay/demo/DemoHOScene.h"

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/Trailer.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "services/LocTable.h"

#include <tinyxml.h>

#include <string>

const TSceneTableRow TDemoHOScene::kRow = {TDemoHOScene::kState, 1902, "TScreen_90H1", "STATE_SCREEN_03H1",
                                           "SCREEN_90H1_State", "Screen_90H1", SCENE_KIND_H1,
                                           MakeScene<TDemoHOScene>};

namespace {

// A free function, because its result goes to the base class constructor, before the scene's own
// members exist.
TSceneDescription HODescription(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = TDemoHOScene::LAYOUT;
    // The demo scenes are outside the table, so no row names the way back.
    description.parentState = TDemoPuzzle::kState;
    description.musicTrack = MUSIC_SEARCH2;
    // The strings are the names used in the save; changing one would leave the value in existing
    // saves unread.
    description.attributes = {
        SavedAttribute("m_bChestOpen", &TDemoHOScene::m_bChestOpen),
        SavedAttribute("m_bTrailer3Playing", &TDemoHOScene::m_bTrailer3Playing),
        SavedAttribute("m_bTrailer3Played", &TDemoHOScene::m_bTrailer3Played),
    };
    return description;
}

using HOFunctor = TkvFunctor<TDemoHOScene>;

} // namespace

TDemoHOScene::TDemoHOScene(const TSceneTableRow& row)
    : THOVariantScene(HODescription(row)), m_pTrailer3(new TTrailer(0, TRAILER_NUMBER, TRAILER_FOLDER, false)) {
    // The list gets a bare pointer; the scene's unique_ptr remains the owner.
    m_PhraseTrailers.push_back(m_pTrailer3.get());
}

// Defined here and not in the header, where TTrailer is only declared: the unique_ptr needs the
// full type to delete it.
TDemoHOScene::~TDemoHOScene() = default;

void TDemoHOScene::RegisterSceneObjects() {
    if (m_iCurState != STAGE_FIRST_LIST)
        return;
    AddHiddenObject(TObjectWidget("i_anchor"), LOC_GET_HOITEM("Anchor"));
    AddHiddenObject(TObjectWidget("i_compass"), LOC_GET_HOITEM("Compass"));
    AddHiddenObject(TObjectWidget("i_bottle"), LOC_GET_HOITEM("Bottle"));
    AddHiddenObject(TObjectWidget("i_conch"), LOC_GET_HOITEM("Conch"));
}

void TDemoHOScene::StartHiddenObjectLists() {
    // Only stage 1 starts the second list. In stage 2 its objects come from the save, and adding
    // them here would double them.
    if (m_iCurState != STAGE_FIRST_DONE)
        return;
    // The chest (widget, cursor kind), then the second list; the pearl waits for the chest.
    AddTargetObject(CHEST, 14);
    AddHiddenObject(TObjectWidget("i_globe"), LOC_GET_HOITEM("Globe"));
    AddHiddenObject(TObjectWidget("i_hourglass"), LOC_GET_HOITEM("Hourglass"));
    AddHiddenObject(TObjectWidget("i_lantern"), LOC_GET_HOITEM("Lantern"));
    AddHiddenObjectWaiting(TObjectWidget("i_pearl"), LOC_GET_HOITEM("Pearl"));
    // The stage moves on before the search starts, and OnFadeInDone relies on it to tell that the
    // cut-scene is due.
    m_iCurState = STAGE_SECOND_LIST;
    StartSearch();
}

void TDemoHOScene::OnTargetClick(kvWidget* widget) {
    // A null widget gives an empty name, which matches neither target, so the click does nothing.
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == CHEST) {
        // The flag is set before the refresh, because UpdateSceneWidgets reads it to hide the lid.
        // Removing the target ends the clicks on the chest, and the pearl joins the objects that
        // can be found.
        m_bChestOpen = true;
        RemoveTargetObject(CHEST);
        FreeHiddenObject(PEARL);
        RefreshScene();
    } else if (name == "Target_Back") {
        BackByTarget();
    }
}

void TDemoHOScene::OnAllHiddenObjectsFound() {
    // The stage tells which list has just ended and so which item is paid; in stages 1 and 3 no
    // list is running and nothing is given.
    if (m_iCurState == STAGE_FIRST_LIST)
        FinishHiddenObjectList(TItemId(FIRST_REWARD), TItemDisplayName(LOC_GET_PICITEM("inventory_hammer", "Hammer")));
    else if (m_iCurState == STAGE_SECOND_LIST)
        FinishHiddenObjectList(TItemId(SECOND_REWARD), TItemDisplayName(LOC_GET_PICITEM("inventory_mirror", "Mirror")));
}

void TDemoHOScene::OnFadeInDone(AnimationContainer* ended) {
    THOVariantScene::OnFadeInDone(ended);
    // Leaves before the callback is created, so none is allocated that nobody would take over.
    if (m_iCurState != STAGE_SECOND_LIST || m_bTrailer3Played)
        return;
    TkvFunctorBase* onEnd = new HOFunctor(this, &TDemoHOScene::OnCutSceneEnd);
    // Both flags are saved, which gives three cases in stage 2: neither set starts the cut-scene,
    // playing alone resumes one that was left midway, and played skips it.
    if (m_bTrailer3Playing)
        ResumeCutScene(m_pTrailer3.get(), m_bTrailer3Playing, m_bTrailer3Played, onEnd);
    else
        StartCutScene(m_pTrailer3.get(), &m_bTrailer3Playing, onEnd);
}

void TDemoHOScene::OnCutSceneEnd(void* arg) {
    (void)arg;
    // Marks the cut-scene as played, so later fade-ins of the second list pass it by.
    EndCutScene(&m_bTrailer3Played, true);
    RefreshScene();
}

bool TDemoHOScene::MakeHint() {
    if (HintListObject())
        return true;
    // Reached when the list has no object to point at. The pearl may be absent, as in the first
    // list, so the pointer is tested; if it is still waiting in the shut chest, the hint goes to
    // the chest. With the chest open this case no longer applies.
    const HiddenObjectInstance* pearl = FindInstance(PEARL);
    if (!m_bChestOpen && pearl != nullptr && !pearl->bFound) {
        Hints().HintAtWidget(FindWidget(CHEST));
        return true;
    }
    Hints().ShowNothingToDo();
    return false;
}

bool TDemoHOScene::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    // Stage 1 counts as pending too: the first list is done, but the second has yet to start.
    return m_iCurState != STAGE_SECOND_DONE;
}

void TDemoHOScene::ListContent(TSceneContentRefs* refs) const {
    THOVariantScene::ListContent(refs);
    // Repeats by name the widgets registered in the two list methods, so an object added there has
    // to be added here as well.
    for (const char* widget : {"Target_Back", "i_anchor", "i_compass", "i_bottle", "i_conch", "i_globe", "i_hourglass",
                               "i_lantern", PEARL, CHEST})
        refs->widgets.push_back({widget, LAYOUT});
    refs->inventoryItems.push_back(FIRST_REWARD);
    refs->inventoryItems.push_back(SECOND_REWARD);
}

// Derived from the saved flag, so a game loaded after the chest was opened hides the lid too.
void TDemoHOScene::UpdateSceneWidgets() { SetWidgetVisible(CHEST, !m_bChestOpen); }
