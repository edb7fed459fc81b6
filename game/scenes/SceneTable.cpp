/*
 * Holds the fixed list of scenes and answers lookups on it, in both directions between a game
 * state and a table index, and builds scene objects from its rows. State lookups go through an
 * index array filled from the table on first use, so the table is the one list to edit. Scene
 * creation first asks an optional installed factory and falls back to the factory named in the
 * row. The table is never written at run time; the installed factory is the only state here that
 * can be changed from outside.
 */
#include "game/scenes/SceneTable.h"

#include "game/scenes/SceneStandIns.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_01P1.h"
#include "game/scenes/Screen_02.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_03H1.h"
#include "game/scenes/Screen_03P1.h"
#include "game/scenes/Screen_04.h"
#include "game/scenes/Screen_05.h"
#include "game/scenes/Screen_05P1.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_06H1.h"
#include "game/scenes/Screen_07.h"
#include "game/scenes/Screen_07P1.h"
#include "game/scenes/Screen_08.h"
#include "game/scenes/Screen_08P1.h"
#include "game/scenes/Screen_09.h"
#include "game/scenes/Screen_10P1.h"
#include "game/scenes/Screen_11.h"
#include "game/scenes/Screen_12.h"
#include "game/scenes/Screen_13.h"
#include "game/scenes/Screen_14.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// A row's position is its scene index, so inserting or moving a row renumbers the scenes after it.
// The array has a fixed size: a surplus row fails to compile, but a forgotten one leaves a zeroed
// row at the end, with state 0, null names and no factory, so SCENE_COUNT must change together
// with the rows. The element names are used exactly as written and follow no single pattern
// ("Screen_01P1_State" but "SCREEN_03P1_State"), so they can't be derived from the class name.
// Class names must start with "TScreen_" and two digits, because DescribeSceneRow cuts them at
// fixed places.
const TSceneTableRow kSceneTable[SCENE_COUNT] = {
    {STATE_SCREEN_01, 101, "TScreen_01", "STATE_SCREEN_01", "Screen_01State", "Screen_01State",
     SCENE_KIND_MAIN, MakeScene<TScreen_01>},
    {STATE_SCREEN_01P1, 1011, "TScreen_01P1", "STATE_SCREEN_01P1", "Screen_01P1_State", "Screen_01P1",
     SCENE_KIND_PUZZLE, MakeScene<TScreen_01P1>},
    {STATE_SCREEN_02, 102, "TScreen_02", "STATE_SCREEN_02", "Screen_02State", "Screen_02State",
     SCENE_KIND_MAIN, MakeScene<TScreen_02>},
    {STATE_SCREEN_03, 103, "TScreen_03", "STATE_SCREEN_03", "Screen_03State", "Screen_03State",
     SCENE_KIND_MAIN, MakeScene<TScreen_03>},
    {STATE_SCREEN_03H1, 1031, "TScreen_03H1", "STATE_SCREEN_03H1", "Screen_03H1_State", "Screen_03H1",
     SCENE_KIND_H1, MakeScene<TScreen_03H1>},
    {STATE_SCREEN_03P1, 1032, "TScreen_03P1", "STATE_SCREEN_03P1", "SCREEN_03P1_State", "Screen_03P1",
     SCENE_KIND_PUZZLE, MakeScene<TScreen_03P1>},
    {STATE_SCREEN_04, 104, "TScreen_04", "STATE_SCREEN_04", "Screen_04State", "Screen_04State",
     SCENE_KIND_MAIN, MakeScene<TScreen_04>},
    {STATE_SCREEN_05, 105, "TScreen_05", "STATE_SCREEN_05", "Screen_05State", "Screen_05State",
     SCENE_KIND_MAIN, MakeScene<TScreen_05>},
    {STATE_SCREEN_05P1, 1051, "TScreen_05P1", "STATE_SCREEN_05P1", "SCREEN_05P1_State", "Screen_05P1",
     SCENE_KIND_PUZZLE, MakeScene<TScreen_05P1>},
    {STATE_SCREEN_06, 106, "TScreen_06", "STATE_SCREEN_06", "Screen_06State", "Screen_06State",
     SCENE_KIND_MAIN, MakeScene<TScreen_06>},
    {STATE_SCREEN_06H1, 1061, "TScreen_06H1", "STATE_SCREEN_06H1", "SCREEN_06H1_State", "Screen_06H1",
     SCENE_KIND_H1, MakeScene<TScreen_06H1>},
    {STATE_SCREEN_07, 107, "TScreen_07", "STATE_SCREEN_07", "Screen_07State", "Screen_07State",
     SCENE_KIND_MAIN, MakeScene<TScreen_07>},
    {STATE_SCREEN_07P1, 1071, "TScreen_07P1", "STATE_SCREEN_07P1", "SCREEN_07P1_State", "Screen_07P1",
     SCENE_KIND_PUZZLE, MakeScene<TScreen_07P1>},
    {STATE_SCREEN_08, 108, "TScreen_08", "STATE_SCREEN_08", "Screen_08State", "Screen_08State",
     SCENE_KIND_MAIN, MakeScene<TScreen_08>},
    {STATE_SCREEN_08P1, 1081, "TScreen_08P1", "STATE_SCREEN_08P1", "SCREEN_08P1_State", "Screen_08P1",
     SCENE_KIND_PUZZLE, MakeScene<TScreen_08P1>},
    {STATE_SCREEN_09, 109, "TScreen_09", "STATE_SCREEN_09", "Screen_09State", "Screen_09State",
     SCENE_KIND_MAIN, MakeScene<TScreen_09>},
    {STATE_SCREEN_09H1, 1091, "TScreen_09H1", "STATE_SCREEN_09H1", "SCREEN_09H1_State", "Screen_09H1",
     SCENE_KIND_H1, MakeSceneStandIn},
    {STATE_SCREEN_10, 110, "TScreen_10", "STATE_SCREEN_10", "Screen_10State", "Screen_10State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_10P1, 1101, "TScreen_10P1", "STATE_SCREEN_10P1", "SCREEN_10P1_State", "Screen_10P1",
     SCENE_KIND_PUZZLE, MakeScene<TScreen_10P1>},
    {STATE_SCREEN_11, 111, "TScreen_11", "STATE_SCREEN_11", "Screen_11State", "Screen_11State",
     SCENE_KIND_MAIN, MakeScene<TScreen_11>},
    {STATE_SCREEN_11P1, 1111, "TScreen_11P1", "STATE_SCREEN_11P1", "SCREEN_11P1_State", "Screen_11P1",
     SCENE_KIND_PUZZLE, MakeSceneStandIn},
    {STATE_SCREEN_12, 112, "TScreen_12", "STATE_SCREEN_12", "Screen_12State", "Screen_12State",
     SCENE_KIND_MAIN, MakeScene<TScreen_12>},
    {STATE_SCREEN_12P1, 1121, "TScreen_12P1", "STATE_SCREEN_12P1", "SCREEN_12P1_State", "Screen_12P1",
     SCENE_KIND_PUZZLE, MakeSceneStandIn},
    {STATE_SCREEN_13, 113, "TScreen_13", "STATE_SCREEN_13", "Screen_13State", "Screen_13State",
     SCENE_KIND_MAIN, MakeScene<TScreen_13>},
    {STATE_SCREEN_13P1, 1131, "TScreen_13P1", "STATE_SCREEN_13P1", "Screen_13P1_State", "Screen_13P1",
     SCENE_KIND_PUZZLE, MakeSceneStandIn},
    {STATE_SCREEN_14, 114, "TScreen_14", "STATE_SCREEN_14", "Screen_14State", "Screen_14State",
     SCENE_KIND_MAIN, MakeScene<TScreen_14>},
    {STATE_SCREEN_15, 115, "TScreen_15", "STATE_SCREEN_15", "Screen_15State", "Screen_15State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_16, 116, "TScreen_16", "STATE_SCREEN_16", "Screen_16State", "Screen_16State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_17, 117, "TScreen_17", "STATE_SCREEN_17", "Screen_17State", "Screen_17State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_18, 118, "TScreen_18", "STATE_SCREEN_18", "Screen_18State", "Screen_18State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_18P1, 1181, "TScreen_18P1", "STATE_SCREEN_18P1", "SCREEN_18P1_State", "Screen_18P1",
     SCENE_KIND_PUZZLE, MakeSceneStandIn},
    {STATE_SCREEN_19, 119, "TScreen_19", "STATE_SCREEN_19", "Screen_19State", "Screen_19State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_20, 120, "TScreen_20", "STATE_SCREEN_20", "Screen_20State", "Screen_20State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_20P1, 1201, "TScreen_20P1", "STATE_SCREEN_20P1", "SCREEN_20P1_State", "Screen_20P1",
     SCENE_KIND_PUZZLE, MakeSceneStandIn},
    {STATE_SCREEN_21, 121, "TScreen_21", "STATE_SCREEN_21", "Screen_21State", "Screen_21State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_22, 122, "TScreen_22", "STATE_SCREEN_22", "Screen_22State", "Screen_22State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_23, 123, "TScreen_23", "STATE_SCREEN_23", "Screen_23State", "Screen_23State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_23P2, 1232, "TScreen_23P2", "STATE_SCREEN_23P2", "SCREEN_23P2_State", "Screen_23P2",
     SCENE_KIND_PUZZLE, MakeSceneStandIn},
    {STATE_SCREEN_24, 124, "TScreen_24", "STATE_SCREEN_24", "Screen_24State", "Screen_24State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_24H1, 1241, "TScreen_24H1", "STATE_SCREEN_24H1", "SCREEN_24H1_State", "Screen_24H1",
     SCENE_KIND_H1, MakeSceneStandIn},
    {STATE_SCREEN_25, 125, "TScreen_25", "STATE_SCREEN_25", "Screen_25State", "Screen_25State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_25P1, 1251, "TScreen_25P1", "STATE_SCREEN_25P1", "SCREEN_25P1_State", "Screen_25P1",
     SCENE_KIND_PUZZLE, MakeSceneStandIn},
    {STATE_SCREEN_26, 126, "TScreen_26", "STATE_SCREEN_26", "Screen_26State", "Screen_26State",
     SCENE_KIND_MAIN, MakeSceneStandIn},
    {STATE_SCREEN_27, 127, "TScreen_27", "STATE_SCREEN_27", "SCREEN_27_State", "Screen_27",
     SCENE_KIND_PUZZLE, MakeSceneStandIn},
};

