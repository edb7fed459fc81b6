// The game cursor over the booted game in the demo scene: which widget or system cursor each
// kind shows, the release of a carried item (into the inventory, home on an arc, or used up),
// the busy spinner, the "Cursor" save element, and the pointers that outlive an unload.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/hud/GameCursor.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "platform/Backend.h"
#include "services/LocTable.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

// Mouse positions are canvas coordinates, while a widget's Left and Top count from the scene's
// edge. The two differ by GetWidescreenOffset() in x and not at all in y, so each comparison below
// adds or takes off the offset in x alone.
class GameCursorTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        scene = EnterDemo();
        ASSERT_NE(scene, nullptr);
        cursor = &app->m_Cursor;
        backend = app->GetHeadlessBackend();
        ASSERT_NE(backend, nullptr);
    }
    // The canvas point at the centre of a widget.
    void CentreOf(const char* name, int* x, int* y) {
        // The result goes out through pointers because a fatal assertion needs a function
        // returning void. With no such widget, x and y stay as the caller set them.
        kvWidget* widget = FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        *x = int(widget->GetLeft()) + widget->GetWidth() / 2 + GetWidescreenOffset();
        *y = int(widget->GetTop()) + widget->GetHeight() / 2;
    }
    // The names of the kind widgets that show.
    std::vector<std::string> ShownKindWidgets() const {
        std::vector<std::string> shown;
        // Kind 0 has no widget, so the count starts at 1. The names come in the order of the
        // kinds, and comparing the whole list also proves that no other kind widget shows.
        for (int kind = 1; kind <= CURSOR_KIND_WIDGETS; ++kind)
            if (game.Property(CursorKindWidgetName(kind), "Visible") == "1")
                shown.push_back(CursorKindWidgetName(kind));
        return shown;
    }
    int Int(const char* widget, const char* property) const {
        // The widget is not checked for null, so a name passed here has to exist in a loaded
        // layout.
        return FindWidget(widget)->GetPropertyIntByName(property);
    }
    // A point of the backdrop that no object covers (canvas coordinates).
    int EmptyX() const { return 300 + GetWidescreenOffset(); }
    static constexpr int kEmptyY = 100;

    TDemoScene* scene = nullptr;
    TGameCursor* cursor = nullptr;
    Sexy::HeadlessBackend* backend = nullptr;
};

TEST_F(GameCursorTest, LoadingDoneHidesTheFrameworksCursorAndBindsEveryKindWidget) {
    EXPECT_EQ(app->mCursorNum, Sexy::SexyAppBase::kCursorNone);
    for (int kind = 1; kind <= CURSOR_KIND_WIDGETS; ++kind) {
        kvWidget* widget = cursor->GetBoundKindWidget(kind);
        ASSERT_NE(widget, nullptr) << kind;
        // 250 is one more than the zOrder 249 that an item gets on the cursor, so the two do not
        // share a value.
        EXPECT_EQ(widget->GetPropertyIntByName("zOrder"), 250) << kind;
        EXPECT_EQ(game.Property(CursorKindWidgetName(kind), "Layer"), "12") << kind;
    }
    for (const char* path : {"Screen\\Cursor\\action.xml", "Screen\\Cursor\\arrow.xml", "Screen\\Cursor\\zoom.xml",
                             "Screen\\Cursor\\hand.xml", "Screen\\Cursor\\directions_loop.xml"}) {
        AnimationContainer* animation = gAnimationManager->FindAnimation(path);
        ASSERT_NE(animation, nullptr) << path;
        EXPECT_TRUE(animation->IsPlaying()) << path;
    }
}

