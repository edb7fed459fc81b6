/*
 * Checks the animation engine from the bottom up: how a value is computed between two keys, how a
 * track answers for a frame, and how a container plays, loops, pauses, saves and ends. Playback
 * tests set the world's clock and then call UpdateAllAnimations; values reach a test widget, whose
 * last value and flags are read back. End callbacks belong to the container that holds them and
 * may, while running, restart, stop or remove containers, the calling one included. Many tests
 * therefore check that a callback is not run twice, freed twice or used after its container is
 * gone.
 */
#include "tests/support/EngineWorld.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using vftest::EngineWorld;
using vftest::TestWidget;

// Counts its runs and remembers the container it was run for.
struct Probe : TkvFunctorBase {
    // Borrowed, and touched only when the callback runs, so it may be null for a probe that must
    // never run.
    int* runs;
    std::function<void(AnimationContainer*)> then;
    explicit Probe(int* r, std::function<void(AnimationContainer*)> f = nullptr) : runs(r), then(std::move(f)) {}
    void Invoke(void* arg) override {
        ++*runs;
        if (then)
            then(AnimationFromCallbackArg(arg));
    }
};

Track MakeTrack(int type, int controller, std::initializer_list<std::pair<int, const char*>> keys, int holdAt = -1) {
    Track t;
    t.m_iPropertyType = type;
    t.m_iControllerType = controller;
    for (const auto& k : keys) {
        Key key;
        key.m_strValue = k.second;
        key.m_iFlags = k.first == holdAt ? ANIMKEY_HOLD : 0;
        t.m_Keys.emplace(k.first, key);
    }
    return t;
}

// A track may have no value for a frame; the text "(none)" lets the tables list that case beside
// real values.
std::string ValueAt(const Track& t, int frame, int ms = 0) {
    TrackValue v;
    return t.Evaluate(frame, ms, &v) ? v.value : "(none)";
}

