/*
 * Checks how a bitmap widget behaves apart from its drawn pixels: property text, names by
 * language, fitting to a picture, mouse callbacks, hover animation, video frames and hit tests.
 * Pictures, masks and clips go into a picture world under a file name, and the widget picks them
 * up once a property names them. Tests drive the widget through property text, then call its
 * event, update or query methods and read the result. The language index and the callback registry
 * outlive a widget, so they are put back after use. The mesh test needs no widget and calls the
 * builder directly.
 */
#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvBitmapWidget.h"
#include "engine/kvCallback.h"
#include "engine/kvGameLinks.h"
#include "engine/kvMediaServices.h"
#include "engine/kvNumberText.h"
#include "engine/kvVideo.h"
#include "platform/Debug.h"
#include "services/VideoDecoder.h"
#include "tests/engine/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

class BitmapTest : public ::testing::Test {
protected:
    explicit BitmapTest(bool editor = false) : m_World(editor) {}
    // The language index outlives a test; without the reset the language test would leave 3 behind
    // for the next one.
    ~BitmapTest() override { SetLanguageIndex(0); }
    kvBitmapWidget* Make(const char* name) {
        return dynamic_cast<kvBitmapWidget*>(gKvManager->CreateWidget("Bitmap", name, nullptr, ""));
    }
    bmtest::PictureWorld m_World;
};

class BitmapEditorTest : public BitmapTest {
protected:
    BitmapEditorTest() : BitmapTest(true) {}
};

