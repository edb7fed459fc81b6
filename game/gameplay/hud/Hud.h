#pragma once
// The HUD objects of the hidden-object gameplay that the application object owns for the
// whole run: the lists, the inventory, the cursor, the hint button, the effects, the in-game
// menu, the hint window, the found-object and tutorial windows, the map and the zoom frames.
// Each implements its interface (game/gameplay/hud/HudInterfaces.h) where a scene reaches it
// through one.

#include "game/gameplay/hud/EffectsManager.h"
#include "game/gameplay/hud/GameCursor.h"
#include "game/gameplay/hud/HOFoundWindow.h"
#include "game/gameplay/hud/HiddenObjectsList.h"
#include "game/gameplay/hud/HintManager.h"
#include "game/gameplay/hud/HintWindow.h"
#include "game/gameplay/hud/HudCallLog.h"
#include "game/gameplay/hud/HudInterfaces.h"
#include "game/gameplay/hud/InGameMenu.h"
#include "game/gameplay/hud/Inventory.h"
#include "game/gameplay/hud/Map.h"
#include "game/gameplay/hud/TutorialWindow.h"
#include "game/gameplay/hud/ZoomScreenFrame.h"
