#pragma once
// Scene 14, the sack shelter: a stand-in until its scene lands, shown by its name and left by
// "StandIn_Exit". It keeps only what other scenes read of it: "m_bCircusPuzzlePartTaken".

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"

class TScreen_14 : public TSceneStandIn {
public:
    static constexpr int kState = STATE_SCREEN_14;

    explicit TScreen_14(const TSceneTableRow& row);

    // The circus puzzle piece was taken here; scene 04 then adds the journal task "task_loc_1_28"; saved as
    // "m_bCircusPuzzlePartTaken".
    bool m_bCircusPuzzlePartTaken = false;
};