TEST(AnimationInterpolation, LinearByPropertyType) {
    // Each colour byte is worked out on its own and truncated: halfway from 0xff to 0x00 is 127.5,
    // kept as 0x7f; 0x10 to 0x30 gives 0x20, and 0x03 to 0x00 gives 1.5, kept as 0x01. Integers
    // lose their fraction too, so 4.999 gives 4 and -4.5 gives -4.
    const struct {
        const char* name;
        int type;
        const char *a, *b;
        float t;
        const char* expected;
    } cases[] = {
        {"int truncates 4.999 toward zero", PROPTYPE_INT, "0", "10", 0.4999f, "4"},
        {"int truncates negatives toward zero", PROPTYPE_INT, "0", "-10", 0.45f, "-4"},
        {"int downwards", PROPTYPE_INT, "10", "0", 0.5f, "5"},
        {"colour bytes truncated apart", PROPTYPE_COLOR, "0x00000000", "0xff0000ff", 0.5f, "0x7f00007f"},
        {"colour bytes falling and rising", PROPTYPE_COLOR, "0xff102003", "0x00302000", 0.5f, "0x7f202001"},
        {"float", PROPTYPE_FLOAT, "1.0", "2.0", 0.25f, "1.25000"},
        {"float written as %1.5f", PROPTYPE_FLOAT, "-1234567.5", "-1234567.5", 0.5f, "-1234567.50000"},
        {"float texts read as atof reads them", PROPTYPE_FLOAT, " 1e1xyz", "+10", 0.5f, "10.00000"},
        {"text holds the earlier key", PROPTYPE_STRING, "left", "right", 0.9f, "left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InterpolateLinear(c.type, c.a, c.b, c.t), c.expected) << c.name;
}

// Float values are written without printf on the common path; they must still read as
// printf's "%1.5f" would write them, ties and signs included.
TEST(AnimationInterpolation, FloatTextsMatchPrintfAtTheEdges) {
    const char* const values[] = {
        "0.015625",      // 1562.5 hundred-thousandths: a tie, rounded to even
        "0.046875",      // a tie rounded up to even
        "-0.000001",     // rounds to zero and keeps its sign
        "0.000005",      // just off a tie
        "99999.999999",  // carries into the whole part
        "16777216",      // the largest whole numbers a float holds exactly
        "1e20",          // beyond the exact path
        "-3.4e38",
    };
    for (const char* text : values) {
        char expected[64];
        // The text is narrowed to float first, because the expected digits must be those of the
        // nearest float, not of the decimal in the table. The longest result, for -3.4e38, takes
        // 46 characters and fits the buffer.
        std::snprintf(expected, sizeof expected, "%1.5f", double(float(std::atof(text))));
        // The same text at both ends and a time of 0 leave the value as it is, so only the writing
        // of it is tested.
        EXPECT_EQ(InterpolateLinear(PROPTYPE_FLOAT, text, text, 0.0f), expected) << text;
    }
}

TEST(AnimationInterpolation, TrackValuesAcrossKeysHoldsAndControllers) {
    const Track linear = MakeTrack(PROPTYPE_INT, ANIMCTRL_LINEAR, {{0, "0"}, {10, "10"}});
    const Track single = MakeTrack(PROPTYPE_INT, ANIMCTRL_HERMITE, {{5, "7"}});
    const Track held = MakeTrack(PROPTYPE_INT, ANIMCTRL_LINEAR, {{0, "5"}, {10, "50"}}, 0);
    const Track hermite = MakeTrack(PROPTYPE_INT, ANIMCTRL_HERMITE, {{0, "0"}, {10, "10"}, {20, "0"}});
    // Keys 0, 250, 255, 255 at frames 0, 1, 11, 12: the curve rises past 255 mid-segment.
    const Track steepInt = MakeTrack(PROPTYPE_INT, ANIMCTRL_HERMITE, {{0, "0"}, {1, "250"}, {11, "255"}, {12, "255"}});
    // The same numbers as steepInt, held in the lowest byte: 0xfa is 250 and 0xff is 255. The
    // integer may leave the range of its keys and gives 280 at frame 6, while a colour byte has to
    // stop at 255, as a larger number does not fit in it.
    const Track steepColor = MakeTrack(PROPTYPE_COLOR, ANIMCTRL_HERMITE,
                                       {{0, "0x00000000"}, {1, "0x000000fa"}, {11, "0x000000ff"}, {12, "0x000000ff"}});
    const Track unknown = MakeTrack(PROPTYPE_INT, 9, {{0, "0"}, {10, "10"}});
    const struct {
        const char* name;
        const Track& track;
        int frame, ms;
        const char* expected;
    } cases[] = {
        {"linear 4.999 frames in", linear, 4, 999, "4"},
        {"negative frame has no value", linear, -1, 0, "(none)"},
        {"after the last key its value", linear, 500, 0, "10"},
        {"single key: none before it", single, 4, 0, "(none)"},
        {"single key: its value from it on", single, 9, 0, "7"},
        {"held key up to the frame before the next", held, 9, 999, "5"},
        {"at the next key that key's value", held, 10, 0, "50"},
        {"Hermite example 6.875 sent as 6", hermite, 5, 0, "6"},
        {"Hermite int overshoots freely", steepInt, 6, 0, "280"},
        {"Hermite colour clamps at 255", steepColor, 6, 0, "0x000000ff"},
        {"unknown controller has no value", unknown, 5, 0, "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueAt(c.track, c.frame, c.ms), c.expected) << c.name;
}

// In the animation set up here the key values match their frames, so m_iValue shows directly which
// frame was pushed. Playback runs at 30 frames a second, and the 60 frames last two seconds.
class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        widget = static_cast<TestWidget*>(CreateWidget("TestWidget", "w", nullptr, ""));
        anim = gAnimationManager->CreateAnimation("anim");
        anim->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "0");
        anim->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_LINEAR, 60, "60");
        anim->m_iTotalEnd = 60;
    }
    // Takes a point on the clock, not a step. Giving the same time twice runs a second update in
    // which no time has passed.
    void AdvanceTo(double seconds) {
        world.m_Clock.SetMicros(int64_t(seconds * 1000000.0));
        gAnimationManager->UpdateAllAnimations();
    }
    EngineWorld world;
    TestWidget* widget = nullptr;
    AnimationContainer* anim = nullptr;
};

