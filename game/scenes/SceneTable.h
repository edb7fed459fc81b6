#pragma once
// The scene table: one row per scene object, in table index order, with the state that
// selects it, its class name, the element its save writes and the factory that builds it.
// It is the one place that names the scene classes; everything else finds a scene through
// its class (FindScene<TScreen_NN>, by the class's kState) or its state. States 42
// (STATE_SCREEN_21P1) and 45 (STATE_SCREEN_23P1) are played inside the scene that leads
// there and have no row.
//
// Adding a scene: write game/scenes/Screen_NN.{h,cpp} with class TScreen_NN on TMainScene,
// TPuzzleScene or THOVariantScene (game/gameplay/scene/SceneSkeleton.h), naming its state
// once (static constexpr int kState = STATE_SCREEN_NN) and taking its row in the constructor:
// TScreen_NN(const TSceneTableRow& row) : TMainScene(...DescribeSceneRow(row) plus the layout,
// close-ups, music, ambience and looping animations no row holds...). The scene overrides
// the skeleton's hooks; its keys go through the skeleton. Then change its row's factory
// from MakeSceneStandIn to MakeScene<TScreen_NN>.

#include "game/GameState.h"
#include "game/gameplay/scene/SceneSkeleton.h"

#include <functional>

class GameApp;
class THiddenObjectGame;
struct TSceneTableRow;

using TSceneFactory = THiddenObjectGame* (*)(const TSceneTableRow& row);

struct TSceneTableRow {
    int state;                 // the GameState that selects the scene
    int locationId;            // the LocationId it reports: 100 + NN, variants 1000 + 10 x NN + k
    const char* className;     // "TScreen_05P1"
    const char* stateName;     // "STATE_SCREEN_05P1"
    const char* saveElement;   // its outer element under the save document's root
    const char* innerElement;  // the element inside it that holds the scene's own state
    TSceneKind kind;           // main scene, puzzle or hidden-object variant
    TSceneFactory create;      // builds the scene from this row
};

// The SCENE_COUNT rows in table index order.
const TSceneTableRow* GetSceneTable();
// The row of a scene state; null for every state without a scene object.
const TSceneTableRow* FindSceneRow(int state);

// The skeleton's description of a row: its kind, state, LocationId, key number ("05P1"
// from "TScreen_05P1"), elements and, for a variant, the main scene of its number as parent.
// A scene's constructor starts from it and adds only what no row holds.
TSceneDescription DescribeSceneRow(const TSceneTableRow& row);

// The factory of a scene whose own class exists: the class is built from its row.
template <class TScene>
THiddenObjectGame* MakeScene(const TSceneTableRow& row) {
    return new TScene(row);
}
// The factory of a row whose scene is still a stand-in.
THiddenObjectGame* MakeSceneStandIn(const TSceneTableRow& row);

// A process-wide factory that CreateScreens asks first for every row: its scene, or null
// for the row's own class. Set it before the application object is built (its constructor
// makes the scenes); the test harness sets and clears it. Empty by default.
using TSceneFactoryOverride = std::function<THiddenObjectGame*(const TSceneTableRow& row)>;
void SetSceneFactoryOverride(TSceneFactoryOverride factory);
// The scene of a row: the installed factory's, else the row's own.
THiddenObjectGame* CreateSceneForRow(const TSceneTableRow& row);

// The scene object of a state, as the class the caller expects: null when the state has
// no scene, the scenes are not built, or the object is of another class. Scenes that read
// another scene's progress go through this, never through a scene header.
THiddenObjectGame* FindSceneObject(const GameApp* app, int state);
template <class TScene>
TScene* FindScene(const GameApp* app, int state) {
    return dynamic_cast<TScene*>(FindSceneObject(app, state));
}
// The scene object of a scene class, by the state the class names (TScene::kState). A scene
// passes the application its skeleton hands it (App()).
template <class TScene>
TScene* FindScene(const GameApp* app) {
    return FindScene<TScene>(app, TScene::kState);
}
