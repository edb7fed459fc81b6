#pragma once
// Scene 05P1, the maze: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: its stage (scene 05) and pending
// work.

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_05P1 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_05P1;

    explicit TScreen_05P1(const TSceneTableRow& row);
};
