#pragma once
// Scene 05, the chicken yard and the voodoo doll: a stand-in until its scene lands, shown by its
// name and left by "StandIn_Exit". It keeps only what other scenes read of it: "m_bKiteTaken".

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_05 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_05;

    explicit TScreen_05(const TSceneTableRow& row);

    // The kite was picked up here; scene 04 reads it; saved as "m_bKiteTaken".
    bool m_bKiteTaken = false;
};
