// Scene 07, trading with the seller: a stand-in until its scene lands; the player sees its name
// and leaves by "StandIn_Exit".

#include "game/scenes/Screen_07.h"

TScreen_07::TScreen_07(const TSceneTableRow& row)
    : TSceneStandIn(row, {SavedAttribute("m_bTrailer1Played", &TScreen_07::m_bTrailer1Played)}) {}
