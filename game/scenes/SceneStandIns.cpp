// A stand-in: the player sees the class name of the scene not built yet and leaves by
// "StandIn_Exit", which hands over what the real scene would and leads on.

#include "game/scenes/SceneStandIns.h"

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/hud/Inventory.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/SceneTable.h"
#include "platform/Debug.h"
#include "services/LocTable.h"

#include <tinyxml.h>

namespace {

// The rows whose stand-in leads somewhere of its own or hands something over; every other
// row leads back where the player came from and hands over nothing. The back states are the
// ways back of the chain of scenes, for a stand-in entered from nowhere known.
TStandInHandOver HandOverOfState(int state) {
    TStandInHandOver handOver;
    switch (state) {
    case STATE_SCREEN_02: handOver.backState = STATE_SCREEN_01; break;
    case STATE_SCREEN_03: handOver.backState = STATE_SCREEN_02; break;
    case STATE_SCREEN_04: handOver.backState = STATE_SCREEN_02; break;
    case STATE_SCREEN_05: handOver.backState = STATE_SCREEN_04; break;
    case STATE_SCREEN_06: handOver.backState = STATE_SCREEN_03; break;
    case STATE_SCREEN_07: handOver.backState = STATE_SCREEN_06; break;
    case STATE_SCREEN_08: handOver.backState = STATE_SCREEN_03; break;
    // The ferris wheel gives the net and the food scene 05 needs, the hammer for scene 08's
    // tent peg and a jewel of the masks' door; back to the circus entrance.
    case STATE_SCREEN_09:
        handOver.exitState = STATE_SCREEN_08;
        handOver.backState = STATE_SCREEN_08;
        handOver.itemsGiven = {{"inventory_scoop_net", LOC_GET_PICITEM("inventory_scoop_net", "Scoop Net")},
                               {"inventory_hammer", LOC_GET_PICITEM("inventory_hammer", "Hammer")},
                               {"inventory_green_jewel", LOC_GET_PICITEM("inventory_green_jewel", "Green Jewel")},
                               {"inventory_chicken_food", LOC_GET_PICITEM("inventory_chicken_food", "Chicken Food")}};
        break;
    // Scene 10 takes the kite into its puzzle, solves it and is left by its teleport, to
    // scene 02, where the priest can then escape.
    case STATE_SCREEN_10:
        handOver.exitState = STATE_SCREEN_02;
        handOver.itemsTaken = {"inventory_kite"};
        handOver.journalTasks = {"task_loc_1_22"};
        handOver.stages = {{STATE_SCREEN_10P1, 1}};
        break;
    // Behind the hatch: the crampon for scene 06's wall; back to 06.
    case STATE_SCREEN_11:
        handOver.exitState = STATE_SCREEN_06;
        handOver.backState = STATE_SCREEN_06;
        handOver.itemsGiven = {{"inventory_crampon", LOC_GET_PICITEM("inventory_crampon", "Crampon")}};
        break;
    // The voodoo seller: the eagle statue for scene 04's lock; back to 07.
    case STATE_SCREEN_12:
        handOver.exitState = STATE_SCREEN_07;
        handOver.backState = STATE_SCREEN_07;
        handOver.itemsGiven = {{"inventory_eaglestatue", LOC_GET_PICITEM("inventory_eaglestatue", "Eagle Statue")}};
        break;
    // The circus: the decoction and the comb for scene 08's tiger, the water pistol and the
    // rear sight for the scenes behind it; back to 08.
    case STATE_SCREEN_13:
        handOver.exitState = STATE_SCREEN_08;
        handOver.backState = STATE_SCREEN_08;
        handOver.itemsGiven = {
            {"inventory_decoction_of_valerian",
             LOC_GET_PICITEM("inventory_decoction_of_valerian", "Decoction of Valerian")},
            {"inventory_comb", LOC_GET_PICITEM("inventory_comb", "Comb")},
            {"inventory_water_pistol", LOC_GET_PICITEM("inventory_water_pistol", "Water Pistol")},
            {"inventory_rear_sight", LOC_GET_PICITEM("inventory_rear_sight", "Rear Sight")}};
        break;
    // Scene 14 gives up the circus puzzle piece, which scene 04 then notes in the journal, and
    // is left by its teleport back, to scene 04.
    case STATE_SCREEN_14:
        handOver.exitState = STATE_SCREEN_04;
        handOver.flags = {{STATE_SCREEN_14, "m_bCircusPuzzlePartTaken", true}};
        break;
    case STATE_SCREEN_15: handOver.backState = STATE_SCREEN_13; break;
    case STATE_SCREEN_16: handOver.backState = STATE_SCREEN_11; break;
    case STATE_SCREEN_17: handOver.backState = STATE_SCREEN_11; break;
    case STATE_SCREEN_18: handOver.backState = STATE_SCREEN_16; break;
    case STATE_SCREEN_19: handOver.backState = STATE_SCREEN_18; break;
    case STATE_SCREEN_20: handOver.backState = STATE_SCREEN_19; break;
    case STATE_SCREEN_21: handOver.backState = STATE_SCREEN_19; break;
    case STATE_SCREEN_22: handOver.backState = STATE_SCREEN_21; break;
    case STATE_SCREEN_23: handOver.backState = STATE_SCREEN_21; break;
    case STATE_SCREEN_24: handOver.backState = STATE_SCREEN_23; break;
    case STATE_SCREEN_25: handOver.backState = STATE_SCREEN_24; break;
    case STATE_SCREEN_26: handOver.backState = STATE_SCREEN_23; break;
    default: break;
    }
    return handOver;
}

using TGoToMember = void (THiddenObjectGame::*)(void*);

// The scene-change member that enters a state; null for a state without one.
TGoToMember GoToMemberOfState(int state) {
    struct TGoTo {
        int state;
        TGoToMember member;
    };
#define VF_GOTO_ROW(number) {STATE_SCREEN_##number, &THiddenObjectGame::GoToScreen##number},
    static const TGoTo kGoTo[] = {VF_SCENE_CHANGE_MEMBERS(VF_GOTO_ROW)};
#undef VF_GOTO_ROW
    for (const TGoTo& row : kGoTo)
        if (row.state == state)
            return row.member;
    return nullptr;
}

TSceneDescription StandInDescription(const TSceneTableRow& row, std::vector<TSavedAttribute> keptFlags) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = TSceneStandIn::LAYOUT;
    description.attributes = std::move(keptFlags);
    return description;
}

} // namespace

