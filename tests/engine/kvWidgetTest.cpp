/*
 * Checks the widget engine through its public doors: property rows, layers, the manager's
 * registry, the message bus and the "Screen" widget. A test first builds an EngineWorld, which
 * must outlive its widgets, since both gKvManager's methods and the free functions such as
 * FindWidget and DispatchKvMessage work on that one global manager. Widgets are made by name,
 * changed through properties or messages, and then judged by what the manager answers, by the
 * framework widget behind them, or by drawn pixels. Many tests are tables of steps in which later
 * steps build on the state left by earlier ones.
 */
#include "engine/kvScreen.h"
#include "tests/support/EngineWorld.h"

#include "platform/Debug.h"
#include "platform/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

using vftest::EngineWorld;
using vftest::WithApp;
using vftest::TestWidget;

namespace {

TEST(WidgetPropertyTest, TextFormsAndUnknownNames) {
    EngineWorld engine{WithApp{}};
    kvWidget* w = engine.Make("W");
    ASSERT_NE(w, nullptr);
    struct Case { const char* what; const char* property; const char* value; const char* readBack; };
    // Integers are read with the C prefixes, so a leading 0 means octal and "010" is 8. Text that
    // isn't a number gives 0, and a layer outside the usual range is stored as it is.
    const Case cases[] = {
        {"octal int", "Count", "010", "8"},
        {"hex int", "Count", "0x10", "16"},
        {"not a number", "Count", "abc", "0"},
        {"colour with only alpha", "Tint", "0xff000000", "0xff000000"},
        {"float", "Speed", "2.5", "2.500000"},
        {"string unchanged", "Label", " a b ", " a b "},
        {"layer keeps any int", "Layer", "-1", "-1"},
    };
    for (const Case& c : cases) {
        w->SetPropertyTextByName(c.property, c.value, 0);
        EXPECT_EQ(w->GetPropertyTextByName(c.property), c.readBack) << c.what;
    }
    EXPECT_EQ(engine.Test("W")->m_Tint, Sexy::Color(0, 0, 0, 255));
    // An unknown row reads as the neutral value of the type asked for. A caller can't tell this
    // from a real row that holds empty text or zero.
    EXPECT_EQ(w->GetPropertyTextByName("NoSuchRow"), "");
    EXPECT_EQ(w->GetPropertyIntByName("NoSuchRow"), 0);
    EXPECT_EQ(w->GetPropertyFloatByName("NoSuchRow"), 0.0f);
    w->SetPropertyTextByName("NoSuchRow", "5", 0);   // ignored
    w->SetPropertyIntByName("Count", 42, 0);
    EXPECT_EQ(w->GetPropertyIntByName("Count"), 42);
    // The float passes through its text form with six decimals, so the seventh digit is rounded
    // away: 0.1234567 comes back as 0.123457.
    w->SetPropertyFloatByName("Speed", 0.1234567f, 0);
    EXPECT_FLOAT_EQ(w->GetPropertyFloatByName("Speed"), 0.123457f);
}

TEST(WidgetPropertyTest, GeometryRowsMoveTheFrameworkWidget) {
    EngineWorld engine(WithApp{1360});
    kvWidget* w = engine.Make("W");
    w->SetPropertyTextByName("Top", "10.7", 0);
    w->SetPropertyTextByName("Left", "20", 0);
    w->SetPropertyTextByName("Height", "20", 0);
    w->SetPropertyTextByName("Width", "30", 0);
    // Top 10.7 plus height 20 is 30.7, and the bottom edge is cut to 30. The framework widget
    // below keeps the fraction in mY.
    EXPECT_EQ(w->GetBottom(), 30);
    EXPECT_EQ(w->GetRight(), 50);
    Sexy::Widget* s = w->GetSexyWidget();
    // A canvas of 1360 leaves (1360 - 1024) / 2 = 168 pixels on either side of the scene. The
    // shift applies to x and not to y.
    EXPECT_FLOAT_EQ(s->mX, 20.0f + 168.0f);   // scene to canvas
    EXPECT_FLOAT_EQ(s->mY, 10.7f);
    EXPECT_EQ(s->mWidth, 30);
    w->SetPropertyTextByName("Visible", "0", 0);
    EXPECT_FALSE(s->mVisible);
    w->SetPropertyTextByName("OffsetLeft", "3", 0);
    EXPECT_FLOAT_EQ(s->mDrawOffsetX, 3.0f);
}

TEST(WidgetPropertyTest, ZOrderResortsAmongSiblings) {
    EngineWorld engine{WithApp{}};
    kvWidget* parent = engine.Make("P");
    kvWidget* a = engine.Make("A", parent);
    kvWidget* b = engine.Make("B", parent);
    // A was made first and would stay in front of B in the list; a higher zOrder has to move it
    // behind B, to the end.
    a->SetPropertyIntByName("zOrder", 5, 0);
    const auto& kids = parent->GetSexyWidget()->GetChildren();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids.front(), b->GetSexyWidget());
    EXPECT_EQ(kids.back(), a->GetSexyWidget());
    EXPECT_EQ(a->GetPropertyIntByName("zOrder"), 5);
}

