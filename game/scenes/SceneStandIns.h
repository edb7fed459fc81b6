#pragma once
// Stand-ins for the 44 scene classes, in scene table order: each can be entered and left
// and knows its state and the name of its save element. The scene work replaces them with
// one file per class.

#include "game/StandIns.h"

// X(class, state, save element) for every scene, in table index order.
#define VF_SCENE_LIST(X)                         \
    X(TScreen_01, 7, "Screen_01State")           \
    X(TScreen_01P1, 8, "Screen_01P1_State")      \
    X(TScreen_02, 9, "Screen_02State")           \
    X(TScreen_03, 10, "Screen_03State")          \
    X(TScreen_03H1, 11, "Screen_03H1_State")     \
    X(TScreen_03P1, 12, "SCREEN_03P1_State")     \
    X(TScreen_04, 13, "Screen_04State")          \
    X(TScreen_05, 14, "Screen_05State")          \
    X(TScreen_05P1, 15, "SCREEN_05P1_State")     \
    X(TScreen_06, 16, "Screen_06State")          \
    X(TScreen_06H1, 17, "SCREEN_06H1_State")     \
    X(TScreen_07, 18, "Screen_07State")          \
    X(TScreen_07P1, 19, "SCREEN_07P1_State")     \
    X(TScreen_08, 20, "Screen_08State")          \
    X(TScreen_08P1, 21, "SCREEN_08P1_State")     \
    X(TScreen_09, 22, "Screen_09State")          \
    X(TScreen_09H1, 23, "SCREEN_09H1_State")     \
    X(TScreen_10, 24, "Screen_10State")          \
    X(TScreen_10P1, 25, "SCREEN_10P1_State")     \
    X(TScreen_11, 26, "Screen_11State")          \
    X(TScreen_11P1, 27, "SCREEN_11P1_State")     \
    X(TScreen_12, 28, "Screen_12State")          \
    X(TScreen_12P1, 29, "SCREEN_12P1_State")     \
    X(TScreen_13, 30, "Screen_13State")          \
    X(TScreen_13P1, 31, "Screen_13P1_State")     \
    X(TScreen_14, 32, "Screen_14State")          \
    X(TScreen_15, 33, "Screen_15State")          \
    X(TScreen_16, 34, "Screen_16State")          \
    X(TScreen_17, 35, "Screen_17State")          \
    X(TScreen_18, 36, "Screen_18State")          \
    X(TScreen_18P1, 37, "SCREEN_18P1_State")     \
    X(TScreen_19, 38, "Screen_19State")          \
    X(TScreen_20, 39, "Screen_20State")          \
    X(TScreen_20P1, 40, "SCREEN_20P1_State")     \
    X(TScreen_21, 41, "Screen_21State")          \
    X(TScreen_22, 43, "Screen_22State")          \
    X(TScreen_23, 44, "Screen_23State")          \
    X(TScreen_23P2, 46, "SCREEN_23P2_State")     \
    X(TScreen_24, 47, "Screen_24State")          \
    X(TScreen_24H1, 48, "SCREEN_24H1_State")     \
    X(TScreen_25, 49, "Screen_25State")          \
    X(TScreen_25P1, 50, "SCREEN_25P1_State")     \
    X(TScreen_26, 51, "Screen_26State")          \
    X(TScreen_27, 52, "SCREEN_27_State")

#define VF_DECLARE_SCENE_STAND_IN(name, state, element) \
    class name : public TSceneStandIn {                 \
    public:                                             \
        name();                                         \
    };
VF_SCENE_LIST(VF_DECLARE_SCENE_STAND_IN)
#undef VF_DECLARE_SCENE_STAND_IN
