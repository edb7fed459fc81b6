// Scene 04, the broken stairway: a stand-in until its scene lands; the player sees its name and
// leaves by "StandIn_Exit".

#include "game/scenes/Screen_04.h"

TScreen_04::TScreen_04(const TSceneTableRow& row)
    : TSceneStandIn(row, {SavedAttribute("m_bKiteClicked", &TScreen_04::m_bKiteClicked)}) {}
