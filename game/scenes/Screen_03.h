#pragma once
// Scene 03, the carnival gate: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: its pending work (scenes 02 and 08).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_03 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_03;

    explicit TScreen_03(const TSceneTableRow& row);
};