TEST(WidgetLayerTest, LayersOutsideTheRangeScrollAsThirteenWithoutOffsets) {
    EngineWorld engine{WithApp{}};
    // Scroll and offset of layer 13 get different values, so the test can tell which of the two a
    // layer outside the range borrows: the scroll, but not the offset.
    gKvManager->m_fLayerScrollX[13] = -50.0f;
    engine.App().m_fOffsetX[13] = 7.0f;
    kvWidget* w = engine.Make("W");
    for (const char* layer : {"-1", "20"}) {
        w->SetPropertyTextByName("Layer", layer, 0);
        EXPECT_FLOAT_EQ(w->GetLayerScrollX(), -50.0f) << layer;
        float x = 0, y = 0, s = 0;
        w->GetScreenTransform(&x, &y, &s);
        EXPECT_FLOAT_EQ(x, w->GetSexyWidget()->mX) << layer;
        EXPECT_FLOAT_EQ(s, 1.0f) << layer;
    }
    w->SetPropertyTextByName("Layer", "13", 0);
    float x = 0, y = 0, s = 0;
    w->GetScreenTransform(&x, &y, &s);
    EXPECT_FLOAT_EQ(x, w->GetSexyWidget()->mX + 7.0f);
}

TEST(WidgetLayerTest, LayerZeroIsZoomedAboutTheScalePoint) {
    EngineWorld engine{WithApp{}};
    engine.App().m_fZoomX = 512;
    engine.App().m_fZoomY = 384;
    engine.App().m_fScale = 2;
    kvWidget* w = engine.Make("W");
    w->GetSexyWidget()->Resize(312, 184, 200, 200);
    float x = 0, y = 0, s = 0;
    w->GetScreenTransform(&x, &y, &s);
    // The zoom moves the widget's centre, and the unscaled half size is then taken off. The centre
    // x is 312 + 100 = 412, zoomed about 512 it is 512 + (412 - 512) x 2 = 312, less 100 gives
    // 212. For y, 284 becomes 184, less 100 gives 84.
    EXPECT_FLOAT_EQ(x, 212.0f);
    EXPECT_FLOAT_EQ(y, 84.0f);
    EXPECT_FLOAT_EQ(s, 2.0f);
    // Layer 1 isn't zoomed, so the same widget reports its plain position and a scale of 1.
    w->SetPropertyTextByName("Layer", "1", 0);
    w->GetScreenTransform(&x, &y, &s);
    EXPECT_FLOAT_EQ(x, 312.0f);
    EXPECT_FLOAT_EQ(y, 184.0f);
    EXPECT_FLOAT_EQ(s, 1.0f);
}

// The zoom scale is the "Screen" widget's "Scale", data that may read as not a number or
// as huge; where positions, sizes and clips are multiplied by it, it is kept usable.
TEST(WidgetLayerTest, AZoomScaleFromDataIsClampedWhereItIsUsed) {
    struct Case { const char* scale; float used; uint32_t centre; };
    const Case cases[] = {
        {"nan", 1.0f, 0xff20c040u},    // as unzoomed
        {"1e30", 64.0f, 0xff20c040u},  // the largest zoom
        {"inf", 64.0f, 0xff20c040u},
        {"-5", 0.01f, 0xff000000u},    // the smallest: the box's clip shrinks to a point
        {"2", 2.0f, 0xff20c040u},
    };
    for (const Case& c : cases) {
        EngineWorld engine{WithApp{}};
        engine.App().m_fZoomX = 512;
        engine.App().m_fZoomY = 384;
        // atof reads "nan" and "inf" as the special float values, so these reach the scale just as
        // they would from data.
        engine.App().m_fScale = float(std::atof(c.scale));
        kvWidget* box = CreateWidget("Bitmap", "Box", nullptr, "");
        // Left 462 and Top 334 put the zoom point (512, 384) 50 pixels inside the box, where it
        // stays put at any scale. That makes its pixel a fair test of whether the box is drawn.
        box->SetPropertyTextByName("Left", "462", 0);
        box->SetPropertyTextByName("Top", "334", 0);
        box->SetPropertyTextByName("Color", "0xff20c040", 0);
        float x = 0, y = 0, s = 0;
        box->GetScreenTransform(&x, &y, &s);
        EXPECT_FLOAT_EQ(s, c.used) << c.scale;
        Sexy::MemoryImage image(1024, 768);
        image.Clear(0xff000000u);
        engine.App().GetWidgetManager()->DrawScreen(&image);
        EXPECT_EQ(image.GetPixel(512, 384), c.centre) << c.scale;
        EXPECT_EQ(image.GetPixel(5, 5), 0xff000000u) << c.scale;
    }
}

