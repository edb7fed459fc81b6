/*
 * Plays a cut-scene as a chain of callbacks. StartTrailer loads the layout, music and phrases, the
 * end of start.xml (or its absence) begins the first phrase, and clicks move on through NextPhrase
 * until a fade-out ends it. The end of the fade-out either runs the owner's callback or, for a
 * stand-alone cut-scene, switches the application state. m_iPhraseIndex steers all of this: it
 * counts the phrases begun, and a value above the phrase count means the ending is under way, so
 * late clicks and callbacks do nothing.
 */
#include "game/Trailer.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "platform/Debug.h"
#include "platform/Widget.h"
#include "services/AudioFile.h"
#include "services/FileTable.h"
#include "services/LocTable.h"
#include "services/SoundEngine.h"

#include <algorithm>

namespace {

// Lies outside the cut-scene's folder, so other users may play it too; m_bSharedFadeOut records
// when it carries our callback.
const char* const kSharedFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";
// Highest N of the phraseN.xml files that StopPhraseAnimations stops; one with a higher number
// would keep playing.
const int kPhraseAnimations = 31;

std::string WithoutLineEnds(std::string line) {
    line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }), line.end());
    return line;
}

} // namespace

// Empty lines are kept, because a line's place in its group of four decides its meaning.
// "Anna\r\nHello  \r\na.ogg\r\n\r\n" gives four lines and one phrase: name "Anna", text "Hello",
// voice "a.ogg". A final line end adds no extra line, and empty input gives no phrases.
std::vector<TrailerPhrase> ParseTrailerText(const std::string& bytes) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find('\n', at);
        const size_t next = end == std::string::npos ? bytes.size() : end + 1;
        lines.push_back(WithoutLineEnds(bytes.substr(at, next - at)));
        at = next;
    }
    std::vector<TrailerPhrase> phrases;
    for (size_t i = 0; i < lines.size(); i += 4) {
        TrailerPhrase phrase;
        phrase.m_szName = lines[i];
        if (i + 1 < lines.size()) {
            phrase.m_szText = lines[i + 1];
            // A text of blanks only has no last character to keep and becomes empty.
            const size_t last = phrase.m_szText.find_last_not_of(" \t");
            phrase.m_szText.erase(last == std::string::npos ? 0 : last + 1);
        }
        if (i + 2 < lines.size())
            phrase.m_szVoice = lines[i + 2];
        phrases.push_back(std::move(phrase));
    }
    return phrases;
}

TTrailer::TTrailer(int nextState, int number, const char* folder, bool standalone)
    : m_strFolder(folder ? folder : ""), m_iNextState(nextState), m_iNumber(number), m_bStandalone(standalone) {
    m_strSkipKey = "TrailerSkipBtn" + std::to_string(number);
    m_strClickKey = "TrailerClick" + std::to_string(number);
    m_Keys.Add(m_strSkipKey, this, &TTrailer::OnSkipClick);
    m_Keys.Add(m_strClickKey, this, &TTrailer::OnClick);
}

// An end callback still held here is deleted without being run, so destroying a cut-scene midway
// never signals its end.
TTrailer::~TTrailer() {
    DeleteVoice();
    StopMusic();
    m_Keys.Clear();
    // The animations that would call back into this object forget it.
    if (gAnimationManager) {
        StopAnimation(Path("start.xml"));
        StopAnimation(Path("fadeout.xml"));
        if (m_bSharedFadeOut)
            StopAnimation(kSharedFadeOut);
    }
    delete m_pOnEnd;
}

std::string TTrailer::Path(const std::string& name) const { return m_strFolder + "\\" + name; }

AnimationContainer* TTrailer::Animation(const std::string& path) const {
    return gAnimationManager ? gAnimationManager->GetAnimation(path) : nullptr;
}

// Without the animation the callback is deleted and never runs. A caller whose flow depends on it
// must test Animation() first, as StartTrailer and FadeOut do.
void TTrailer::PlayOnce(const std::string& path, TkvFunctorBase* onEnd) {
    if (AnimationContainer* animation = Animation(path))
        animation->PlayTotalRange(onEnd, false);
    else
        delete onEnd;
}

void TTrailer::Loop(const std::string& path) {
    if (AnimationContainer* animation = Animation(path))
        animation->PlayTotalRange(nullptr, true);
}

void TTrailer::StopAnimation(const std::string& path) {
    if (AnimationContainer* animation = Animation(path))
        animation->Stop();
}

