// Scene 06, the landrover trunk and the magical wall: a stand-in until its scene lands; the player
// sees its name and leaves by "StandIn_Exit".

#include "game/scenes/Screen_06.h"

TScreen_06::TScreen_06(const TSceneTableRow& row) : TSceneStandIn(row) {
    KeepFlag("m_bScissorsUsed", &m_bScissorsUsed);
}
