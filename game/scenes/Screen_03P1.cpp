// Scene 03P1, the sliding tiles: a stand-in until its scene lands; the player sees its name and
// leaves by "StandIn_Exit".

#include "game/scenes/Screen_03P1.h"

TScreen_03P1::TScreen_03P1(const TSceneTableRow& row) : TSceneStandIn(row) {}
