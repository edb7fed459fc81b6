#pragma once
// Scene 07, trading with the seller: a stand-in until its scene lands, shown by its name and left
// by "StandIn_Exit". It keeps only what other scenes read of it: "m_bTrailer1Played"; its stage
// (scenes 06H1 and 09H1) and pending work.

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_07 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_07;

    explicit TScreen_07(const TSceneTableRow& row);

    // The seller's first cut-scene has ended; scene 03H1 offers its second list from then on; saved as
    // "m_bTrailer1Played".
    bool m_bTrailer1Played = false;
};
