#pragma once
// Scene 01P1, the crocodile search: the player finds six of the crocodiles hiding in the swamp by
// clicking their hiding places, and goes back to scene 01 by "Target_Back" or, once solved, by itself.
//
// Ten crocodiles can be found at the start (hiding places 1, 2, 4 to 9, 11 and 12). A click on
// the background is a miss, counted only while a crocodile is found: the third and the sixth
// send the lowest-numbered found crocodile back down and bring crocodile 3, then 10, into its
// hiding place; the ninth resets the puzzle. The puzzle never starts skip mode (its hint points
// at the crocodiles), yet keeps its skip key "s_01P1_skip" and its meter's "m_fSkipPassedTime".
// Scene 01 reads m_iCurState: from STATE_SOLVED on it hides its way in here.

#include "game/gameplay/scene/SceneKit.h"

#include <string>
#include <vector>

class TScreen_01P1 : public TPuzzleScene {
public:
    static constexpr int kState = STATE_SCREEN_01P1;

    explicit TScreen_01P1(const TSceneTableRow& row);

    // m_iCurState: 0 while unsolved, 2 once solved.
    static constexpr int STATE_PLAYING = 0;
    static constexpr int STATE_SOLVED = 2;
    // The crocodiles to find, the hiding places there are, and the misses that bring crocodile
    // 3 and crocodile 10 in and that reset the puzzle.
    static constexpr int CROCODILES_TO_FIND = 6;
    static constexpr int HIDING_PLACES = 12;
    static constexpr int MISSES_FOR_3 = 3;
    static constexpr int MISSES_FOR_10 = 6;
    static constexpr int MISSES_TO_RESET = 9;

    // Work is left while it is unsolved.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The skeleton's, the tables' and the widgets the scene reads (the hint's aims included).
    void ListContent(TSceneContentRefs* refs) const override;
    // The reset of the board (also the ninth miss).
    void RefreshMiniGame() override { ResetPuzzle(); }
    bool IsMiniGame() const override { return true; }
    // Adds the journal task "task_loc_1_2", then fades in as every scene does.
    void OnFadeInDone(AnimationContainer* ended) override;
    // A pickable if one is there, else the first crocodile that can be found now.
    bool MakeHint() override;

    int m_iFoundCnt = 0;                 // crocodiles found and not taken back
    // m_bUpPlayedN (N 1 to 12): crocodile N is found (its rise has played); 0 and 13 to 15 are
    // never set and are saved as "0".
    bool m_bUpPlayed0 = false, m_bUpPlayed1 = false, m_bUpPlayed2 = false, m_bUpPlayed3 = false;
    bool m_bUpPlayed4 = false, m_bUpPlayed5 = false, m_bUpPlayed6 = false, m_bUpPlayed7 = false;
    bool m_bUpPlayed8 = false, m_bUpPlayed9 = false, m_bUpPlayed10 = false, m_bUpPlayed11 = false;
    bool m_bUpPlayed12 = false, m_bUpPlayed13 = false, m_bUpPlayed14 = false, m_bUpPlayed15 = false;
    // Crocodile N's flag (N 0 to 15).
    bool& UpPlayed(int n);
    bool IsFound(int n) const;
    int m_iFaultCount = 0;               // counted misses since the start or the last reset

protected:
    void RegisterSceneObjects() override;
    // The skip key solves it (the scene never starts skip mode, so only a key sent by hand does).
    void OnSkip() override;
    // The counter label and the action text.
    void UpdateSceneWidgets() override;

private:
    static TSceneDescription Describe(const TSceneTableRow& row);

    // "Target_Back": back to scene 01, the skip meter's seconds kept.
    void OnBack();
    // "alligator_hide" + N: crocodile N is found, unless it already is.
    void OnHidingPlaceClick(const std::string& name);
    // "Target_Blocker": the comment, and a counted miss while a crocodile is found.
    void OnBlockerClick();
    // A counted miss: the third and the sixth take a crocodile back, the ninth resets.
    void CountMiss();
    // The lowest-numbered found crocodile goes back down and can be found again.
    void TakeBackLowest();
    // The sixth crocodile: success, music 1, empty texts, back to scene 01 two seconds later.
    void Solve();
    // Both counters 0, every found crocodile down, crocodiles 3 and 10 out of their places.
    void ResetPuzzle();
    // The action text with the number still to find in it.
    std::string ActionText() const;
};
