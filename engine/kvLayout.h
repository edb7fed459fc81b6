#pragma once
// Layout files: every screen of the game is an XML "WidgetLayout" document listing widgets
// by class, name and parent with their property values. Loading one creates (or updates)
// the widgets through the engine manager and stores the new ones as a layout group under
// the path exactly as the caller spells it, so that game code can address the screen as a
// whole and unload it again.
//
// File form: root "WidgetLayout" with an int "version" (required, not examined); one
// "Widget" child per widget with "class", "name" (both required), "editorHidden",
// "editorFrozen" and "parent" (optional); inside each, one element per property (element
// name = property name, "value" = its text) and one "ZZZRAWData<i>" element per raw-data
// string. A missing or unregistered parent hangs the widget under "Screen". Widgets are
// loaded in two passes: the "Screen" widgets first, then all of them in document order.
//
// In game mode each file is parsed once per run (engine/kvXmlCache.h); in editor mode every
// load parses the file afresh and SaveLayout writes the live widgets back.

#include <string>
#include <utility>

#include "engine/kvManager.h"

class TiXmlDocument;
class TiXmlElement;

// The group being built while one layout loads; it becomes the (path, group) entry of the
// manager's groups when the load succeeds.
struct kvPendingGroup {
    std::string path;
    kvLayoutGroup widgets;

    std::pair<std::string, kvLayoutGroup> ToPair() const { return {path, widgets}; }
};

// The HUD state that lives beside the layouts: UnloadAllLayouts resets it outside editor
// mode. The hidden-object gameplay implements it and installs it at start-up; with nothing
// installed the resets do nothing.
class kvLayoutHudHooks {
public:
    virtual ~kvLayoutHudHooks() = default;
    // Ends the hint button's skip mode (showing a full meter when the hint has recharged).
    virtual void StopSkipMode() = 0;
    // Forgets the objects flying into or out of the inventory bar.
    virtual void ClearFlyLists() = 0;
    // Marks the journal closed, as its close button does.
    virtual void MarkJournalClosed() = 0;
    // Closes the HUD windows whose layouts went with the others (the fast menu's pause ends,
    // a found-object window runs its close); called once the groups are forgotten, so a
    // window may load its layout again. Nothing by default.
    virtual void CloseUnloadedWindows() {}
};
// Installs the hooks (the caller keeps ownership); null removes them.
void SetLayoutHudHooks(kvLayoutHudHooks* hooks);

// The path the inventory's single widgets are loaded as.
constexpr const char* KV_INVENTORY_LAYOUT = "screen\\inventory\\layout.xml";

// Loads a layout into a group stored under its path; false when it cannot be loaded. With
// applyAll false the widget named "Screen" takes only its "...OverlayColor..." values and
// keeps its colour, layer widths and zoom; every other widget takes all its values. A
// broken file (no "version", a widget without class or name, an unregistered class, a
// property without "value") unloads every layout. Loading a path again updates the same
// widgets and keeps the first group.
bool LoadLayout(const char* path, bool applyAll);
// Deletes the widgets of the group stored under path and forgets the group; nothing when
// there is no such group.
void UnloadLayout(const char* path);
// Writes every registered widget to path, in name order except that a parent is written
// before its descendants (a load attaches a widget only to a parent read before it); the
// file write's result.
bool SaveLayout(const char* path);
// Deletes every widget that is not of class "Screen", forgets every group, resets the layer
// scroll and clip rectangles and, outside editor mode, the HUD state bound to layouts.
void UnloadAllLayouts();
// Creates or updates one widget from one "Widget" element and adds a new one to the
// pending group; false for a missing class or name, an unregistered class or a property
// element without "value".
bool LoadLayoutWidget(const TiXmlElement* element, kvPendingGroup* pending, bool applyAll, const char* layoutPath);
// Creates or updates the single widget called name from a parsed layout document, as if it
// came from the inventory layout; the widget joins no group. False without a valid root.
bool LoadInventoryWidget(const TiXmlDocument* document, const char* name);
// The path of the first group (in byte-wise path order) holding a widget of exactly this
// name, else "".
std::string FindWidgetLayout(const char* name);
// Takes the named widget out of every group: it stays registered and alive, and unloading
// its former layout no longer deletes it.
void RemoveWidgetFromGroups(const char* name);
