// The working animation driven by the editor's messages, as the editor library sends them:
// recording property changes, key and frame edits, holds, selection and moves, listing, and
// the motion path.

#include "tests/support/EngineWorld.h"
#include "tests/support/FakeEditor.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vftest::EngineWorld;
using vftest::FakeEditor;
using vftest::WithApp;

namespace {

// Ties a fake editor to a live engine that holds one widget, "W", and drives the working animation
// through bus messages, widget setters and direct key edits. Results are read in two ways: from
// the edit container's tracks, and from the messages the fake editor has recorded since the last
// clear.
class AnimationEditingTest : public ::testing::Test {
protected:
    AnimationEditingTest() : m_Engine(WithApp{1024}, true) {
        FakeEditor::s_pCurrent = &m_Editor;
        StartEditor(&FakeEditor::Start, nullptr);
        gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
        m_Engine.Make("W");
        // Creating the widgets may already have sent messages, so the list is emptied to let a
        // test count from zero.
        m_Editor.records.clear();
    }
    // The body runs before the members go, and m_Editor goes before m_Engine, so the engine's own
    // teardown finds a null pointer here instead of a destroyed editor.
    ~AnimationEditingTest() override { FakeEditor::s_pCurrent = nullptr; }

    AnimationContainer* Edit() { return gAnimationManager->m_pEditContainer; }
    int Send(kvMessage* m) { return FakeEditor::s_Send(m, KVBUS_BROADCAST, nullptr); }
    size_t Changes() const { return m_Editor.Of(KVMSG_ANIMATION_CHANGED).size(); }
    void Recording(bool on) {
        kvMsgBool rec(KVMSG_SET_RECORDING, on);
        Send(&rec);
    }
    // With apply set, the track values at that frame are also pushed into the widgets.
    void GoTo(int frame, bool apply = false) {
        kvMsgSetFrame m;
        m.frame = frame;
        m.apply = apply;
        Send(&m);
    }
    // Keys of W|Left at these frames (values "10", "20", ...).
    void KeyLeft(const std::vector<int>& frames) {
        // The value comes from the key's place in the list, not from its frame: frames {0, 10,
        // 200} get "10", "20" and "30".
        for (size_t i = 0; i < frames.size(); ++i)
            Edit()->SetKey("W", "Left", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, frames[i], std::to_string((i + 1) * 10));
    }
    // A track that does not exist gives an empty list, the same as one without keys, so a test
    // that must tell them apart looks the track up itself.
    std::vector<int> FramesOf(const char* track) {
        std::vector<int> frames;
        if (Track* t = Edit()->FindTrack(track))
            for (const auto& [frame, key] : t->m_Keys)
                frames.push_back(frame);
        return frames;
    }
    // The meaning of the two numbers depends on the code: for deleting keys they are the first and
    // last frame, both included; for inserting or deleting frames they are the start frame and the
    // number of frames.
    void SendSpan(int code, const char* property, int first, int second) {
        kvMsgTrackSpan m(code);
        kvCopyMessageText(m.widget, "W");
        kvCopyMessageText(m.property, property);
        m.first = first;
        m.second = second;
        Send(&m);
    }