TEST_F(PlaybackTest, PlaysToTheEndFrameAndCallsBackExactlyOnce) {
    int runs = 0;
    AnimationContainer* seen = nullptr;
    anim->PlayTotalRange(new Probe(&runs, [&](AnimationContainer* c) { seen = c; }), false);
    EXPECT_EQ(widget->m_iValue, 0);
    EXPECT_EQ(widget->m_iLastFlags, KV_PROP_FORCE_REPORT | KV_PROP_ANIM_KEY);
    AdvanceTo(0.5);
    EXPECT_EQ(widget->m_iValue, 15);
    EXPECT_EQ(widget->m_iLastFlags, KV_PROP_FORCE_REPORT);
    AdvanceTo(2.0);
    EXPECT_EQ(widget->m_iValue, 60);
    // At exactly two seconds the end frame is shown but the play is not yet over; it ends, and
    // calls back, at the first update past that time.
    EXPECT_EQ(runs, 0);
    // A wrong value is planted to show that the ending update pushes the end frame once more.
    widget->m_iValue = -1;
    AdvanceTo(2.1);
    EXPECT_EQ(widget->m_iValue, 60);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, anim);
    EXPECT_FALSE(anim->IsPlaying());
    AdvanceTo(5.0);
    EXPECT_EQ(runs, 1);
}

TEST_F(PlaybackTest, LoopsNeverCallBackUntilTheLoopIsCleared) {
    int runs = 0;
    anim->PlayRange(0, 30, true, new Probe(&runs));
    // One pass of 30 frames takes a second, so updates up to 7 s cover seven passes.
    for (int i = 1; i <= 100; ++i)
        AdvanceTo(i * 0.07);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(anim->IsPlaying());
    anim->ClearLoop();
    AdvanceTo(8.0);
    AdvanceTo(9.5);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(PlaybackTest, FastLoopShowsOnlyFramesOfItsRange) {
    anim->SetSpeed(2.0f);
    anim->PlayRange(10, 20, true, nullptr);
    // At double speed the range of 10 frames lasts a sixth of a second and an update moves 0.78
    // frames, so the wrap is met at varying places, about 23 times in 3.9 s.
    for (int i = 1; i <= 300; ++i) {
        AdvanceTo(i * 0.013);
        ASSERT_GE(anim->currentFrame, 10) << "update " << i;
        ASSERT_LE(anim->currentFrame, 20) << "update " << i;
    }
}

TEST_F(PlaybackTest, SpeedTwoReachesFrameSixtyInOneSecond) {
    anim->SetSpeed(2.0f);
    anim->PlayRange(0, 100, false, nullptr);
    AdvanceTo(1.0);
    EXPECT_EQ(anim->currentFrame, 60);
    EXPECT_EQ(widget->m_iValue, 60);
}

TEST_F(PlaybackTest, StopDropsTheOldCallbackAndANewPlayKeepsItsOwn) {
    int oldRuns = 0, newRuns = 0;
    anim->PlayTotalRange(new Probe(&oldRuns), false);
    AdvanceTo(1.0);
    anim->Stop();
    AdvanceTo(1.5);
    EXPECT_EQ(anim->currentFrame, 30);
    anim->PlayTotalRange(new Probe(&newRuns), false);
    AdvanceTo(10.0);
    EXPECT_EQ(oldRuns, 0);
    EXPECT_EQ(newRuns, 1);
}

TEST_F(PlaybackTest, PausedClockHoldsTheFrameAndEmptyLoopNeverEnds) {
    anim->PlayRange(0, 60, false, nullptr);
    AdvanceTo(1.0);
    SetGamePaused(true);
    AdvanceTo(1.9);
    EXPECT_EQ(anim->currentFrame, 30);
    SetGamePaused(false);
    // First and last frame are the same, so a pass has no length; the loop still pushes frame 7 at
    // each update and does not end.
    anim->PlayRange(7, 7, true, nullptr);
    for (int i = 0; i < 5; ++i) {
        widget->m_iValue = -1;
        AdvanceTo(3.0 + i);
        EXPECT_EQ(widget->m_iValue, 7);
    }
    EXPECT_TRUE(anim->IsPlaying());
    anim->SetFrame(3, 1500, false);
    // 1500 thousandths past frame 3 are cut to 1000, which gives 4 and not 4.5.
    EXPECT_FLOAT_EQ(anim->m_fCurrentFrame, 4.0f);
}

TEST_F(PlaybackTest, HeldKeysSendTheHoldFlag) {
    anim->SetKey("w", "Alpha", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, "0.5");
    anim->SetKey("w", "Alpha", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 20, "1.0");
    anim->FindTrack("w|Alpha")->m_Keys[0].m_iFlags = ANIMKEY_HOLD;
    // Only Alpha may write to the widget here, or m_iLastFlags could hold the flags of the Value
    // push.
    anim->m_Tracks.erase("w|Value");
    anim->SetFrame(0, 0, true);
    EXPECT_EQ(widget->m_iLastFlags, KV_PROP_FORCE_REPORT | KV_PROP_ANIM_KEY | KV_PROP_ANIM_HOLD);
    anim->SetFrame(19, 0, true);
    // Frame 19 has no key of its own but still lies under the hold from 0, so the hold flag stays,
    // the key flag goes, and the value is still 0.5.
    EXPECT_EQ(widget->m_iLastFlags, KV_PROP_FORCE_REPORT | KV_PROP_ANIM_HOLD);
    EXPECT_FLOAT_EQ(widget->m_fAlpha, 0.5f);
}

TEST_F(PlaybackTest, SavedStateResumesMidway) {
    anim->m_Tracks.clear();
    anim->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_LINEAR, 10, "10");
    anim->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_LINEAR, 100, "100");
    anim->PlayRange(10, 100, false, nullptr);
    AdvanceTo(1.0);
    ASSERT_EQ(anim->currentFrame, 40);
    TiXmlElement save("Save");
    anim->SaveState(&save, "Anim");
    anim->Stop();
    anim->SetFrame(0, 0, true);

    world.m_Clock.SetMicros(5000000);
    int runs = 0;
    anim->LoadState("Anim", &save, new Probe(&runs));
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(anim->currentFrame, 40);
    EXPECT_EQ(widget->m_iValue, 40);
    // Frame 40 is 30 frames, or one second, into the range, so at a clock of 5 s the start is put
    // back to 4 s. At 6 s that gives frame 10 + 60 = 70, and the last frame, 100, comes at 7 s.
    EXPECT_FLOAT_EQ(anim->m_fStartTime, 4.0f);
    AdvanceTo(6.0);
    EXPECT_EQ(anim->currentFrame, 70);
    AdvanceTo(9.0);
    EXPECT_EQ(runs, 1);
}

