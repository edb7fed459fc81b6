#pragma once
// Scene 12, the voodoo seller: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: its pending work (scene 07).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_12 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_12;

    explicit TScreen_12(const TSceneTableRow& row);
};
