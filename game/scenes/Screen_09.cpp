// Scene 09, the ferris wheel: a stand-in until its scene lands; the player sees its name and
// leaves by "StandIn_Exit".

#include "game/scenes/Screen_09.h"

TScreen_09::TScreen_09(const TSceneTableRow& row)
    : TSceneStandIn(row, {SavedAttribute("m_bWheepStopped", &TScreen_09::m_bWheepStopped)}) {}