// Which widget shows, and which system cursor, for each kind with custom cursors on and off.
TEST_F(GameCursorTest, EachKindShowsItsWidgetOrItsSystemCursor) {
    // One row is one state of the cursor and what it has to show. The rows share a cursor and run
    // in order, so each also starts from what the row before it left.
    struct Case {
        const char* name;
        int kind;
        bool custom, carrying;
        const char* widget;   // the kind widget in use, null for none
        const char* system;   // the headless backend's cursor: "" none, "arrow", "#N" resource N
    } cases[] = {
        {"none, custom", 0, true, false, nullptr, ""},
        {"none, system", 0, false, false, nullptr, ""},
        {"arrow, custom", 1, true, false, "cursor_arrow", ""},
        {"arrow, system", 1, false, false, "cursor_arrow", "arrow"},
        {"scroll left, system", 3, false, false, "cursor_scroll_left", "arrow"},
        {"action, system", 2, false, false, "cursor_action", "#112"},
        {"exit back, system", 5, false, false, "cursor_goback", "#110"},
        {"exit back-left, system", 12, false, false, "cursor_gobl", "#114"},
        {"zoom, custom", 13, true, false, "cursor_zoom", ""},
        {"zoom, system", 13, false, false, "cursor_zoom", "#116"},
        {"zoom while carrying, custom", 13, true, true, "cursor_hand", ""},
        {"zoom while carrying, system", 13, false, true, "cursor_hand", "#111"},
        {"none while carrying, system", 0, false, true, "cursor_hand", "#111"},
        {"hand, system", 14, false, false, "cursor_hand", "#111"},
    };
    const int mouseX = EmptyX(), mouseY = kEmptyY;
    game.MoveTo(mouseX, mouseY);
    for (const Case& c : cases) {
        app->m_bCustomCursor = c.custom;
        // Attaching null takes away the item of the row before. With an item on the cursor, kinds
        // 0 and 13 both turn into the hand.
        cursor->Attach(c.carrying ? FindWidget("u_letter") : nullptr, 2, false);
        cursor->SetKind(c.kind);
        // Called directly rather than through a frame, so nothing runs between choosing the kind
        // and the checks.
        cursor->UpdateWidget();
        EXPECT_EQ(backend->mCursor, c.system) << c.name;
        kvWidget* shown = cursor->GetKindWidget();
        // A null name becomes an empty string first, since a std::string cannot be made from a
        // null pointer.
        EXPECT_EQ(shown != nullptr ? std::string(shown->GetName()) : "", c.widget != nullptr ? c.widget : "")
            << c.name;
        // With the system cursor the kind widget is still the one in use, as checked above, but it
        // is not visible.
        std::vector<std::string> expected;
        if (c.widget != nullptr && c.custom)
            expected.push_back(c.widget);
        EXPECT_EQ(ShownKindWidgets(), expected) << c.name << ": the system cursor shows the kind instead";
        if (c.widget != nullptr) {
            // The widget's own pointer spot has to lie on the mouse. The mouse is at 300 plus the
            // offset, so Left is 300 minus PointerX. This holds for a hidden widget too, so it is
            // in place if custom cursors are switched on.
            EXPECT_EQ(Int(c.widget, "Left"), mouseX - GetWidescreenOffset() - Int(c.widget, "PointerX")) << c.name;
            EXPECT_EQ(Int(c.widget, "Top"), mouseY - Int(c.widget, "PointerY")) << c.name;
        }
    }
    // The hand resource is the 48 x 48 picture with its own hot spot.
    EXPECT_EQ(backend->mCursorWidth, 48);
    // These sizes belong to #111, which the last row of the table leaves in the backend; a row
    // with another cursor added after it would change them.
    EXPECT_EQ(backend->mCursorHotX, 9);
    EXPECT_EQ(backend->mCursorHotY, 0);

    // A kind outside 0..14 keeps what showed; the busy spinner keeps every kind away.
    cursor->Attach(nullptr, 0, true);
    app->m_bCustomCursor = false;
    cursor->SetKind(2);
    cursor->UpdateWidget();
    // 15 is the first number past the last kind. The action widget and its #112 from kind 2 have
    // to stay.
    cursor->SetKind(15);
    cursor->UpdateWidget();
    EXPECT_STREQ(cursor->GetKindWidget()->GetName(), "cursor_action");
    EXPECT_EQ(backend->mCursor, "#112");
    app->m_bCustomCursor = true;
    cursor->SetKind(13);
    // Started after kind 13 was set and before it was applied, so the zoom widget would show if
    // the busy time let a kind through.
    cursor->StartBusy();
    cursor->UpdateWidget();
    EXPECT_EQ(ShownKindWidgets(), std::vector<std::string>{"cursor_arrow"});
    EXPECT_EQ(backend->mCursor, "#112") << "no kind is applied while busy";
}

