// Scene 14, the sack shelter: a stand-in until its scene lands; the player sees its name and
// leaves by "StandIn_Exit".

#include "game/scenes/Screen_14.h"

TScreen_14::TScreen_14(const TSceneTableRow& row)
    : TSceneStandIn(row, {SavedAttribute("m_bCircusPuzzlePartTaken", &TScreen_14::m_bCircusPuzzlePartTaken)}) {}