TStandInHandOver FindStandInHandOver(int state) { return HandOverOfState(state); }

TSceneStandIn::TSceneStandIn(const TSceneTableRow& row, std::vector<TSavedAttribute> keptFlags)
    : TSceneSkeleton(StandInDescription(row, std::move(keptFlags))), m_HandOver(FindStandInHandOver(row.state)),
      m_strClassName(row.className) {}

// ---- Entering and the objects ----------------------------------------------------------

void TSceneStandIn::EnterScreen() {
    const int previous = PreviousState();
    if (previous != m_Description.state && FindSceneRow(previous) != nullptr)
        m_iCameFromState = previous;
    TSceneSkeleton::EnterScreen();
}

void TSceneStandIn::RegisterSceneObjects() {
    // The way out: widget, cursor kind (the exit back).
    AddTargetObject(EXIT, 5);
}

// ---- The clicks ------------------------------------------------------------------------

void TSceneStandIn::OnTargetClick(kvWidget* widget) {
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == EXIT)
        LeaveByExit();
    else if (name == "Target_Back")
        GoBack();
}

void TSceneStandIn::LeaveByExit() {
    const int exitState = GetExitState();
    if (GoToMemberOfState(exitState) == nullptr) {
        Sexy::OutputDebugFormat("Stand-in %s: no way out known\n", m_strClassName.c_str());
        return;
    }
    if (IsScreenChangePending())
        return;
    Sexy::OutputDebugFormat("Stand-in %s: handing over, leaving for %s\n", m_strClassName.c_str(),
                            GetStateName(exitState));
    for (const TStandInItem& item : m_HandOver.itemsGiven)
        Inventory().AddItem(item.displayName, item.item, 0, false, 0);
    for (const std::string& item : m_HandOver.itemsTaken)
        Inventory().RemoveItem(item);
    for (const std::string& task : m_HandOver.journalTasks)
        AddJournalTask(task);
    for (const TStandInFlag& flag : m_HandOver.flags) {
        auto* scene = dynamic_cast<TSceneStandIn*>(FindSceneObject(App(), flag.state));
        if (scene == nullptr || !scene->SetKeptFlag(flag.attribute, flag.value)) {
            Sexy::OutputDebugFormat("Stand-in %s: no stand-in of %s keeps %s\n", m_strClassName.c_str(),
                                    GetStateName(flag.state), flag.attribute.c_str());
            continue;
        }
        if (scene != this)
            scene->SaveProgress();
    }
    // A built scene keeps its own progress: only a stand-in's stage is moved on from here.
    for (const TStandInStage& stage : m_HandOver.stages) {
        auto* scene = dynamic_cast<TSceneStandIn*>(FindSceneObject(App(), stage.state));
        if (scene == nullptr) {
            Sexy::OutputDebugFormat("Stand-in %s: %s is no stand-in; its stage stays\n", m_strClassName.c_str(),
                                    GetStateName(stage.state));
            continue;
        }
        scene->m_iCurState = stage.stage;
        if (scene != this)
            scene->SaveProgress();
    }
    m_iLeavingTo = exitState;
    ChangeScreen(new TkvFunctor<TSceneStandIn>(this, &TSceneStandIn::GoToExitState), "", false);
}

