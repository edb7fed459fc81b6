#pragma once
// The HUD objects of the hidden-object gameplay that the application object owns for the
// whole run: the lists, the inventory, the cursor, the hint button, the effects, the in-game
// menu, the hint window, the found-object and tutorial windows, the map and the zoom frames.
// Each implements its interface (game/gameplay/HudInterfaces.h) where a scene reaches it
// through one.

#include "game/gameplay/EffectsManager.h"
#include "game/gameplay/GameCursor.h"
#include "game/gameplay/HOFoundWindow.h"
#include "game/gameplay/HiddenObjectsList.h"
#include "game/gameplay/HintManager.h"
#include "game/gameplay/HintWindow.h"
#include "game/gameplay/HudCallLog.h"
#include "game/gameplay/HudInterfaces.h"
#include "game/gameplay/InGameMenu.h"
#include "game/gameplay/Inventory.h"
#include "game/gameplay/Map.h"
#include "game/gameplay/TutorialWindow.h"
#include "game/gameplay/ZoomScreenFrame.h"
