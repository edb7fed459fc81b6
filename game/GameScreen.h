#pragma once
// The screen interface of the main menu and of every scene: what the application object
// calls on whichever screen is current (GameApp::m_pCurScreen). It holds no data; each
// screen keeps its own. A scene implements it beside THiddenObjectGame
// (game/gameplay/scene/HiddenObjectGame.h). The first five are required; the others have the
// defaults a scene keeps unless it says otherwise.

namespace Sexy {
class Graphics;
}
class THiddenObjectGame;
class AnimationContainer;

class TGameScreen {
public:
    virtual ~TGameScreen() = default;
    // One-time set-up, once for every screen after the framework has started (InitGame).
    virtual void InitScreen() = 0;
    // The screen becomes current (SetState): it loads its layouts, registers its objects,
    // starts its music and fades in.
    virtual void EnterScreen() = 0;
    // Once per update step while current, after every animation has been advanced.
    virtual void UpdateScreen() = 0;
    // The save document asks for the screen (SaveGame): a scene writes its state through
    // its own SaveScreenState.
    virtual void SaveScreen() = 0;
    // Replaces the screen's element under the save document's root with its current state;
    // called by SaveScreen and when the screen is left.
    virtual void SaveScreenState() = 0;
    // A press before the widgets see it, x without the wide-screen offset; true takes it.
    virtual bool OnMouseDown(int x, int y, int button, int clickCount);
    // A release in window coordinates as received; true takes it.
    virtual bool OnMouseUp(int x, int y, int button, int clickCount);
    // The mouse moved, window coordinates as received.
    virtual void OnMouseMove(int x, int y);
    // The scene behind the screen, or null for screens that are not scenes (the main menu).
    virtual THiddenObjectGame* GetHiddenObjectGame() { return nullptr; }
    // The screen stops being current (SetState, before the next one enters): looping
    // sounds stop, the state is saved, animations and particle tails end (the default).
    virtual void LeaveScreen();
    // A sub-scene (close-up or puzzle) returns to its parent scene; others do nothing.
    virtual void GoBack() {}
    // Whether the screen is a sub-scene of another (a close-up or a puzzle).
    virtual bool IsSubScene() const { return false; }
    // The end of the screen's fade-in animation (the animation that ended, null when it
    // could not be loaded): the screen is fully shown and the first visit's own animations
    // may start. The default tells the inventory.
    virtual void OnFadeInDone(AnimationContainer* ended);
    // The GameState of the screen (0 for the main menu); informative, nothing relies on it.
    virtual int GetStateId() const { return 0; }
    // A hint was asked for on the screen itself; nothing calls it yet.
    virtual void RequestHint() {}
    // Called by the fade-in end of the scenes that start a step there, with 1 ("the fade-in
    // has ended"); others do nothing.
    virtual void OnStartHook(int value) { (void)value; }
    // The screen's own drawing (RepaintScreen), over the painted widget tree.
    virtual void DrawScreen(Sexy::Graphics* g) { (void)g; }
    // Developer key (Space, developer profiles only): skips the current puzzle or step.
    virtual void DebugSkip() {}
};
