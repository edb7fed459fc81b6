// Scene 06H1, the second hidden-object scene: a stand-in until its scene lands; the player sees
// its name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_06H1.h"

TScreen_06H1::TScreen_06H1(const TSceneTableRow& row) : TSceneStandIn(row) {}
