/*
 * Runs the game's two message boxes, each a layout whose buttons reach the box through keys
 * registered in its constructor. Show stores the callbacks, loads the layout and fills in the
 * text; a button handler then unloads the layout, detaches the callbacks, runs the one that was
 * picked and frees them. The OK box also needs UpdateFadeIn called each frame until its fade has
 * finished.
 */
#include "game/MessageBoxes.h"

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/DialogCommon.h"
#include "game/GameApp.h"
#include "platform/Widget.h"

#include <cstdio>

namespace {

void PlayClick() {
    if (gGameApp != nullptr)
        gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
}

} // namespace

// ---- TDlgOK --------------------------------------------------------------------------------

TDlgOK::TDlgOK() { m_Keys.Add("OK_button", this, &TDlgOK::OnOkClick); }

TDlgOK::~TDlgOK() {
    m_Keys.Clear();
    delete m_pOnOk;
}

void TDlgOK::Show(const std::string& text, TkvFunctorBase* onOk) {
    // Handing over the functor already held must not free it, since it is stored again just below.
    if (m_pOnOk != onOk)
        delete m_pOnOk;
    m_pOnOk = onOk;
    LoadDialogLayout(OK_LAYOUT);
    m_fFadeStart = GetGameTime();
    // The caller localised the text: it is shown as given.
    SetWidgetText("OK_Text", "Text", text, 1);
    UpdateFadeIn();
}

// A start time of 0 means no fade is running, so once the fade has finished each call returns at
// the first test.
void TDlgOK::UpdateFadeIn() {
    if (m_fFadeStart == 0.0f || !IsShown())
        return;
    kvLayoutGroup* group = GetLayoutGroup(OK_LAYOUT);
    const float elapsed = GetGameTime() - m_fFadeStart;
    if (elapsed < 0.5f) {
        float f = elapsed * 2.0f;
        if (f < 0.0f)
            f = 0.0f;
        char colour[16];
        // The alpha is the first hex byte and the colour stays white. At 0.25 s elapsed, f is 0.5
        // and 127.5 is cut to 127, giving "0x7fFFFFFF".
        std::snprintf(colour, sizeof colour, "0x%02xFFFFFF", unsigned(int(f * 255.0f)) & 0xffu);
        SetGroupProperty(group, "AnimColor", colour);
        return;
    }
    SetGroupProperty(group, "AnimColor", "0xFFFFFFFF");
    m_fFadeStart = 0.0f;
}

void TDlgOK::OnOkClick(void* arg) {
    (void)arg;
    PlayClick();
    UnloadLayout(OK_LAYOUT);
    m_fFadeStart = 0.0f;
    // The member is cleared before the call, so a callback that shows this box again stores its
    // new functor without freeing the one still running.
    TkvFunctorBase* callback = m_pOnOk;
    m_pOnOk = nullptr;
    if (callback != nullptr)
        callback->Invoke(nullptr);
    delete callback;
}

bool TDlgOK::IsShown() const { return IsLayoutLoaded(OK_LAYOUT); }

// ---- TDlgYN --------------------------------------------------------------------------------

TDlgYN::TDlgYN() {
    m_Keys.Add("YN_Yes", this, &TDlgYN::OnYesClick);
    m_Keys.Add("YN_No", this, &TDlgYN::OnNoClick);
}

TDlgYN::~TDlgYN() {
    m_Keys.Clear();
    FreeCallbacks();
}

// Yes and No may share one functor, so the second pointer is deleted only when it differs.
void TDlgYN::FreeCallbacks() {
    if (m_pOnNo != m_pOnYes)
        delete m_pOnNo;
    delete m_pOnYes;
    m_pOnYes = nullptr;
    m_pOnNo = nullptr;
}

void TDlgYN::Show(int kind, const std::string& text, TkvFunctorBase* onYes, TkvFunctorBase* onNo) {
    // The callbacks being replaced are freed, except one handed over again.
    if (m_pOnYes != onYes && m_pOnYes != onNo)
        delete m_pOnYes;
    if (m_pOnNo != onYes && m_pOnNo != onNo && m_pOnNo != m_pOnYes)
        delete m_pOnNo;
    m_iKind = kind;
    m_pOnYes = onYes;
    m_pOnNo = onNo;
    LoadDialogLayout(YESNO_LAYOUT);
    SetWidgetText("YN_Text", "Text", text, 1);
    if (Sexy::Widget* back = FindFrameworkWidget("YN_Back1"))
        back->SetVisible(true);
    SetWidgetVisible("YN_TextDelPlr", kind == YN_DELETE_PLAYER);
    SetWidgetVisible("YN_TextExit", kind == YN_LEAVE_GAME);
    SetWidgetVisible("YN_TextTutorial", kind == YN_TUTORIAL);
}

void TDlgYN::Answer(bool yes) {
    if (!IsShown())
        return;
    PlayClick();
    UnloadLayout(YESNO_LAYOUT);
    // Detached before the run: the callback may show the box again with callbacks of its own.
    TkvFunctorBase* chosen = yes ? m_pOnYes : m_pOnNo;
    TkvFunctorBase* other = yes ? m_pOnNo : m_pOnYes;
    m_pOnYes = nullptr;
    m_pOnNo = nullptr;
    if (chosen != nullptr)
        chosen->Invoke(nullptr);
    // With a shared functor both pointers are equal, and only the last delete runs.
    if (other != chosen)
        delete other;
    delete chosen;
}

void TDlgYN::OnYesClick(void* arg) {
    (void)arg;
    Answer(true);
}

void TDlgYN::OnNoClick(void* arg) {
    (void)arg;
    Answer(false);
}

bool TDlgYN::IsShown() const { return IsLayoutLoaded(YESNO_LAYOUT); }