    EngineWorld m_Engine;
    FakeEditor m_Editor;
};

TEST_F(AnimationEditingTest, RecordingKeepsTheStartAtFrameZeroAndReplacesAKeyInPlace) {
    Recording(true);
    GoTo(30);
    m_Editor.records.clear();
    FindWidget("W")->SetPropertyTextByName("Left", "100", 0);   // from 0: the first change at frame 30
    ASSERT_NE(Edit()->FindTrack("W|Left"), nullptr);
    // Without the added key at frame 0 the track would know only the new value, and the starting
    // point of the move would be lost.
    EXPECT_EQ(FramesOf("W|Left"), (std::vector<int>{0, 30}));
    EXPECT_EQ(Edit()->FindTrack("W|Left")->m_Keys[30].m_strValue.substr(0, 3), "100");
    EXPECT_EQ(Changes(), 1u);

    FindWidget("W")->SetPropertyTextByName("Left", "170", 0);
    EXPECT_EQ(FramesOf("W|Left"), (std::vector<int>{0, 30}));
    EXPECT_EQ(Edit()->FindTrack("W|Left")->m_Keys[30].m_strValue.substr(0, 3), "170");
    EXPECT_EQ(Changes(), 1u) << "replacing a key's value sends nothing";
}

TEST_F(AnimationEditingTest, WhatIsNeverRecorded) {
    // Recording off; a text property; a value an animation sets (flag bit 0); the working
    // animation's own push when the editor moves to a frame.
    FindWidget("W")->SetPropertyTextByName("Left", "5", 0);
    Recording(true);
    FindWidget("W")->SetPropertyTextByName("Label", "hello", 0);
    FindWidget("W")->SetPropertyTextByName("Top", "7", 1);
    EXPECT_TRUE(Edit()->GetTracks().empty());

    KeyLeft({0, 10});
    GoTo(5, true);   // pushes W|Left through the widget's setter
    // The push sets Left to 15, halfway between 10 and 20, through the widget's own setter; if it
    // were recorded, it would leave a third key at frame 5.
    EXPECT_EQ(FramesOf("W|Left"), (std::vector<int>{0, 10}));
    EXPECT_EQ(Edit()->GetTracks().size(), 1u);
}

TEST_F(AnimationEditingTest, KeyAndFrameEdits) {
    struct Case {
        const char* name;
        int code;
        std::vector<int> before;
        int first, second;
        std::vector<int> after;
    };
    // Inserting 5 frames at 10 moves the keys from 10 on: 10 to 15 and 20 to 25. Deleting 5 frames
    // at 10 drops frames 10 to 14, with the keys at 10 and 12, and moves 20 back to 15.
    const Case cases[] = {
        {"delete keys 10..20", KVMSG_DELETE_KEYS, {0, 10, 15, 30}, 10, 20, {0, 30}},
        {"delete keys 11..14 keeps all", KVMSG_DELETE_KEYS, {0, 10, 15, 30}, 11, 14, {0, 10, 15, 30}},
        {"delete keys with from > to", KVMSG_DELETE_KEYS, {0, 10}, 10, 0, {0, 10}},
        {"insert 5 frames at 10", KVMSG_INSERT_FRAMES, {0, 10, 20}, 10, 5, {0, 15, 25}},
        {"delete 5 frames at 10", KVMSG_DELETE_FRAMES, {0, 10, 12, 20}, 10, 5, {0, 15}},
    };
    for (const Case& c : cases) {
        Edit()->ClearTracks();
        KeyLeft(c.before);
        m_Editor.records.clear();
        SendSpan(c.code, "Left", c.first, c.second);
        EXPECT_EQ(FramesOf("W|Left"), c.after) << c.name;
        // One notification is due even where no key changed: it is enough that the named track
        // exists.
        EXPECT_EQ(Changes(), 1u) << c.name;
    }
}

// A message naming a track that is not there is dropped without a notification, while "*" stands
// for the widget's tracks and notifies even when there are none.
TEST_F(AnimationEditingTest, AMissingTrackChangesNothingAndAStarAlwaysNotifies) {
    KeyLeft({0, 10});
    SendSpan(KVMSG_DELETE_KEYS, "Top", 0, 100);
    kvMsgTrackName hold(KVMSG_SET_HOLD);
    kvCopyMessageText(hold.widget, "W");
    kvCopyMessageText(hold.property, "Top");
    Send(&hold);
    EXPECT_EQ(Changes(), 0u);
    EXPECT_EQ(FramesOf("W|Left"), (std::vector<int>{0, 10}));

    // Deleting every key of every track of W removes the tracks; a widget without tracks
    // still gets the notification.
    SendSpan(KVMSG_DELETE_KEYS, "*", 0, 100);
    EXPECT_TRUE(Edit()->GetTracks().empty());
    SendSpan(KVMSG_INSERT_FRAMES, "*", 0, 5);
    EXPECT_EQ(Changes(), 2u);
}

TEST_F(AnimationEditingTest, HoldBetweenKeysMakesAHeldKeyOfTheValueThere) {
    Edit()->SetKey("W", "Left", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, "0");
    Edit()->SetKey("W", "Left", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 10, "100");
    // Frame 5 lies halfway between the values 0 and 100, so the hold has to create a key there
    // with the value 50 and flag it.
    GoTo(5);
    kvMsgTrackName hold(KVMSG_SET_HOLD);
    kvCopyMessageText(hold.widget, "W");
    kvCopyMessageText(hold.property, "Left");
    Send(&hold);
    const Track* track = Edit()->FindTrack("W|Left");
    ASSERT_EQ(track->m_Keys.count(5), 1u);
    EXPECT_FLOAT_EQ(std::stof(track->m_Keys.at(5).m_strValue), 50.0f);
    EXPECT_EQ(track->m_Keys.at(5).m_iFlags & ANIMKEY_HOLD, ANIMKEY_HOLD);

    kvMsgTrackName clear(KVMSG_CLEAR_HOLD);
    kvCopyMessageText(clear.widget, "W");
    kvCopyMessageText(clear.property, "*");
    Send(&clear);
    // Clearing takes the flag off but leaves the key that the hold created.
    EXPECT_EQ(Edit()->FindTrack("W|Left")->m_Keys.at(5).m_iFlags & ANIMKEY_HOLD, 0);
    EXPECT_EQ(Changes(), 2u);
}

TEST_F(AnimationEditingTest, SelectionWithAndWithoutToggle) {
    KeyLeft({0, 10, 20, 30});
    auto select = [&](int from, int to, bool toggle) {
        kvMsgSelectKeys m;
        kvCopyMessageText(m.widget, "W");
        m.from = from;
        m.to = to;
        m.toggle = toggle;
        Send(&m);
    };
    auto selected = [&] {
        std::vector<int> frames;
        for (const auto& [frame, key] : Edit()->FindTrack("W|Left")->m_Keys)
            if (key.m_iFlags & ANIMKEY_SELECTED)
                frames.push_back(frame);
        return frames;
    };
    select(0, 10, false);
    EXPECT_EQ(selected(), (std::vector<int>{0, 10}));
    select(10, 20, true);   // flips inside, leaves the outside alone
    // Frame 10 was selected and goes off, 20 was not and goes on, and 0 keeps its mark.
    EXPECT_EQ(selected(), (std::vector<int>{0, 20}));
    select(30, 30, false);  // clears the outside
    EXPECT_EQ(selected(), (std::vector<int>{30}));
}

TEST_F(AnimationEditingTest, SelectedKeysMoveWithoutPassingAnUnselectedNeighbour) {
    KeyLeft({0, 10, 13});
    Edit()->FindTrack("W|Left")->m_Keys[0].m_iFlags |= ANIMKEY_SELECTED;
    Edit()->FindTrack("W|Left")->m_Keys[10].m_iFlags |= ANIMKEY_SELECTED;
    // The whole selection is cut to the same step, so 0 goes to 2 and the distance of 10 between
    // the selected keys is kept.
    kvMsgInt move(KVMSG_MOVE_KEYS, 10);
    Send(&move);
    // The unselected key at 13 lies 3 frames after the selected one at 10: a move of 2.
    EXPECT_EQ(FramesOf("W|Left"), (std::vector<int>{2, 12, 13}));
    EXPECT_EQ(Changes(), 1u);
}

TEST_F(AnimationEditingTest, ListingReportsKeysInTheWorkingRangeTrackByTrack) {
    KeyLeft({0, 10, 200});
    Edit()->SetKey("W", "Top", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 10, "3");
    Edit()->FindTrack("W|Top")->m_Keys[10].m_iFlags = ANIMKEY_HOLD;
    kvMsgSetRanges ranges;
    ranges.workingStart = 0;
    ranges.workingEnd = 100;
    ranges.totalEnd = 300;
    Send(&ranges);
    EXPECT_EQ(m_Editor.Of(KVMSG_RANGES).size(), 1u);
    EXPECT_EQ(Edit()->m_iTotalEnd, 300);

    m_Editor.records.clear();
    kvMsgListKeys list;
    kvCopyMessageText(list.widget, "W");
    Send(&list);
    std::vector<std::pair<int, int>> keys;
    for (const FakeEditor::Record& r : m_Editor.Of(KVMSG_KEY_INFO))
        keys.emplace_back(r.frame, r.flags);
    // "W|Left" before "W|Top"; the key at 200 lies outside the working range.
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {10, ANIMKEY_HOLD}}));
}

