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
#include <string>
#include <vector>

namespace Sexy {
class SexyAppBase;
class Widget;
}

class kvWidget;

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
    void Clear() { m_Widgets.clear(); }
    List::const_iterator begin() const { return m_Widgets.begin(); }
    List::const_iterator end() const { return m_Widgets.end(); }
    const List& Widgets() const { return m_Widgets; }

private:
    List m_Widgets;   // in joining order
};

// ---- The message bus -------------------------------------------------------------------
// A message is a record passed by pointer whose first field is its code. The records below
// derive from kvMessage; a handler casts to the record its code names.

enum kvMessageCode {
    KVMSG_CREATE_WIDGET = 1,          // editor -> manager: kvMsgCreateWidget
    KVMSG_LIST_CLASSES = 2,           // editor -> manager: answered by KVMSG_CLASS_INFO per class
    KVMSG_CLASS_INFO = 3,             // manager -> all: kvMsgClassInfo
    KVMSG_QUERY_RECT = 4,             // editor -> widgets: kvMsgRect; hits answer KVMSG_WIDGET_INFO
    KVMSG_MOVE_BY = 5,                // editor -> widgets: kvMsgMoveBy
    KVMSG_MOUSE_DOWN = 6,             // widget -> all (editor mode): kvMsgMouse
    KVMSG_MOUSE_UP = 7,               // widget -> all (editor mode): kvMsgMouse
    KVMSG_MOUSE_DRAG = 8,             // widget -> all (editor mode): kvMsgMouseDrag
    KVMSG_SELECTED = 9,               // widget -> all: kvMsgWidgetName
    KVMSG_DESELECTED = 10,            // widget -> all: kvMsgWidgetName
    KVMSG_SET_SELECTED = 11,          // editor -> widgets: kvMsgInt {mode 0 off, 1 on, 2 toggle}
    KVMSG_PROPERTY_INFO = 12,         // widget -> all: kvMsgPropertyInfo
    KVMSG_LIST_PROPERTIES = 13,       // editor -> widgets: each sends KVMSG_PROPERTY_INFO per row
    KVMSG_SET_PROPERTY = 14,          // animation or editor -> widget: kvMsgSetProperty
    KVMSG_PROPERTY_CHANGED = 15,      // widget -> all (editor mode): kvMsgPropertyChanged
    KVMSG_SET_RECORDING = 16,         // editor -> animation manager: kvMsgBool
    KVMSG_SET_FRAME = 17,             // editor -> edit animation
    KVMSG_TICK = 18,                  // game update -> all, once per frame: kvMessage
    KVMSG_QUERY_WIDGET = 19,          // editor -> widgets: each answers KVMSG_WIDGET_INFO
    KVMSG_WIDGET_INFO = 20,           // widget -> all: kvMsgWidgetInfo
    KVMSG_WIDGET_CREATED = 21,        // manager -> all, after CreateWidget: kvMessage
    KVMSG_SAVE_ANIMATION = 22,        // editor -> animation manager; 1 saved, 2 failed
    KVMSG_LOAD_ANIMATION = 23,        // editor -> animation manager; 1 loaded, 2 failed
    KVMSG_SAVE_LAYOUT = 24,           // editor -> manager: kvMsgPath; 1 saved, 2 failed
    KVMSG_LOAD_LAYOUT = 25,           // editor -> manager: kvMsgPath; 1 loaded, 2 failed
    KVMSG_WIDGET_DELETED = 26,        // manager -> all, after DeleteWidget: kvMessage
    KVMSG_RENAME_WIDGET = 27,         // editor -> manager: kvMsgRename
    KVMSG_DELETE_WIDGET = 28,         // editor -> widgets: each deletes itself
    KVMSG_WIDGET_RENAMED = 29,        // manager -> all, after a rename: kvMessage
    KVMSG_DELETE_KEYS = 30,           // editor -> edit animation
    KVMSG_ANIMATION_CHANGED = 31,     // animation -> all
    KVMSG_UNLOAD_ALL = 32,            // editor -> manager: UnloadAllLayouts
    KVMSG_NEW_ANIMATION = 33,         // editor -> animation manager
    KVMSG_SHOW_PATH = 34,             // editor -> animation manager
    KVMSG_INSERT_FRAMES = 35,         // editor -> edit animation
    KVMSG_DELETE_FRAMES = 36,         // editor -> edit animation
    KVMSG_SET_CONTROLLER = 37,        // editor -> edit animation
    KVMSG_SET_HOLD = 38,              // editor -> edit animation
    KVMSG_CLEAR_HOLD = 39,            // editor -> edit animation
    KVMSG_RANGES = 40,                // animation -> all
    KVMSG_SET_RANGES = 41,            // editor -> edit animation
    KVMSG_SET_EDITOR_HIDDEN = 42,     // editor -> widgets: kvMsgBool
    KVMSG_SET_EDITOR_FROZEN = 43,     // editor -> widgets: kvMsgBool
    KVMSG_KEY_CHAR = 44,              // game key handler -> all
    KVMSG_LIST_KEYS = 45,             // editor -> edit animation
    KVMSG_KEY_INFO = 46,              // animation -> all
    KVMSG_SELECT_KEYS = 47,           // editor -> edit animation
    KVMSG_MOVE_KEYS = 48,             // editor -> edit animation
    KVMSG_SET_SCROLL = 49,            // editor -> manager: kvMsgFloat {fraction of GetMaxScroll}
    KVMSG_DRAG_DISTORTION_POINT = 50, // editor -> bitmap widgets
};

