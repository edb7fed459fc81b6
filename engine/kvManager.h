#pragma once
// The engine manager owns the widget world: every kv widget registered under its unique
// name, creation and deferred deletion, the layout groups, the geometry of the 14 drawing
// layers, and the kv message bus that joins widgets, the animation system, the game and the
// optional editor library. One instance exists for the whole run (gKvManager, created by
// InitKvEngine). Main thread only.
//
// Names are exact and case-sensitive: FindWidget("screen") does not find "Screen". A
// widget given to DeleteWidget is no longer found from that moment; its object lives until
// the end of the current update, so a pointer obtained earlier must not be kept past it.
//
// Coordinates: the scene is laid out for 1024 x 768; a wider canvas (1280 or 1360) centres
// it by the wide-screen offset (canvas width - 1024) / 2. Widget Left/Top are scene
// coordinates, framework positions canvas coordinates.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/kvMessages.h"

namespace Sexy {
class SexyAppBase;
class Widget;
}

class kvWidget;
class TkvFunctorBase;

constexpr int KV_LAYER_COUNT = 14;
constexpr int KV_BASE_WIDTH = 1024;
constexpr int KV_BASE_HEIGHT = 768;

// A layer's clip rectangle in scene coordinates.
struct kvLayerRect {
    int x = -168, y = 0, w = 1360, h = 768;   // the full 1360-wide canvas around the scene
};

// The widgets made by one layout load (or one particle tail): a set without duplicates,
// kept in the order the widgets joined it.
class kvLayoutGroup {
public:
    using List = std::vector<kvWidget*>;

    // Adds the widget unless it is already a member; true when added.
    bool Insert(kvWidget* widget);
    // Takes the widget out; true when it was a member.
    bool Remove(kvWidget* widget);
    bool Contains(const kvWidget* widget) const;
    size_t Size() const { return m_Widgets.size(); }
    bool Empty() const { return m_Widgets.empty(); }
    void Clear() {
        m_Widgets.clear();
        m_Members.clear();
    }
    List::const_iterator begin() const { return m_Widgets.begin(); }
    List::const_iterator end() const { return m_Widgets.end(); }
    const List& Widgets() const { return m_Widgets; }

private:
    List m_Widgets;   // in joining order
    // The same widgets, for the membership tests: a layout of n widgets joins n times, and
    // each deleted widget is taken out of every group.
    std::unordered_set<const kvWidget*> m_Members;
};

// ---- The manager -----------------------------------------------------------------------

class kvManager {
public:
    using WidgetMap = std::map<std::string, kvWidget*>;
    using GroupMap = std::map<std::string, kvLayoutGroup>;

    kvManager();

    // Widgets.
    // Creates a widget of a registered class under the name. A null parent means "Screen"
    // (or a top-level widget of the framework when there is none). Null when the class is
    // not registered or the name is taken (the first widget keeps the name; the clash is
    // logged and nothing is created). Announces KVMSG_WIDGET_CREATED (to the editor, the
    // animation manager and the widgets whose class wants announcements, see kvWidget).
    kvWidget* CreateWidget(const char* className, const char* name, kvWidget* parent, const char* layoutPath);
    // The widget registered under exactly this name, or null.
    kvWidget* FindWidget(const char* name) const;
    // The widget registered as "Screen" when its class is "Screen" too, or null. The zoom
    // asks for it for every widget drawn, so the answer is kept while the registry is unchanged.
    kvWidget* FindScreenWidget();
    // Detaches the widget, drops it from every group and the name map, and hands it to the
    // framework's deferred deletion (after the bus dispatch on the stack, if any, so that a
    // handler may delete its own widget). Announces KVMSG_WIDGET_DELETED. Unknown names: nothing.
    void DeleteWidget(const char* name);
    // Editor command: moves a widget to a free name. Announces KVMSG_WIDGET_RENAMED.
    void RenameWidget(const char* oldName, const char* newName);
    // kvWidget::UpdatePosition on every widget, in name order.
    void UpdateAllPositions();
    // kvWidget::UpdateVideoFrame on every widget.
    void UpdateAllVideoFrames();
    const WidgetMap& GetWidgets() const { return m_Widgets; }
    // Changes with every creation, deletion and rename: whoever keeps widget pointers looks
    // them up again by name once it has moved on. No two managers of a run share a value, so
    // a pointer kept from an earlier manager is never taken for one of this manager's.
    uint64_t GetWidgetVersion() const { return m_iWidgetVersion; }
    // Called by a widget being destroyed: drops any registration still pointing at it.
    void ForgetWidget(kvWidget* widget);

    // Layout groups (filled by layout loading and particle tails).
    // The group stored under exactly this path, or null.
    kvLayoutGroup* GetLayoutGroup(const char* path);
    // Stores the group under the path; a group already there stays (false).
    bool AddLayoutGroup(const std::string& path, const kvLayoutGroup& group);
    void RemoveLayoutGroup(const std::string& path);
    void RemoveAllLayoutGroups();
    // Takes the widget out of every group.
    void RemoveFromAllGroups(kvWidget* widget);
    GroupMap& GetLayoutGroups() { return m_Groups; }
    // SetPropertyTextByName(property, value, 0) on every member, in group order; null: nothing.
    void SetGroupProperty(kvLayoutGroup* group, const char* property, const std::string& value);