TEST(WidgetLayerTest, ClipToLayerNarrowsToTheLayerRectangle) {
    EngineWorld engine{WithApp{}};
    kvWidget* w = engine.Make("W");
    w->GetSexyWidget()->Resize(100, 50, 10, 10);
    w->SetPropertyTextByName("Layer", "20", 0);   // clips with layer 13's rectangle
    kvLayerRect r;
    r.x = 110;
    r.y = 60;
    r.w = 40;
    r.h = 30;
    gKvManager->SetLayerRect(13, r);
    Sexy::MemoryImage image(400, 300);
    Sexy::Graphics g(&image);
    static_cast<TestWidget*>(w)->ClipToLayer(&g);
    // The layer rectangle is in canvas coordinates and the clip in the widget's own: 110 - 100 =
    // 10 and 60 - 50 = 10. The size stays 40 x 30 though the widget is 10 x 10, so its own bounds
    // don't narrow the clip.
    EXPECT_EQ(g.GetClipRect(), Sexy::Rect(10, 10, 40, 30));
}

// Layer indices come from layout data (the zoom frames pass theirs every frame): outside
// 0-13 a set changes nothing, a get answers the neutral value, and each index is logged once.
TEST(WidgetLayerTest, LayerOperationsOutsideTheRangeAreIgnoredAndLoggedOnce) {
    EngineWorld engine{WithApp{}};
    Sexy::SexyAppBase* app = gKvManager->GetApp();
    kvLayerRect odd;
    odd.x = 1;
    odd.y = 2;
    odd.w = 3;
    odd.h = 4;
    // These values would give away an index that is clamped instead of refused: 14 pulled back to
    // 13 would read -50, and -1 pulled up to 0 would read 7.
    gKvManager->m_fLayerScrollX[13] = -50.0f;
    gKvManager->m_fLayerScrollY[0] = 7.0f;
    Sexy::DebugCapture log;
    // The extreme integers are there because adding to or scaling such an index could overflow
    // before a range check sees it.
    for (const int i : {14, -1, 1000, INT_MIN, INT_MAX}) {
        for (int round = 0; round < 3; ++round) {
            gKvManager->SetLayerRect(i, odd);
            SetLayerRect(i, odd);
            const kvLayerRect r = gKvManager->GetLayerRect(i);
            EXPECT_EQ(r.x, -168) << i;
            EXPECT_EQ(r.w, 1360) << i;
            EXPECT_EQ(gKvManager->GetLayerScrollXAt(i), 0.0f) << i;
            EXPECT_EQ(gKvManager->GetLayerScrollYAt(i), 0.0f) << i;
        }
    }
    // Writing the odd rectangle anywhere in the valid range would show here as a width of 3.
    for (int i = 0; i < KV_LAYER_COUNT; ++i)
        EXPECT_EQ(gKvManager->GetLayerRect(i).w, 1360) << i;
    EXPECT_EQ(gKvManager->GetApp(), app);   // the field after the rectangles
    EXPECT_EQ(gKvManager->GetLayerScrollXAt(13), -50.0f);
    // One line per index, whichever operation met it first.
    EXPECT_TRUE(log.Contains("kvManager::SetLayerRect: layer 14 is outside 0-13")) << log.Text();
    EXPECT_TRUE(log.Contains("kvManager::SetLayerRect: layer -2147483648 is outside 0-13")) << log.Text();
    // Five indices, three rounds and five calls a round make 75 calls, yet the log holds five
    // lines.
    EXPECT_EQ(std::count(log.Text().begin(), log.Text().end(), '\n'), 5) << log.Text();
}

TEST(ManagerTest, CreateFindRenameDelete) {
    EngineWorld engine{WithApp{}};
    kvWidget* screen = gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
    ASSERT_NE(screen, nullptr);
    kvWidget* w = engine.Make("Door");
    ASSERT_NE(w, nullptr);
    // No parent was given, so the widget goes under the one named "Screen", in the engine's tree
    // and in the framework's alike.
    EXPECT_EQ(w->GetParent(), screen);
    EXPECT_EQ(w->GetSexyWidget()->GetParent(), screen->GetSexyWidget());
    EXPECT_STREQ(w->GetClassName(), "Test");
    // Names are compared with case, so "screen" isn't "Screen".
    EXPECT_EQ(FindWidget("screen"), nullptr);
    EXPECT_EQ(FindWidget("Screen"), screen);
    EXPECT_EQ(gKvManager->CreateWidget("NoClass", "X", nullptr, ""), nullptr);

    {
        Sexy::DebugCapture log;
        EXPECT_EQ(engine.Make("Door"), nullptr);   // the first widget keeps its name
        EXPECT_TRUE(log.Contains("Door"));
    }
    EXPECT_EQ(FindWidget("Door"), w);

    gKvManager->RenameWidget("Door", "Gate");
    EXPECT_EQ(FindWidget("Door"), nullptr);
    EXPECT_EQ(FindWidget("Gate"), w);
    EXPECT_STREQ(w->GetName(), "Gate");
    engine.Make("Wall");
    gKvManager->RenameWidget("Gate", "Wall");   // taken: nothing happens
    EXPECT_EQ(FindWidget("Gate"), w);

    gKvManager->DeleteWidget("Gate");
    EXPECT_EQ(FindWidget("Gate"), nullptr);
    gKvManager->DeleteWidget("Gate");   // unknown now: nothing
    // Wall is the one child left, so deleting Gate also took its framework widget out of the tree.
    EXPECT_EQ(screen->GetSexyWidget()->GetChildren().size(), 1u);
}

