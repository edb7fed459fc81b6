// Scene 11, the hatch and the vending machine: a stand-in until its scene lands; the player sees
// its name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_11.h"

TScreen_11::TScreen_11(const TSceneTableRow& row) : TSceneStandIn(row) {}