    // Layers and coordinates.
    int GetWidescreenOffset() const;
    // The framework's last mouse position in scene coordinates.
    int GetMouseX() const;
    int GetMouseY() const;
    // "Layer%dWidth" of the "Screen" widget; 0 without one, for layers 10-13 or negative values.
    int GetLayerWidth(int i) const;
    // The widest layer (first on ties, 0 when all are 0).
    int GetWidestLayer() const;
    // Widest layer width - 1024 when positive, else 0.
    int GetMaxScroll() const;
    // Scrolls to x (clamped to [0, GetMaxScroll]); each wider layer moves by the same
    // fraction of its own excess width (parallax). Then UpdateAllPositions.
    void SetLayerScroll(float x);
    // The positive scroll amount of layer i; 0 outside 0-13.
    float GetLayerScroll(int i) const;
    // Raw scroll (0 or negative) and vertical offset; 0 outside 0-13 (logged once per index).
    float GetLayerScrollXAt(int i) const;
    float GetLayerScrollYAt(int i) const;
    // Clip rectangles. Indices come from layout data: outside 0-13 a set is ignored and a get
    // answers the full-canvas rectangle, each logged once per index.
    void SetLayerRect(int i, const kvLayerRect& r);
    kvLayerRect GetLayerRect(int i) const;
    // The full-canvas rectangle again; an index outside 0-13 is ignored.
    void ResetLayerRect(int i);
    void ResetAllLayerRects();
    void ResetLayerScrolls();

    // Message bus and editor.
    // Manager commands, then the editor, then the animation manager, then the widgets the
    // flags address, in name order; the first non-zero answer ends the walk and is returned.
    // Handlers may delete widgets (any of them) and send further messages.
    int DispatchKvMessage(kvMessage* message, int flags, const char* name);
    // Codes 1, 2, 24, 25, 27, 32 and 49; 0 for every other code.
    int HandleManagerCommand(kvMessage* message);
    // One KVMSG_CLASS_INFO per registered class, in registry order.
    void SendClassList();
    bool IsEditorMode() const { return m_bEditing; }

    // Utilities.
    // Whether a Ctrl key is down right now.
    bool IsCtrlKeyDown() const;
    // The program folder with its trailing separator.
    std::string GetProgramFolder() const;
    // The application: canvas size, widget manager, deferred deletion; may be null in tools.
    Sexy::SexyAppBase* GetApp() const { return m_pApp; }
    int GetCanvasWidth() const;
    int GetCanvasHeight() const;

    int m_iTailCounter = 1;                        // number of the next particle tail
    void* m_hEditorModule = nullptr;               // the editor library, null outside the editor
    kvMessageHandler m_pfnEditorCallback = nullptr;// the editor's event callback
    WidgetMap m_Widgets;                           // by name, byte-wise order; changes bump m_iWidgetVersion
    bool m_bEditing = false;                       // "-editor"
    GroupMap m_Groups;                             // by layout path or particle-tail name
    float m_fLayerScrollX[KV_LAYER_COUNT] = {};    // 0 or negative
    float m_fLayerScrollY[KV_LAYER_COUNT] = {};    // never changed by the system
    kvLayerRect m_LayerRects[KV_LAYER_COUNT];
    Sexy::SexyAppBase* m_pApp = nullptr;

private:
    // The walk of DispatchKvMessage.
    int DeliverKvMessage(kvMessage* message, int flags, const char* name);
    // Hands a detached widget to the framework's deferred deletion.
    void ReleaseWidget(Sexy::Widget* widget);
    // One depth's named target: the name the handler gets a copy of, and the widget registered
    // under it, remembering the last answer: animations address the same widget track after
    // track, so most lookups repeat the one before.
    struct NamedTarget {
        std::string name;
        kvWidget* widget = nullptr;
        uint64_t version = UINT64_MAX;   // the registry's when the widget was looked up
        size_t size = 0;                 // and its size (catches code that edits m_Widgets directly)
    };
    // Sets the depth's name and answers the widget registered under it.
    kvWidget* FindNamedTarget(NamedTarget* target, const char* name);

    // True for 0-13; otherwise logs the operation with the index, once per index.
    bool CheckLayerIndex(int i, const char* operation) const;

    // Registers a widget just entered into m_Widgets under the name in the side tables.
    void NoteRegistered(const std::string& name, kvWidget* widget);
    // Takes a widget leaving m_Widgets under the name out of the side tables.
    void NoteUnregistered(const std::string& name, kvWidget* widget);

