/*
 * Checks how animation containers are read, shared, played and dropped by their manager. XML text
 * goes into the test world's file store, which also counts loads, and is read through a container
 * or the manager; where playback matters, a test moves the clock and calls UpdateAllAnimations,
 * since end callbacks run from there. Lifetimes differ: a container loaded from a file outlives
 * StopAllAnimations, one made at run time does not, and a reset spares only main menu names.
 * Pointers kept across those calls can therefore dangle, so removed containers are looked up by
 * name.
 */
#include "platform/Debug.h"
#include "tests/support/EngineWorld.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <vector>

namespace {

using vftest::EngineWorld;

// rootAttrs is joined straight onto the element name, so it has to start with a space; an empty
// string gives a root without a version.
std::string AnimFile(const std::string& body, const char* rootAttrs = " version=\"1\"") {
    return std::string("<?xml version=\"1.0\" ?><AnimationContainer") + rootAttrs + ">" + body + "</AnimationContainer>";
}

// Left runs from 100 to 400 in 30 frames, 10 a frame. The text holds complete elements, so more
// tracks can be joined on behind it and still lie directly under the root.
const char* kMoveTrack = "<Track name=\"w|Left\" propertytype=\"3\" controllertype=\"1\">"
                         "<Key frame=\"0\" value=\"100.00000\" flags=\"0\"/><Key frame=\"30\" value=\"400.00000\" flags=\"0\"/>"
                         "</Track><WorkingRange start=\"0\" end=\"30\"/><TotalRange start=\"0\" end=\"30\"/>";

// Every code the bus carries, in order, for the animation messages' broadcasts.
std::vector<int> gSeen;
// A plain function, because the callback is a function pointer. It can hold no state of its own,
// so the codes go to gSeen, which a test has to empty first.
int RecordCode(kvMessage* message, int, const char*) {
    gSeen.push_back(message->code);
    return 0;
}

class AnimationManagerTest : public ::testing::Test {
protected:
    EngineWorld world;
    AnimationManager& manager = *gAnimationManager;
};

TEST_F(AnimationManagerTest, FileReadingRules) {
    // The version has to be present, but its value does not matter. In the case without key flags
    // a good track comes first, so an empty container afterwards shows that a failed load keeps
    // nothing of what it had already read.
    const struct {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"any version value loads", AnimFile(kMoveTrack, " version=\"banana\""), true},
        {"no version fails", AnimFile(kMoveTrack, ""), false},
        {"no root fails", "<Other version=\"1\"/>", false},
        {"track without name fails", AnimFile("<Track propertytype=\"1\"/>"), false},
        {"track without property type fails", AnimFile("<Track name=\"w|Left\"/>"), false},
        {"key without flags fails",
         AnimFile(std::string(kMoveTrack) + "<Track name=\"w|Top\" propertytype=\"1\"><Key frame=\"1\" value=\"2\"/></Track>"),
         false},
        {"malformed XML fails", "<AnimationContainer version=\"1\"><Track", false},
    };
    for (const auto& c : cases) {
        world.m_Files.Put(c.name, c.text);
        AnimationContainer container;
        // This key was there before the load, and a failed load must clear it too.
        container.SetKey("old", "Left", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "1");
        EXPECT_EQ(container.LoadFromFile(c.name), c.loads) << c.name;
        EXPECT_FALSE(container.bRealTime) << c.name;
        if (!c.loads) {
            EXPECT_TRUE(container.m_Tracks.empty()) << c.name;
        }
    }
}

TEST_F(AnimationManagerTest, FileMergesTracksKeepsFirstKeysAndDefaultsRanges) {
    world.m_Files.Put("a.xml", AnimFile("<Track name=\"w|Value\" propertytype=\"1\">"
                                        "<Key frame=\"0\" value=\"1\" flags=\"0\"/><Key frame=\"0\" value=\"2\" flags=\"0\"/></Track>"
                                        "<Ignored/><Track name=\"w|Value\" propertytype=\"2\" controllertype=\"2\">"
                                        "<Key frame=\"5\" value=\"3\" flags=\"4\"/></Track>"
                                        "<WorkingRange end=\"70\"/>"));
    AnimationContainer c;
    c.m_iWorkingStart = 9;
    ASSERT_TRUE(c.LoadFromFile("a.xml"));
    ASSERT_EQ(c.m_Tracks.size(), 1u);
    const Track& t = c.m_Tracks.at("w|Value");
    // The second element of the same name replaces the type and controller of the first but adds
    // its key, and of two keys at frame 0 the first one wins.
    EXPECT_EQ(t.m_iPropertyType, 2);
    EXPECT_EQ(t.m_iControllerType, ANIMCTRL_HERMITE);
    ASSERT_EQ(t.m_Keys.size(), 2u);
    EXPECT_EQ(t.m_Keys.at(0).m_strValue, "1");
    EXPECT_EQ(t.m_Keys.at(5).m_iFlags, 4);
    EXPECT_EQ(c.m_iWorkingStart, 9);   // a missing attribute leaves the field alone
    EXPECT_EQ(c.m_iWorkingEnd, 70);
    EXPECT_EQ(c.m_iTotalStart, 0);     // a missing element gives 0 to 100
    EXPECT_EQ(c.m_iTotalEnd, 100);

    world.m_Files.Put("b.xml", AnimFile("<Track name=\"w|Value\" propertytype=\"1\"/>"));
    ASSERT_TRUE(c.LoadFromFile("b.xml"));
    // The element names no controller, which means linear; the Hermite setting read from a.xml for
    // the same name does not carry over.
    EXPECT_EQ(c.m_Tracks.at("w|Value").m_iControllerType, ANIMCTRL_LINEAR);
}