TEST_F(BitmapTest, PropertyRowsHaveTheirDefaultsAndRoundTrip) {
    struct Row {
        const char* name;
        int type;
        const char* initial;
        const char* set;
        const char* readBack;
    };
    // Row order is the index order of the widget's own property table, so a new property has to be
    // inserted at its own place. Read-back shows the stored form: hex "0x10" comes back as 16,
    // AdditiveBlending turns 2 into 1, and float rows keep their own number of decimals, six for
    // Top but five for Rotate and two for MotionBlur.
    const Row rows[] = {
        {"Top", 3, "0.000000", "12.5", "12.500000"},
        {"Left", 3, "0.000000", "-3", "-3.000000"},
        {"Width", 1, "100", "0x10", "16"},
        {"Height", 1, "100", "64", "64"},
        {"zOrder", 1, "1", "7", "7"},
        {"Color", 2, "0xffffffff", "0x80ff0000", "0x80ff0000"},
        {"Image", 0, "", "screen\\rock", "screen\\rock"},
        {"HoverImage", 0, "", "screen\\rock_hi", "screen\\rock_hi"},
        {"MaskImage", 0, "", "screen\\rock_mask", "screen\\rock_mask"},
        {"OnClickCallback", 0, "", "RockClick", "RockClick"},
        {"IgnoreMouseClicks", 1, "0", "1", "1"},
        {"AdditiveBlending", 1, "0", "2", "1"},
        {"Visible", 1, "1", "0", "0"},
        {"OnMouseEnterCallback", 0, "", "Enter", "Enter"},
        {"OnMouseLeaveCallback", 0, "", "Leave", "Leave"},
        {"Rotate", 3, "0.00000", "90", "90.00000"},
        {"Scale", 3, "1.00000", "0.5", "0.50000"},
        {"TileAnimFramesCount", 1, "1", "8", "8"},
        {"TileAnimFrameIndex", 3, "0.00000", "2.25", "2.25000"},
        {"TileAnimFramesLineCount", 1, "0", "4", "4"},
        {"TileAnimFramesList", 0, "", "0,1,2", "0,1,2"},
        {"HoverAnimation", 0, "", "anims\\glow.xml", "anims\\glow.xml"},
        {"HoverAnimationStartFrame", 1, "0", "5", "5"},
        {"HoverAnimationEndFrame", 1, "0", "15", "15"},
        {"GenerateTileFrames", 1, "0", "3", "3"},
        {"LangDependent", 1, "0", "1", "1"},
        {"Layer", 1, "0", "3", "3"},
        {"OnMouseDragCallback", 0, "", "Drag", "Drag"},
        {"OnMouseMoveCallback", 0, "", "Move", "Move"},
        {"OnMouseUpCallback", 0, "", "Up", "Up"},
        {"OffsetTop", 3, "0.000000", "4", "4.000000"},
        {"OffsetLeft", 3, "0.000000", "-4", "-4.000000"},
        {"PointerX", 3, "0.000000", "10", "10.000000"},
        {"PointerY", 3, "0.000000", "11", "11.000000"},
        {"AnimScale", 3, "1.000000", "2", "2.000000"},
        {"AnimColor", 2, "0xffffffff", "0x00ffffff", "0x00ffffff"},
        {"NoClipping", 1, "0", "1", "1"},
        {"Distortion1x", 0, "0.000000", "0.25", "0.250000"},
        {"Distortion1y", 0, "0.000000", "0.5", "0.500000"},
        {"Distortion2x", 0, "0.000000", "0.1", "0.100000"},
        {"Distortion2y", 0, "0.000000", "0.2", "0.200000"},
        {"Distortion3x", 0, "0.000000", "0.3", "0.300000"},
        {"Distortion3y", 0, "0.000000", "0.4", "0.400000"},
        {"Distortion4x", 0, "0.000000", "0.6", "0.600000"},
        {"Distortion4y", 0, "0.000000", "0.7", "0.700000"},
        {"ChromaKeyColor", 2, "0x00ff00ff", "0xff00ff00", "0xff00ff00"},
        {"ChromaKeyThreshold", 3, "0.500000", "0.25", "0.250000"},
        {"ChromaKeyAlphaAdjust", 3, "1.000000", "2", "2.000000"},
        {"RotateX", 3, "0.000000", "10", "10.000000"},
        {"RotateY", 3, "0.000000", "-2", "-2.000000"},
        {"AlphaChannelIsAtRight", 3, "0", "1", "1"},
        {"MotionBlur", 1, "0.00", "0.5", "0.50"},
    };
    kvBitmapWidget* w = Make("w");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetPropertyCount(), int(sizeof rows / sizeof rows[0]));
    for (int i = 0; i < w->GetPropertyCount(); ++i) {
        const Row& r = rows[i];
        EXPECT_STREQ(w->GetPropertyName(i), r.name) << i;
        EXPECT_EQ(w->m_pPropertyTable[i].type, r.type) << r.name;
        // One widget serves the whole loop, so this also catches an earlier row whose setter has
        // changed this one.
        EXPECT_EQ(w->GetPropertyText(i), r.initial) << r.name;
        w->SetPropertyText(i, r.set, 0);
        EXPECT_EQ(w->GetPropertyText(i), r.readBack) << r.name;
    }
    EXPECT_FALSE(w->mMouseVisible);   // IgnoreMouseClicks 1
    // The 52 rows are 0 to 51, so 52 is one past the end and reads as empty text; a write at -1
    // must simply be survived.
    EXPECT_EQ(w->GetPropertyText(52), "");
    w->SetPropertyText(-1, "1", 0);
}

TEST_F(BitmapTest, FrameListSyntax) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> frames;
    };
    std::vector<int> zeroTo199;
    for (int i = 0; i < 200; ++i)
        zeroTo199.push_back(i);
    // "5-8" expands to 5, 6, 7, 8 with both ends included, and a range counts down when its first
    // end is larger. "0-500" would be 501 values but ends at 199, and "-2" runs from -2 up to 2.
    const Case cases[] = {
        {"list with a range", "0,1,2,5-8,3", {0, 1, 2, 5, 6, 7, 8, 3}},
        {"descending range", "9-6", {9, 8, 7, 6}},
        {"one-value range", "3-3", {3}},
        {"ranges stop at 200 values", "0-500", zeroTo199},
        {"empty text", "", {}},
        {"blanks before numbers", " 4, 5", {4, 5}},
        {"a leading minus reads as a range separator", "-2", {-2, -1, 0, 1, 2}},
        {"empty entries read as 0", "1,,2", {1, 0, 2}},
    };
    kvBitmapWidget* w = Make("w");
    for (const Case& c : cases) {
        w->SetPropertyTextByName("TileAnimFramesList", c.text, 0);
        EXPECT_EQ(w->GetFrameList(), c.frames) << c.name;
    }
}

