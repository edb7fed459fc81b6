#pragma once
// One tutorial step at a time: a framed text near a widget of the scene, an arrow that points
// at the widget and bobs toward it, and a skip button ("TUT_SKIP") that switches every
// tutorial off. GameApp keeps one for the whole run; the scenes with tutorial steps show
// them through it. It remembers whether tutorials are off and whether a step is on screen,
// and saves both in the "TutorialWindow" element under the save root.
//
// Main thread only; the closing step ends through an animation callback on the same thread.

#include "engine/kvCallback.h"
#include "engine/kvMath.h"

#include <string>

class TiXmlElement;

class TTutorialWindow {
public:
    static constexpr const char* LAYOUT = "screen\\Tutorial\\layout.xml";
    static constexpr const char* BEGIN_ANIMATION = "screen\\Tutorial\\begin.xml";
    static constexpr const char* END_ANIMATION = "screen\\Tutorial\\end.xml";

    // Registers "TUT_SKIP".
    TTutorialWindow();
    // Unregisters "TUT_SKIP" and frees the callbacks unrun.
    ~TTutorialWindow();
    TTutorialWindow(const TTutorialWindow&) = delete;
    TTutorialWindow& operator=(const TTutorialWindow&) = delete;

    // Shows a step: the text beside the target widget (onClose, owned from now on, runs once
    // when the step has closed). While tutorials are off only onClose runs. A step shown over
    // an earlier one frees the earlier one's callback unrun.
    void Show(const std::string& text, const std::string& targetWidget, TkvFunctorBase* onClose);
    // Ends the shown step with the disappear animation.
    void Close();
    // Tutorials are on.
    bool IsEnabled() const { return !m_bDisabled; }
    void SetEnabled(bool on) { m_bDisabled = !on; }
    // A new game: tutorials on again.
    void EnableTutorials() { m_bDisabled = false; }
    // Per update step: the arrow, the frame, the text and the skip button follow the target.
    void UpdateFrame();
    // Replaces "TutorialWindow" under the save root / reads the flags back (the layout, the
    // target and the callback are not restored: the entered scene shows its step again).
    void SaveState(TiXmlElement* root);
    void LoadState(TiXmlElement* root);
    // The skip button.
    void OnSkip(void* arg);

    TkvFunctorBase* m_pOnClose = nullptr;   // owned; run once when the shown step has closed
    TkvFunctorBase* m_pOnSkip = nullptr;    // owned; nothing sets it
    bool m_bOpened = false;                 // the step's layout is loaded (Show to the end of the close)
    bool m_bDisabled = false;               // tutorials are switched off
    std::string m_strTarget;                // the widget the arrow points at; "" none
    kvVec2 m_TextPos, m_SkipPos;            // layout positions of "tut_text" and "tut_skip"
    bool m_bTutorialVisible = false;        // a step is on screen (Show to Close)

private:
    void OnEndAnimationDone(void* arg);
    kvKeyOwner m_Keys{"TTutorialWindow"};   // "TUT_SKIP"
};

// Where a step's frame goes for a target centre: (cx + 173.205, cy + 75) toward the middle of
// the canvas, cut toward zero and kept on the 1024 x 768 canvas.
void TutorialFramePosition(int cx, int cy, int frameWidth, int frameHeight, int* x, int* y);
// The arrow's turn in degrees for a target centre, by its quadrant of the canvas.
int TutorialArrowAngle(int cx, int cy);
