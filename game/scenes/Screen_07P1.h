#pragma once
// Scene 07P1, the masks: the lock on the seller's door in scene 07. The player sets the four
// jewels (blue, green, red, yellow) into their sockets; then the five masks come alive and are
// dragged, one at a time, along their row (game/scenes/MaskRow.h) until they hang in the order
// that opens the door; the scene goes back to scene 07 by itself two seconds later.
//
// m_iCurState: 0 while jewels are missing, 1 while the masks are played (the hint button is the
// skip button, key "s_07P1_skip"), 2 once solved. Scene 07 reads it: below 2 its way in here
// stays; from 2 on its door opens on the next entry.

#include "game/gameplay/scene/SceneKit.h"
#include "game/scenes/MaskRow.h"

#include <array>
#include <string>
#include <vector>

class TScreen_07P1 : public TPuzzleScene {
public:
    static constexpr int kState = STATE_SCREEN_07P1;

    explicit TScreen_07P1(const TSceneTableRow& row);

    static constexpr int STATE_JEWELS = 0;
    static constexpr int STATE_MASKS = 1;
    static constexpr int STATE_SOLVED = 2;

    // Work is left while a jewel waits in the inventory (blue, green, red, yellow), or while
    // the masks are played.
    bool HasPendingWork(std::vector<int>* visited) override;
    // The skeleton's, the tables' and the widgets the scene places.
    void ListContent(TSceneContentRefs* refs) const override;
    bool IsMiniGame() const override { return true; }
    // The kit's step, then the row: the held mask follows the mouse, or the springs move on
    // (at most 0.1 s a step) and every mask is drawn at its slot's spring.
    void UpdateScreen() override;
    // The release ends a drag: the mask drops into the slot nearest the mouse, and the row
    // may be solved. It never takes the release.
    bool OnMouseUp(int x, int y, int button, int clickCount) override;
    // A pickable if one is there; else the first jewel, blue, green, red, yellow, that waits
    // in the inventory, with its comment; else nothing to do.
    bool MakeHint() override;

    const TMaskRow& Row() const { return m_Row; }

    bool m_bBlueJewelUsed = false;
    bool m_bGreenJewelUsed = false;
    bool m_bRedJewelUsed = false;
    bool m_bYellowJewelUsed = false;

protected:
    // The jewel sockets (after "Target_Back"), the developer's jewels, then the row placed on
    // the masks' start places in the layout just loaded.
    void RegisterSceneObjects() override;
    // The instruction shown on entry while the masks are played.
    std::string GetPuzzleInstructions() override;
    // The skip button: the row is laid solved and the puzzle ends as by play.
    void OnSkip() override;
    // "m_Pos0" to "m_Pos4": the slots' spring targets, whole numbers.
    void SaveSceneState(TiXmlElement* inner) override;
    // Each "m_Pos" read back into its slot's spring target and value.
    void LoadSceneState(TiXmlElement* inner, bool stateOnly) override;
    // One update right after the load: the masks stand at their springs before the first frame.
    void AfterSceneLoad() override { UpdateScreen(); }

private:
    static TSceneDescription Describe(const TSceneTableRow& row);

    // "Target_Back": back to scene 07, the skip meter's seconds kept.
    void OnBack();
    // "Target_use_..._jewel": its own jewel goes in; without an item the hint window closes.
    void OnBlueSocket();
    void OnGreenSocket();
    void OnRedSocket();
    void OnYellowSocket();
    void OnSocket(const char* target, const char* item, bool* used, const char* animation);
    // The end of any jewel's animation: once all four are in and none still plays, the masks.
    void OnJewelAnimationEnd(void* arg);
    // The masks are played: stage 1, the glow, the masks take the press, skip mode, the task.
    void StartMaskPhase();
    // "maska1" to "maska5" (taken on the press): that mask is held.
    void OnMaskPress(const std::string& name);
    // Solved by play or by skip: the masks go still, a success sound, back to 07 in 2 s.
    void FinishPuzzle();
    // Each mask at its slot's spring value, or the held one under the mouse.
    void PlaceMasks();

    TMaskRow m_Row;
    float m_fLastUpdateTime = 0;
};