TEST_F(BitmapTest, LanguageDependentNames) {
    struct Case {
        const char* name;
        const char* image;
        bool dependent;
        int language;
        const char* resolved;
        const char* hover;
    };
    // In the video case the image name ends in .ogg, so it is upper-cased and gets _L3 before the
    // extension. The hover name made from it ends in "_hi" instead, so it keeps its case and takes
    // the suffix at the very end.
    const Case cases[] = {
        {"language 0 keeps the name", "fx\\glow", true, 0, "fx\\glow", "fx\\glow_hi"},
        {"independent keeps the name", "fx\\glow", false, 5, "fx\\glow", "fx\\glow_hi"},
        {"still gets the suffix", "fx\\glow", true, 5, "fx\\glow_L5", "fx\\glow_hi_L5"},
        {"video suffix goes before .OGG", "video\\intro.ogg", true, 3, "VIDEO\\INTRO_L3.OGG",
         "video\\intro.ogg_hi_L3"},
    };
    kvBitmapWidget* w = Make("w");
    for (const Case& c : cases) {
        w->SetPropertyTextByName("Image", c.image, 0);
        w->SetPropertyTextByName("HoverImage", std::string(c.image) + "_hi", 0);
        w->SetPropertyTextByName("LangDependent", c.dependent ? "1" : "0", 0);
        // The language changes after the names are set, so the getters must work out the suffix
        // when asked, not when the property is stored.
        SetLanguageIndex(c.language);
        EXPECT_EQ(w->GetImageName(), c.resolved) << c.name;
        EXPECT_EQ(w->GetHoverImageName(), c.hover) << c.name;
    }
}

TEST_F(BitmapEditorTest, FlagEightFitsTheWidgetToOneCell) {
    struct Case {
        const char* name;
        int count, perRow;
        bool splitAlpha;
        int width, height;
    };
    // A cell is the 256 x 128 sheet divided by its columns and rows: 5 cells in rows of 4 need 2
    // rows, so 256 / 4 = 64 by 128 / 2 = 64. Split alpha uses only half the width, 128 / 4 = 32. A
    // count below 1 swaps the cell's sides: -4 in rows of 2 gives 128 x 64 cells, fitted as 64 x
    // 128.
    const Case cases[] = {
        {"single picture", 1, 0, false, 256, 128},
        {"one row of 4", 4, 0, false, 64, 128},
        {"8 cells in rows of 4", 8, 4, false, 64, 64},
        {"5 cells in rows of 4 take two rows", 5, 4, false, 64, 64},
        {"split alpha halves the width", 4, 0, true, 32, 128},
        {"turned sheet of 4", -4, 0, false, 128, 64},
        {"turned sheet in rows of 2", -4, 2, false, 64, 128},
        {"count 0 is one turned frame", 0, 0, false, 128, 256},
    };
    m_World.m_Pictures.PutSolid("sheet.png", 256, 128, 0xFF0000FFu);
    kvBitmapWidget* w = Make("w");
    for (const Case& c : cases) {
        w->SetPropertyTextByName("TileAnimFramesCount", IntToString(c.count), 0);
        w->SetPropertyTextByName("TileAnimFramesLineCount", IntToString(c.perRow), 0);
        w->SetPropertyTextByName("AlphaChannelIsAtRight", c.splitAlpha ? "1" : "0", 0);
        // Image comes last because the flag fits the size during this very call, from the counts
        // and the alpha setting already stored.
        w->SetPropertyTextByName("Image", "sheet", KV_PROP_FIT_TO_IMAGE);
        EXPECT_EQ(w->GetWidth(), c.width) << c.name;
        EXPECT_EQ(w->GetHeight(), c.height) << c.name;
    }
    // Without flag 8 the size stays.
    w->SetPropertyTextByName("Width", "10", 0);
    w->SetPropertyTextByName("Image", "sheet", 0);
    EXPECT_EQ(w->GetWidth(), 10);
}

