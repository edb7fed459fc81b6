#pragma once
// What a scene file includes: the scene skeleton with the scene base beneath it, the scene
// table's contract (rows, DescribeSceneRow, MakeScene, FindScene), the HUD objects the
// skeleton's accessors hand out, and the track ids. A scene needs no other game header.

#include "game/TrackIds.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/scene/HiddenObjectGame.h"
#include "game/gameplay/scene/SceneSkeleton.h"
#include "game/scenes/SceneTable.h"
