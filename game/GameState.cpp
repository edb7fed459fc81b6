#include "game/GameState.h"

namespace {

// Scene names in state order from STATE_SCREEN_01.
const char* const kSceneStateNames[] = {
    "STATE_SCREEN_01",   "STATE_SCREEN_01P1", "STATE_SCREEN_02",   "STATE_SCREEN_03",   "STATE_SCREEN_03H1",
    "STATE_SCREEN_03P1", "STATE_SCREEN_04",   "STATE_SCREEN_05",   "STATE_SCREEN_05P1", "STATE_SCREEN_06",
    "STATE_SCREEN_06H1", "STATE_SCREEN_07",   "STATE_SCREEN_07P1", "STATE_SCREEN_08",   "STATE_SCREEN_08P1",
    "STATE_SCREEN_09",   "STATE_SCREEN_09H1", "STATE_SCREEN_10",   "STATE_SCREEN_10P1", "STATE_SCREEN_11",
    "STATE_SCREEN_11P1", "STATE_SCREEN_12",   "STATE_SCREEN_12P1", "STATE_SCREEN_13",   "STATE_SCREEN_13P1",
    "STATE_SCREEN_14",   "STATE_SCREEN_15",   "STATE_SCREEN_16",   "STATE_SCREEN_17",   "STATE_SCREEN_18",
    "STATE_SCREEN_18P1", "STATE_SCREEN_19",   "STATE_SCREEN_20",   "STATE_SCREEN_20P1", "STATE_SCREEN_21",
    "STATE_SCREEN_21P1", "STATE_SCREEN_22",   "STATE_SCREEN_23",   "STATE_SCREEN_23P1", "STATE_SCREEN_23P2",
    "STATE_SCREEN_24",   "STATE_SCREEN_24H1", "STATE_SCREEN_25",   "STATE_SCREEN_25P1", "STATE_SCREEN_26",
    "STATE_SCREEN_27",
};
static_assert(sizeof(kSceneStateNames) / sizeof(kSceneStateNames[0]) == STATE_SCREEN_27 - STATE_SCREEN_01 + 1,
              "one name per scene state");

const char* const kStartStateNames[] = {
    "STATE_NONE", "STATE_INIT", "STATE_TARNWELL_LOGO", "STATE_LARKSPIRE_LOGO",
    "STATE_MAIN_MENU", "STATE_INTRO1", "STATE_INTRO2",
};

} // namespace

const char* GetStateName(int state) {
    if (state >= STATE_NONE && state < STATE_SCREEN_01)
        return kStartStateNames[state];
    if (IsSceneState(state))
        return kSceneStateNames[state - STATE_SCREEN_01];
    if (state == STATE_EXIT)
        return "STATE_EXIT";
    return "";
}

bool IsSceneState(int state) { return state >= STATE_SCREEN_01 && state <= STATE_SCREEN_27; }

int SceneIndexForState(int state) {
    if (state >= STATE_SCREEN_01 && state <= STATE_SCREEN_21)
        return state - 7;
    if (state == STATE_SCREEN_22 || state == STATE_SCREEN_23)
        return state - 8;
    if (state >= STATE_SCREEN_23P2 && state <= STATE_SCREEN_27)
        return state - 9;
    return -1;
}

int StateForSceneIndex(int index) {
    if (index < 0 || index >= SCENE_COUNT)
        return -1;
    if (index <= 34)
        return index + 7;
    if (index <= 36)
        return index + 8;
    return index + 9;
}