TEST_F(GameCursorTest, DuringTheBusyTimeTheArrowTurnsOnceASecond) {
    game.MoveTo(EmptyX(), kEmptyY);
    cursor->StartBusy();
    // The clock is moved by hand and no frame runs, so the times are exact. The jump of 2250 after
    // 500 leads to 2750, and the last 250 to 3000 ms, the edge of the busy time.
    for (int ms : {0, 250, 500, 2750}) {
        cursor->UpdateWidget();
        EXPECT_TRUE(cursor->IsBusy()) << ms;
        // A turn takes 1000 ms, so 250 ms give 90 degrees and 2750 ms give 990: the angle grows
        // past 360 and is not brought back into one turn. The tolerance of 1 covers rounding.
        EXPECT_NEAR(Int("cursor_arrow", "Rotate"), ms * 360 / 1000, 1) << ms;
        EXPECT_EQ(ShownKindWidgets(), std::vector<std::string>{"cursor_arrow"}) << ms;
        game.Clock().AdvanceMs(ms == 500 ? 2250 : 250);
    }
    // 3 s after the start: the kind shows again, upright.
    game.Clock().AdvanceMs(1);
    // At 3001 ms the time is over without a call to end it; the next UpdateWidget shows the kind.
    EXPECT_FALSE(cursor->IsBusy());
    cursor->SetKind(2);
    cursor->UpdateWidget();
    EXPECT_EQ(ShownKindWidgets(), std::vector<std::string>{"cursor_action"});
    EXPECT_EQ(Int("cursor_action", "Rotate"), 0);
}

// An inventory item let go over empty space flies back to the bar, with the refusal said
// only above the bar and not twice within 0.2 s.
TEST_F(GameCursorTest, TheItemOnTheCursorGoesInTheFourthOnFrameAfterThePress) {
    struct Case {
        const char* name;
        int y;                // where the press lands
        bool recentMessage;   // a message came 0.1 s before the release
        bool said;
    } cases[] = {
        {"above the bar", kEmptyY, false, true},
        {"over the bar", 640, false, false},
        {"just after another message", kEmptyY, true, false},
    };
    // The refusal lives in the message sheet named after the cursor's source file.
    EXPECT_EQ(LocSourceBaseName("game/gameplay/GameCursor.cpp") + "_msg", "gamecursor_msg");
    EXPECT_NE(FindLocRow("It doesn't work here...", "gamecursor_msg"), nullptr);
    // The release looks at the inventory: an item that is not in it is taken as used up and gets
    // neither a flight nor a message.
    app->m_Inventory.AddItem("Key", "i_key", 0, true, 0);
    for (const Case& c : cases) {
        // Clears the text of the case before, which would otherwise count as the refusal.
        app->m_HintWindow.ShowMessage("");
        cursor->Attach(FindWidget("i_key"), 1, true);
        game.Step();
        game.ClickAt(EmptyX(), c.y);
        for (int frame = 1; frame <= 3; ++frame) {
            // Sent here, the message is 100 ms and two passes old, about 0.12 s, when the fourth
            // frame lets the item go. That is inside the 0.2 s in which the refusal is held back.
            if (frame == 3 && c.recentMessage) {
                app->m_HintWindow.ShowMessage("Another");
                game.Clock().AdvanceMs(100);
            }
            game.Step();
            ASSERT_NE(cursor->GetAttachment(), nullptr) << c.name << ": still carried after OnFrame " << frame;
        }
        // Read before the fourth frame, while the item is still on the cursor.
        EXPECT_EQ(Int("i_key", "Width"), 112) << c.name << ": carried at the cursor's size";
        game.Step();
        EXPECT_EQ(cursor->GetAttachment(), nullptr) << c.name;
        EXPECT_TRUE(app->m_Inventory.IsWidgetFlying(FindWidget("i_key"))) << c.name << ": it flies back";
        // Visibility alone is not enough: in the third case the box shows too, but with the other
        // message.
        EXPECT_EQ(app->m_HintWindow.IsHintBoxVisible() && app->m_HintWindow.GetHintBoxText() == "It doesn't work here...",
                  c.said)
            << c.name;
        EXPECT_EQ(game.Property("i_key", "IgnoreMouseClicks"), "0") << c.name;
    }
}

