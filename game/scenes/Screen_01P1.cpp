// Scene 01P1, the crocodile search: a stand-in until its scene lands; the player sees its name and
// leaves by "StandIn_Exit".

#include "game/scenes/Screen_01P1.h"

TScreen_01P1::TScreen_01P1(const TSceneTableRow& row) : TSceneStandIn(row) {}