TEST(ManagerTest, WithoutScreenWidgetsBecomeTopLevel) {
    EngineWorld engine{WithApp{}};
    kvWidget* w = engine.Make("Lonely");
    EXPECT_EQ(w->GetParent(), nullptr);
    EXPECT_EQ(w->GetSexyWidget()->GetParent(), engine.App().GetWidgetManager());
}

TEST(ManagerTest, DeleteDuringAnUpdateFreesAfterIt) {
    EngineWorld engine{WithApp{}};
    bool alive = false;
    kvWidget* w = engine.Make("Victim");
    TestWidget* killer = static_cast<TestWidget*>(engine.Make("Killer"));
    // The handler reads the victim through a plain pointer after deleting it. This works because a
    // delete during a dispatch takes the name out at once but frees the object later. The
    // announcements also pass through here, hence the check of the code.
    killer->m_OnMessage = [&](TestWidget*, kvMessage* m) {
        if (m->code == KVMSG_TICK) {
            gKvManager->DeleteWidget("Victim");
            alive = FindWidget("Victim") == nullptr && w->GetName() == std::string("Victim");
        }
        return 0;
    };
    kvMessage tick(KVMSG_TICK);
    gKvManager->DispatchKvMessage(&tick, KVBUS_BROADCAST, nullptr);
    EXPECT_TRUE(alive);   // gone from the map, object still usable inside the handler
}

TEST(ManagerTest, LayoutGroupsKeepLoadOrderWithoutDuplicates) {
    EngineWorld engine{WithApp{}};
    // B is made and inserted before A, so a group sorted by name would fail the comparison with
    // {b, a}.
    kvWidget* b = engine.Make("B");
    kvWidget* a = engine.Make("A");
    kvLayoutGroup group;
    EXPECT_TRUE(group.Insert(b));
    EXPECT_TRUE(group.Insert(a));
    EXPECT_FALSE(group.Insert(b));
    EXPECT_TRUE(gKvManager->AddLayoutGroup("screen\\x.xml", group));
    // A path that already has a group is refused and the stored group stays as it was; the empty
    // group given here doesn't replace it.
    EXPECT_FALSE(gKvManager->AddLayoutGroup("screen\\x.xml", kvLayoutGroup()));
    kvLayoutGroup* stored = GetLayoutGroup("screen\\x.xml");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Widgets(), (kvLayoutGroup::List{b, a}));
    EXPECT_EQ(GetLayoutGroup("SCREEN\\x.xml"), nullptr);

    SetGroupProperty(stored, "Visible", "0");
    EXPECT_FALSE(a->GetSexyWidget()->mVisible);
    EXPECT_FALSE(b->GetSexyWidget()->mVisible);
    // A null group is accepted and changes nothing.
    SetGroupProperty(nullptr, "Visible", "1");

    DeleteWidget("B");
    // Deleting a widget takes it out of stored groups too, so a group doesn't keep a pointer to a
    // freed widget.
    EXPECT_EQ(stored->Widgets(), (kvLayoutGroup::List{a}));
}

TEST(ManagerTest, LayerScrollIsParallax) {
    EngineWorld engine{WithApp{}};
    kvWidget* screen = gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
    screen->SetPropertyTextByName("Layer0Width", "1024", 0);
    screen->SetPropertyTextByName("Layer1Width", "2048", 0);
    screen->SetPropertyTextByName("Layer2Width", "1536", 0);
    // The widest layer sets the range: 2048 - 1024 = 1024 pixels of scroll. The others move in
    // proportion to their own surplus over the scene width.
    EXPECT_EQ(gKvManager->GetWidestLayer(), 1);
    EXPECT_EQ(gKvManager->GetMaxScroll(), 1024);
    EXPECT_EQ(gKvManager->GetLayerWidth(10), 0);

    kvWidget* far = engine.Make("Far");
    far->SetPropertyTextByName("Layer", "2", 0);
    far->SetPropertyTextByName("Left", "100", 0);

    // Halfway through the range, layer 2 moves half of its surplus, (1536 - 1024) / 2 = 256, and
    // layer 0, which has none, stays. The stored scroll is negative, while GetLayerScroll turns
    // the sign back.
    SetLayerScroll(512);
    EXPECT_FLOAT_EQ(gKvManager->GetLayerScrollXAt(1), -512.0f);
    EXPECT_FLOAT_EQ(gKvManager->GetLayerScrollXAt(2), -256.0f);
    EXPECT_FLOAT_EQ(gKvManager->GetLayerScrollXAt(0), 0.0f);
    EXPECT_FLOAT_EQ(GetLayerScroll(1), 512.0f);
    EXPECT_FLOAT_EQ(GetLayerScroll(14), 0.0f);
    EXPECT_FLOAT_EQ(far->GetSexyWidget()->mX, 100.0f - 256.0f);

    // The scroll is held between 0 and the maximum of 1024.
    SetLayerScroll(-5);
    EXPECT_FLOAT_EQ(GetLayerScroll(1), 0.0f);
    SetLayerScroll(5000);
    EXPECT_FLOAT_EQ(GetLayerScroll(1), 1024.0f);
}

