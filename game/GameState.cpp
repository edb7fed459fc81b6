/*
 * Classifies and remaps state numbers, keeping no data.
 */
#include "game/GameState.h"

// 42 and 45 pass too, despite having no scene object.
bool IsSceneState(int state) { return state >= STATE_SCREEN_01 && state <= STATE_SCREEN_27; }

int ResumableState(int state) {
    if (state == STATE_SCREEN_21P1)
        return STATE_SCREEN_24;
    if (state == STATE_SCREEN_23P1)
        return STATE_SCREEN_23;
    return state;
}
