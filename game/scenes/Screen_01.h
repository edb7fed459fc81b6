#pragma once
// Scene 01, the swamp with crocodiles and the tutorial: a stand-in until its scene lands, shown by
// its name and left by "StandIn_Exit". It keeps only what other scenes read of it:
// `m_bTutorialAccepted` (not saved).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_01 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_01;

    explicit TScreen_01(const TSceneTableRow& row);

    // The player accepted the tutorial in this run (not saved); scenes 02, 03H1, 06H1 and 09H1 read it, 02
    // and 03H1 set it for the developer profiles.
    bool m_bTutorialAccepted = false;
};
