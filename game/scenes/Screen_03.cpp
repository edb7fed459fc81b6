// Scene 03, the carnival gate: a stand-in until its scene lands; the player sees its name and
// leaves by "StandIn_Exit".

#include "game/scenes/Screen_03.h"

TScreen_03::TScreen_03(const TSceneTableRow& row) : TSceneStandIn(row) {}
