// Scene 05, the chicken yard and the voodoo doll: a stand-in until its scene lands; the player
// sees its name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_05.h"

TScreen_05::TScreen_05(const TSceneTableRow& row)
    : TSceneStandIn(row, {SavedAttribute("m_bKiteTaken", &TScreen_05::m_bKiteTaken)}) {}