// Bus flags (second argument of DispatchKvMessage).
enum kvBusFlags {
    KVBUS_SELECTED = 1,   // selected widgets
    KVBUS_ALL = 2,        // every widget
    KVBUS_NAMED = 4,      // the widget whose name equals the third argument
    KVBUS_BROADCAST = -1, // what senders pass for "all listeners"
};

constexpr int KV_MESSAGE_PATH_SIZE = 260;   // inline texts of records

struct kvMessage {
    int code;
    explicit kvMessage(int c = 0) : code(c) {}
};

struct kvMsgCreateWidget : kvMessage {
    const char* className = nullptr;
    const char* widgetName = nullptr;
    kvMsgCreateWidget() : kvMessage(KVMSG_CREATE_WIDGET) {}
};
struct kvMsgClassInfo : kvMessage {
    const char* className = nullptr;
    kvMsgClassInfo() : kvMessage(KVMSG_CLASS_INFO) {}
};
struct kvMsgRect : kvMessage {
    int x = 0, y = 0, w = 0, h = 0;
    kvMsgRect() : kvMessage(KVMSG_QUERY_RECT) {}
};
struct kvMsgMoveBy : kvMessage {
    int dx = 0, dy = 0;
    kvMsgMoveBy() : kvMessage(KVMSG_MOVE_BY) {}
};
// The editor's mouse record, 29 bytes without gaps.
#pragma pack(push, 1)
struct kvMsgMouse : kvMessage {
    int x = 0, y = 0;          // framework position + local point, truncated
    int button = 0;
    int clickCount = 0;
    uint8_t ctrl = 0;          // Ctrl held
    int x2 = 0, y2 = 0;        // Left/Top + local point + 0.5, truncated
    explicit kvMsgMouse(int c) : kvMessage(c) {}
};
#pragma pack(pop)
static_assert(sizeof(kvMsgMouse) == 29, "the editor's mouse record is packed");
struct kvMsgMouseDrag : kvMessage {
    int dx = 0, dy = 0, x = 0, y = 0;
    kvMsgMouseDrag() : kvMessage(KVMSG_MOUSE_DRAG) {}
};
struct kvMsgWidgetName : kvMessage {
    const char* widgetName = nullptr;
    explicit kvMsgWidgetName(int c) : kvMessage(c) {}
};
struct kvMsgInt : kvMessage {
    int value = 0;
    explicit kvMsgInt(int c, int v = 0) : kvMessage(c), value(v) {}
};
struct kvMsgBool : kvMessage {
    bool value = false;
    explicit kvMsgBool(int c, bool v = false) : kvMessage(c), value(v) {}
};
struct kvMsgFloat : kvMessage {
    float value = 0.0f;
    explicit kvMsgFloat(int c, float v = 0.0f) : kvMessage(c), value(v) {}
};
struct kvMsgPropertyInfo : kvMessage {
    const char* property = nullptr;
    int type = 0;
    const char* value = nullptr;
    kvMsgPropertyInfo() : kvMessage(KVMSG_PROPERTY_INFO) {}
};
struct kvMsgSetProperty : kvMessage {
    const char* property = nullptr;
    const char* value = nullptr;
    int flags = 0;
    kvMsgSetProperty() : kvMessage(KVMSG_SET_PROPERTY) {}
};
// Texts: "%d" for ints, "0x%08x" for colours, "%1.5f" for floats, strings unchanged.
struct kvMsgPropertyChanged : kvMessage {
    int type = 0;
    const char* widget = nullptr;
    const char* property = nullptr;
    const char* oldValue = nullptr;
    const char* newValue = nullptr;
    int flags = 0;             // the setter's flags, plus 4 when the widget is selected
    kvMsgPropertyChanged() : kvMessage(KVMSG_PROPERTY_CHANGED) {}
};
struct kvMsgWidgetInfo : kvMessage {
    const char* name = nullptr;
    const char* parentName = nullptr;
    uint8_t selected = 0;
    uint8_t editorHidden = 0;
    uint8_t editorFrozen = 0;
    uint8_t zOrder = 0;        // low 8 bits of the ordering key
    kvMsgWidgetInfo() : kvMessage(KVMSG_WIDGET_INFO) {}
};
// The text held in a fixed message buffer, which an editor may fill to the last byte with no
// terminating zero.
template <size_t N>
std::string kvMessageText(const char (&buffer)[N]) {
    size_t length = 0;
    while (length < N && buffer[length] != '\0')
        ++length;
    return std::string(buffer, length);
}

