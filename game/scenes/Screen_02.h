#pragma once
// Scene 02, the house with the broken rope ladder: a stand-in until its scene lands, shown by its
// name and left by "StandIn_Exit". It keeps only what other scenes read of it: "m_bScissorsUsed".

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_02 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_02;

    explicit TScreen_02(const TSceneTableRow& row);

    // The scissors have been used here; scene 06 reads it (they leave the inventory once both scenes used
    // them); saved as "m_bScissorsUsed".
    bool m_bScissorsUsed = false;
};
