// Scene 01, the swamp with crocodiles and the tutorial: a stand-in until its scene lands; the
// player sees its name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_01.h"

TScreen_01::TScreen_01(const TSceneTableRow& row) : TSceneStandIn(row) {}