TEST_F(AnimationManagerTest, SaveClearsSelectionAndReadsBackTheSame) {
    AnimationContainer c;
    c.SetKey("w", "Left", PROPTYPE_FLOAT, ANIMCTRL_HERMITE, 0, "1.00000");
    c.SetKey("w", "Left", PROPTYPE_FLOAT, ANIMCTRL_HERMITE, 0, "2.00000");   // the first value stays
    c.SetKey("w", "Left", PROPTYPE_FLOAT, ANIMCTRL_HERMITE, 12, "3.00000");
    // Saving must take off the selection bit alone: the other bits set here, 8 among them, have to
    // come back unchanged.
    c.FindTrack("w|Left")->m_Keys[12].m_iFlags = ANIMKEY_HOLD | ANIMKEY_SELECTED | 8;
    c.m_iWorkingEnd = 40;
    c.m_iTotalStart = 2;
    ASSERT_TRUE(c.SaveToFile("out.xml"));
    AnimationContainer back;
    ASSERT_TRUE(back.LoadFromFile("out.xml"));
    const Track& t = back.m_Tracks.at("w|Left");
    EXPECT_EQ(t.m_iControllerType, ANIMCTRL_HERMITE);
    EXPECT_EQ(t.m_Keys.at(0).m_strValue, "1.00000");
    EXPECT_EQ(t.m_Keys.at(12).m_iFlags, ANIMKEY_HOLD | 8);
    EXPECT_EQ(back.m_iWorkingEnd, 40);
    EXPECT_EQ(back.m_iTotalStart, 2);
    world.m_Files.m_bFailSaves = true;
    EXPECT_FALSE(c.SaveToFile("out2.xml"));
}

TEST_F(AnimationManagerTest, GetAnimationSharesOneContainerPerExactPath) {
    world.m_Files.Put("screen\\Intro1\\animation.xml", AnimFile(kMoveTrack));
    world.m_Files.Put("Screen\\Intro1\\animation.xml", AnimFile(kMoveTrack));
    AnimationContainer* a = manager.GetAnimation("screen\\Intro1\\animation.xml");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.GetAnimation("screen\\Intro1\\animation.xml"), a);
    EXPECT_STREQ(a->GetName(), "screen\\Intro1\\animation.xml");
    AnimationContainer* b = manager.GetAnimation("Screen\\Intro1\\animation.xml");
    EXPECT_NE(b, a);
    EXPECT_EQ(world.m_Files.Loads("screen\\Intro1\\animation.xml"), 1);
    EXPECT_EQ(world.m_Files.Loads("Screen\\Intro1\\animation.xml"), 1);

    EXPECT_EQ(manager.GetAnimation("missing.xml"), nullptr);
    EXPECT_EQ(manager.GetAnimation("missing.xml"), nullptr);
    // A failed load is not remembered: each request tries the file again, and no container is left
    // behind, so the manager still has two.
    EXPECT_EQ(world.m_Files.Loads("missing.xml"), 2);
    EXPECT_EQ(manager.m_Containers.size(), 2u);
}

TEST_F(AnimationManagerTest, LoadingBroadcastsChangedThenRanges) {
    world.m_Files.Put("a.xml", AnimFile(kMoveTrack));
    gSeen.clear();
    gKvManager->m_pfnEditorCallback = &RecordCode;
    ASSERT_NE(manager.GetAnimation("a.xml"), nullptr);
    gKvManager->m_pfnEditorCallback = nullptr;
    EXPECT_EQ(gSeen, (std::vector<int>{KVMSG_ANIMATION_CHANGED, KVMSG_RANGES}));
}

