#pragma once
// Scene 13, the circus: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: its pending work (scene 08).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_13 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_13;

    explicit TScreen_13(const TSceneTableRow& row);
};
