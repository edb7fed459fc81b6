#include "game/GameState.h"

#include "game/scenes/SceneTable.h"

#include <array>

namespace {

const char* const kStartStateNames[] = {
    "STATE_NONE", "STATE_INIT", "STATE_TARNWELL_LOGO", "STATE_LARKSPIRE_LOGO",
    "STATE_MAIN_MENU", "STATE_INTRO1", "STATE_INTRO2",
};

// Scene table index by state, -1 where a state has no row; built once from the table.
const std::array<int, STATE_EXIT + 1>& IndexByState() {
    static const std::array<int, STATE_EXIT + 1> indices = [] {
        std::array<int, STATE_EXIT + 1> byState;
        byState.fill(-1);
        const TSceneTableRow* table = GetSceneTable();
        for (int index = 0; index < SCENE_COUNT; ++index)
            byState[table[index].state] = index;
        return byState;
    }();
    return indices;
}

} // namespace

const char* GetStateName(int state) {
    if (state >= STATE_NONE && state < STATE_SCREEN_01)
        return kStartStateNames[state];
    if (const TSceneTableRow* row = FindSceneRow(state))
        return row->stateName;
    switch (state) {
    case STATE_SCREEN_21P1:
        return "STATE_SCREEN_21P1";
    case STATE_SCREEN_23P1:
        return "STATE_SCREEN_23P1";
    case STATE_EXIT:
        return "STATE_EXIT";
    default:
        return "";
    }
}

bool IsSceneState(int state) { return state >= STATE_SCREEN_01 && state <= STATE_SCREEN_27; }

int SceneIndexForState(int state) {
    if (state < 0 || state > STATE_EXIT)
        return -1;
    return IndexByState()[state];
}

int StateForSceneIndex(int index) {
    if (index < 0 || index >= SCENE_COUNT)
        return -1;
    return GetSceneTable()[index].state;
}

int ResumableState(int state) {
    if (state == STATE_SCREEN_21P1)
        return STATE_SCREEN_24;
    if (state == STATE_SCREEN_23P1)
        return STATE_SCREEN_23;
    return state;
}