TEST(ManagerTest, WideCanvasOffsetsAndMouse) {
    EngineWorld engine(WithApp{1360});
    EXPECT_EQ(GetWidescreenOffset(), 168);
    engine.App().GetWidgetManager()->mLastMouseX = 300;
    engine.App().GetWidgetManager()->mLastMouseY = 40;
    // Mouse positions are turned from canvas to scene: 300 - 168 = 132. The y value passes
    // unchanged.
    EXPECT_EQ(GetMouseX(), 132);
    EXPECT_EQ(GetMouseY(), 40);

    kvLayerRect r;
    r.x = 1;
    SetLayerRect(3, r);
    EXPECT_EQ(GetLayerRect(3).x, 1);
    ResetLayerRect(3);
    ResetLayerRect(99);   // ignored
    EXPECT_EQ(GetLayerRect(3).x, -168);
    EXPECT_EQ(GetLayerRect(3).w, 1360);
}

// A handle answers as FindWidget on its name after every kind of registry change.
TEST(ManagerTest, AWidgetHandleAnswersAsFindWidgetThroughEveryChange) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    EngineWorld engine{WithApp{}};
    engine.Make("Kept");
    const kvWidgetHandle handle("Kept");
    // Asked once while no such widget exists, so the last step can show that an empty answer isn't
    // kept for good.
    const kvWidgetHandle other("Other");
    ASSERT_EQ(handle.Get(), FindWidget("Kept"));
    EXPECT_EQ(other.Get(), nullptr);
    // The order matters: Side must exist before it can take over the name, and "Kept" must be free
    // before another widget is renamed or made under it.
    const Step steps[] = {
        {"another widget made", [&] { engine.Make("Side"); }},
        {"deleted", [] { DeleteWidget("Kept"); }},
        {"made again under the name", [&] { engine.Make("Kept"); }},
        {"renamed away", [] { gKvManager->RenameWidget("Kept", "Gone"); }},
        {"another renamed to the name", [] { gKvManager->RenameWidget("Side", "Kept"); }},
        {"destroyed without DeleteWidget", [] { delete FindWidget("Kept")->GetSexyWidget(); }},
        {"made once more", [&] { engine.Make("Kept"); }},
        {"the other made", [&] { engine.Make("Other"); }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(handle.Get(), FindWidget("Kept")) << step.what;
        EXPECT_EQ(other.Get(), FindWidget("Other")) << step.what;
    }
}

// A handle kept from an earlier manager (a test, an editor session) never answers with that
// manager's widget, even where the new registry has seen exactly as many changes.
TEST(ManagerTest, AWidgetHandleNeverAnswersWithAnEarlierManagersWidget) {
    kvWidgetHandle kept("Kept");
    {
        EngineWorld first{WithApp{}};
        first.Make("Kept");
        // The handle has to find the first widget here; otherwise it would hold nothing that could
        // go stale when this world ends.
        ASSERT_NE(kept.Get(), nullptr);
    }
    EngineWorld second{WithApp{}};
    // One widget has now been made in either world, so comparing the number of changes alone would
    // take the old answer for a current one.
    second.Make("Stranger");
    EXPECT_EQ(kept.Get(), nullptr);
    second.Make("Kept");
    EXPECT_EQ(kept.Get(), FindWidget("Kept"));
}

