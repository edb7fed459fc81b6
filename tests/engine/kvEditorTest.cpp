/*
 * Runs the engine in editor mode with a fake editor on its message bus, and in game mode where the
 * two must differ. Commands go in through the send function the fake was given, and the engine's
 * replies and announcements are recorded by the fake and read back by message code. Replies arrive
 * while the command is being sent, so a test can look at the records right after it. The fake is
 * found through a static pointer, which must be set before the editor starts. The later tests
 * check where the motion path of an edited animation is drawn.
 */
#include "tests/support/EngineWorld.h"
#include "tests/support/FakeEditor.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "platform/Debug.h"
#include "platform/Graphics.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vftest::EngineWorld;
using vftest::WithApp;
using vftest::TestWidget;
using vftest::FakeEditor;

namespace {

class EditorTest : public ::testing::Test {
protected:
    // The fake is made current before StartEditor, whose plain function pointer carries no object.
    // The Screen is created only then, and the records are cleared so that its own messages do not
    // show up in the counts of a test.
    EditorTest() : m_Engine(WithApp{1360}, true) {
        FakeEditor::s_pCurrent = &m_Editor;
        StartEditor(&FakeEditor::Start, nullptr);
        m_pScreen = gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
        m_Editor.records.clear();
    }
    // m_Editor is destroyed before m_Engine, so the pointer is cleared first and does not dangle
    // while the engine shuts down.
    ~EditorTest() override { FakeEditor::s_pCurrent = nullptr; }
    // By default a message goes to everyone; with KVBUS_NAMED and a name it goes to that widget.
    // The result is the bus's answer, which the save command uses to report failure.
    int Send(kvMessage* m, int flags = KVBUS_BROADCAST, const char* name = nullptr) {
        return FakeEditor::s_Send(m, flags, name);
    }
    EngineWorld m_Engine;
    FakeEditor m_Editor;
    kvWidget* m_pScreen = nullptr;
};

TEST(EditorModuleTest, MissingLibraryLeavesEditorModeWithoutAnEditor) {
    EngineWorld engine(WithApp{1024}, true);
    // Editor mode is a setting of its own: it holds even though no editor module could be loaded.
    EXPECT_TRUE(IsEditorMode());
    EXPECT_EQ(gKvManager->m_pfnEditorCallback, nullptr);
    EXPECT_EQ(gKvManager->m_hEditorModule, nullptr);
    EXPECT_FALSE(LoadEditorModule(&engine.App()));
}

TEST(EditorModuleTest, GameModeNeverReportsChanges) {
    EngineWorld engine{WithApp{}};
    EXPECT_FALSE(IsEditorMode());
    TestWidget* w = static_cast<TestWidget*>(engine.Make("W"));
    int reports = 0;
    // The comma keeps the two parts apart: the comparison adds 1 for a property change, and the
    // handler returns 0 for every message.
    w->m_OnMessage = [&](TestWidget*, kvMessage* m) { return reports += m->code == KVMSG_PROPERTY_CHANGED, 0; };
    // The value changes and the report is forced as well, so nothing but game mode can hold it
    // back.
    w->SetPropertyTextByName("Count", "3", KV_PROP_FORCE_REPORT);
    EXPECT_EQ(reports, 0);
}

TEST_F(EditorTest, ClassListIsInByteOrder) {
    kvMessage list(KVMSG_LIST_CLASSES);
    Send(&list);
    std::vector<std::string> names;
    for (const auto& r : m_Editor.Of(KVMSG_CLASS_INFO))
        names.push_back(r.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Bitmap", "CheckBox", "Edit", "List", "Particle Source", "Rope",
                                               "Screen", "Sinus", "Slider", "Test", "TextLabel"}));
}

