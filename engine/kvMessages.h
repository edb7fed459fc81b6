#pragma once
// The kv message bus: the records that the engine, the animation system, the game and the
// optional editor library pass each other. A message is a record passed by pointer whose
// first field is its code; a handler casts to the record its code names. The editor library
// is built against these layouts, so fields keep their order and packing.

#include <cstdint>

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

// The manager's announcements of a change of the registry (created, deleted, renamed): they
// carry nothing, the editor reads the registry again. Widgets get them only when their class
// asks for them (kvWidget::WantsAnnouncements).
inline bool IsManagerAnnouncement(int code) {
    return code == KVMSG_WIDGET_CREATED || code == KVMSG_WIDGET_DELETED || code == KVMSG_WIDGET_RENAMED;
}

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

// ---- Records of the animation system and the bitmap widget ------------------------------

// The record of KVMSG_RANGES.
struct kvMsgRanges : kvMessage {
    const char* animationName = nullptr;   // null for the working animation
    int workingStart = 0, workingEnd = 0, totalStart = 0, totalEnd = 0;
    kvMsgRanges() : kvMessage(KVMSG_RANGES) {}
};

// The editor's requests to its working animation. A track is chosen by a widget name and a
// property name; the property "*" chooses every track of the widget.
struct kvMsgSetFrame : kvMessage {          // KVMSG_SET_FRAME
    int frame = 0;
    int milliseconds = 0;
    bool apply = false;
    kvMsgSetFrame() : kvMessage(KVMSG_SET_FRAME) {}
};
struct kvMsgTrackSpan : kvMessage {         // KVMSG_DELETE_KEYS (from, to), KVMSG_INSERT_FRAMES and
    char widget[KV_MESSAGE_PATH_SIZE] = {}; // KVMSG_DELETE_FRAMES (at, count)
    char property[KV_MESSAGE_PATH_SIZE] = {};
    int first = 0;
    int second = 0;
    explicit kvMsgTrackSpan(int c) : kvMessage(c) {}
};
struct kvMsgSetController : kvMessage {     // KVMSG_SET_CONTROLLER
    char widget[KV_MESSAGE_PATH_SIZE] = {};
    char property[KV_MESSAGE_PATH_SIZE] = {};
    int controllerType = 0;
    kvMsgSetController() : kvMessage(KVMSG_SET_CONTROLLER) {}
};
struct kvMsgTrackName : kvMessage {         // KVMSG_SET_HOLD, KVMSG_CLEAR_HOLD
    char widget[KV_MESSAGE_PATH_SIZE] = {};
    char property[KV_MESSAGE_PATH_SIZE] = {};
    explicit kvMsgTrackName(int c) : kvMessage(c) {}
};
struct kvMsgSetRanges : kvMessage {         // KVMSG_SET_RANGES
    int workingStart = 0, workingEnd = 0, totalStart = 0, totalEnd = 0;
    kvMsgSetRanges() : kvMessage(KVMSG_SET_RANGES) {}
};
struct kvMsgListKeys : kvMessage {          // KVMSG_LIST_KEYS
    char widget[KV_MESSAGE_PATH_SIZE] = {};
    kvMsgListKeys() : kvMessage(KVMSG_LIST_KEYS) {}
};
struct kvMsgSelectKeys : kvMessage {        // KVMSG_SELECT_KEYS
    char widget[KV_MESSAGE_PATH_SIZE] = {};
    int from = 0;
    int to = 0;
    bool toggle = false;
    kvMsgSelectKeys() : kvMessage(KVMSG_SELECT_KEYS) {}
};
// KVMSG_MOVE_KEYS carries its delta as a kvMsgInt.
struct kvMsgKeyInfo : kvMessage {           // KVMSG_KEY_INFO, one per listed key
    int frame = 0;
    int flags = 0;
    kvMsgKeyInfo() : kvMessage(KVMSG_KEY_INFO) {}
};

// The record of KVMSG_SHOW_PATH, packed as the editor sends it: code, flag, two ints.
#pragma pack(push, 1)
struct kvMsgShowPath : kvMessage {
    bool show = false;
    int from = 0;
    int to = 0;
    kvMsgShowPath() : kvMessage(KVMSG_SHOW_PATH) {}
};
#pragma pack(pop)
static_assert(sizeof(kvMsgShowPath) == 13, "the editor's path record is packed");

// The editor's corner drag, KVMSG_DRAG_DISTORTION_POINT: a point in the space of its mouse
// messages (the framework position plus the local point).
struct kvMsgDragPoint : kvMessage {
    int x = 0, y = 0;
    kvMsgDragPoint() : kvMessage(KVMSG_DRAG_DISTORTION_POINT) {}
};
