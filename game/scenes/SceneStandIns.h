#pragma once
// The stand-in scene: what every row of the scene table makes until that scene's own file
// is written. It can be entered and left, knows its state and the name of its save element,
// and counts what the application asked of it.

#include "game/GameScreen.h"
#include "game/gameplay/HiddenObjectGame.h"

#include <string>

// Stand-in for a scene: it can be entered and left and counts both.
class TSceneStandIn : public THiddenObjectGame, public TGameScreen {
public:
    TSceneStandIn(int state, const char* saveElement) : m_iState(state), m_strSaveElement(saveElement) {}

    bool MakeHint() override { return false; }
    void OnHintAvailable() override {}
    void InitScreen() override {}
    void EnterScreen() override;
    void UpdateScreen() override { ++m_iUpdates; }
    void SaveScreen() override {}
    void SaveScreenState() override {}
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool OnMouseUp(int x, int y, int button, int clickCount) override;
    void OnMouseMove(int x, int y) override { m_iLastMoveX = x; m_iLastMoveY = y; }
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void LeaveScreen() override;
    void GoBack() override {}
    bool IsSubScene() const override { return false; }
    void OnFadeInDone(AnimationContainer*) override {}
    int GetStateId() const override { return m_iState; }
    void RequestHint() override {}
    void OnStartHook(int value) override { (void)value; }
    void DrawScreen(Sexy::Graphics* g) override { (void)g; ++m_iDraws; }
    void DebugSkip() override { ++m_iDebugSkips; }

    const std::string& GetSaveElementName() const { return m_strSaveElement; }

    int m_iState;
    std::string m_strSaveElement;
    int m_iEnters = 0, m_iLeaves = 0, m_iUpdates = 0, m_iDraws = 0, m_iDebugSkips = 0;
    int m_iLastDownX = 0, m_iLastDownY = 0, m_iLastUpX = 0, m_iLastUpY = 0, m_iLastMoveX = 0, m_iLastMoveY = 0;
};