TEST_F(EditorTest, PropertyChangeReportsOnlyChangesUnlessForced) {
    kvWidget* w = m_Engine.Make("W");
    w->SetPropertyTextByName("Count", "0", 0);   // unchanged: no report
    w->SetPropertyTextByName("Count", "0", KV_PROP_FORCE_REPORT);
    // Selected before the next two changes, so their reports carry KV_PROP_SELECTED. The selection
    // message itself has another code and is filtered out below.
    w->SetSelected(1);
    w->SetPropertyTextByName("Speed", "1.5", 0);
    w->SetPropertyTextByName("Tint", "0x80ff0000", 0);
    const auto changes = m_Editor.Of(KVMSG_PROPERTY_CHANGED);
    // Four values were set, but the unforced "0" over an existing 0 leaves no report.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].text, "Count");
    EXPECT_EQ(changes[0].change.flags, KV_PROP_FORCE_REPORT);
    EXPECT_EQ(changes[1].newValue, "1.50000");
    EXPECT_EQ(changes[1].oldValue, "0.00000");
    EXPECT_EQ(changes[1].change.flags, KV_PROP_SELECTED);
    EXPECT_EQ(changes[1].change.type, PROPTYPE_FLOAT);
    EXPECT_EQ(changes[2].oldValue, "0xff000000");
    EXPECT_EQ(changes[2].newValue, "0x80ff0000");
}

TEST_F(EditorTest, SelectionIsAnnouncedOnChangeOnly) {
    kvWidget* w = m_Engine.Make("W");
    // Any value but 0 counts as selected. Going 0, 2, 1, 2, 0 therefore crosses the border only
    // twice: one announcement on the way in and one on the way out.
    w->SetSelected(2);
    w->SetSelected(1);
    w->SetSelected(2);
    w->SetSelected(0);
    EXPECT_EQ(m_Editor.Of(KVMSG_SELECTED).size(), 1u);
    EXPECT_EQ(m_Editor.Of(KVMSG_DESELECTED).size(), 1u);
    kvMsgBool frozen(KVMSG_SET_EDITOR_FROZEN, true);
    // Selected again, so that freezing has a selection to take away.
    w->SetSelected(1);
    Send(&frozen, KVBUS_NAMED, "W");
    EXPECT_FALSE(w->IsSelected());
    EXPECT_TRUE(w->IsEditorFrozen());
}

TEST_F(EditorTest, MouseDrivesTheEditorInsteadOfCallbacks) {
    TestWidget* w = static_cast<TestWidget*>(m_Engine.Make("W"));
    w->SetPropertyTextByName("Left", "10", 0);
    w->SetPropertyTextByName("Top", "20", 0);
    w->SetPropertyTextByName("OnClickCallback", "Clicked", 0);
    int runs = 0;
    struct Counter { int* n; void Hit(void*) { ++*n; } } counter{&runs};
    // The functor is registered only to prove that it is not run: in editor mode the click goes to
    // the editor.
    TkvFunctor<Counter> f(&counter, &Counter::Hit);
    kvRegisterCallback::Register("Clicked", &f);

    w->OnMouseButtonDown(3, 4, 0, 1);
    w->OnMouseDrag(8, 4);
    w->OnMouseButtonUp(8, 4, 0, 1);
    w->OnMouseDrag(20, 20);   // released: no drag
    kvRegisterCallback::Unregister("Clicked");
    EXPECT_EQ(runs, 0);
    const auto down = m_Editor.Of(KVMSG_MOUSE_DOWN);
    ASSERT_EQ(down.size(), 1u);
    // A canvas 1360 wide centres the 1024 wide layout, which shifts it by (1360 - 1024) / 2 = 168.
    // The point is then at 168 + 10 + 3 = 181 on the canvas and at 10 + 3 = 13 in the layout.
    EXPECT_EQ(int(down[0].mouse.x), 168 + 10 + 3);   // canvas position of the point
    // There is no vertical shift: Top 20 plus 4 inside the widget.
    EXPECT_EQ(int(down[0].mouse.y), 24);
    EXPECT_EQ(int(down[0].mouse.x2), 13);            // layout position of the point
    EXPECT_EQ(int(down[0].mouse.clickCount), 1);
    const auto drag = m_Editor.Of(KVMSG_MOUSE_DRAG);
    ASSERT_EQ(drag.size(), 1u);
    // The step from the press at 3 to the drag at 8, while drag.x is the new point on the canvas.
    EXPECT_EQ(drag[0].drag.dx, 5);
    EXPECT_EQ(drag[0].drag.x, 168 + 10 + 8);
    EXPECT_EQ(m_Editor.Of(KVMSG_MOUSE_UP).size(), 1u);
}

