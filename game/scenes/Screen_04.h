#pragma once
// Scene 04, the broken stairway: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: "m_bKiteClicked".

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_04 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_04;

    explicit TScreen_04(const TSceneTableRow& row);

    // The kite was pulled down here; it then lies in scene 05, which reads it; saved as "m_bKiteClicked".
    bool m_bKiteClicked = false;
};