// Records the events a callback key receives.
struct Recorder {
    void On(void* arg) { events.push_back(*static_cast<kvCallbackEvent*>(arg)); }
    std::vector<kvCallbackEvent> events;
};

TEST_F(BitmapTest, CallbacksRunByButtonAndEvent) {
    Recorder click, up, drag, move, enter, leave;
    // The functors hold pointers to these local recorders, and the registry gets pointers to the
    // functors; both must stay alive until the keys are unregistered.
    TkvFunctor<Recorder> fClick(&click, &Recorder::On), fUp(&up, &Recorder::On), fDrag(&drag, &Recorder::On),
        fMove(&move, &Recorder::On), fEnter(&enter, &Recorder::On), fLeave(&leave, &Recorder::On);
    kvRegisterCallback::Register("Click", &fClick);
    kvRegisterCallback::Register("Up", &fUp);
    kvRegisterCallback::Register("Drag", &fDrag);
    kvRegisterCallback::Register("Move", &fMove);
    kvRegisterCallback::Register("Enter", &fEnter);
    kvRegisterCallback::Register("Leave", &fLeave);
    kvBitmapWidget* w = Make("w");
    // "Click" is already registered, yet the widget does not name it: being clickable depends on
    // the widget's own properties.
    EXPECT_FALSE(w->IsClickable());
    const std::pair<const char*, const char*> keys[] = {
        {"OnClickCallback", "Click"}, {"OnMouseUpCallback", "Up"},       {"OnMouseDragCallback", "Drag"},
        {"OnMouseMoveCallback", "Move"}, {"OnMouseEnterCallback", "Enter"}, {"OnMouseLeaveCallback", "Leave"},
    };
    for (const auto& k : keys)
        w->SetPropertyTextByName(k.first, k.second, 0);
    EXPECT_TRUE(w->IsClickable());
    // Arguments are x, y, button and click count. The press with button 1 is ignored, so of these
    // two presses exactly one reaches the recorder, the one at 5,6.
    w->OnMouseButtonDown(3, 4, 1, 1);   // right button: no click
    w->OnMouseButtonDown(5, 6, 0, 2);
    w->OnMouseButtonUp(7, 8, 2, 1);     // any button releases
    w->OnMouseDrag(9, 10);
    w->OnMouseMove(11, 12);
    w->OnMouseEnter();
    w->OnMouseLeave();
    ASSERT_EQ(click.events.size(), 1u);
    EXPECT_EQ(click.events[0].sender, w);
    EXPECT_EQ(click.events[0].x, 5);
    EXPECT_EQ(click.events[0].y, 6);
    EXPECT_EQ(click.events[0].button, 0);
    ASSERT_EQ(up.events.size(), 1u);
    EXPECT_EQ(up.events[0].button, 2);
    EXPECT_EQ(up.events[0].clickCount, 1);
    ASSERT_EQ(drag.events.size(), 1u);
    EXPECT_EQ(drag.events[0].x, 9);
    ASSERT_EQ(move.events.size(), 1u);
    EXPECT_EQ(move.events[0].y, 12);
    ASSERT_EQ(enter.events.size(), 1u);
    EXPECT_EQ(enter.events[0].sender, w);
    ASSERT_EQ(leave.events.size(), 1u);
    // Must come before the local functors go out of scope, or the registry would keep pointers to
    // dead objects.
    for (const char* key : {"Click", "Up", "Drag", "Move", "Enter", "Leave"})
        kvRegisterCallback::Unregister(key);
}

