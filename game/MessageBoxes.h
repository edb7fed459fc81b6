#pragma once
// The two message boxes of the whole game, each a layout on the dialog layer whose buttons
// run callback keys: TDlgOK (a message with an OK button, fading in over half a second) and
// TDlgYN (a yes/no question of one of three kinds). GameApp owns one of each.
//
// Callbacks: every caller hands over a fresh functor made with new, and the box owns it from
// then on. Showing a box again while it is shown frees the callbacks it replaces. A button
// detaches both callbacks first, so that the chosen one may show the box again with new
// ones, runs the chosen one with a null argument and then frees both.

#include "engine/kvCallback.h"

#include <string>

constexpr const char* OK_LAYOUT = "screen\\OK\\layout.xml";
constexpr const char* YESNO_LAYOUT = "screen\\YesNo\\layout.xml";

class TDlgOK {
public:
    // Registers "OK_button".
    TDlgOK();
    // Unregisters the key and frees a callback still held.
    virtual ~TDlgOK();
    TDlgOK(const TDlgOK&) = delete;
    TDlgOK& operator=(const TDlgOK&) = delete;

    // Shows the text in "OK_Text" and starts the fade-in; takes ownership of the callback
    // (null: none).
    virtual void Show(const std::string& text, TkvFunctorBase* onOk);
    // Each frame: the box's "AnimColor" alpha rises from 0 to 255 over 0.5 s of game time.
    void UpdateFadeIn();
    // "OK_button": the click sound, the box closes, the callback runs once and is freed.
    void OnOkClick(void* arg);
    // Whether the box is on screen.
    bool IsShown() const;

private:
    float m_fFadeStart = 0.0f;            // game time the box was shown; 0: no fade running
    TkvFunctorBase* m_pOnOk = nullptr;    // owned
    kvKeyOwner m_Keys{"TDlgOK"};          // "OK_button"
};

// The fixed question texts of the yes/no layout, one per kind.
enum YesNoKind { YN_DELETE_PLAYER = 0, YN_LEAVE_GAME = 1, YN_TUTORIAL = 2 };

class TDlgYN {
public:
    // Registers "YN_Yes" and "YN_No".
    TDlgYN();
    // Unregisters the keys and frees the callbacks still held.
    virtual ~TDlgYN();
    TDlgYN(const TDlgYN&) = delete;
    TDlgYN& operator=(const TDlgYN&) = delete;

    // kind: a YesNoKind, choosing which fixed question shows beside the text in "YN_Text".
    // Takes ownership of both callbacks (null: none); replaces and frees those of a box
    // still shown.
    virtual void Show(int kind, const std::string& text, TkvFunctorBase* onYes, TkvFunctorBase* onNo);
    // The Yes or No button: the click sound, the box closes and that callback, if any, runs;
    // both are freed. Nothing when the box is not shown.
    void Answer(bool yes);
    // "YN_Yes" and "YN_No".
    void OnYesClick(void* arg);
    void OnNoClick(void* arg);
    bool IsShown() const;
    int GetKind() const { return m_iKind; }

private:
    // Frees both callbacks.
    void FreeCallbacks();

    int m_iKind = 0;
    TkvFunctorBase* m_pOnYes = nullptr;   // owned
    TkvFunctorBase* m_pOnNo = nullptr;    // owned
    kvKeyOwner m_Keys{"TDlgYN"};          // "YN_Yes" and "YN_No"
};
