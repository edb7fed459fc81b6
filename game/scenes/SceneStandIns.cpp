#include "scenes/SceneStandIns.h"

#define VF_DEFINE_SCENE_STAND_IN(name, state, element) \
    name::name() : TSceneStandIn(state, element) {}
VF_SCENE_LIST(VF_DEFINE_SCENE_STAND_IN)
#undef VF_DEFINE_SCENE_STAND_IN
