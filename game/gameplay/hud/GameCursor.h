#pragma once
// The game cursor. The game draws its own mouse pointer: one of fifteen kinds (CursorKind,
// 0 none ... 14 hand), each a widget of "screen\cursor\layout.xml" that follows the mouse.
// It carries the item the player took (the attachment) just under the pointer, spins the
// arrow for 3 s after a burst of misclicks, lets a carried item go a few frames after a
// press that no target took (back into the inventory, or flying home to its place in the
// scene), and keeps its state in the save's "Cursor" element. With custom cursors off the
// system cursor shows the kind instead, from the program's cursor resources.
//
// The application owns one for the whole run (GameApp::m_Cursor). Its framework widget
// (100 x 100 at the origin, never hit, drawing nothing) brings the framework's two calls:
// every fixed step runs UpdateRelease, every drawn frame UpdateWidget.
//
// Widget pointers: the kind widgets, the current kind widget, the attachment, the dragged
// widget and the widgets of the fly-back list are kept with their names. A layout that
// fails to load unloads every layout mid-scene, so each use first looks the pointers up
// again by name when the engine's widgets have changed; BindCursorWidgets binds afresh and
// empties the fly-back list (a scene change deletes the run-time animations it points at).

#include "game/gameplay/hud/HudInterfaces.h"
#include "platform/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationContainer;
class kvWidget;
class TkvFunctorBase;

// The number of kinds that have a widget (1 to 14).
constexpr int CURSOR_KIND_WIDGETS = 14;
// The layout of the kind widgets.
constexpr const char* CURSOR_LAYOUT = "screen\\cursor\\layout.xml";

// The kind widget's name ("cursor_arrow" ...) of a kind 1..14; null for 0 and outside.
const char* CursorKindWidgetName(int kind);
// The cursor resource shown for a kind with custom cursors off (0 for kind 0: no cursor).
int CursorKindResource(int kind);

class TGameCursor : public TCursorInterface, public Sexy::Widget {
public:
    // Kind 0, nothing attached, no widgets bound; its framework widget takes no mouse input.
    TGameCursor();
    // Leaves the framework's widget manager; the fly-back list goes with it.
    ~TGameCursor() override;
    TGameCursor(const TGameCursor&) = delete;
    TGameCursor& operator=(const TGameCursor&) = delete;

    // ---- TCursorInterface ----
    // Loads the cursor layout on layer 12, binds the kind widgets, asks for the arrow and
    // starts the five cursor animations looped.
    void Init() override;
    // Carries the widget (after letting any other go): its place and z-order are kept as its
    // home; behaviour 1 returns it to the inventory, 2 flies it home; resize forces 112 x 105.
    void Attach(kvWidget* widget, int behaviour, bool resize) override;
    // Puts the carried widget back at its home values without a flight; no release pending.
    void Detach() override;
    // Centres the widget on the mouse until the left button is up, then runs onRelease with
    // a null argument (the caller keeps the callback).
    void DragWidget(kvWidget* widget, TkvFunctorBase* onRelease) override;
    // The kind shown from the next ApplyKind.
    void SetKind(int kind) override { m_iKind = kind; }
    int GetKind() const override { return m_iKind; }
    // The carried widget, or null.
    kvWidget* GetAttachment() const override;
    // Lets the carried widget go once a scheduled release is due (each fixed step and once
    // per OnFrame; a second run in the same frame changes nothing).
    void UpdateRelease() override;
    // A press no target took: the carried widget goes in the fourth OnFrame from now.
    void ScheduleRelease() override;
    // Shows the kind: its widget (the hand while carrying) or its system cursor.
    void ApplyKind() override;

    // ---- The framework's calls ----
    // The fixed step: UpdateRelease.
    void Update() override;
    // The drawn frame: UpdateWidget.
    void UpdateF(float fraction) override;

