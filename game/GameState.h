#pragma once
// The game's named states. A state from STATE_SCREEN_01 on selects one scene object through
// the scene table (game/scenes/SceneTable.h); STATE_SCREEN_21P1 and STATE_SCREEN_23P1 are
// played inside the scene that leads there and have no object of their own.

enum GameState {
    STATE_NONE = 0,
    STATE_INIT = 1,              // first logo
    STATE_TARNWELL_LOGO = 2,     // publisher logo
    STATE_LARKSPIRE_LOGO = 3,    // studio logo
    STATE_MAIN_MENU = 4,
    STATE_INTRO1 = 5,
    STATE_INTRO2 = 6,
    STATE_SCREEN_01 = 7,
    STATE_SCREEN_01P1 = 8,
    STATE_SCREEN_02 = 9,
    STATE_SCREEN_03 = 10,
    STATE_SCREEN_03H1 = 11,
    STATE_SCREEN_03P1 = 12,
    STATE_SCREEN_04 = 13,
    STATE_SCREEN_05 = 14,
    STATE_SCREEN_05P1 = 15,
    STATE_SCREEN_06 = 16,
    STATE_SCREEN_06H1 = 17,
    STATE_SCREEN_07 = 18,
    STATE_SCREEN_07P1 = 19,
    STATE_SCREEN_08 = 20,
    STATE_SCREEN_08P1 = 21,
    STATE_SCREEN_09 = 22,
    STATE_SCREEN_09H1 = 23,
    STATE_SCREEN_10 = 24,
    STATE_SCREEN_10P1 = 25,
    STATE_SCREEN_11 = 26,
    STATE_SCREEN_11P1 = 27,
    STATE_SCREEN_12 = 28,
    STATE_SCREEN_12P1 = 29,
    STATE_SCREEN_13 = 30,
    STATE_SCREEN_13P1 = 31,
    STATE_SCREEN_14 = 32,
    STATE_SCREEN_15 = 33,
    STATE_SCREEN_16 = 34,
    STATE_SCREEN_17 = 35,
    STATE_SCREEN_18 = 36,
    STATE_SCREEN_18P1 = 37,
    STATE_SCREEN_19 = 38,
    STATE_SCREEN_20 = 39,
    STATE_SCREEN_20P1 = 40,
    STATE_SCREEN_21 = 41,
    STATE_SCREEN_21P1 = 42,
    STATE_SCREEN_22 = 43,
    STATE_SCREEN_23 = 44,
    STATE_SCREEN_23P1 = 45,
    STATE_SCREEN_23P2 = 46,
    STATE_SCREEN_24 = 47,
    STATE_SCREEN_24H1 = 48,
    STATE_SCREEN_25 = 49,
    STATE_SCREEN_25P1 = 50,
    STATE_SCREEN_26 = 51,
    STATE_SCREEN_27 = 52,
    STATE_EXIT = 54,
};

constexpr int SCENE_COUNT = 44;

// The state names and the scene-table lookups are read from the table's rows and live beside
// it (game/scenes/SceneTable.cpp); IsSceneState and ResumableState in GameState.cpp.

// "STATE_SCREEN_05P1" and so on; "" for numbers that name no state (53, above 54, negative).
const char* GetStateName(int state);
// Whether the state is one of the scene states 7 to 52.
bool IsSceneState(int state);
// The scene table index of a state (its row's position: state - 7 up to 41, - 8 for 43 and
// 44, - 9 from 46 to 52); -1 for every state without a scene object (42 and 45 included).
int SceneIndexForState(int state);
// The state of a scene table index; -1 outside 0 .. SCENE_COUNT - 1.
int StateForSceneIndex(int index);
// The state a saved or requested game resumes in: the states played inside another scene
// (42 inside scene 24, 45 inside scene 23) resume in the scene that leads there, since they
// have no scene object of their own; every other state is itself. Never used by SetState,
// where scenes enter 42 and 45 on purpose.
int ResumableState(int state);
