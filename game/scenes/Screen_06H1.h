#pragma once
// Scene 06H1, the second hidden-object scene: a stand-in until its scene lands, shown by its name
// and left by "StandIn_Exit". It keeps only what other scenes read of it: its pending work (scene
// 06).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_06H1 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_06H1;

    explicit TScreen_06H1(const TSceneTableRow& row);
};
