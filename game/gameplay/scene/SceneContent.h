#pragma once
// What a scene names of its content, for the content check: every layout, animation,
// cut-scene folder, journal page, widget and inventory item its tables refer to. The check
// (tests/content) walks every scene of the table, asks each for this list and finds each
// entry in the built game folder. The skeleton fills what its description holds; a scene's
// tables add theirs.

#include <string>
#include <vector>

struct TSceneAnimationRef {
    std::string path;          // "screen\Screen_04\use_rope.xml"
    bool looping = false;      // started as a loop
    bool endMember = false;    // runs a member at its end: must be finite and not looping
    bool gate = false;         // reveals a widget: must be saved
    bool saved = false;        // saved with the scene's element
};

struct TSceneWidgetRef {
    std::string name;          // "Target_Screen_02"
    std::string layout;        // the layout that must hold it ("" for any of the scene's)
    bool board = false;        // a board the scene places low: a target that may reach below y 600
};

struct TSceneContentRefs {
    std::vector<std::string> layouts;          // main layout first, then the close-ups
    std::vector<TSceneAnimationRef> animations;
    std::vector<std::string> trailerFolders;   // "screen\Trailer_02_1"
    std::vector<std::string> journalPages;     // "task_loc_1_1"
    std::vector<TSceneWidgetRef> widgets;
    std::vector<std::string> inventoryItems;   // "inventory_horn"
};
