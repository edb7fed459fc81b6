// Scene 05P1, the maze: a stand-in until its scene lands; the player sees its name and leaves by
// "StandIn_Exit".

#include "game/scenes/Screen_05P1.h"

TScreen_05P1::TScreen_05P1(const TSceneTableRow& row) : TSceneStandIn(row) {}
