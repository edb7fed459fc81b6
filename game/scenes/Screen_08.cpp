// Scene 08, the circus entrance with the tiger: a stand-in until its scene lands; the player sees
// its name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_08.h"

TScreen_08::TScreen_08(const TSceneTableRow& row) : TSceneStandIn(row) {}