// The names of the states before the first scene, by number.
const char* const kStartStateNames[] = {
    "STATE_NONE", "STATE_INIT", "STATE_TARNWELL_LOGO", "STATE_LARKSPIRE_LOGO",
    "STATE_MAIN_MENU", "STATE_INTRO1", "STATE_INTRO2",
};

// Scene table index by state, -1 where a state has no row; built once from the table.
const std::array<int, STATE_EXIT + 1>& IndexByState() {
    // The lambda runs once, at the first call, and later calls return the same array. The extra
    // element makes STATE_EXIT itself a valid subscript.
    static const std::array<int, STATE_EXIT + 1> indices = [] {
        std::array<int, STATE_EXIT + 1> byState;
        // Index 0 is a real scene, the first row, so "no row" needs a value of its own, and a
        // std::array declared this way starts out uninitialised.
        byState.fill(-1);
        // Each state may appear in one row only: with a duplicate the later row would win and the
        // earlier one could no longer be found by its state.
        for (int index = 0; index < SCENE_COUNT; ++index)
            byState[kSceneTable[index].state] = index;
        return byState;
    }();
    return indices;
}

} // namespace

// Points at static storage, so the result stays valid for the whole run and is not to be freed.
// The length is not passed along; callers stop at SCENE_COUNT.
const TSceneTableRow* GetSceneTable() { return kSceneTable; }

