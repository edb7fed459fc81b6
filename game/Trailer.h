#pragma once
// A cut-scene: a comic-style sequence played from a folder F ("screen\Trailer_05_1") between
// scenes. Its files, all but the layout optional (a missing animation is not played):
//   F\layout.xml        the widgets, put on layer 12
//   F\text              the phrases, groups of four lines: name, text, voice file, unused
//   F\start.xml         played once at the start; loop1.xml, loop2.xml loop from the start,
//                       loop1_after_start.xml, loop2_after_start.xml after start.xml
//   F\phraseN.xml       played once as phrase N (from 1) begins; F\NAME.xml loops while the
//                       phrase NAME is current (the fade-out and a restart stop it too);
//                       F\phrase_pause.xml loops once its voice ended
//   F\fadeout.xml       played after the last phrase (the shared fade-out when there are none)
//   "sounds\trailer\" + last component of F + ".ogg"   the music, queued whole, played once
//   "sounds\voices\LANG0" + language + "\" + voice     a phrase's voice
// Widgets used by name: "PhraseWindow", "TrailerContinue", "Phrase" + name (a balloon's
// text label) and the widget named like the phrase (its picture). Callback keys:
// "TrailerSkipBtn" + number (the layout's skip button) and "TrailerClick" + number (set on
// every widget of the layout without a click callback of its own).
//
// The owner (a scene) starts it with a fresh end callback, which the trailer owns from then
// on, calls UpdatePhrase once a frame, and gets the callback run once the fade-out ended
// and the layout is unloaded. Starting again plays from the beginning.

#include "engine/kvCallback.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimationContainer;

// One phrase of a cut-scene: the widget and animation name, the text (looked up in the
// localisation table when shown) and the voice file name.
struct TrailerPhrase {
    std::string m_szText;
    std::string m_szName;
    std::string m_szVoice;
};

// The phrases of a "text" file: groups of four lines (name, text, voice, unused); line ends
// are dropped from every kept line and trailing blanks from the text; a last, incomplete
// group still makes a phrase.
std::vector<TrailerPhrase> ParseTrailerText(const std::string& bytes);

class TTrailer {
public:
    // Registers the cut-scene's two callback keys; nothing is loaded yet.
    TTrailer(int nextState, int number, const char* folder, bool standalone);
    // Deletes the voice and the music, unregisters the keys and the end callback.
    virtual ~TTrailer();
    TTrailer(const TTrailer&) = delete;
    TTrailer& operator=(const TTrailer&) = delete;

    // Plays the cut-scene from its beginning; the trailer owns onEnd (null: none).
    virtual void StartTrailer(TkvFunctorBase* onEnd);
    // Does nothing (the owners call it when they leave).
    virtual void Stop() {}
    // Once a frame while the cut-scene plays: the phrase's voice running out, a pending end.
    void UpdatePhrase();

    // "TrailerSkipBtn" + number: fades out (unless already ending).
    void OnSkipClick(void* widget);
    // "TrailerClick" + number: the next phrase.
    void OnClick(void* widget);

    const std::vector<TrailerPhrase>& GetPhrases() const { return m_Phrases; }
    int GetPhraseIndex() const { return m_iPhraseIndex; }
    int GetVoiceId() const { return m_iVoiceId; }
    int GetMusicId() const { return m_iMusicId; }
    float GetVoiceEndTime() const { return m_fVoiceEndTime; }
    const std::string& GetFolder() const { return m_strFolder; }
    // The number its callback keys carry ("TrailerClick" and "TrailerSkipBtn" + number).
    int GetNumber() const { return m_iNumber; }
    // The voice file of a phrase in the running language, as the sound engine is asked.
    std::string VoiceName(const TrailerPhrase& phrase) const;

private:
    void NextPhrase();
    void HidePhrases();
    void StartMusic(const std::string& name);
    void StopMusic();
    void DeleteVoice();
    void OnStartAnimEnd(void* animation);
    void OnFadeOutEnd(void* animation);
    void OnStandaloneFadeOutEnd(void* animation);
    // Plays the fade-out (or ends at once when it is missing).
    void FadeOut(const std::string& path);
    // F + "\" + name.
    std::string Path(const std::string& name) const;
    // The animation of a path, null when it cannot be loaded.
    AnimationContainer* Animation(const std::string& path) const;
    void PlayOnce(const std::string& path, TkvFunctorBase* onEnd);
    void Loop(const std::string& path);
    void StopAnimation(const std::string& path);
    void StopPhraseAnimations();
    // Stops the current phrase's loop and forgets it (a restart, the fade-out).
    void StopPhraseLoop();
    void Show(const std::string& widget, bool visible);
    void RunEndCallback();

    std::vector<TrailerPhrase> m_Phrases;       // read by each start
    std::string m_strFolder;                    // F
    std::string m_strPhraseAnim;                // the current phrase's looping animation
    TkvFunctorBase* m_pOnEnd = nullptr;         // owned
    int m_iVoiceId = 0;                         // the current phrase's voice, 0 none
    int m_iPhraseIndex = 0;                     // phrases begun
    float m_fVoiceEndTime = 0.0f;               // when the voice is over, 0 none pending
    float m_fPhraseStartTime = 0.0f;
    int m_iNextState;                           // a stand-alone cut-scene's state at its end
    int m_iNumber;                              // makes the callback keys unique
    int m_iMusicId = 0;                         // the music stream, 0 none
    std::vector<uint8_t> m_MusicData;           // the whole music file
    bool m_bStandalone;
    bool m_bEndPending = false;                 // a missing fade-out: ends at the next update
    bool m_bSharedFadeOut = false;              // the shared fade-out plays with our callback
    std::string m_strSkipKey, m_strClickKey;
    kvKeyOwner m_Keys{"TTrailer"};              // the skip and click keys, while this cut-scene holds them
};
