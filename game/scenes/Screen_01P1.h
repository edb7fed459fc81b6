#pragma once
// Scene 01P1, the crocodile search: a stand-in until its scene lands, shown by its name and left
// by "StandIn_Exit". It keeps only what other scenes read of it: its stage (scene 01) and pending
// work.

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_01P1 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_01P1;

    explicit TScreen_01P1(const TSceneTableRow& row);
};