TEST_F(GameCursorTest, AnInventoryItemUsedUpMeanwhileIsLetGoWithoutAFlightAndStaysHidden) {
    // The key is on the cursor but no longer in the inventory, as when something used it up while
    // it was carried.
    app->m_Inventory.ClearAll();
    // Taken before the attachment, because a carried widget's Left follows the mouse.
    const int homeLeft = Int("i_key", "Left");
    cursor->Attach(FindWidget("i_key"), 1, true);
    game.Step();
    game.ClickAt(EmptyX(), kEmptyY);
    game.Step(4);
    EXPECT_EQ(cursor->GetAttachment(), nullptr);
    EXPECT_TRUE(app->m_Inventory.GetFlyBackList().empty());
    EXPECT_EQ(app->m_HintWindow.GetHintBoxText(), "");
    EXPECT_EQ(game.Property("i_key", "Visible"), "0");
    EXPECT_EQ(Int("i_key", "Left"), homeLeft);
    // Ten more frames, since a flight or a late reset would show the key again after the release
    // itself.
    game.Step(10);
    EXPECT_EQ(game.Property("i_key", "Visible"), "0") << "it does not come back over the bar";
}

TEST_F(GameCursorTest, ATargetThatUsesTheItemCancelsTheRelease) {
    app->m_Inventory.AddItem("Key", "i_key", 0, true, 0);
    cursor->Attach(FindWidget("i_key"), 1, true);
    game.ClickAt(EmptyX(), kEmptyY);
    // What a target does when it takes the item, in the same frame as the press. Detaching alone
    // leaves the release scheduled; cancelling clears it.
    cursor->Detach();
    cursor->CancelRelease();
    // One frame more than a release needs, so one left standing would have run and left its flight
    // or its message.
    game.Step(5);
    EXPECT_TRUE(app->m_Inventory.GetFlyBackList().empty());
    EXPECT_EQ(app->m_HintWindow.GetHintBoxText(), "");
}

TEST_F(GameCursorTest, ZoomAnimationsDropAReleaseAndTheItemStays) {
    app->m_Inventory.AddItem("Key", "i_key", 0, true, 0);
    cursor->Attach(FindWidget("i_key"), 1, true);
    app->m_pZoomFrame->PlayAppearAnimation();   // 10 frames: it still runs after the 5 passes
    game.ClickAt(EmptyX(), kEmptyY);
    game.Step(5);
    ASSERT_TRUE(app->m_pZoomFrame->IsAnimating());
    // The animation is ended by hand so that the five frames below run without one. A release that
    // had only been put off would come then.
    app->m_pZoomFrame->CancelAnimation();
    EXPECT_NE(cursor->GetAttachment(), nullptr);
    // Zero means that no release is scheduled.
    EXPECT_EQ(cursor->GetReleaseFrame(), 0u);
    game.Step(5);
    EXPECT_NE(cursor->GetAttachment(), nullptr) << "dropped, not postponed";
}