void TTrailer::StopPhraseAnimations() {
    for (int n = 1; n <= kPhraseAnimations; ++n)
        StopAnimation(Path("phrase" + std::to_string(n) + ".xml"));
}

void TTrailer::StopPhraseLoop() {
    if (!m_strPhraseAnim.empty())
        StopAnimation(m_strPhraseAnim);
    m_strPhraseAnim.clear();
}

// A name without a widget is ignored, so the names in the text file need no matching picture or
// balloon.
void TTrailer::Show(const std::string& name, bool visible) {
    if (kvWidget* widget = FindWidget(name))
        if (Sexy::Widget* framework = widget->GetSexyWidget())
            framework->mVisible = visible;
}

// Zeroing the id makes a second call harmless; restart, next phrase, fade-out and destructor all
// call this without checking.
void TTrailer::DeleteVoice() {
    if (m_iVoiceId != 0)
        SndDelete(m_iVoiceId);
    m_iVoiceId = 0;
}

// Language 2 and voice "a.ogg" give "voices\LANG02\a.ogg".
std::string TTrailer::VoiceName(const TrailerPhrase& phrase) const {
    return "voices\\LANG0" + std::to_string(int(Loc.m_Language)) + "\\" + phrase.m_szVoice;
}

void TTrailer::StartTrailer(TkvFunctorBase* onEnd) {
    if (m_bStandalone) {
        UnloadAllLayouts();
        if (gGameApp)
            gGameApp->m_Cursor.Init();
    }
    // Passing the callback already held keeps it; a different one replaces it, and the old one is
    // deleted without being run.
    if (onEnd != m_pOnEnd)
        delete m_pOnEnd;
    m_pOnEnd = onEnd;
    // A restarted cut-scene plays from its beginning: nothing of the last run keeps moving.
    StopPhraseLoop();
    StopAnimation(Path("phrase_pause.xml"));
    StopPhraseAnimations();
    m_Phrases.clear();
    m_iPhraseIndex = 0;
    DeleteVoice();
    m_fVoiceEndTime = 0.0f;
    m_bEndPending = false;

    const std::string layout = Path("layout.xml");
    LoadLayout(layout.c_str(), true);
    kvLayoutGroup* group = GetLayoutGroup(layout.c_str());
    SetGroupProperty(group, "Layer", "12");
    // The music is named after the last folder component: "screen\Trailer_05_1" plays
    // "sounds\trailer\Trailer_05_1.ogg".
    const size_t slash = m_strFolder.find_last_of('\\');
    StartMusic(slash == std::string::npos ? m_strFolder : m_strFolder.substr(slash + 1));

    std::vector<uint8_t> text;
    // If the file cannot be read the list stays empty, and the first NextPhrase goes straight to
    // the shared fade-out.
    if (ReadWholeFile(Path("text"), &text))
        m_Phrases = ParseTrailerText(std::string(text.begin(), text.end()));
    HidePhrases();

    // With a start animation the first phrase waits for its end callback. Without one,
    // OnStartAnimEnd is called directly and the first phrase begins before StartTrailer returns.
    if (Animation(Path("start.xml"))) {
        PlayOnce(Path("start.xml"), new TkvFunctor<TTrailer>(this, &TTrailer::OnStartAnimEnd));
        for (const TrailerPhrase& phrase : m_Phrases)
            Show(phrase.m_szName, false);
        Show("TrailerContinue", false);
        if (kvWidget* window = FindWidget("PhraseWindow")) {
            window->SetPropertyTextByName("Text", "", 0);
            window->SetPropertyTextByName("Teletype", "0", 0);
        }
    } else {
        OnStartAnimEnd(nullptr);
    }
    // Makes the whole picture clickable. Widgets with a callback of their own, such as the skip
    // button, keep it.
    if (group)
        for (kvWidget* widget : *group)
            if (widget->GetPropertyTextByName("OnClickCallback").empty())
                widget->SetPropertyTextByName("OnClickCallback", m_strClickKey, 0);
    Loop(Path("loop1.xml"));
    Loop(Path("loop2.xml"));
}

void TTrailer::OnStartAnimEnd(void*) {
    Loop(Path("loop1_after_start.xml"));
    Loop(Path("loop2_after_start.xml"));
    NextPhrase();
}