TEST_F(PlaybackTest, StateNotFoundKeepsPlaybackAndFreesTheOfferedCallback) {
    int oldRuns = 0, offeredRuns = 0;
    anim->PlayTotalRange(new Probe(&oldRuns), false);
    TiXmlElement save("Save");
    anim->LoadState("Anim", nullptr, new Probe(&offeredRuns));   // null parent: nothing changes
    anim->LoadState("Missing", &save, new Probe(&offeredRuns));  // old callback dropped
    // Playback goes on after both calls, but without a callback: the first left the old one in
    // place, the second dropped it and did not take the offered one.
    EXPECT_TRUE(anim->IsPlaying());
    AdvanceTo(10.0);
    EXPECT_EQ(oldRuns, 0);
    EXPECT_EQ(offeredRuns, 0);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(PlaybackTest, EndCallbackMayRemoveOrRestartContainers) {
    // "other" sorts after "anim", so its turn comes after the container that removes itself. At 3
    // s it is at frame 90, and 90 / 300 * 10 gives the alpha of 3 checked below.
    AnimationContainer* other = gAnimationManager->CreateAnimation("other");
    other->SetKey("w", "Alpha", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, "0");
    other->SetKey("w", "Alpha", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 300, "10");
    other->PlayRange(0, 300, false, nullptr);
    int runs = 0;
    anim->PlayTotalRange(new Probe(&runs, [](AnimationContainer* c) { gAnimationManager->RemoveAnimation(c); }),
                         false);
    AdvanceTo(3.0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(gAnimationManager->FindAnimation("anim"), nullptr);
    EXPECT_FLOAT_EQ(widget->m_fAlpha, 3.0f);   // "other" was still updated that frame

    int restarts = 0, finalRuns = 0;
    // The new play starts inside the old play's callback. If the container marked itself as
    // finished after the callback returned, the replay would be lost; it lasts one second from 4.5
    // s, so the update at 6 s ends it.
    other->PlayRange(0, 30, false, new Probe(&restarts, [&](AnimationContainer* c) {
        c->PlayRange(0, 30, false, new Probe(&finalRuns));
    }));
    AdvanceTo(4.5);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(other->IsPlaying());
    AdvanceTo(6.0);
    EXPECT_EQ(finalRuns, 1);
}

// An end callback that installs itself again (the usual "play once more" idiom) stays the
// container's: it is never freed while installed, and freed exactly once in the end.
struct SelfProbe : TkvFunctorBase {
    int* runs;
    int* freed;
    std::function<void(AnimationContainer*, SelfProbe*)> then;
    SelfProbe(int* r, int* f, std::function<void(AnimationContainer*, SelfProbe*)> t)
        : runs(r), freed(f), then(std::move(t)) {}
    ~SelfProbe() override { ++*freed; }
    void Invoke(void* arg) override {
        ++*runs;
        then(AnimationFromCallbackArg(arg), this);
    }
};

TEST(EndCallbackTest, AnEndCallbackInstallingItselfAgainIsNeverFreedWhileInstalled) {
    struct Case {
        const char* name;
        std::function<void(AnimationContainer*, SelfProbe*)> then;
        int runsBy9s;   // runs after 9 s of game time (the range lasts 2 s, the replay 0.1 s)
    };
    const Case cases[] = {
        {"plays once more with itself", [](AnimationContainer* c, SelfProbe* me) {
             if (*me->runs < 3) c->PlayRange(0, 3, false, me);
         }, 3},
        {"plays once more with itself, then stops", [](AnimationContainer* c, SelfProbe* me) {
             c->PlayRange(0, 3, false, me);
             c->Stop();
         }, 1},
        {"plays once more with itself, then with another", [](AnimationContainer* c, SelfProbe* me) {
             c->PlayRange(0, 3, false, me);
             c->PlayRange(0, 3, false, nullptr);
         }, 1},
        {"plays once more with itself, then removes its container", [](AnimationContainer* c, SelfProbe* me) {
             c->PlayRange(0, 3, false, me);
             gAnimationManager->RemoveAnimation(c);
         }, 1},
        {"restores a saved state with itself", [](AnimationContainer* c, SelfProbe* me) {
             // The restored range ends in its turn and calls this again; without the guard it
             // would restore itself over and over.
             if (*me->runs > 1)
                 return;
             TiXmlElement save("Save");
             c->PlayRange(50, 60, false, nullptr);
             c->SaveState(&save, "Anim");
             c->LoadState("Anim", &save, me);
         }, 2},
        {"offers itself to a restore that does not take it", [](AnimationContainer* c, SelfProbe* me) {
             TiXmlElement save("Save");
             c->LoadState("Anim", nullptr, me);
             c->LoadState("Missing", &save, me);
         }, 1},
    };
    for (const Case& c : cases) {
        int runs = 0, freed = 0;
        {
            // Each case gets a world of its own inside this block, because a probe may be freed as
            // late as the world's teardown. The counters live outside, so freed can be read
            // afterwards: 0 would be a leak and 2 a double free.
            EngineWorld own;
            CreateWidget("TestWidget", "w", nullptr, "");
            AnimationContainer* a = gAnimationManager->CreateAnimation("anim");
            a->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "0");
            a->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_LINEAR, 60, "60");
            a->PlayRange(0, 60, false, new SelfProbe(&runs, &freed, c.then));
            for (int t = 1; t <= 90; ++t) {
                own.m_Clock.SetMicros(int64_t(t) * 100000);
                gAnimationManager->UpdateAllAnimations();
            }
            EXPECT_EQ(runs, c.runsBy9s) << c.name;
        }
        EXPECT_EQ(freed, 1) << c.name;
    }
}

