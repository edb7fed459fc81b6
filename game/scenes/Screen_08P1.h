#pragma once
// Scene 08P1, a puzzle beside the circus that holds no puzzle: one layout with the way back.
// No scene leads here; only a saved game in its state or the "-screen 1081" start brings the
// player in. Its way back, GoBack and its timed return all lead to scene 05.
//
// A puzzle variant whose playing stage (m_iCurState) is 1: nothing here sets it, so the skip
// meter runs only when a loaded game brings stage 1. The skip completes it (stage 2) and the
// scene goes back to scene 05 two seconds later.

#include "game/gameplay/scene/SceneKit.h"

#include <vector>

class TScreen_08P1 : public TPuzzleScene {
public:
    static constexpr int kState = STATE_SCREEN_08P1;
    // m_iCurState: 0 as built, 1 the skip armed on entry, 2 completed.
    static constexpr int STATE_PLAYING = 1;
    static constexpr int STATE_COMPLETED = 2;

    explicit TScreen_08P1(const TSceneTableRow& row);

    // Never any work: no hint points here.
    bool HasPendingWork(std::vector<int>* visited) override;
    bool IsMiniGame() const override { return true; }
    // The skeleton's, the tables' and the completion's loop and item.
    void ListContent(TSceneContentRefs* refs) const override;

protected:
    // The developer's item.
    void RegisterSceneObjects() override;
    // The skip completes the stub; the skip mode ends once more.
    void OnSkip() override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);
    // "Target_Back": back to scene 05, the skip meter's seconds kept.
    void OnBack();
    // The gate opens (looping), the stage is done and the scene leaves 2 s later.
    void CompletePuzzle();
};