TEST_F(AnimationEditingTest, AControllerChangeReachesTheChosenTrack) {
    KeyLeft({0, 10});
    kvMsgSetController m;
    kvCopyMessageText(m.widget, "W");
    kvCopyMessageText(m.property, "Left");
    m.controllerType = ANIMCTRL_HERMITE;
    Send(&m);
    EXPECT_EQ(Edit()->FindTrack("W|Left")->m_iControllerType, ANIMCTRL_HERMITE);
    EXPECT_EQ(Changes(), 1u);
}

TEST_F(AnimationEditingTest, APathFromOneTrackTakesTheOtherAxisFromTheWidget) {
    // Recording is off here, so this sets the widget without making a Left track.
    FindWidget("W")->SetPropertyTextByName("Left", "42", 0);
    Edit()->SetKey("W", "Top", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 2, "10");
    Edit()->SetKey("W", "Top", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 4, "30");
    std::vector<kvMotionPathPoint> path;
    gAnimationManager->GetMotionPath("W", &path);
    // The path runs from the first key to the last, frames 2, 3 and 4. Top gives y as 10, 20 and
    // 30, and x comes from the widget's 42.
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0].x, 42);
    EXPECT_EQ(path[0].y, 10);
    EXPECT_TRUE(path[0].key);
    EXPECT_EQ(path[1].y, 20);
    EXPECT_FALSE(path[1].key);
    EXPECT_EQ(path[2].y, 30);
    // The vector still holds the old points, so the empty result shows that an unknown widget
    // clears it.
    gAnimationManager->GetMotionPath("nobody", &path);
    EXPECT_TRUE(path.empty());
}

} // namespace
