#pragma once
// Stand-ins for the HUD objects of the hidden-object gameplay that the application object
// owns: the lists, the inventory, the cursor, the hint button, the effects, the in-game
// menu, the hint window, the found-object and tutorial windows, the map and the zoom
// frames. Each offers the operations the application calls, does the least that keeps
// those calls meaningful (and countable by the tests), and is removed by the work that
// builds the real part.

#include <cstdint>
#include <string>
#include <vector>

namespace Sexy {
class Graphics;
}
class kvWidget;
class THiddenObjectGame;
class TiXmlElement;

class THiddenObjectsList {};
class THiddenObjectsListPic {};
class THiddenObjectsListDummy {};

// Stand-in inventory: a list of held widget names, nothing shown.
class TInventory {
public:
    bool HasItem(const std::string& widgetName) const;
    void RemoveItem(const std::string& widgetName);
    void AddItem(const std::string& displayName, const std::string& widgetName, bool closeInventory, int a, int b);
    bool IsFlyInRunning() const { return m_bFlyInRunning; }
    bool IsHudHidden() const { return m_bHudHidden; }
    void UpdateFrame() {}
    // Replaces "Inventory" under the save root (the stand-in holds nothing worth saving).
    void SaveState();
    void LoadState() {}
    void RemoveAllItems() { m_Items.clear(); }
    void ClearAll() { m_Items.clear(); }
    void ClearFlyLists() { ++m_iFlyListClears; }

    std::vector<std::string> m_Items;   // widget names in the order added
    bool m_bFlyInRunning = false;
    bool m_bHudHidden = false;
    int m_iFlyListClears = 0;
};

// Stand-in cursor: an attachment that a scheduled release drops three frames later.
class TGameCursor {
public:
    // Whether the game draws its own cursor, so that the system one may be hidden; the
    // stand-in draws nothing, so the system arrow stays.
    static bool DrawsItself() { return false; }
    void Init() { ++m_iInits; }
    void UpdateRelease();
    void ScheduleRelease();
    void ApplyKind() { ++m_iKindApplied; }
    kvWidget* GetAttachment() const { return m_pAttachment; }
    void ResetKind() {}
    // Replaces "Cursor" under the save root.
    void SaveCursorState();
    void LoadCursorState() {}

    kvWidget* m_pAttachment = nullptr;
    int m_iReleaseFrame = -1;   // frame count at which the attachment goes; -1 none
    int m_iInits = 0, m_iKindApplied = 0;
    bool m_bInstalled = false;
};
void InstallGameCursor(TGameCursor* cursor);

class THintManager {
public:
    void RegisterCallbacks() { m_bCallbacksRegistered = true; }
    void ResetState() {}
    void ForceHint() { ++m_iForcedHints; }
    void ForceSkip() { ++m_iForcedSkips; }
    // Replaces "HintManager" under the save root.
    void SaveState();
    void LoadState() {}
    void StopSkipMode() { ++m_iSkipModeStops; }

    bool m_bCallbacksRegistered = false;
    int m_iForcedHints = 0, m_iForcedSkips = 0, m_iSkipModeStops = 0;
};

class TEffectsManager {
public:
    void StopAllEffects() { ++m_iStops; }
    int m_iStops = 0;
};

class TInGameMenu {
public:
    void UpdateFrame() {}
    // The real menu counts as open once its opening animation ends; the stand-in at once.
    void OpenFastMenu() { m_bFastMenuOpen = 1; ++m_iFastMenuOpens; }
    void MarkJournalClosed() { ++m_iJournalCloses; }

    uint8_t m_bFastMenuOpen = 0;
    int m_iFastMenuOpens = 0, m_iJournalCloses = 0;
};
void PlayJournalBookAnimation();

class THintWindow {
public:
    void UpdateFrame() {}
    void DismissOnClick() { ++m_iDismissals; }
    void ShowMessage(const std::string& text) { m_strMessage = text; }
    void LoadWindowLayout() {}

    std::string m_strMessage;
    int m_iDismissals = 0;
};

class THOFoundWindow {
public:
    bool IsVisible() const { return m_bVisible; }
    bool m_bVisible = false;
};

class TTutorialWindow {
public:
    void UpdateFrame() {}
    // Replaces "TutorialWindow" under the root.
    void SaveState(TiXmlElement* root);
    void LoadState(TiXmlElement* root) { (void)root; }
    void EnableTutorials() { m_bDisabled = false; }
    bool m_bDisabled = false;
};

class TMap {};

struct TZoomRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class TZoomScreenFrame {
public:
    TZoomScreenFrame(const char* layoutPath, const char* closeField, const char* closeButton, const char* frameWidget)
        : m_strLayout(layoutPath), m_strCloseField(closeField), m_strCloseButton(closeButton),
          m_strFrameWidget(frameWidget) {}
    void SetEffectFiles(const char* hoverIn, const char* hoverOut, const char* frame, const char* completion);
    void SetRect(const TZoomRect& rect) { m_Rect = rect; }
    void CancelAnimation() { ++m_iCancels; }
    void UpdateLayerClip() {}
    bool IsCompletionEffectPlaying() const { return m_bCompletionPlaying; }

    std::string m_strLayout, m_strCloseField, m_strCloseButton, m_strFrameWidget;
    std::string m_strHoverIn, m_strHoverOut, m_strFrame, m_strCompletion;
    TZoomRect m_Rect;
    int m_iCancels = 0;
    bool m_bCompletionPlaying = false;
};

// The HUD objects' elements inside a scene's save element, in their order: "HiddenObjectsList",
// "HiddenObjectsListPic", "EffectsManager", "InGameMenu", "HintWindow" (empty stand-ins).
void SaveSceneHudElements(TiXmlElement* sceneElement);

void DrawObjectDebugOverlay(Sexy::Graphics* g, THiddenObjectGame* scene);