TEST_F(BitmapTest, HoverAnimationPlaysWhileTheMouseIsOver) {
    // The track name joins widget and property, so this animates Scale of widget "w" from 1 at
    // frame 0 to 2 at frame 10; the widget made below must bear that name.
    m_World.m_Engine.m_Files.Put("anims\\glow.xml",
                                 "<AnimationContainer version=\"1\">"
                                 "<Track name=\"w|Scale\" propertytype=\"3\">"
                                 "<Key frame=\"0\" value=\"1\" flags=\"0\"/><Key frame=\"10\" value=\"2\" flags=\"0\"/>"
                                 "</Track></AnimationContainer>");
    kvBitmapWidget* w = Make("w");
    w->SetPropertyTextByName("HoverAnimation", "anims\\glow.xml", 0);
    w->SetPropertyTextByName("HoverAnimationEndFrame", "10", 0);
    w->OnMouseEnter();
    AnimationContainer* anim = gAnimationManager->GetAnimation("anims\\glow.xml");
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->IsPlaying());
    w->OnMouseLeave();
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(w->m_fScale, 1.0f);   // the start frame is applied
    // A path that does not load plays nothing.
    w->SetPropertyTextByName("HoverAnimation", "anims\\none.xml", 0);
    w->OnMouseEnter();
    w->OnMouseLeave();
}

TEST_F(BitmapTest, VideoCatchUpEndsForAStreamThatNeverArrives) {
    m_World.m_Pictures.PutBytes("clip.ogg", "ogg");
    bmtest::NextVideo() = std::make_unique<bmtest::FakeVideo>(1000, 8, 8);
    kvBitmapWidget* w = Make("w");
    w->SetPropertyTextByName("Image", "clip.ogg", 0);
    w->SetPropertyTextByName("TileAnimFrameIndex", "95", 0);
    w->UpdateVideoFrame();
    bmtest::FakeVideo* video = bmtest::OpenedVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->m_iCurrent, 95);   // caught up in steps of 10
    video->m_bStuck = true;
    const int before = video->m_iRequests;
    w->SetPropertyTextByName("TileAnimFrameIndex", "195", 0);
    w->UpdateVideoFrame();
    // From 95 to 195 is 100 frames, or 10 steps of 10, with 2 requests to spare: at most 12. The
    // lower bound proves that it did try again before giving up.
    EXPECT_LE(video->m_iRequests - before, 100 / 10 + 2);
    EXPECT_GT(video->m_iRequests - before, 1);
}

TEST_F(BitmapTest, HiddenVideoLoadsOnlyWhenShown) {
    m_World.m_Pictures.PutBytes("clip.ogg", "ogg");
    bmtest::NextVideo() = std::make_unique<bmtest::FakeVideo>(10, 8, 8);
    kvBitmapWidget* w = Make("w");
    // Hidden before the picture is named, so neither naming the clip nor an explicit LoadImage may
    // open it; showing the widget alone then does.
    w->SetPropertyTextByName("Visible", "0", 0);
    w->SetPropertyTextByName("Image", "clip.ogg", 0);
    w->LoadImage(0);
    EXPECT_EQ(bmtest::OpenedVideo(), nullptr);
    w->SetPropertyTextByName("Visible", "1", 0);
    EXPECT_NE(bmtest::OpenedVideo(), nullptr);
}

TEST_F(BitmapTest, AGeneratedClipPlaysThroughTheInstalledVideoService) {
    std::ifstream in(VF_GAME_DIR "/video/flat.ogg", std::ios::binary);
    m_World.m_Pictures.PutBytes("video\\flat.ogg",
                                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // Installs the real opener, so unlike the tests with a fake video the clip is decoded here.
    InstallMediaServices();
    EXPECT_EQ(GetVideoOpener(), &OpenTheoraVideo);
    kvBitmapWidget* w = Make("w");
    w->SetPropertyTextByName("Image", "video\\flat.ogg", 0);
    w->SetPropertyTextByName("TileAnimFrameIndex", "35", 0);
    Sexy::DebugCapture log;
    w->UpdateVideoFrame();
    EXPECT_TRUE(log.Contains("ogg skip = 36\n")) << log.Text();   // caught up ten at a time
    kvVideoController* video = gImageCache->GetVideoController("video\\flat.ogg");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetDecoder()->GetCurrentFrame(), 35);
    // Frame 35 of the flat clip: luma 145, U 160, V 96, which is 100, 156, 201.
    Sexy::MemoryImage* image = gImageCache->GetImage("video\\flat.ogg");
    ASSERT_NE(image, nullptr);
    // Full-range conversion: red 145 + 1.402 * (96 - 128) is about 100 and blue 145 + 1.772 * (160
    // - 128) just under 202. The margin of 2 allows for rounding and lossy coding.
    const uint32_t pixel = image->GetPixel(16, 16);
    EXPECT_NEAR(int(pixel >> 16 & 0xFF), 100, 2);
    EXPECT_NEAR(int(pixel >> 8 & 0xFF), 156, 2);
    EXPECT_NEAR(int(pixel & 0xFF), 201, 2);
}