TEST_F(AnimationManagerTest, StopAllKeepsFileAnimationsAndDropsRunTimeOnes) {
    world.m_Files.Put("a.xml", AnimFile(kMoveTrack));
    AnimationContainer* file = manager.GetAnimation("a.xml");
    file->PlayTotalRange(nullptr, true);
    AnimationContainer* runTime = manager.CreateAnimation("0x1234 flyout");
    EXPECT_EQ(manager.CreateAnimation("0x1234 flyout"), runTime);
    runTime->PlayRange(0, 10, false, nullptr);
    manager.StopAllAnimations();
    EXPECT_EQ(manager.FindAnimation("a.xml"), file);
    EXPECT_FALSE(file->IsPlaying());
    EXPECT_FALSE(file->m_Tracks.empty());
    EXPECT_EQ(manager.FindAnimation("0x1234 flyout"), nullptr);
}

// Counts the end callbacks it is given and what they were passed.
struct EndCounter {
    int ends = 0;
    bool nullArgument = false;
    void OnEnd(void* arg) {
        ++ends;
        nullArgument = arg == nullptr;
    }
    // Each call makes a new functor that only points at this counter, so the counter has to
    // outlive any run of it.
    TkvFunctorBase* New() { return new TkvFunctor<EndCounter>(this, &EndCounter::OnEnd); }
};

// With no animation to play, the callback is still owed: the manager queues it and runs it from
// the next update with a null argument, as there is no container to pass. Code waiting for an end
// thus goes on even when a file is missing.
TEST_F(AnimationManagerTest, AMissingAnimationsEndCallbackRunsAtTheNextUpdateNeverInsideThePlay) {
    Sexy::DebugCapture log;
    EndCounter counter;
    EXPECT_EQ(manager.PlayOnce("screen\\nowhere\\fade.xml", counter.New()), nullptr);
    EXPECT_EQ(counter.ends, 0) << "the caller may still change state after the call";
    EXPECT_TRUE(log.Contains("Animation screen\\nowhere\\fade.xml is missing"));
    manager.UpdateAllAnimations();
    EXPECT_EQ(counter.ends, 1);
    EXPECT_TRUE(counter.nullArgument);
    manager.UpdateAllAnimations();
    EXPECT_EQ(counter.ends, 1) << "once";

    // A callback that plays another missing animation queues it for the update after.
    struct Chain {
        AnimationManager* manager;
        EndCounter* counter;
        void OnEnd(void*) { manager->PlayOnce("b.xml", counter->New()); }
    } chain{&manager, &counter};
    // The update runs a.xml's callback, which queues one for b.xml. Only callbacks queued before
    // the update are due in it, so the count stays at 1 with one pending, and the next update
    // makes it 2.
    manager.PlayOnce("a.xml", new TkvFunctor<Chain>(&chain, &Chain::OnEnd));
    manager.UpdateAllAnimations();
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(manager.PendingEndCallbackCount(), 1u);
    manager.UpdateAllAnimations();
    EXPECT_EQ(counter.ends, 2);

    // Dropped like a playing animation's callback: by a stop of all, and by a reset unless
    // the path is the main menu's.
    manager.PlayOnce("c.xml", counter.New());
    manager.StopAllAnimations();
    manager.PlayOnce("d.xml", counter.New());
    manager.PlayOnce("screen\\mainmenu\\fadein.xml", counter.New());
    manager.ResetAnimations();
    manager.UpdateAllAnimations();
    // Two runs came before. The callback of c.xml falls to the stop and that of d.xml to the
    // reset, neither of them run, so the main menu's is the third.
    EXPECT_EQ(counter.ends, 3) << "only the main menu's survived";
}

TEST_F(AnimationManagerTest, PlayOncePlaysARangeOrTheWholeAnimationWithItsCallback) {
    world.m_Files.Put("move.xml", AnimFile(kMoveTrack));
    EndCounter counter;
    AnimationContainer* move = manager.PlayOnce("move.xml", counter.New(), 0, 15);
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->IsPlaying());
    EXPECT_EQ(manager.PendingEndCallbackCount(), 0u);
    // At 30 frames a second, frame 15 comes at 500 ms. The clock is past it, not exactly on it, so
    // one update is enough to end the play.
    world.m_Clock.AdvanceMs(600);
    manager.UpdateAllAnimations();
    EXPECT_EQ(counter.ends, 1) << "frame 15 is reached after half a second";
}