    // Moves the kind widget, the attachment and the dragged widget to the mouse; spins the
    // arrow while busy. Nothing until all 14 kind widgets are bound.
    void UpdateWidget();
    // Finds the 14 kind widgets, forgets the attachment without restoring it, empties the
    // fly-back list and asks for kind 0.
    void BindCursorWidgets();
    // The busy spinner for 3 s of the precise clock (the misclick rule).
    void StartBusy();
    bool IsBusy() const;
    // Drops a pending release (a target used the carried item).
    void CancelRelease() { m_iReleaseFrame = 0; }
    // Kind 1 without showing it (the save document was reset).
    void ResetKind() { m_iKind = 1; }
    // Replaces "Cursor" under the save root.
    void SaveCursorState();
    // Reads "Cursor" from the save root: kind and attachment; a missing element (or "kind")
    // leaves the arrow with nothing attached. A click in the next 10 frames keeps the item.
    // The attachment may be only an item of the inventory's template or a usable object of
    // the current scene (what the cursor ever carries); any other widget is logged and not
    // attached, so a hand-edited save cannot carry off a HUD button.
    void LoadCursorState();
    // Flies a released usable object home along an arc above the straight line.
    void FlyBack(kvWidget* widget);
    // The end of a fly-back: shows the object's shadow and removes the animation.
    void OnFlyBackEnd(AnimationContainer* animation);
    // The mouse in scene coordinates.
    int CursorMouseX() const;
    int CursorMouseY() const;

    // What the tests read.
    kvWidget* GetKindWidget() const { return m_pKindWidget; }
    kvWidget* GetBoundKindWidget(int kind) const;
    unsigned GetReleaseFrame() const { return m_iReleaseFrame; }
    size_t GetFlyBackCount() const { return m_FlyBacks.size(); }

    // A fly-back running: its animation (compared, never followed: a scene change deletes
    // it) and its widget with the widget's name.
    struct FlyBackEntry {
        AnimationContainer* animation;
        kvWidget* widget;
        std::string name;
    };

    int m_iKind = 0;                       // "kind"
    double m_fBusyStart = 0;               // GetPreciseTime at StartBusy; 0 never
    int m_iAttachmentBehaviour = 0;        // "AttachmentBehaviour": 1 inventory, 2 fly home
    bool m_bResizeAttachment = false;      // "ResizeAttachment"
    int m_iHomeLeft = 0, m_iHomeTop = 0;   // "iAttachmentOnLevelX", "iAttachmentOnLevelY"
    int m_iHomeZOrder = 0;                 // "iAttachmentOnLevelZ"

private:
    // Whether a saved attachment of that name may go on the cursor (see LoadCursorState).
    static bool MayCarry(const std::string& widgetName);
    // Looks every kept widget up again by name when the engine's widgets changed.
    void RefreshWidgetPointers() const;
    // Sets the system cursor for a kind: none with custom cursors on, else its resource.
    static void ShowSystemCursor(int kind);
    // Whether the player has custom cursors on.
    static bool CustomCursorsOn();
    // The callback form of OnFlyBackEnd.
    void OnFlyBackEndCallback(void* arg);
    // Drops every fly-back entry of that animation.
    void ForgetFlyBack(const AnimationContainer* animation);

    int m_iHotSpotX = 0, m_iHotSpotY = 0;                    // minus the kind widget's "PointerX"/"PointerY"
    mutable kvWidget* m_pKindWidgets[CURSOR_KIND_WIDGETS] = {};   // "cursor_arrow" ... "cursor_hand"
    mutable kvWidget* m_pKindWidget = nullptr;               // the kind being shown
    int m_iShownKind = 0;                                    // its kind, 0 for none
    mutable kvWidget* m_pAttachment = nullptr;
    std::string m_strAttachment;                             // its name
    mutable kvWidget* m_pDraggedWidget = nullptr;
    std::string m_strDraggedWidget;                          // its name
    TkvFunctorBase* m_pDragReleaseCallback = nullptr;        // not owned
    mutable std::vector<FlyBackEntry> m_FlyBacks;
    unsigned m_iReleaseFrame = 0;                            // frame after which the item goes; 0 none
    unsigned m_iLoadFrame = 0;                               // frame count at the last load; 0 never
    mutable uint64_t m_iWidgetVersion = UINT64_MAX;          // the engine's widget version at the last lookup
    mutable size_t m_nWidgetCount = 0;                       // and its widget count
};

// Adds the cursor's framework widget to the framework's widget manager and, outside editor
// mode, hides the framework's own cursor (cursor number 11).
void InstallGameCursor(TGameCursor* cursor);