// A usable scene object let go flies home above the straight line, then shows its shadow.
TEST_F(GameCursorTest, AReleasedUsableObjectFliesHomeOnAnArcAndGetsItsShadowBack) {
    kvWidget* rope = FindWidget("u_rope");
    // Home is read before the attachment moves the rope; both the end of the flight and its length
    // are measured against it.
    const int homeLeft = Int("u_rope", "Left"), homeTop = Int("u_rope", "Top");
    cursor->Attach(rope, 2, false);
    game.MoveTo(900 + GetWidescreenOffset(), 500);
    game.Step();
    EXPECT_EQ(game.Property("u_rope_sh", "Visible"), "0") << "the shadow hides while carried";
    // Taken after a frame has put the rope at the mouse and before the release: this is where the
    // flight starts.
    const float startLeft = rope->GetLeft(), startTop = rope->GetTop();
    game.ClickAt(900 + GetWidescreenOffset(), 500);
    game.Step(4);
    ASSERT_EQ(cursor->GetAttachment(), nullptr);
    ASSERT_EQ(cursor->GetFlyBackCount(), 1u);
    AnimationContainer* flight = gAnimationManager->FindAnimation("u_rope|flyout");
    ASSERT_NE(flight, nullptr);
    const Track& left = flight->GetTracks().at("u_rope|Left");
    // The keys are sorted by frame, so the last one gives the length of the flight and holds its
    // end value.
    const int frames = left.m_Keys.rbegin()->first;
    EXPECT_EQ(left.m_Keys.rbegin()->second.m_strValue, std::to_string(homeLeft));
    // 40 x 120 scaled to fit 100 pixels: 33 x 100, so the length is measured to half that
    // above and left of home.
    const double length = std::hypot(homeLeft - 16 - startLeft, homeTop - 50 - startTop);
    // The flight covers 30 pixels a frame with the fraction dropped, and a length under 100 counts
    // as 100, which makes 3 frames the shortest flight.
    EXPECT_EQ(frames, int(std::max(100.0, length) / 30));
    // Every key of the path lies above the straight line from the start to home.
    const Track& top = flight->GetTracks().at("u_rope|Top");
    for (const auto& key : top.m_Keys) {
        // The first and last keys lie on the line itself, so the strict comparison below would
        // fail for them.
        if (key.first == 0 || key.first == frames)
            continue;
        // The value is looked up by the other track's frame, so Left needs a key at each frame
        // where Top has one; at() throws if it is missing.
        const float x = std::stof(left.m_Keys.at(key.first).m_strValue);
        // The height of the straight line at this x, by linear interpolation. It divides by the
        // horizontal distance, so the start must not be right above or below home. A smaller Top
        // is higher on the screen.
        const float lineY = startTop + (x - startLeft) * (homeTop - startTop) / (homeLeft - startLeft);
        EXPECT_LT(std::stof(key.second.m_strValue), lineY) << "key at frame " << key.first;
    }
    ASSERT_TRUE(game.RunUntil([&] { return cursor->GetFlyBackCount() == 0; }, "the flight's end", 400));
    // The animation goes with its flight, which leaves its name free for the next one.
    EXPECT_EQ(gAnimationManager->FindAnimation("u_rope|flyout"), nullptr);
    EXPECT_EQ(Int("u_rope", "Left"), homeLeft);
    EXPECT_EQ(Int("u_rope", "Top"), homeTop);
    EXPECT_EQ(game.Property("u_rope", "Visible"), "1");
    EXPECT_EQ(game.Property("u_rope_sh", "Visible"), "1");
}

TEST_F(GameCursorTest, AShortFlightHomeStillLastsThreeFramesAndASecondOneReplacesTheFirst) {
    const int homeLeft = Int("u_rope", "Left"), homeTop = Int("u_rope", "Top");
    // No frame passes between the rounds, so the second flight is asked for while the first is
    // still under way.
    for (int round = 0; round < 2; ++round) {
        cursor->Attach(FindWidget("u_rope"), 2, false);
        // Five pixels off home. With the halves of the scaled size, 16 and 50, the length is about
        // 59, which counts as 100: 100 / 30 gives 3 frames.
        FindWidget("u_rope")->SetPropertyIntByName("Left", homeLeft + 5, 0);
        FindWidget("u_rope")->SetPropertyIntByName("Top", homeTop + 5, 0);
        // The flight is started while the rope is still attached, then the cursor lets go of it.
        cursor->FlyBack(FindWidget("u_rope"));
        cursor->Detach();
    }
    EXPECT_EQ(cursor->GetFlyBackCount(), 1u) << "the first flight's entry went with its animation";
    AnimationContainer* flight = gAnimationManager->FindAnimation("u_rope|flyout");
    ASSERT_NE(flight, nullptr);
    const Track& left = flight->GetTracks().at("u_rope|Left");
    EXPECT_EQ(left.m_Keys.size(), 2u) << "keys at 0 and 3 only: a fresh animation";
    EXPECT_EQ(left.m_Keys.rbegin()->first, 3);
    ASSERT_TRUE(game.RunUntil([&] { return cursor->GetFlyBackCount() == 0; }, "the flight's end", 50));
}