TEST(WidgetMouseTest, GameModeClickRunsTheCallbackWithAnEvent) {
    EngineWorld engine{WithApp{}};
    TestWidget* w = static_cast<TestWidget*>(engine.Make("W"));
    w->SetPropertyTextByName("OnClickCallback", "Clicked", 0);
    struct Catcher {
        kvCallbackEvent got;
        // Copies the event, so the checks below do not depend on how long the original lives after
        // the callback.
        void Hit(void* arg) { got = *static_cast<kvCallbackEvent*>(arg); }
    } catcher;
    TkvFunctor<Catcher> f(&catcher, &Catcher::Hit);
    kvRegisterCallback::Register("Clicked", &f);
    w->OnMouseButtonDown(5, 6, 0, 2);
    kvRegisterCallback::Unregister("Clicked");
    EXPECT_EQ(catcher.got.sender, w);
    // The callback gets the point inside the widget as it was passed in, without the canvas shift
    // the editor sees.
    EXPECT_EQ(catcher.got.x, 5);
    EXPECT_EQ(catcher.got.y, 6);
    EXPECT_EQ(catcher.got.clickCount, 2);
}

TEST_F(EditorTest, EditorCommandsThroughTheBus) {
    kvMsgCreateWidget create;
    create.className = "Test";
    create.widgetName = "Made";
    Send(&create);
    ASSERT_NE(FindWidget("Made"), nullptr);
    // The command names no parent, and the widget lands under the Screen.
    EXPECT_EQ(FindWidget("Made")->GetParent(), m_pScreen);
    EXPECT_EQ(m_Editor.Of(KVMSG_WIDGET_CREATED).size(), 1u);

    kvMsgRename rename;
    kvCopyMessageText(rename.oldName, "Made");
    kvCopyMessageText(rename.newName, "Renamed");
    Send(&rename);
    ASSERT_NE(FindWidget("Renamed"), nullptr);
    EXPECT_EQ(m_Editor.Of(KVMSG_WIDGET_RENAMED).size(), 1u);

    kvMsgMoveBy move;
    move.dx = 5;
    move.dy = -2;
    // From here on the widget answers only to its new name. It starts at 0,0, so the move leaves
    // it at 5,-2.
    Send(&move, KVBUS_NAMED, "Renamed");
    EXPECT_FLOAT_EQ(FindWidget("Renamed")->GetLeft(), 5.0f);
    EXPECT_FLOAT_EQ(FindWidget("Renamed")->GetTop(), -2.0f);
    kvMsgBool freeze(KVMSG_SET_EDITOR_FROZEN, true);
    Send(&freeze, KVBUS_NAMED, "Renamed");
    // The same message once more: without the freeze Left would become 10.
    Send(&move, KVBUS_NAMED, "Renamed");
    EXPECT_FLOAT_EQ(FindWidget("Renamed")->GetLeft(), 5.0f);   // frozen widgets stay put

    kvMessage del(KVMSG_DELETE_WIDGET);
    Send(&del, KVBUS_NAMED, "Renamed");
    EXPECT_EQ(FindWidget("Renamed"), nullptr);
    EXPECT_EQ(m_Editor.Of(KVMSG_WIDGET_DELETED).size(), 1u);

    kvMsgPath save(KVMSG_SAVE_LAYOUT);
    kvCopyMessageText(save.path, "/no/such/folder/layout.xml");
    // The folder does not exist, so the layout cannot be written and the failure comes back
    // through the bus as 2.
    EXPECT_EQ(Send(&save), 2);
}

TEST_F(EditorTest, RectangleQueryAnswersIntersectingWidgetsButNeverTheScreen) {
    kvWidget* a = m_Engine.Make("A");
    a->SetPropertyTextByName("Width", "10", 0);
    a->SetPropertyTextByName("Height", "10", 0);
    a->SetPropertyTextByName("Left", "0", 0);   // canvas x 168
    kvWidget* b = m_Engine.Make("B");
    b->SetPropertyTextByName("Width", "10", 0);
    b->SetPropertyTextByName("Height", "10", 0);
    b->SetPropertyTextByName("Left", "500", 0);
    kvMsgRect q;
    // The query covers canvas x 170 to 172 and y 5 to 7. A spans 168 to 178 and is hit, B starts
    // at 168 + 500 = 668 and is not. The Screen lies under the point too but is left out of the
    // answer.
    q.x = 170;
    q.y = 5;
    q.w = 2;
    q.h = 2;
    Send(&q);
    const auto info = m_Editor.Of(KVMSG_WIDGET_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].text, "A");

    kvMessage list(KVMSG_LIST_PROPERTIES);
    Send(&list, KVBUS_NAMED, "Screen");
    // Has to be adjusted whenever the Screen gains or loses a property.
    EXPECT_EQ(m_Editor.Of(KVMSG_PROPERTY_INFO).size(), 43u);
}

