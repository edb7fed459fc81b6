// Scene 03H1, the first hidden-object scene: a stand-in until its scene lands; the player sees its
// name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_03H1.h"

TScreen_03H1::TScreen_03H1(const TSceneTableRow& row) : TSceneStandIn(row) {}