void TSceneStandIn::GoToExitState(void* arg) {
    if (TGoToMember goTo = GoToMemberOfState(m_iLeavingTo))
        (this->*goTo)(arg);
}

int TSceneStandIn::GetExitState() const {
    if (m_HandOver.exitState != 0)
        return m_HandOver.exitState;
    if (m_iCameFromState != 0)
        return m_iCameFromState;
    if (m_HandOver.backState != 0)
        return m_HandOver.backState;
    return m_Description.parentState;
}

bool TSceneStandIn::HasPendingWork(std::vector<int>* visited) {
    VisitLocation(visited, GetLocationId());
    return false;
}

void TSceneStandIn::ListContent(TSceneContentRefs* refs) const {
    TSceneSkeleton::ListContent(refs);
    refs->widgets.push_back({NAME_LABEL, LAYOUT});
    refs->widgets.push_back({EXIT, LAYOUT});
}

// ---- The saved state -------------------------------------------------------------------

const TSavedAttribute* TSceneStandIn::FindKeptFlag(const std::string& attribute) const {
    for (const TSavedAttribute& row : m_Description.attributes)
        if (row.flag != nullptr && row.name == attribute)
            return &row;
    return nullptr;
}

bool TSceneStandIn::SetKeptFlag(const std::string& attribute, bool value) {
    const TSavedAttribute* row = FindKeptFlag(attribute);
    if (row == nullptr)
        return false;
    this->*row->flag = value;
    return true;
}

bool TSceneStandIn::GetKeptFlag(const std::string& attribute) const {
    const TSavedAttribute* row = FindKeptFlag(attribute);
    return row != nullptr && this->*row->flag;
}

void TSceneStandIn::SaveProgress() {
    TiXmlElement* root = SaveRoot();
    if (root == nullptr)
        return;
    TiXmlElement* outer = root->FirstChildElement(m_Description.outerElement.c_str());
    if (outer == nullptr)
        outer = root->LinkEndChild(new TiXmlElement(m_Description.outerElement.c_str()))->ToElement();
    // The inner element in the skeleton's order; the HUD elements after it stay as the last
    // visit wrote them (a stand-in has no zooms and, while not current, no skip meter running).
    XmlRemoveChild(outer, m_Description.innerElement.c_str());
    TiXmlElement inner(m_Description.innerElement.c_str());
    inner.SetAttribute("version", 1);
    if (m_Description.kind == SCENE_KIND_PUZZLE)
        inner.SetAttribute("m_fSkipPassedTime", int(m_fSkipPassedTime));
    SaveAttributeTable(&inner);
    SaveObjects(&inner);
    if (outer->FirstChild() != nullptr)
        outer->InsertBeforeChild(outer->FirstChild(), inner);
    else
        outer->InsertEndChild(inner);
}

// ---- Helpers ---------------------------------------------------------------------------

void TSceneStandIn::UpdateSceneWidgets() {
    // The class name as it is: no workbook row translates it.
    if (kvWidget* label = FindWidget(NAME_LABEL))
        label->SetPropertyTextByName("Text", m_strClassName, 1);
}

bool TSceneStandIn::OnMouseDown(int x, int y, int button, int clickCount) {
    m_iLastDownX = x;
    m_iLastDownY = y;
    return TSceneSkeleton::OnMouseDown(x, y, button, clickCount);
}

bool TSceneStandIn::OnMouseUp(int x, int y, int button, int clickCount) {
    m_iLastUpX = x;
    m_iLastUpY = y;
    return TSceneSkeleton::OnMouseUp(x, y, button, clickCount);
}

void TSceneStandIn::OnMouseMove(int x, int y) {
    m_iLastMoveX = x;
    m_iLastMoveY = y;
}

void TSceneStandIn::DebugSkip() {
    ++m_iDebugSkips;
    TSceneSkeleton::DebugSkip();
}
