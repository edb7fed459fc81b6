#pragma once
// Stand-ins for the HUD objects of the hidden-object gameplay that the application object
// owns: the lists, the inventory, the hint button, the effects, the in-game
// menu, the hint window, the found-object and tutorial windows, the map and the zoom
// frames. Each implements its interface (game/gameplay/HudInterfaces.h) and the operations
// the scenes call, does the least that keeps those calls meaningful, and writes every call
// into one shared log ("TGameCursor::Init" ...) so that tests can read the order in which a
// scene reached the HUD. Each is removed by the work that builds the real part.
//
// No stand-in keeps a widget pointer: a broken layout unloads every layout mid-scene, so a
// widget is kept by name and looked up again.

#include "game/gameplay/HiddenObjectsList.h"
#include "game/gameplay/HudInterfaces.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Sexy {
class Graphics;
}
class kvWidget;
class TkvFunctorBase;
class THiddenObjectGame;
class TiXmlElement;

// The calls of every HUD stand-in, oldest first, as "Class::Operation". It keeps the last
// few thousand: a long run must not grow it without end.
std::vector<std::string>& HudStandInCalls();
// Appends one call to the log.
void RecordHudCall(const std::string& call);
// Whether the log holds the call.
bool HudStandInCalled(const std::string& call);

// The inventory is real now.
#include "game/gameplay/Inventory.h"

// The cursor is real now.
#include "game/gameplay/GameCursor.h"

// The hint and skip manager is real now.
#include "game/gameplay/HintManager.h"

#include "game/gameplay/EffectsManager.h"

#include "game/gameplay/InGameMenu.h"

#include "game/gameplay/HintWindow.h"
#include "game/gameplay/HOFoundWindow.h"

#include "game/gameplay/TutorialWindow.h"
#include "game/gameplay/Map.h"
#include "game/gameplay/ZoomScreenFrame.h"

// DrawObjectDebugOverlay, the developer overlay, is the scene base's own now.
#include "game/gameplay/HiddenObjectGame.h"