// The end handler depends on the kind of cut-scene: a stand-alone one changes the application
// state, a scene's one unloads the layout and runs the owner's callback.
void TTrailer::FadeOut(const std::string& path) {
    TkvFunctorBase* onEnd = m_bStandalone ? new TkvFunctor<TTrailer>(this, &TTrailer::OnStandaloneFadeOutEnd)
                                          : new TkvFunctor<TTrailer>(this, &TTrailer::OnFadeOutEnd);
    if (!Animation(path)) {
        // No fade-out: the cut-scene still ends, at the next update (a stand-alone one gets
        // none, so it ends now).
        Sexy::OutputDebugFormat("TTrailer: animation %s is missing; ending\n", path.c_str());
        delete onEnd;
        if (m_bStandalone)
            OnStandaloneFadeOutEnd(nullptr);
        else
            m_bEndPending = true;
        return;
    }
    // Lets the destructor stop the shared animation only while it would call back into this
    // object.
    m_bSharedFadeOut = path == kSharedFadeOut;
    PlayOnce(path, onEnd);
}

// Begins the phrase at m_iPhraseIndex, or the ending once all have been shown. With three phrases,
// calls at index 0, 1 and 2 show them, the call at 3 fades out and sets the index to 4, and later
// calls return early.
void TTrailer::NextPhrase() {
    const int count = int(m_Phrases.size());
    const int i = m_iPhraseIndex;
    StopAnimation(Path("phrase_pause.xml"));
    PlayOnce(Path("phrase" + std::to_string(i + 1) + ".xml"), nullptr);
    if (count == 0) {
        // Without phrases the first call ends it; a later one (the opening's end after a skip,
        // a second skip) must not fade out again over the scene that took over.
        if (i > 0)
            return;
        m_iPhraseIndex = 1;
        FadeOut(kSharedFadeOut);
        return;
    }
    if (i == count) {
        DeleteVoice();
        StopPhraseAnimations();
        StopPhraseLoop();
        m_iPhraseIndex = count + 1;
        FadeOut(Path("fadeout.xml"));
        return;
    }
    // Reached when the ending already runs, for example when the player skipped during start.xml
    // and that animation then ends.
    if (i > count)
        return;
    const TrailerPhrase& phrase = m_Phrases[size_t(i)];
    HidePhrases();
    // The previous voice may still be running after a click; deleting it keeps two voices from
    // overlapping.
    DeleteVoice();
    // An empty voice line names no file: the phrase has no voice.
    m_iVoiceId = phrase.m_szVoice.empty() ? 0 : SndCreate(VoiceName(phrase).c_str(), SND_2D);
    const float now = GetGameTime();
    // A voice of length 3 begun at time 100 counts as over at 102.9. Without a voice the end is
    // now, so the pause animation starts at the first update with a later time.
    m_fVoiceEndTime = m_iVoiceId != 0 ? now + float(SndGetLength(m_iVoiceId)) - 0.1f : now;
    if (m_iVoiceId != 0)
        SndPlay(0, m_iVoiceId);
    Show("TrailerContinue", false);
    if (kvWidget* balloon = FindWidget("Phrase" + phrase.m_szName)) {
        balloon->GetSexyWidget()->mVisible = true;
        balloon->SetPropertyTextByName("Text", Loc.Get(phrase.m_szText), KV_PROP_FORCE_REPORT);   // already translated
        balloon->SetPropertyTextByName("Teletype", "1.0", 0);
    }
    // Only one phrase loop runs at a time, so the previous one stops before its path is
    // overwritten.
    StopAnimation(m_strPhraseAnim);
    m_strPhraseAnim = Path(phrase.m_szName + ".xml");
    Loop(m_strPhraseAnim);
    Show(phrase.m_szName, true);
    m_fPhraseStartTime = now;
    m_iPhraseIndex = i + 1;
}

void TTrailer::UpdatePhrase() {
    // Cleared before the end runs, because the owner's callback may restart this cut-scene and set
    // the flag anew; clearing it afterwards would lose that second end.
    if (m_bEndPending) {
        m_bEndPending = false;
        OnFadeOutEnd(nullptr);
        return;
    }
    // Zero means there is no phrase to watch: none has begun since the start, or its voice end was
    // already handled.
    if (m_fVoiceEndTime == 0.0f)
        return;
    if (kvWidget* window = FindWidget("PhraseWindow"))
        window->SetPropertyTextByName("Teletype", "1.0", 0);
    Show("TrailerContinue", true);
    // Switches to the pause animation once per phrase; zeroing the end time keeps later frames
    // from restarting it.
    if (GetGameTime() > m_fVoiceEndTime) {
        StopPhraseAnimations();
        Loop(Path("phrase_pause.xml"));
        m_fVoiceEndTime = 0.0f;
    }
}

