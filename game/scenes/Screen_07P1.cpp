// Scene 07P1, the masks: a stand-in until its scene lands; the player sees its name and leaves by
// "StandIn_Exit".

#include "game/scenes/Screen_07P1.h"

TScreen_07P1::TScreen_07P1(const TSceneTableRow& row) : TSceneStandIn(row) {}
