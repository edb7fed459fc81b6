#pragma once
// Scene 08, the circus entrance with the tiger: a stand-in until its scene lands, shown by its
// name and left by "StandIn_Exit". It keeps only what other scenes read of it: its pending work
// (scene 03).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_08 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_08;

    explicit TScreen_08(const TSceneTableRow& row);
};