// A widget without a size flies unscaled instead of dividing by zero.
TEST_F(GameCursorTest, AFlightOfAWidgetWithoutASizeUsesNoScaling) {
    kvWidget* letter = FindWidget("u_letter");
    const int homeLeft = Int("u_letter", "Left");
    cursor->Attach(letter, 2, false);
    // Zero and a negative number are both sizes that no scale can be worked out from.
    letter->SetPropertyIntByName("Width", 0, 0);
    letter->SetPropertyIntByName("Height", -4, 0);
    // Only Left is moved, so the distance is 600 with no half size taken off it.
    letter->SetPropertyIntByName("Left", homeLeft + 600, 0);
    cursor->FlyBack(letter);
    const Track& left = gAnimationManager->FindAnimation("u_letter|flyout")->GetTracks().at("u_letter|Left");
    EXPECT_EQ(left.m_Keys.rbegin()->first, 20) << "600 pixels at 30 a frame";
}

TEST_F(GameCursorTest, SavingWritesTheKindAndOnlyWithAnItemItsHome) {
    TiXmlElement* root = app->GetSaveRoot();
    ASSERT_NE(root, nullptr);
    // Saves, then prints the element on one line without indentation, so the whole of it can be
    // compared as a string. The element is looked up after the save because each save puts a new
    // one in place of the old.
    auto saved = [&] {
        cursor->SaveCursorState();
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        root->FirstChildElement("Cursor")->Accept(&printer);
        return std::string(printer.CStr());
    };
    cursor->Attach(nullptr, 0, true);
    cursor->SetKind(13);
    EXPECT_EQ(saved(), "<Cursor version=\"1\" kind=\"13\" />");
    cursor->Attach(FindWidget("u_rope"), 2, false);
    cursor->SetKind(14);
    // The level position is the rope's home, 60 and 180 with zOrder 1, and not where the cursor
    // holds it; a loaded game needs it to send the rope back.
    EXPECT_EQ(saved(), "<Cursor version=\"1\" kind=\"14\" AttachmentWidget=\"u_rope\" AttachmentBehaviour=\"2\" "
                       "ResizeAttachment=\"0\" iAttachmentOnLevelX=\"60\" iAttachmentOnLevelY=\"180\" "
                       "iAttachmentOnLevelZ=\"1\" />");
    // Two saves have been made by now, so an element that was not removed would make the count 2.
    int count = 0;
    for (TiXmlElement* e = root->FirstChildElement("Cursor"); e != nullptr; e = e->NextSiblingElement("Cursor"))
        ++count;
    EXPECT_EQ(count, 1) << "the old element goes";

    // Read back: the item is on the cursor again and a click within 10 frames keeps it.
    cursor->Detach();
    cursor->LoadCursorState();
    ASSERT_NE(cursor->GetAttachment(), nullptr);
    EXPECT_STREQ(cursor->GetAttachment()->GetName(), "u_rope");
    EXPECT_EQ(cursor->GetKind(), 14);
    EXPECT_EQ(cursor->m_iAttachmentBehaviour, 2);
    EXPECT_FALSE(cursor->m_bResizeAttachment);
    // On the cursor the rope has 249 and not the saved 1, which is kept for its return home.
    EXPECT_EQ(game.Property("u_rope", "zOrder"), "249");
    game.ClickAt(EmptyX(), kEmptyY);
    EXPECT_EQ(cursor->GetReleaseFrame(), 0u);
    // Eleven frames take the next click past the ten in which a freshly loaded item stays put.
    game.Step(11);
    game.ClickAt(EmptyX(), kEmptyY);
    EXPECT_NE(cursor->GetReleaseFrame(), 0u) << "ten frames on, a click lets go";
}