// ---- Hit test ----

class HitTest : public BitmapTest {
protected:
    HitTest() {
        // A 100 x 100 mask solid everywhere but its top-left quarter's left half.
        Sexy::MemoryImage mask(100, 100);
        // Opaque black sets nothing but alpha, so alpha is what makes a mask pixel solid; the
        // clear area is x 0-24, y 0-49.
        mask.Clear(0xFF000000u);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 25; ++x)
                mask.SetPixel(x, y, 0);
        m_World.m_Pictures.PutImage("mask.png", mask);
        m_Widget = Make("w");
        m_Widget->SetPropertyTextByName("MaskImage", "mask", 0);
    }
    void Set(const char* row, const char* value) { m_Widget->SetPropertyTextByName(row, value, 0); }
    kvBitmapWidget* m_Widget = nullptr;
};

TEST_F(HitTest, MaskDecidesThroughRotationAndDistortion) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> rows;
        int x, y;
        bool hit;
    };
    // Rotation is undone about the centre 50,50 before the mask is read: with 90 degrees, 10,90 is
    // offset -40,40, which turns into -40,-40 and so reads the clear pixel 10,10. Distortions are
    // fractions of the size by which a corner moves inwards: Distortion1x 0.5 puts the top-left
    // corner at 50,0, so the left edge runs to 0,100 and at y 2 lies at x 49, leaving 30 outside.
    const Case cases[] = {
        {"solid pixel", {}, 60, 60, true},
        {"clear pixel", {}, 10, 10, false},
        {"rotate 90 tests the pixel below the centre", {{"Rotate", "90"}}, 60, 50, true},
        {"rotate 90 maps the clear corner to the right", {{"Rotate", "90"}}, 10, 90, false},
        {"scale is not taken into account", {{"Scale", "0.1"}}, 90, 90, true},
        {"cut-off corner of Distortion1x 0.5", {{"Distortion1x", "0.5"}}, 30, 2, false},
        {"inside a distorted quad", {{"Distortion1x", "0.5"}}, 70, 70, true},
        {"a parallelogram is still hit", {{"Distortion1x", "0.2"}, {"Distortion4x", "0.2"}}, 60, 60, true},
        {"a parallelogram misses outside its edge", {{"Distortion1x", "0.2"}, {"Distortion4x", "0.2"}}, 10, 60,
         false},
        {"a slanted parallelogram is still hit", {{"Distortion1x", "0.2"}, {"Distortion3x", "0.2"}}, 60, 60, true},
        {"a slanted parallelogram misses left of its edge", {{"Distortion1x", "0.2"}, {"Distortion3x", "0.2"}}, 2,
         10, false},
        {"corners moved only down are still hit", {{"Distortion1y", "0.3"}, {"Distortion2y", "0.3"}}, 60, 60, true},
        {"corners moved only down miss above the top edge", {{"Distortion1y", "0.3"}, {"Distortion2y", "0.3"}}, 60,
         10, false},
        {"points beyond the mask miss", {}, 100, 50, false},
    };
    for (const Case& c : cases) {
        // The cases share one widget, so offsets left by the previous case are zeroed before the
        // new rows are set.
        for (const char* row : {"Rotate", "Distortion1x", "Distortion1y", "Distortion2x", "Distortion2y",
                                "Distortion3x", "Distortion3y", "Distortion4x", "Distortion4y"})
            Set(row, "0");
        Set("Scale", "1");
        for (const auto& r : c.rows)
            Set(r.first, r.second);
        EXPECT_EQ(m_Widget->HitTestPoint(c.x, c.y), c.hit) << c.name;
    }
}

