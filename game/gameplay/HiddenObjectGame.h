#pragma once
// The scene base of the hidden-object gameplay: what the application object and the scene
// table ask of every scene beside its screen interface (game/GameScreen.h). The bodies are
// stand-ins until the gameplay builds the real base; the scene files include this header
// from the first day so that they stand on their final base.

class THiddenObjectGame {
public:
    virtual ~THiddenObjectGame() = default;
    // Restores the scene from its element under the save root; keeps the initial state.
    virtual void LoadScreenState(bool fromSave) { (void)fromSave; }
    // Whether a found object of that scene is still flying; stand-in scenes have none.
    static bool IsFlyOutRunning(THiddenObjectGame* scene) { (void)scene; return false; }
};
