#pragma once
// Scene 03P1, the sliding tiles: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: its stage and pending work (scene
// 03).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_03P1 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_03P1;

    explicit TScreen_03P1(const TSceneTableRow& row);
};