// Out-of-range states come back as null too, because SceneIndexForState answers -1 for them.
const TSceneTableRow* FindSceneRow(int state) {
    const int index = SceneIndexForState(state);
    return index < 0 ? nullptr : &kSceneTable[index];
}

// Tries three sources in turn: the start names, the table, then the few states that have neither.
// An unknown number gives an empty string rather than null, so the result can be printed or
// compared without a check.
const char* GetStateName(int state) {
    // The state number is the subscript here, so kStartStateNames must keep the order of the enum
    // and gain a name whenever a state is added before STATE_SCREEN_01.
    if (state >= STATE_NONE && state < STATE_SCREEN_01)
        return kStartStateNames[state];
    if (const TSceneTableRow* row = FindSceneRow(state))
        return row->stateName;
    // Reached only by states without a row. Once one of these gets a row, the table answers first
    // and its case is no longer used.
    switch (state) {
    case STATE_SCREEN_21P1:
        return "STATE_SCREEN_21P1";
    case STATE_SCREEN_23P1:
        return "STATE_SCREEN_23P1";
    case STATE_EXIT:
        return "STATE_EXIT";
    default:
        return "";
    }
}

// The range check must come before the lookup, since operator[] on a std::array checks nothing.
// Within the range, -1 still comes back for a state without a row.
int SceneIndexForState(int state) {
    if (state < 0 || state > STATE_EXIT)
        return -1;
    return IndexByState()[state];
}