TEST_F(GameCursorTest, ASaveWithoutTheCursorOrItsKindLeavesTheArrowWithNothingAttached) {
    TiXmlElement* root = app->GetSaveRoot();
    ASSERT_NE(root, nullptr);
    // Without a kind the whole element is passed over, so the second row attaches nothing although
    // it names a widget that exists. An unknown widget loses the attachment but keeps the kind.
    struct Case {
        const char* name;
        const char* element;   // the "Cursor" element, or null for none
        int kind;
        const char* attached;  // "" for nothing
    } cases[] = {
        {"no element", nullptr, 1, ""},
        {"no kind", "<Cursor version=\"1\" AttachmentWidget=\"u_rope\" />", 1, ""},
        {"a widget that is not there", "<Cursor version=\"1\" kind=\"14\" AttachmentWidget=\"u_gone\" />", 14, ""},
        {"defaults", "<Cursor version=\"1\" kind=\"14\" AttachmentWidget=\"u_rope\" />", 14, "u_rope"},
    };
    for (const Case& c : cases) {
        XmlRemoveChild(root, "Cursor");
        if (c.element != nullptr) {
            TiXmlDocument part;
            part.Parse(c.element);
            // The element is copied into the save, so the document it was parsed from can go at
            // the end of the block.
            root->InsertEndChild(*part.RootElement());
        }
        // The letter, behaviour 2, no resizing and kind 5 differ from what each row expects, so
        // anything the load leaves untouched shows.
        cursor->Attach(FindWidget("u_letter"), 2, false);
        cursor->SetKind(5);
        cursor->LoadCursorState();
        EXPECT_EQ(cursor->GetKind(), c.kind) << c.name;
        kvWidget* attached = cursor->GetAttachment();
        EXPECT_EQ(attached != nullptr ? std::string(attached->GetName()) : "", c.attached) << c.name;
        if (attached != nullptr) {
            // These are the defaults for attributes the element does not have; the attachment
            // above had set 2 and false.
            EXPECT_EQ(cursor->m_iAttachmentBehaviour, 1) << c.name;
            EXPECT_TRUE(cursor->m_bResizeAttachment) << c.name;
        }
        cursor->Detach();
    }
}

// Every layout unloaded mid-scene (a broken layout does it) takes the widgets the cursor
// points at; the next bind starts afresh.
TEST_F(GameCursorTest, ItsWidgetPointersOutliveAnUnload) {
    cursor->Attach(FindWidget("u_rope"), 2, false);
    // Two kinds of pointer are now held, the rope as the attachment and the letter in a flight,
    // and the unload destroys both widgets.
    cursor->FlyBack(FindWidget("u_letter"));
    ASSERT_EQ(cursor->GetFlyBackCount(), 1u);
    UnloadAllLayouts();
    game.Step(3);
    EXPECT_EQ(cursor->GetAttachment(), nullptr);
    EXPECT_EQ(cursor->GetKindWidget(), nullptr);
    // These three calls work on the attachment or on its release, and each has to cope with there
    // being none.
    cursor->ScheduleRelease();
    cursor->UpdateRelease();
    cursor->SaveCursorState();
    // Binding again finds new kind widgets and drops the flight whose widget is gone.
    cursor->Init();
    EXPECT_EQ(cursor->GetFlyBackCount(), 0u);
    EXPECT_NE(cursor->GetBoundKindWidget(1), nullptr);
    cursor->UpdateWidget();
    EXPECT_EQ(ShownKindWidgets(), std::vector<std::string>{"cursor_arrow"});
}

