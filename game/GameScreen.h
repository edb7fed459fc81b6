#pragma once
// The screen interface of the main menu and of every scene: what the application object
// calls on whichever screen is current. It holds no data; each screen keeps its own.

namespace Sexy {
class Graphics;
}
class THiddenObjectGame;

class TGameScreen {
public:
    virtual ~TGameScreen() = default;
    // One-time set-up after the application has started.
    virtual void InitScreen() = 0;
    // The screen becomes current: it loads its layouts, starts its music and fades in.
    virtual void EnterScreen() = 0;
    // Once per frame while current.
    virtual void UpdateScreen() = 0;
    // Writes the screen's element under the save document's root, replacing its old one.
    virtual void SaveScreen() = 0;
    virtual void SaveScreenState() = 0;
    // Mouse input in scene coordinates; true consumes the press or release.
    virtual bool OnMouseDown(int x, int y, int button, int clickCount) = 0;
    virtual bool OnMouseUp(int x, int y, int button, int clickCount) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    // The scene behind the screen, or null for screens that are not scenes.
    virtual THiddenObjectGame* GetHiddenObjectGame() = 0;
    // The screen stops being current: looping sounds, animations and particle tails end.
    virtual void LeaveScreen() = 0;
    virtual void GoBack() = 0;
    virtual bool IsSubScene() = 0;
    virtual void OnFadeInDone() = 0;
    virtual int GetStateId() = 0;
    virtual void RequestHint() = 0;
    virtual void OnStartHook(int value) = 0;
    // The screen's own drawing, over the painted widgets.
    virtual void DrawScreen(Sexy::Graphics* g) = 0;
    // Developer key: skips the current puzzle or step.
    virtual void DebugSkip() = 0;
};