// The inverse of SceneIndexForState: index 0 gives STATE_SCREEN_01 and that state gives 0 again.
// The -1 for a bad index is no state, and FindSceneRow turns it into null.
int StateForSceneIndex(int index) {
    if (index < 0 || index >= SCENE_COUNT)
        return -1;
    return kSceneTable[index].state;
}

// Fills in only what the row can tell; the other fields keep the defaults of TSceneDescription.
TSceneDescription DescribeSceneRow(const TSceneTableRow& row) {
    TSceneDescription description;
    description.kind = row.kind;
    description.state = row.state;
    description.locationId = row.locationId;
    const std::string className = row.className;   // "TScreen_05P1"
    // Drops the eight characters of "TScreen_", so "TScreen_05P1" gives "05P1" and "TScreen_05"
    // gives "05". A name shorter than the prefix would make substr throw.
    description.keyNumber = className.substr(std::strlen("TScreen_"));
    description.outerElement = row.saveElement;
    description.innerElement = row.innerElement;
    // A variant returns to the main scene of its number.
    if (row.kind != SCENE_KIND_MAIN) {
        // Keeps the prefix and two digits, ten characters: "TScreen_05P1" becomes "TScreen_05",
        // whose row supplies STATE_SCREEN_05 as the parent.
        const std::string parentClass = className.substr(0, std::strlen("TScreen_") + 2);
        // The first test stops a row from becoming its own parent. TScreen_27 is a puzzle without
        // a suffix, so the cut returns its own name, no row qualifies and parentState keeps its
        // default.
        for (int index = 0; index < SCENE_COUNT; ++index)
            if (parentClass != className && parentClass == GetSceneTable()[index].className)
                description.parentState = GetSceneTable()[index].state;
    }
    return description;
}

THiddenObjectGame* MakeSceneStandIn(const TSceneTableRow& row) { return new TSceneStandIn(row); }

namespace {
// A static inside a function is constructed at first use, so a factory can be installed even
// during the start-up of other static objects.
TSceneFactoryOverride& FactoryOverride() {
    static TSceneFactoryOverride factory;
    return factory;
}
} // namespace

// Replaces whatever was installed before; passing an empty function removes it. Scenes that
// already exist are not affected.
void SetSceneFactoryOverride(TSceneFactoryOverride factory) { FactoryOverride() = std::move(factory); }

// Returns a newly made scene as a raw pointer when the row's own factory is used.
THiddenObjectGame* CreateSceneForRow(const TSceneTableRow& row) {
    // Tests that a factory is installed before calling it, as calling an empty std::function
    // throws. A null answer means the factory declines this row, which lets it replace a single
    // scene and leave the others as the table has them.
    if (const TSceneFactoryOverride& factory = FactoryOverride())
        if (THiddenObjectGame* scene = factory(row))
            return scene;
    return row.create(row);
}
