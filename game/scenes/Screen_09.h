#pragma once
// Scene 09, the ferris wheel: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: "m_bWheepStopped"; its pending work
// (scene 08).

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_09 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_09;

    explicit TScreen_09(const TSceneTableRow& row);

    // The ferris wheel has been stopped; scene 08 loops its opening animation while it is false; saved as
    // "m_bWheepStopped".
    bool m_bWheepStopped = false;
};
