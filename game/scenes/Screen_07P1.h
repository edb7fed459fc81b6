#pragma once
// Scene 07P1, the masks: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: its stage and pending work (scene
// 07).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_07P1 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_07P1;

    explicit TScreen_07P1(const TSceneTableRow& row);
};