// No part of the game drags yet; the cursor centres a dragged widget and says when it is let go.
TEST_F(GameCursorTest, ADraggedWidgetFollowsTheMouseUntilTheButtonIsUp) {
    // Counts its calls, so a callback that came once per frame after the release would be caught.
    struct Released : TkvFunctorBase {
        int runs = 0;
        void Invoke(void* arg) override {
            EXPECT_EQ(arg, nullptr);
            ++runs;
        }
    } released;
    game.MoveTo(EmptyX(), kEmptyY);
    // The button goes down before the drag starts, because a drag lasts only as long as it is
    // held.
    app->InputMousePress(EmptyX(), kEmptyY, 0, 1);
    cursor->DragWidget(FindWidget("u_letter"), &released);
    game.MoveTo(EmptyX() + 100, kEmptyY + 50);
    game.Step();
    // The letter is 72 x 48 and its centre sits on the mouse: Left is 400 - 36 = 364 and Top is
    // 150 - 24 = 126.
    EXPECT_EQ(Int("u_letter", "Left"), 300 + 100 - 72 / 2);
    EXPECT_EQ(Int("u_letter", "Top"), kEmptyY + 50 - 48 / 2);
    EXPECT_EQ(ShownKindWidgets(), std::vector<std::string>{}) << "the kind widget hides while dragging";
    EXPECT_EQ(released.runs, 0);
    app->InputMouseRelease(EmptyX() + 100, kEmptyY + 50, 0);
    // Three frames, though the callback belongs to the first one that sees the button up; it still
    // has to run once.
    game.Step(3);
    EXPECT_EQ(released.runs, 1);
    // The kind shows again: the letter, a task object, now lies under the mouse and asks for the hand.
    EXPECT_EQ(ShownKindWidgets(), std::vector<std::string>{"cursor_hand"});
}

// ---- Played in the demo scene --------------------------------------------------------------

TEST_F(GameCursorTest, MovingOverEachObjectShowsItsKind) {
    // The hidden cup gets the plain arrow while the lamp, which can be picked up, gets the hand,
    // so the cursor does not give the cup away.
    struct Case {
        const char* widget;
        const char* shown;
    } cases[] = {
        {"Target_zoom_1", "cursor_zoom"}, {"Target_exit_left", "cursor_goleft"},
        {"Target_exit_back", "cursor_goback"}, {"i_lamp", "cursor_hand"},
        {"u_rope", "cursor_hand"}, {"Target_post", "cursor_action"},
        {"i_cup1", "cursor_arrow"},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        CentreOf(c.widget, &x, &y);
        game.MoveTo(x, y);
        // The scene chooses the kind under the mouse; the cursor shows it from the next frame.
        scene->UpdateCursorKind();
        game.Step();
        EXPECT_EQ(ShownKindWidgets(), std::vector<std::string>{c.shown}) << c.widget;
        // The widget has to be in place in the same frame in which its kind first shows.
        EXPECT_EQ(Int(c.shown, "Left"), x - GetWidescreenOffset() - Int(c.shown, "PointerX")) << c.widget;
    }
}

TEST_F(GameCursorTest, SixWildClicksAtDifficultyTwoSpinTheCursor) {
    app->m_pMenu->m_Difficulty.m_iDifficulty = 2;
    game.MoveTo(EmptyX(), kEmptyY);
    game.Step();
    for (int i = 0; i < 6; ++i) {
        // Checked before each press, so the first five clicks must not start the busy time and the
        // sixth has to.
        EXPECT_FALSE(cursor->IsBusy()) << "press " << i + 1;
        game.ClickAt(EmptyX(), kEmptyY);
        game.Step(10);
    }
    EXPECT_TRUE(cursor->IsBusy());
    // With the ten passes after the last click this is about 0.35 s, a third of a turn. A whole
    // second would bring the arrow upright again, and the angle would prove less.
    game.Step(25);
    EXPECT_EQ(ShownKindWidgets(), std::vector<std::string>{"cursor_arrow"});
    EXPECT_NE(Int("cursor_arrow", "Rotate"), 0);
    // Three more seconds carry the clock past the end of the busy time, and the arrow has to be
    // upright again, not left at its last angle.
    game.Step(300);
    EXPECT_FALSE(cursor->IsBusy());
    EXPECT_EQ(Int("cursor_arrow", "Rotate"), 0);
}

} // namespace