TEST_F(AnimationManagerTest, ResetKeepsOnlyMainMenuAnimations) {
    // The word "mainmenu" counts in any case and without a folder around it. The expected list
    // below is in byte order, capitals before small letters.
    for (const char* name : {"screen\\mainmenu\\bat_face.xml", "screen\\MainMenu\\logo.xml", "screen\\scene1\\a.xml",
                             "flyout", "MAINMENU"})
        manager.CreateAnimation(name);
    AnimationContainer* oldEdit = manager.GetEditContainer();
    oldEdit->SetKey("w", "Left", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "1");
    manager.ResetAnimations();
    std::vector<std::string> left;
    for (const auto& e : manager.m_Containers)
        left.push_back(e.first);
    EXPECT_EQ(left, (std::vector<std::string>{"MAINMENU", "screen\\MainMenu\\logo.xml", "screen\\mainmenu\\bat_face.xml"}));
    EXPECT_TRUE(manager.GetEditContainer()->m_Tracks.empty());
}

TEST_F(AnimationManagerTest, EditorMessagesSaveLoadAndSetTheManagerState) {
    world.m_Files.Put("a.xml", AnimFile(kMoveTrack));
    kvMsgPath load(KVMSG_LOAD_ANIMATION);
    kvCopyMessageText(load.path, "a.xml");
    EXPECT_EQ(DispatchKvMessage(&load, KVBUS_BROADCAST, nullptr), 1);
    EXPECT_EQ(manager.GetEditContainer()->m_Tracks.size(), 1u);
    kvMsgPath save(KVMSG_SAVE_ANIMATION);
    kvCopyMessageText(save.path, "b.xml");
    EXPECT_EQ(DispatchKvMessage(&save, KVBUS_BROADCAST, nullptr), 1);
    EXPECT_EQ(world.m_Files.m_Files.count("b.xml"), 1u);
    kvCopyMessageText(load.path, "unreadable.xml");
    // The answer is 1 for a load or save that worked, 2 for a load that failed, and 0 for the
    // recording switch. The failed load has also emptied the working animation.
    EXPECT_EQ(DispatchKvMessage(&load, KVBUS_BROADCAST, nullptr), 2);
    EXPECT_TRUE(manager.GetEditContainer()->m_Tracks.empty());

    kvMsgBool recording(KVMSG_SET_RECORDING, true);
    EXPECT_EQ(DispatchKvMessage(&recording, KVBUS_BROADCAST, nullptr), 0);
    EXPECT_TRUE(manager.m_bRecording);
    kvMsgShowPath path;
    path.show = false;
    path.from = 5;
    path.to = 9;
    DispatchKvMessage(&path, KVBUS_BROADCAST, nullptr);
    EXPECT_FALSE(manager.m_bShowPath);
    EXPECT_EQ(manager.m_iPathStart, 5);
    EXPECT_EQ(manager.m_iPathEnd, 9);
    manager.GetEditContainer()->SetKey("w", "Left", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "1");
    kvMessage fresh(KVMSG_NEW_ANIMATION);
    DispatchKvMessage(&fresh, KVBUS_BROADCAST, nullptr);
    EXPECT_TRUE(manager.GetEditContainer()->m_Tracks.empty());
}

TEST_F(AnimationManagerTest, MotionPathFollowsTracksAndFallsBackToThePosition) {
    kvWidget* w = CreateWidget("TestWidget", "w", nullptr, "");
    w->SetPropertyTextByName("Left", "100", 0);
    AnimationContainer* edit = manager.GetEditContainer();
    edit->SetKey("w", "Top", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 2, "10.0");
    edit->SetKey("w", "Top", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 6, "50.0");
    edit->FindTrack("w|Top")->m_Keys[6].m_iFlags = ANIMKEY_HOLD;
    manager.m_iPathEnd = 5;
    std::vector<kvMotionPathPoint> path;
    manager.GetMotionPath("w", &path);
    ASSERT_EQ(path.size(), 4u);   // frames 2 to 5: the last key lies past the path range
    EXPECT_EQ(path[0].x, 100);
    EXPECT_EQ(path[0].y, 10);
    EXPECT_TRUE(path[0].key);
    // path[2] is frame 4, halfway from 10 at frame 2 to 50 at frame 6. Left has no track, so x is
    // taken from the widget's 100.
    EXPECT_EQ(path[2].y, 30);
    EXPECT_FALSE(path[2].key);
    // An end far past the last key does not lengthen the path: it stops at frame 6, giving frames
    // 2 to 6, and the last point carries that key's hold.
    manager.m_iPathEnd = 1000;
    manager.GetMotionPath("w", &path);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_TRUE(path[4].hold);
    manager.GetMotionPath("nobody", &path);
    EXPECT_TRUE(path.empty());
}

} // namespace