struct kvMsgPath : kvMessage {
    char path[KV_MESSAGE_PATH_SIZE] = {};
    explicit kvMsgPath(int c) : kvMessage(c) {}
};
struct kvMsgRename : kvMessage {
    char oldName[KV_MESSAGE_PATH_SIZE] = {};
    char newName[KV_MESSAGE_PATH_SIZE] = {};
    kvMsgRename() : kvMessage(KVMSG_RENAME_WIDGET) {}
};

// Copies a text into an inline record field, cut to fit with its terminator.
void kvCopyMessageText(char (&dest)[KV_MESSAGE_PATH_SIZE], const char* text);

// The function the engine and the editor call each other through.
using kvMessageHandler = int (*)(kvMessage* message, int flags, const char* name);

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
    // logged and nothing is created). Announces KVMSG_WIDGET_CREATED.
    kvWidget* CreateWidget(const char* className, const char* name, kvWidget* parent, const char* layoutPath);
    // The widget registered under exactly this name, or null.
    kvWidget* FindWidget(const char* name) const;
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
    // Raw scroll (0 or negative) and vertical offset; i must be 0-13.
    float GetLayerScrollXAt(int i) const { return m_fLayerScrollX[i]; }
    float GetLayerScrollYAt(int i) const { return m_fLayerScrollY[i]; }
    // Clip rectangles; i must be 0-13 (ResetLayerRect ignores other indices).
    void SetLayerRect(int i, const kvLayerRect& r) { m_LayerRects[i] = r; }
    kvLayerRect GetLayerRect(int i) const { return m_LayerRects[i]; }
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
    // The widget registered under the name, remembering the last answer: animations address
    // the same widget track after track, so most lookups repeat the one before.
    kvWidget* FindNamedTarget(const std::string& name);

    uint64_t m_iWidgetVersion = 0;                 // bumped by every change of m_Widgets
    int m_iDispatchDepth = 0;                      // dispatches on the stack
    std::vector<Sexy::Widget*> m_PendingDeletions; // deleted during a dispatch, freed after it
    // Name snapshots of the broadcasts on the stack, one per dispatch depth (a deque, so that a
    // nested dispatch adding a level leaves the outer levels where they are).
    using Snapshot = std::vector<std::pair<std::string, kvWidget*>>;
    std::deque<Snapshot> m_Snapshots;
    // The names of the named dispatches on the stack, one per depth (a deque for the same reason).
    std::deque<std::string> m_NamedTargets;
    // FindNamedTarget's last answer; valid while the version and the registry's size are those
    // it was found at (the size catches code that edits m_Widgets directly).
    std::string m_strNamedHit;
    kvWidget* m_pNamedHit = nullptr;
    uint64_t m_iNamedHitVersion = UINT64_MAX;
    size_t m_nNamedHitSize = 0;
};

// The one manager, from InitKvEngine to ShutdownKvEngine.
extern kvManager* gKvManager;

// The manager operations game code uses, on the one manager.
kvWidget* FindWidget(const char* name);
inline kvWidget* FindWidget(const std::string& name) { return FindWidget(name.c_str()); }
kvWidget* CreateWidget(const char* className, const char* name, kvWidget* parent, const char* layoutPath);
void DeleteWidget(const char* name);
kvLayoutGroup* GetLayoutGroup(const char* path);
void SetGroupProperty(kvLayoutGroup* group, const char* property, const std::string& value);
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