TEST_F(HitTest, NoMaskHitsEverywhereAndASmallMaskBoundsTheTest) {
    Set("MaskImage", "");
    EXPECT_TRUE(m_Widget->HitTestPoint(99, 99));
    m_World.m_Pictures.PutSolid("small.png", 40, 40, 0xFF000000u);
    Set("MaskImage", "small");
    // The mask is read unscaled: 40 pixels cover 0 to 39 and are not stretched over the 100 x 100
    // widget, so 40 misses although it lies well inside the widget.
    EXPECT_TRUE(m_Widget->HitTestPoint(39, 39));
    EXPECT_FALSE(m_Widget->HitTestPoint(40, 10));
}

TEST_F(HitTest, EditorDragMovesTheNearestCornerWithin30Pixels) {
    m_Widget->SetBounds(0, 0, 100, 100);
    kvMsgDragPoint far;
    far.x = 100 + 22;   // 31 pixels from corner 2 (sqrt(22^2 + 22^2))
    far.y = -22;
    m_Widget->HandleMessage(&far, 0, nullptr);
    EXPECT_FALSE(m_Widget->IsDistorted());
    kvMsgDragPoint near;
    near.x = 80;
    near.y = 21;   // 29 pixels from corner 2
    m_Widget->HandleMessage(&near, 0, nullptr);
    // Corner n fills entries 2(n-1) and 2(n-1)+1, as inward fractions of the size: x (100 - 80) /
    // 100 = 0.2, y 21 / 100 = 0.21.
    EXPECT_FLOAT_EQ(m_Widget->m_fDistortion[2], 0.2f);
    EXPECT_FLOAT_EQ(m_Widget->m_fDistortion[3], 0.21f);
    kvMsgDragPoint outside;
    outside.x = -10;
    outside.y = 110;
    m_Widget->HandleMessage(&outside, 0, nullptr);
    // Corner 4 sits at 0,100, only 14 pixels away, so the drag is within reach; the point lies
    // outside the widget, though, and the would-be -0.1 is held at 0.
    EXPECT_FLOAT_EQ(m_Widget->m_fDistortion[6], 0.0f);
    EXPECT_FLOAT_EQ(m_Widget->m_fDistortion[7], 0.0f);
}

TEST(DistortedMesh, TriangleCounts) {
    struct Case {
        const char* name;
        float size;
        int triangles;
    };
    // Each cell is two triangles: 5 x 5 x 2 = 50, 1 x 2 = 2, and 50 x 50 x 2 = 5000.
    const Case cases[] = {
        {"a 256-pixel quad is 5 x 5 cells", 256, 50},
        {"a 63-pixel quad is one cell", 63, 2},
        {"a huge quad stops at 50 x 50 cells", 10000, 5000},
    };
    for (const Case& c : cases) {
        const kvVec2 corners[4] = {kvVec2(0, 0), kvVec2(c.size, 0), kvVec2(c.size, c.size), kvVec2(0, c.size)};
        std::vector<Sexy::TriVertex> mesh;
        BuildDistortedMesh(Sexy::Rect(-10000, -10000, 20000, 20000), corners, Sexy::Rect(0, 0, 64, 64), 64, 64, 64,
                           &mesh);
        EXPECT_EQ(int(mesh.size() / 3), c.triangles) << c.name;
    }
    // Triangles wholly clamped away by the clip are dropped.
    const kvVec2 corners[4] = {kvVec2(0, 0), kvVec2(256, 0), kvVec2(256, 256), kvVec2(0, 256)};
    std::vector<Sexy::TriVertex> mesh;
    // The 100-pixel clip covers only one corner of the 256-pixel quad; the triangles that remain
    // must have their vertices pulled inside it.
    BuildDistortedMesh(Sexy::Rect(0, 0, 100, 100), corners, Sexy::Rect(0, 0, 64, 64), 64, 64, 64, &mesh);
    EXPECT_LT(int(mesh.size() / 3), 50);
    for (const Sexy::TriVertex& v : mesh)
        EXPECT_TRUE(v.x >= 0 && v.x <= 100 && v.y >= 0 && v.y <= 100);
}

} // namespace