void TTrailer::OnClick(void*) {
    // Clicks are ignored during the start animation, because its end callback begins the first
    // phrase itself; a click would already have used that phrase up.
    AnimationContainer* start = Animation(Path("start.xml"));
    if (start && start->IsPlaying())
        return;
    if (m_bStandalone) {
        // StartTrailer leaves the end time at zero until the first phrase begins, so earlier
        // clicks are dropped here.
        if (m_fVoiceEndTime == 0.0f)
            return;
        if (gGameApp)
            gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    }
    // A scene's cut-scene plays no click sound; the click cuts a running voice short.
    NextPhrase();
}

void TTrailer::OnSkipClick(void*) {
    const int count = int(m_Phrases.size());
    if (m_iPhraseIndex > count)
        return;
    if (gGameApp)
        gGameApp->m_SoundEffects.PlaySound("SE_CLICK_MENU", false);
    // Jumping to the phrase count makes NextPhrase take its ending branch, which stops voice and
    // phrase animations before the fade-out. The index then exceeds the count, so a second skip
    // returns above.
    m_iPhraseIndex = count;
    NextPhrase();
}

// Each phrase has two widgets, the picture named like it and the balloon "Phrase" + name. The
// names come from m_Phrases, so this has an effect only after the text file is parsed.
void TTrailer::HidePhrases() {
    for (const TrailerPhrase& phrase : m_Phrases)
        Show(phrase.m_szName, false);
    for (const TrailerPhrase& phrase : m_Phrases)
        Show("Phrase" + phrase.m_szName, false);
}

void TTrailer::StartMusic(const std::string& name) {
    StopMusic();
    const bool read = ReadWholeFile("sounds\\trailer\\" + name + ".ogg", &m_MusicData);
    SndSetStreamFormat(44100, 16);
    m_iMusicId = SndCreate("MUSIC TRACK", SND_2D | SND_STREAM | SND_STEREO);
    // Without a stream the cut-scene simply runs on without music.
    if (m_iMusicId == 0)
        return;
    SndSetPriority(m_iMusicId, 20);
    SndSetClockCategory(m_iMusicId, 3);
    SndSetVolume(m_iMusicId, 1.0f);
    // One block: the music plays once and stops. A file that is no game audio file counts as
    // missing.
    if (read && m_MusicData.size() >= size_t(kAudioFileHeaderSize)) {
        // The size test above comes first, since a shorter file cannot hold a full header. Data
        // whose header reports a problem is logged and not queued.
        uint8_t header[kAudioFileHeaderSize];
        FindAudioDataChunk(header, m_MusicData.data(), m_MusicData.size());
        if (const char* problem = AudioHeaderProblem(header))
            LogBadSoundFileOnce("sounds\\trailer\\" + name + ".ogg", problem);
        else
            SndQueueOggBlock(m_iMusicId, m_MusicData.data(), uint32_t(m_MusicData.size()));
    } else if (read) {
        LogBadSoundFileOnce("sounds\\trailer\\" + name + ".ogg", "shorter than its header");
    }
    SndPlay(SND_LOOP, m_iMusicId);
}

// The stream is deleted before its data is cleared, so the buffer outlives the sound that was fed
// from it.
void TTrailer::StopMusic() {
    if (m_iMusicId != 0)
        SndDelete(m_iMusicId);
    m_iMusicId = 0;
    m_MusicData.clear();
}

void TTrailer::RunEndCallback() {
    // Taken out first: the callback may start this cut-scene again with a new one.
    TkvFunctorBase* onEnd = m_pOnEnd;
    // From here on only the local pointer is used, so a new callback set during the call is
    // neither overwritten nor deleted.
    m_pOnEnd = nullptr;
    if (onEnd) {
        onEnd->Invoke(nullptr);
        delete onEnd;
    }
}

// The layout is unloaded before the owner hears of the end. The music is left alone: it goes with
// the next start or the destructor.
void TTrailer::OnFadeOutEnd(void*) {
    m_bSharedFadeOut = false;
    UnloadLayout(Path("layout.xml").c_str());
    RunEndCallback();
}

// Ends through the application state instead of the owner's callback, which is not run here. The
// trailer must outlive SetState, because its folder is still used to stop the loops afterwards.
void TTrailer::OnStandaloneFadeOutEnd(void*) {
    m_bSharedFadeOut = false;
    StopMusic();
    if (gGameApp)
        gGameApp->SetState(m_iNextState);
    StopAnimation(Path("loop1.xml"));
    StopAnimation(Path("loop2.xml"));
}