// Passing the pending callback again (game code replaying with what it installed) keeps it.
TEST_F(PlaybackTest, PlayingOrRestoringWithThePendingCallbackKeepsIt) {
    int runs = 0;
    Probe* probe = new Probe(&runs);
    anim->PlayTotalRange(probe, false);
    // The probe passed is the one already installed, so freeing the old callback before taking the
    // new one would leave a dangling pointer in place. The same goes for the restore from a null
    // parent, which normally frees what it is offered.
    anim->PlayTotalRange(probe, false);
    anim->LoadState("Anim", nullptr, probe);
    TiXmlElement save("Save");
    anim->SaveState(&save, "Anim");
    anim->LoadState("Anim", &save, probe);
    AdvanceTo(10.0);
    EXPECT_EQ(runs, 1);
}

TEST_F(PlaybackTest, EndCallbackMayLeaveTheScreen) {
    // A scene change from an end callback stops everything and drops the run-time
    // animations, the calling one among them.
    AnimationContainer* later = gAnimationManager->CreateAnimation("zz later");
    // Running this probe would write through a null pointer, so the test also demands that its
    // callback be dropped and not run.
    later->PlayRange(0, 1000, false, new Probe(nullptr));
    int runs = 0;
    anim->PlayTotalRange(new Probe(&runs, [](AnimationContainer*) {
        gAnimationManager->StopAllAnimations();
        UnloadAllLayouts();
    }), false);
    // After this, anim, later and widget point at destroyed objects, so the checks go through the
    // manager and a lookup by name.
    AdvanceTo(3.0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(gAnimationManager->m_Containers.empty());
    EXPECT_EQ(FindWidget("w"), nullptr);
}

TEST_F(PlaybackTest, EndCallbackRemovingALaterContainerSkipsIt) {
    AnimationContainer* later = gAnimationManager->CreateAnimation("zz later");
    later->PlayRange(0, 1000, false, nullptr);
    int runs = 0;
    // Both names sort after "anim": the running update would come to the removed container next,
    // so it must not follow a stale entry to it, nor be upset by the one added.
    anim->PlayTotalRange(new Probe(&runs, [](AnimationContainer*) {
        gAnimationManager->RemoveAnimationByName("zz later");
        gAnimationManager->CreateAnimation("zzz new");
    }), false);
    AdvanceTo(3.0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(gAnimationManager->FindAnimation("zz later"), nullptr);
    EXPECT_NE(gAnimationManager->FindAnimation("zzz new"), nullptr);
}

TEST_F(PlaybackTest, KeysEditedInPlaceShowOnTheNextFrame) {
    anim->PlayTotalRange(nullptr, false);
    AdvanceTo(1.0);
    EXPECT_EQ(widget->m_iValue, 30);
    Track* track = anim->FindTrack("w|Value");
    ASSERT_NE(track, nullptr);
    track->m_Keys[60].m_strValue = "90";   // same length, same place
    // No time passes, yet the value is worked out afresh: halfway from 0 to 90 is 45. A result
    // kept from the first update would still show 30.
    AdvanceTo(1.0);
    EXPECT_EQ(widget->m_iValue, 45);
    // A track sorted in front moves this one to another place in the map.
    anim->SetKey("a", "Value", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "7");
    // The pointer stays valid because inserting into a map does not move its elements. Halfway
    // from 30 to 90 is 60.
    track->m_Keys[0].m_strValue = "30";
    AdvanceTo(1.0);
    EXPECT_EQ(widget->m_iValue, 60);
    // This adds a key, since frame 30 had none. At 1.5 s, frame 45 lies halfway from 5 to 90:
    // 47.5, truncated to 47.
    track->m_Keys[30].m_strValue = "5";
    AdvanceTo(1.5);
    EXPECT_EQ(widget->m_iValue, 47);
}

// Runs a hook before taking a property message: a widget whose property change sets an
// animation's frame again while that animation is still pushing.
class ReentrantWidget : public TestWidget {
public:
    using TestWidget::TestWidget;
    static kvWidget* Create(const kvWidgetCreateParams* params) { return new ReentrantWidget(params); }
    int HandleMessage(kvMessage* message, int flags, const char* name) override {
        if (message->code == KVMSG_SET_PROPERTY && hook) {
            // The hook is taken out and cleared before it runs, because it causes another property
            // message to this widget and would otherwise call itself without end.
            auto run = std::move(hook);
            hook = nullptr;
            run();
        }
        return TestWidget::HandleMessage(message, flags, name);
    }
    std::function<void()> hook;
};

TEST_F(PlaybackTest, ANestedFramePushLeavesTheOuterValueIntact) {
    RegisterWidgetClass("ReentrantWidget", &ReentrantWidget::Create);
    auto* r = static_cast<ReentrantWidget*>(CreateWidget("ReentrantWidget", "r", nullptr, ""));
    AnimationContainer* labels = gAnimationManager->CreateAnimation("labels");
    // Texts too long for the stack, so that both passes need the container's own room.
    const std::string first(100, 'a'), later(1000, 'b');
    labels->SetKey("r", "Label", PROPTYPE_STRING, ANIMCTRL_LINEAR, 0, first);
    labels->SetKey("r", "Label", PROPTYPE_STRING, ANIMCTRL_LINEAR, 10, later);
    r->hook = [&] { labels->SetFrame(10, 0, true); };
    labels->SetFrame(0, 0, true);
    // The nested push delivers the text of frame 10 first, then the outer push finishes with that
    // of frame 0. If the nested one overwrote the room the outer text lies in, m_strLabel would
    // not equal first.
    EXPECT_EQ(r->m_iSetCount, 2);
    EXPECT_EQ(r->m_strLabel, first);
}

} // namespace
