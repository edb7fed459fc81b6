#pragma once
// Scene 10P1, the kite puzzle: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: its stage (scene 02 lets the priest
// escape once it is 1 or more).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_10P1 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_10P1;

    explicit TScreen_10P1(const TSceneTableRow& row);
};
