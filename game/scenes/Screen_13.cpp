// Scene 13, the circus: a stand-in until its scene lands; the player sees its name and leaves by
// "StandIn_Exit".

#include "game/scenes/Screen_13.h"

TScreen_13::TScreen_13(const TSceneTableRow& row) : TSceneStandIn(row) {}
