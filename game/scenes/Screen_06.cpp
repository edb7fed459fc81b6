// Scene 06, the landrover trunk and the magical wall: a stand-in until its scene lands; the player
// sees its name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_06.h"

TScreen_06::TScreen_06(const TSceneTableRow& row)
    : TSceneStandIn(row, {SavedAttribute("m_bScissorsUsed", &TScreen_06::m_bScissorsUsed)}) {}