    // The registered widgets whose class wants the manager's announcements, by name.
    WidgetMap m_AnnouncementListeners;
    // How many registered widgets were created under each parent: a widget without any
    // needs no search for children when it is destroyed. Never too small (an entry may
    // stay high after the registry is cleared directly).
    std::map<const kvWidget*, size_t> m_ChildCounts;
    mutable std::set<int> m_LoggedLayerIndices;   // bad layer indices already logged
    uint64_t m_iWidgetVersion = 0;                 // bumped by every change of m_Widgets
    int m_iDispatchDepth = 0;                      // dispatches on the stack
    std::vector<Sexy::Widget*> m_PendingDeletions; // deleted during a dispatch, freed after it
    // Name snapshots of the broadcasts on the stack, one per dispatch depth (a deque, so that a
    // nested dispatch adding a level leaves the outer levels where they are).
    // A level's snapshot of the whole registry stays as it is while the registry is unchanged
    // (its version and size as when it was taken), so the per-frame tick copies no names.
    struct Snapshot {
        std::vector<std::pair<std::string, kvWidget*>> entries;
        size_t count = 0;                    // the entries in use
        uint64_t version = UINT64_MAX;       // the registry's at the copy; UINT64_MAX: not a copy of it
        size_t size = 0;
    };
    std::deque<Snapshot> m_Snapshots;
    // The names of the named dispatches on the stack, one per depth (a deque for the same reason).
    std::deque<NamedTarget> m_NamedTargets;
    // FindScreenWidget's last answer, kept on the same terms.
    kvWidget* m_pScreenHit = nullptr;
    uint64_t m_iScreenHitVersion = UINT64_MAX;
    size_t m_nScreenHitSize = 0;
};

// The one manager, from InitKvEngine to ShutdownKvEngine.
extern kvManager* gKvManager;

// The manager operations game code uses, on the one manager.
kvWidget* FindWidget(const char* name);
// A widget looked up by a name that stays the same, for code that asks for it every frame:
// the answer is kept while the one manager's registry is unchanged (its version and size as
// at the lookup) and looked up again after any creation, deletion or rename. Answers as
// FindWidget on the name.
class kvWidgetHandle {
public:
    kvWidgetHandle() = default;
    explicit kvWidgetHandle(std::string name) : m_strName(std::move(name)) {}
    const std::string& GetName() const { return m_strName; }
    kvWidget* Get() const {
        if (gKvManager != nullptr && gKvManager->GetWidgetVersion() == m_iVersion &&
            gKvManager->GetWidgets().size() == m_nSize)
            return m_pWidget;
        return Find();
    }

private:
    kvWidget* Find() const;
    std::string m_strName;
    mutable kvWidget* m_pWidget = nullptr;
    mutable uint64_t m_iVersion = UINT64_MAX;   // no manager's version
    mutable size_t m_nSize = 0;
};
inline kvWidget* FindWidget(const std::string& name) { return FindWidget(name.c_str()); }
kvWidget* CreateWidget(const char* className, const char* name, kvWidget* parent, const char* layoutPath);
void DeleteWidget(const char* name);
kvLayoutGroup* GetLayoutGroup(const char* path);
void SetGroupProperty(kvLayoutGroup* group, const char* property, const std::string& value);

// By name: what game code does to a widget, a layout or an animation it knows only by name.
// A layout may lack a widget and a game folder an animation, so a missing one (or a missing
// manager) is no error: the setters do nothing and the questions answer false. The empty
// name names nothing, even where a layout made a widget of that name.
// Sets a property of the named widget (flags as kvWidget::SetPropertyTextByName).
void SetWidgetText(const char* widget, const char* property, const std::string& value, int flags = 0);
inline void SetWidgetText(const std::string& widget, const char* property, const std::string& value, int flags = 0) {
    SetWidgetText(widget.c_str(), property, value, flags);
}
// Shows or hides the named widget ("Visible" "1" or "0").
void SetWidgetVisible(const char* widget, bool visible);
inline void SetWidgetVisible(const std::string& widget, bool visible) { SetWidgetVisible(widget.c_str(), visible); }
// Whether a layout of exactly this path is loaded (its group is stored).
bool IsLayoutLoaded(const char* path);
// Whether the animation of exactly this path is loaded and playing; never loads it (what was
// never loaded is not playing).
bool IsAnimationPlaying(const char* path);
inline bool IsAnimationPlaying(const std::string& path) { return IsAnimationPlaying(path.c_str()); }
// Plays the animation once over its total range with no end step, loading it on first use;
// one that cannot be loaded plays nothing (nothing waits on its end).
void PlayOnceIfLoaded(const char* path);
// Plays the animation once over its total range; onEnd (taken over, may be null) runs at its
// end. A missing animation still runs onEnd, at the next update (AnimationManager::PlayOnce),
// so a step that waits for the end never hangs; without an animation manager onEnd is freed.
void PlayOnce(const char* path, TkvFunctorBase* onEnd);

void UpdateAllPositions();
void UpdateAllVideoFrames();
int GetWidescreenOffset();
int GetMouseX();
int GetMouseY();
float GetLayerScroll(int i);
void SetLayerScroll(float x);
kvLayerRect GetLayerRect(int i);
void SetLayerRect(int i, const kvLayerRect& r);
void ResetLayerRect(int i);
void ResetAllLayerRects();
bool IsEditorMode();
bool IsCtrlKeyDown();
// The bus entry the editor is given; 0 when no manager exists.
int DispatchKvMessage(kvMessage* message, int flags, const char* name);
