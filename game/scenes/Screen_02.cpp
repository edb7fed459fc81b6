// Scene 02, the house with the broken rope ladder: a stand-in until its scene lands; the player
// sees its name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_02.h"

TScreen_02::TScreen_02(const TSceneTableRow& row)
    : TSceneStandIn(row, {SavedAttribute("m_bScissorsUsed", &TScreen_02::m_bScissorsUsed)}) {}