// A broadcast reaches exactly the widgets registered when it starts, broadcast after
// broadcast, whatever changed the registry in between.
TEST(MessageBusTest, EachBroadcastReachesTheRegistryAsItIsThen) {
    EngineWorld engine{WithApp{}};
    std::vector<std::string> reached;
    // The handler notes the name a widget has when the message arrives, so a renamed widget shows
    // up under its new name. Announcements are skipped and 0 is returned to let the walk go on.
    auto make = [&](const char* name) {
        engine.Make(name);
        engine.Test(name)->m_OnMessage = [&](TestWidget* self, kvMessage* m) {
            if (m->code == KVMSG_TICK)
                reached.push_back(self->GetName());
            return 0;
        };
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // The expected names are in alphabetical order, whatever the order of creation: B is made last
    // and still comes between A and C.
    const Step steps[] = {
        {"two widgets", [&] { make("A"); make("C"); }, {"A", "C"}},
        {"nothing changed", [] {}, {"A", "C"}},
        {"one made", [&] { make("B"); }, {"A", "B", "C"}},
        {"one deleted", [] { DeleteWidget("A"); }, {"B", "C"}},
        {"one renamed", [] { gKvManager->RenameWidget("C", "D"); }, {"B", "D"}},
        {"one deleted, another made", [&] { DeleteWidget("B"); make("E"); }, {"D", "E"}},
        {"nothing changed again", [] {}, {"D", "E"}},
        {"one destroyed without DeleteWidget", [] { delete FindWidget("D")->GetSexyWidget(); }, {"E"}},
    };
    kvMessage tick(KVMSG_TICK);
    for (const Step& step : steps) {
        step.change();
        reached.clear();
        DispatchKvMessage(&tick, KVBUS_BROADCAST, nullptr);
        EXPECT_EQ(reached, step.expected) << step.what;
    }
}

// A test widget of a class that does not ask for the manager's announcements.
class QuietWidget : public TestWidget {
public:
    using TestWidget::TestWidget;
    static kvWidget* Create(const kvWidgetCreateParams* params) { return new QuietWidget(params); }
    // Returning false takes the widget out of the created, renamed and deleted announcements;
    // ticks and other broadcasts still reach it.
    bool WantsAnnouncements() const override { return false; }
};

// The editor callback is a plain function pointer and can't capture anything, so its record has to
// be global. The test clears it before use.
std::vector<int> g_EditorCodes;
int RecordEditorCode(kvMessage* m, int, const char*) {
    g_EditorCodes.push_back(m->code);
    return 0;
}

int CountOf(const std::vector<int>& codes, int code) { return int(std::count(codes.begin(), codes.end(), code)); }

// Creating, renaming and deleting widgets is announced to the editor and to the widgets
// whose class handles the announcements, whatever happens to those widgets meanwhile; the
// other widgets get every other broadcast as before.
TEST(MessageBusTest, AnnouncementsReachTheEditorAndTheWidgetsThatWantThem) {
    EngineWorld engine{WithApp{}};
    RegisterWidgetClass("Quiet", &QuietWidget::Create);
    g_EditorCodes.clear();
    // Set before the first widget is made, so the editor sees all five creations: Listener, Quiet,
    // Parent, Child and Made.
    gKvManager->m_pfnEditorCallback = &RecordEditorCode;
    TestWidget* listener = engine.Test(engine.Make("Listener")->GetName());
    auto* quiet = static_cast<TestWidget*>(gKvManager->CreateWidget("Quiet", "Quiet", nullptr, ""));
    kvWidget* parent = engine.Make("Parent");
    kvWidget* child = gKvManager->CreateWidget("Quiet", "Child", parent, "");
    // From here the listener's counts start at zero, which is why it should report one creation
    // where the editor reports five.
    listener->m_Codes.clear();

    kvWidget* made = CreateWidget("Bitmap", "Made", nullptr, "");
    ASSERT_NE(made, nullptr);
    gKvManager->RenameWidget("Made", "Renamed");
    gKvManager->RenameWidget("Listener", "Listener2");   // a listener keeps listening under its new name
    DeleteWidget("Renamed");
    kvMessage tick(KVMSG_TICK);
    DispatchKvMessage(&tick, KVBUS_BROADCAST, nullptr);
    EXPECT_EQ(CountOf(listener->m_Codes, KVMSG_WIDGET_CREATED), 1);
    EXPECT_EQ(CountOf(listener->m_Codes, KVMSG_WIDGET_RENAMED), 2);
    EXPECT_EQ(CountOf(listener->m_Codes, KVMSG_WIDGET_DELETED), 1);
    EXPECT_EQ(CountOf(g_EditorCodes, KVMSG_WIDGET_CREATED), 5);
    EXPECT_EQ(CountOf(g_EditorCodes, KVMSG_WIDGET_RENAMED), 2);
    EXPECT_EQ(CountOf(g_EditorCodes, KVMSG_WIDGET_DELETED), 1);
    // The exact comparison also shows that the quiet widget heard nothing of its own creation or
    // of the others'.
    EXPECT_EQ(quiet->m_Codes, std::vector<int>({KVMSG_TICK}));

    // A parent destroyed directly (not through DeleteWidget) leaves the registry, and its
    // children forget it; a listener that deletes itself on an announcement gets no more.
    delete parent->GetSexyWidget();
    EXPECT_EQ(FindWidget("Parent"), nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
    listener->m_OnMessage = [](TestWidget* self, kvMessage* m) {
        if (m->code == KVMSG_WIDGET_CREATED)
            DeleteWidget(self->GetName());
        return 0;
    };
    CreateWidget("Bitmap", "Another", nullptr, "");
    CreateWidget("Bitmap", "YetAnother", nullptr, "");
    EXPECT_EQ(FindWidget("Listener2"), nullptr);
    // Another and YetAnother bring the editor from five to seven: it goes on hearing announcements
    // after the listener has deleted itself.
    EXPECT_EQ(CountOf(g_EditorCodes, KVMSG_WIDGET_CREATED), 7);
    gKvManager->m_pfnEditorCallback = nullptr;
}

TEST(MessageBusTest, BroadcastSurvivesHandlersThatDeleteWidgets) {
    EngineWorld engine{WithApp{}};
    for (const char* n : {"A", "B", "C", "D"})
        engine.Make(n);
    std::vector<std::string> reached;
    for (const char* n : {"A", "B", "C", "D"}) {
        engine.Test(n)->m_OnMessage = [&](TestWidget* self, kvMessage* m) {
            if (m->code != KVMSG_TICK)
                return 0;
            reached.push_back(self->GetName());
            // Comparing the recorded name rather than asking the widget again keeps the handler
            // simple once a widget is being deleted.
            if (reached.back() == "A")
                DeleteWidget("B");   // another widget, not yet reached
            if (reached.back() == "C")
                DeleteWidget("C");   // itself
            return 0;
        };
    }
    kvMessage tick(KVMSG_TICK);
    EXPECT_EQ(DispatchKvMessage(&tick, KVBUS_BROADCAST, nullptr), 0);
    // B was registered when the walk began but is gone before its turn, so it is skipped; C gets
    // its message and then vanishes without cutting D off.
    EXPECT_EQ(reached, (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(FindWidget("C"), nullptr);
}

TEST(MessageBusTest, FlagsAddressWidgetsAndAnAnswerStopsTheWalk) {
    EngineWorld engine{WithApp{}};
    for (const char* n : {"A", "B", "C"})
        engine.Make(n);
    engine.Test("B")->SetSelected(1);
    auto countTicks = [&](const char* n) {
        const auto& c = engine.Test(n)->m_Codes;
        return std::count(c.begin(), c.end(), int(KVMSG_TICK));
    };
    kvMessage tick(KVMSG_TICK);
    DispatchKvMessage(&tick, KVBUS_NAMED, "C");
    DispatchKvMessage(&tick, KVBUS_SELECTED, nullptr);
    DispatchKvMessage(&tick, KVBUS_NAMED, nullptr);   // no name: nobody
    EXPECT_EQ(countTicks("A"), 0);
    EXPECT_EQ(countTicks("B"), 1);
    EXPECT_EQ(countTicks("C"), 1);

    // A handler's nonzero result ends the walk and becomes the result of the dispatch. A comes
    // first in name order, so B's count stays at the 1 it had from the message to selected
    // widgets.
    engine.Test("A")->m_OnMessage = [](TestWidget*, kvMessage* m) { return m->code == KVMSG_TICK ? 7 : 0; };
    EXPECT_EQ(DispatchKvMessage(&tick, KVBUS_BROADCAST, nullptr), 7);
    EXPECT_EQ(countTicks("B"), 1);   // the walk stopped at A
}

TEST(MessageBusTest, SetPropertyMessageReachesTheNamedWidget) {
    EngineWorld engine{WithApp{}};
    engine.Make("A");
    engine.Make("B");
    kvMsgSetProperty set;
    set.property = "Count";
    // The value goes through the same text conversion as a property set directly, so hexadecimal
    // 0x20 arrives as 32.
    set.value = "0x20";
    DispatchKvMessage(&set, KVBUS_NAMED, "B");
    EXPECT_EQ(engine.Test("B")->m_iCount, 32);
    EXPECT_EQ(engine.Test("A")->m_iCount, 0);
}

TEST(MessageBusTest, NamedMessagesFollowTheRegistryThroughDeleteRecreateAndRename) {
    EngineWorld engine{WithApp{}};
    engine.Make("A");
    engine.Make("B");
    auto setCount = [](const char* widget, const char* value) {
        kvMsgSetProperty set;
        set.property = "Count";
        set.value = value;
        DispatchKvMessage(&set, KVBUS_NAMED, widget);
    };
    setCount("B", "1");
    EXPECT_EQ(engine.Test("B")->m_iCount, 1);
    gKvManager->DeleteWidget("B");
    // Sending to a name that was found a moment ago must not reach the deleted widget through a
    // remembered pointer.
    setCount("B", "2");   // nobody takes it
    engine.Make("B");
    setCount("B", "3");
    EXPECT_EQ(engine.Test("B")->m_iCount, 3);   // the new widget, not the deleted one

    setCount("A", "4");
    TestWidget* a = engine.Test("A");
    gKvManager->RenameWidget("A", "C");
    setCount("A", "5");
    // The old name no longer leads to the widget, so the value 5 is dropped and 4 remains.
    EXPECT_EQ(a->m_iCount, 4);
    setCount("C", "6");
    EXPECT_EQ(a->m_iCount, 6);
}

TEST(ScreenWidgetTest, RowsAndTheirRules) {
    EngineWorld engine(WithApp{1280});
    kvWidget* screen = gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
    EXPECT_EQ(screen->GetPropertyCount(), 43);
    EXPECT_STREQ(screen->GetPropertyName(42), "Layer13OffsetY");
    screen->SetPropertyTextByName("Layer2Width", "1536.5", 0);
    EXPECT_EQ(screen->GetPropertyTextByName("Layer2Width"), "1536");
    // Width rows end before layer 10, although the offset rows go on to layer 13; a missing row
    // reads as empty text.
    EXPECT_EQ(screen->GetPropertyTextByName("Layer10Width"), "");
    // The screen stays at the origin and keeps the canvas width of 1280. Neither the property
    // rows, the setters nor UpdatePosition can move or resize it.
    screen->SetPropertyTextByName("Left", "40", 0);
    screen->SetPropertyTextByName("Top", "40", 0);
    screen->SetLeft(40);
    EXPECT_EQ(screen->GetLeft(), 0.0f);
    EXPECT_EQ(screen->GetTop(), 0.0f);
    screen->UpdatePosition();
    EXPECT_EQ(screen->GetSexyWidget()->mX, 0.0f);
    EXPECT_EQ(screen->GetSexyWidget()->mWidth, 1280);
    static_cast<kvScreen*>(screen)->SetWidth(5);
    EXPECT_EQ(screen->GetSexyWidget()->mWidth, 1280);
    EXPECT_EQ(screen->GetPropertyTextByName("Color"), "0xff000000");

    float x, y, s, ox[16], oy[16];
    screen->SetPropertyTextByName("Scale", "0", 0);
    screen->SetPropertyTextByName("ScalePointX", "100", 0);
    screen->SetPropertyTextByName("Layer3OffsetY", "-4", 0);
    ReadScreenZoom(&x, &y, &s, ox, oy);
    EXPECT_FLOAT_EQ(s, 1.0f);   // no zoom below 0.01
    // The zoom point is given in scene coordinates and handed out in canvas ones: (1280 - 1024) /
    // 2 = 128 is added.
    EXPECT_FLOAT_EQ(x, 100.0f + 128.0f);
    EXPECT_FLOAT_EQ(oy[3], -4.0f);
    screen->SetPropertyTextByName("Scale", "2", 0);
    // Both offset arrays may be null when the caller needs just the zoom.
    ReadScreenZoom(&x, &y, &s, nullptr, nullptr);
    EXPECT_FLOAT_EQ(s, 2.0f);
}

TEST(ScreenWidgetTest, NoScreenMeansNoZoom) {
    EngineWorld engine{WithApp{}};
    float x = 9, y = 9, s = 9, ox[16], oy[16];
    // The last element is given a value to show that the whole array of 16 is cleared, beyond the
    // 14 layers that exist.
    ox[15] = 3;
    ReadScreenZoom(&x, &y, &s, ox, oy);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(ox[15], 0.0f);
}

TEST(ScreenWidgetTest, TheZoomFollowsWhicheverWidgetIsTheScreenNow) {
    EngineWorld engine{WithApp{}};
    auto scale = [] {
        float x = 0, y = 0, s = 0;
        ReadScreenZoom(&x, &y, &s, nullptr, nullptr);
        return s;
    };
    kvWidget* first = gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
    first->SetPropertyTextByName("Scale", "2", 0);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
    first->SetPropertyTextByName("Scale", "3", 0);
    EXPECT_FLOAT_EQ(scale(), 3.0f) << "a property changed on the same screen";
    gKvManager->RenameWidget("Screen", "OldScreen");
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "renamed away";
    gKvManager->RenameWidget("OldScreen", "Screen");
    EXPECT_FLOAT_EQ(scale(), 3.0f) << "renamed back";
    gKvManager->DeleteWidget("Screen");
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "deleted";
    // The name alone isn't enough: a Bitmap called "Screen" gives no zoom. It has to be deleted
    // before a real screen can take the name.
    gKvManager->CreateWidget("Bitmap", "Screen", nullptr, "");
    EXPECT_FLOAT_EQ(scale(), 1.0f) << "a widget of another class under the name";
    gKvManager->DeleteWidget("Screen");
    kvWidget* second = gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
    second->SetPropertyTextByName("Scale", "1.5", 0);
    EXPECT_FLOAT_EQ(scale(), 1.5f) << "a new screen";
}

} // namespace

namespace {

// The screen with its overlay drawing counted.
class CountingScreen : public kvScreen {
public:
    using kvScreen::kvScreen;
    static kvWidget* Create(const kvWidgetCreateParams* p) { return new CountingScreen(p); }
    // Counts first and then hands over to kvScreen, so the real drawing, with its decision about
    // the overlay, still takes place.
    void DrawWidget(Sexy::Graphics* g) override {
        ++m_iDraws;
        kvScreen::DrawWidget(g);
    }
    void DrawWidgetOverlay(Sexy::Graphics* g) override {
        ++m_iOverlays;
        kvScreen::DrawWidgetOverlay(g);
    }
    int m_iDraws = 0, m_iOverlays = 0;
};

TEST(ScreenWidgetTest, OverlayIsQueuedOnlyWhenItHasAlpha) {
    EngineWorld engine{WithApp{}};
    RegisterWidgetClass("CountingScreen", &CountingScreen::Create);
    // Registered under a class name of its own but created with the name "Screen", so it takes the
    // place of the usual screen widget.
    auto* screen = static_cast<CountingScreen*>(gKvManager->CreateWidget("CountingScreen", "Screen", nullptr, ""));
    Sexy::MemoryImage image(1024, 768);
    engine.App().GetWidgetManager()->DrawScreen(&image);
    EXPECT_EQ(screen->m_iDraws, 1);
    EXPECT_EQ(screen->m_iOverlays, 0);
    // Alpha 0x80 over black is enough to bring the overlay in. Before this the overlay count was
    // 0, so the colour a screen starts with has no alpha.
    screen->SetPropertyTextByName("OverlayColor", "0x80000000", 0);
    engine.App().GetWidgetManager()->DrawScreen(&image);
    EXPECT_EQ(screen->m_iDraws, 2);
    EXPECT_EQ(screen->m_iOverlays, 1);
}

} // namespace
