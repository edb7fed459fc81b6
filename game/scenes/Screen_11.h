#pragma once
// Scene 11, the hatch and the vending machine: a stand-in until its scene lands, shown by its name
// and left by "StandIn_Exit". It keeps only what other scenes read of it: its pending work (scene
// 06).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_11 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_11;

    explicit TScreen_11(const TSceneTableRow& row);
};
