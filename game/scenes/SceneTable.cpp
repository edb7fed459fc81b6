#include "game/scenes/SceneTable.h"

#include "game/GameApp.h"
#include "game/scenes/SceneStandIns.h"

namespace {

const TSceneTableRow kSceneTable[SCENE_COUNT] = {
    {STATE_SCREEN_01, "TScreen_01", "STATE_SCREEN_01", "Screen_01State", MakeSceneStandIn},
    {STATE_SCREEN_01P1, "TScreen_01P1", "STATE_SCREEN_01P1", "Screen_01P1_State", MakeSceneStandIn},
    {STATE_SCREEN_02, "TScreen_02", "STATE_SCREEN_02", "Screen_02State", MakeSceneStandIn},
    {STATE_SCREEN_03, "TScreen_03", "STATE_SCREEN_03", "Screen_03State", MakeSceneStandIn},
    {STATE_SCREEN_03H1, "TScreen_03H1", "STATE_SCREEN_03H1", "Screen_03H1_State", MakeSceneStandIn},
    {STATE_SCREEN_03P1, "TScreen_03P1", "STATE_SCREEN_03P1", "SCREEN_03P1_State", MakeSceneStandIn},
    {STATE_SCREEN_04, "TScreen_04", "STATE_SCREEN_04", "Screen_04State", MakeSceneStandIn},
    {STATE_SCREEN_05, "TScreen_05", "STATE_SCREEN_05", "Screen_05State", MakeSceneStandIn},
    {STATE_SCREEN_05P1, "TScreen_05P1", "STATE_SCREEN_05P1", "SCREEN_05P1_State", MakeSceneStandIn},
    {STATE_SCREEN_06, "TScreen_06", "STATE_SCREEN_06", "Screen_06State", MakeSceneStandIn},
    {STATE_SCREEN_06H1, "TScreen_06H1", "STATE_SCREEN_06H1", "SCREEN_06H1_State", MakeSceneStandIn},
    {STATE_SCREEN_07, "TScreen_07", "STATE_SCREEN_07", "Screen_07State", MakeSceneStandIn},
    {STATE_SCREEN_07P1, "TScreen_07P1", "STATE_SCREEN_07P1", "SCREEN_07P1_State", MakeSceneStandIn},
    {STATE_SCREEN_08, "TScreen_08", "STATE_SCREEN_08", "Screen_08State", MakeSceneStandIn},
    {STATE_SCREEN_08P1, "TScreen_08P1", "STATE_SCREEN_08P1", "SCREEN_08P1_State", MakeSceneStandIn},
    {STATE_SCREEN_09, "TScreen_09", "STATE_SCREEN_09", "Screen_09State", MakeSceneStandIn},
    {STATE_SCREEN_09H1, "TScreen_09H1", "STATE_SCREEN_09H1", "SCREEN_09H1_State", MakeSceneStandIn},
    {STATE_SCREEN_10, "TScreen_10", "STATE_SCREEN_10", "Screen_10State", MakeSceneStandIn},
    {STATE_SCREEN_10P1, "TScreen_10P1", "STATE_SCREEN_10P1", "SCREEN_10P1_State", MakeSceneStandIn},
    {STATE_SCREEN_11, "TScreen_11", "STATE_SCREEN_11", "Screen_11State", MakeSceneStandIn},
    {STATE_SCREEN_11P1, "TScreen_11P1", "STATE_SCREEN_11P1", "SCREEN_11P1_State", MakeSceneStandIn},
    {STATE_SCREEN_12, "TScreen_12", "STATE_SCREEN_12", "Screen_12State", MakeSceneStandIn},
    {STATE_SCREEN_12P1, "TScreen_12P1", "STATE_SCREEN_12P1", "SCREEN_12P1_State", MakeSceneStandIn},
    {STATE_SCREEN_13, "TScreen_13", "STATE_SCREEN_13", "Screen_13State", MakeSceneStandIn},
    {STATE_SCREEN_13P1, "TScreen_13P1", "STATE_SCREEN_13P1", "Screen_13P1_State", MakeSceneStandIn},
    {STATE_SCREEN_14, "TScreen_14", "STATE_SCREEN_14", "Screen_14State", MakeSceneStandIn},
    {STATE_SCREEN_15, "TScreen_15", "STATE_SCREEN_15", "Screen_15State", MakeSceneStandIn},
    {STATE_SCREEN_16, "TScreen_16", "STATE_SCREEN_16", "Screen_16State", MakeSceneStandIn},
    {STATE_SCREEN_17, "TScreen_17", "STATE_SCREEN_17", "Screen_17State", MakeSceneStandIn},
    {STATE_SCREEN_18, "TScreen_18", "STATE_SCREEN_18", "Screen_18State", MakeSceneStandIn},
    {STATE_SCREEN_18P1, "TScreen_18P1", "STATE_SCREEN_18P1", "SCREEN_18P1_State", MakeSceneStandIn},
    {STATE_SCREEN_19, "TScreen_19", "STATE_SCREEN_19", "Screen_19State", MakeSceneStandIn},
    {STATE_SCREEN_20, "TScreen_20", "STATE_SCREEN_20", "Screen_20State", MakeSceneStandIn},
    {STATE_SCREEN_20P1, "TScreen_20P1", "STATE_SCREEN_20P1", "SCREEN_20P1_State", MakeSceneStandIn},
    {STATE_SCREEN_21, "TScreen_21", "STATE_SCREEN_21", "Screen_21State", MakeSceneStandIn},
    {STATE_SCREEN_22, "TScreen_22", "STATE_SCREEN_22", "Screen_22State", MakeSceneStandIn},
    {STATE_SCREEN_23, "TScreen_23", "STATE_SCREEN_23", "Screen_23State", MakeSceneStandIn},
    {STATE_SCREEN_23P2, "TScreen_23P2", "STATE_SCREEN_23P2", "SCREEN_23P2_State", MakeSceneStandIn},
    {STATE_SCREEN_24, "TScreen_24", "STATE_SCREEN_24", "Screen_24State", MakeSceneStandIn},
    {STATE_SCREEN_24H1, "TScreen_24H1", "STATE_SCREEN_24H1", "SCREEN_24H1_State", MakeSceneStandIn},
    {STATE_SCREEN_25, "TScreen_25", "STATE_SCREEN_25", "Screen_25State", MakeSceneStandIn},
    {STATE_SCREEN_25P1, "TScreen_25P1", "STATE_SCREEN_25P1", "SCREEN_25P1_State", MakeSceneStandIn},
    {STATE_SCREEN_26, "TScreen_26", "STATE_SCREEN_26", "Screen_26State", MakeSceneStandIn},
    {STATE_SCREEN_27, "TScreen_27", "STATE_SCREEN_27", "SCREEN_27_State", MakeSceneStandIn},
};

} // namespace

const TSceneTableRow* GetSceneTable() { return kSceneTable; }

const TSceneTableRow* FindSceneRow(int state) {
    const int index = SceneIndexForState(state);
    return index < 0 ? nullptr : &kSceneTable[index];
}

THiddenObjectGame* MakeSceneStandIn(const TSceneTableRow& row) {
    return new TSceneStandIn(row.state, row.saveElement);
}

THiddenObjectGame* FindSceneObject(const GameApp* app, int state) {
    return app != nullptr ? app->GetSceneForState(state) : nullptr;
}