TEST_F(EditorTest, ScrollCommandTakesAFractionOfTheMaximum) {
    m_pScreen->SetPropertyTextByName("Layer1Width", "2048", 0);
    kvMsgFloat scroll(KVMSG_SET_SCROLL, 0.25f);
    Send(&scroll);
    // The layer can scroll by its width less the visible 1024: 2048 - 1024 = 1024, and a quarter
    // of that is 256.
    EXPECT_FLOAT_EQ(GetLayerScroll(1), 256.0f);
}

// A key point of the path is drawn where the widget stands when it takes that value, on any
// canvas width and at any scroll of its layer.
TEST(EditorMotionPathTest, KeyPointsAreDrawnWhereTheWidgetStandsAtThatValue) {
    struct Case { int canvasWidth; int layer; float scroll; };
    const Case cases[] = {
        {1024, 0, 0.0f}, {1360, 0, 0.0f}, {1280, 0, 0.0f}, {1360, 1, 512.0f}, {1024, 1, 300.0f},
    };
    for (const Case& c : cases) {
        EngineWorld engine(WithApp{c.canvasWidth}, true);
        kvWidget* screen = gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
        // Makes layer 1 wider than the view, so that the scroll values of the cases lie within its
        // range.
        screen->SetPropertyTextByName("Layer1Width", "2048", 0);
        kvWidget* w = engine.Make("W");
        w->SetPropertyTextByName("Layer", std::to_string(c.layer), 0);
        w->SetPropertyTextByName("Left", "600", 0);
        w->SetPropertyTextByName("Top", "50", 0);
        SetLayerScroll(c.scroll);
        AnimationContainer* edit = gAnimationManager->GetEditContainer();
        // Only the animation gets the values 700 and 120; the widget itself stays at 600,50, so
        // path and widget are apart.
        edit->SetKey("W", "Left", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, "700");
        edit->SetKey("W", "Top", PROPTYPE_FLOAT, ANIMCTRL_LINEAR, 0, "120");
        // Where the widget would stand at Left 700, Top 120: the path's key point.
        const float wx = w->GetSexyWidget()->mX, wy = w->GetSexyWidget()->mY;
        // The key lies 700 - 600 = 100 to the right and 120 - 50 = 70 below. Canvas shift and
        // scroll are already part of the widget's position and move both points alike, so the same
        // offsets hold for every case.
        const int kx = int(wx) + 100, ky = int(wy) + 70;
        Sexy::MemoryImage image(c.canvasWidth, 300);
        Sexy::Graphics g(&image);
        g.OffsetOrigin(wx, wy);   // where the overlay of the widget is drawn
        static_cast<TestWidget*>(w)->PaintOverlay(&g, 255);
        const std::string where = std::to_string(c.canvasWidth) + " wide, layer " + std::to_string(c.layer);
        // Two opposite corners are enough to pin the square's position: one pixel off in any
        // direction would miss at least one of them or fill the centre.
        EXPECT_EQ(image.GetPixel(kx - 1, ky - 1), 0xff00ff00u) << where;   // the 3x3 green outline
        EXPECT_EQ(image.GetPixel(kx + 1, ky + 1), 0xff00ff00u) << where;
        // The centre stays as the fresh image had it, because the marker is an outline and not a
        // filled square.
        EXPECT_EQ(image.GetPixel(kx, ky), 0u) << where;
    }
}

TEST(WidgetMouseTest, MouseDownIsLoggedWithClassNameAndPoint) {
    EngineWorld engine{WithApp{}};
    kvWidget* w = engine.Make("Door");
    Sexy::DebugCapture log;
    // Called on the framework widget, the way input reaches it, and the log shows class name,
    // widget name and the point inside the widget.
    w->GetSexyWidget()->OnMouseButtonDown(5, 6, 0, 1);
    EXPECT_TRUE(log.Contains("MouseDown: Test, Door (5:6)\n")) << log.Text();
}

} // namespace
