// Scene 12, the voodoo seller: a stand-in until its scene lands; the player sees its name and
// leaves by "StandIn_Exit".

#include "game/scenes/Screen_12.h"

TScreen_12::TScreen_12(const TSceneTableRow& row) : TSceneStandIn(row) {}
