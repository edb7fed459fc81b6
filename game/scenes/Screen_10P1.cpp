// Scene 10P1, the kite puzzle: a stand-in until its scene lands; the player sees its name and
// leaves by "StandIn_Exit".

#include "game/scenes/Screen_10P1.h"

TScreen_10P1::TScreen_10P1(const TSceneTableRow& row) : TSceneStandIn(row) {}
