// Frames drawn only where they changed: the recorded frame drawn inside its damage gives the
// same pixels as drawing every draw at once, frame after frame, and a pass with nothing
// changed draws and presents nothing.

#include "platform/FrameDamage.h"
#include "ShellFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Sexy;
using vftest::RecordingWidget;
using vftest::TestApp;

namespace {

// The noise depends only on the seed and the size, as each step multiplies and adds with unsigned
// wrap-around. Colour comes from the low 24 bits and, if translucent, alpha from the top 8. With
// noise, a shift of one pixel or a missed blend shows up in a comparison.
MemoryImage Picture(int w, int h, uint32_t seed, bool translucent) {
    MemoryImage img(w, h);
    uint32_t* bits = img.GetBits();
    for (int i = 0; i < w * h; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t alpha = translucent ? (seed >> 24) : 0xFFu;
        bits[i] = (alpha << 24) | (seed & 0x00FFFFFFu);
    }
    return img;
}

// A picture clear but for a translucent patch at (60, 40) of 16 x 12, and with corner one
// pixel in its last corner: a lamp's glow on a layer the size of the screen.
MemoryImage Lamp(bool corner) {
    // Setting the lowest bit of alpha keeps each patch pixel from being fully clear, so the part
    // that shows is exactly 16 x 12.
    MemoryImage img(160, 120);
    const MemoryImage patch = Picture(16, 12, 5, true);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            img.SetPixel(60 + x, 40 + y, patch.GetPixel(x, y) | 0x01000000u);
    // With this pixel the bounds of what shows grow to 100 x 80, from (60, 40) to (159, 119),
    // though nearly all of that is clear.
    if (corner)
        img.SetPixel(159, 119, 0x80FFFFFFu);
    return img;
}

// One frame's draws, given the frame number.
using Frame = std::function<void(Graphics&, int)>;

// The frame function runs twice for each frame number, once per image, so it must draw the same
// both times. A static it changes has to be left in the same state by the second call.
struct DamageCase {
    const char* name;
    Frame frame;
    int frames;
};

// Every frame is drawn twice from the same start: recorded and drawn inside its damage, and
// directly, draw by draw, as before.
void ExpectSameAsDirect(const DamageCase& c) {
    SCOPED_TRACE(c.name);
    // Neither image is cleared again after this, so a pixel left stale in one frame stays wrong
    // until something draws over it.
    MemoryImage recorded(160, 120), direct(160, 120);
    recorded.Clear(0xFF000000);
    direct.Clear(0xFF000000);
    FrameRecorder recorder;
    int partial = 0;
    for (int f = 0; f < c.frames; ++f) {
        // Begin comes before the Graphics is made, and the inner block ends that Graphics before
        // Finish, so the whole frame lies between the two calls.
        recorder.Begin(&recorded);
        {
            Graphics g(&recorded);
            c.frame(g, f);
        }
        // Finish returns the rectangles it drew in. A frame counts as partial if there are some
        // and they are not just the one rectangle of the full image.
        const std::vector<Rect> drawn = recorder.Finish(false);
        if (!drawn.empty() && !(drawn.size() == 1 && drawn[0] == Rect(0, 0, 160, 120)))
            ++partial;
        {
            Graphics g(&direct);
            c.frame(g, f);
        }
        // A failed assertion returns from this helper only, so the remaining cases still run.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                ASSERT_EQ(recorded.GetPixel(x, y), direct.GetPixel(x, y))
                    << "frame " << f << " pixel (" << x << ", " << y << ")";
    }
    // Redrawing everything each time would give equal pixels too, so this makes sure that the
    // partial path ran.
    EXPECT_GT(partial, 0) << "some frame is drawn in part";
}

TEST(FrameDamage, DrawingInsideTheDamageGivesTheDirectPixelsEveryFrame) {
    static const MemoryImage opaque = Picture(40, 30, 7, false);
    static const MemoryImage glass = Picture(50, 40, 11, true);
    static const MemoryImage big = Picture(150, 110, 3, true);
    auto background = [](Graphics& g) {
        // An opaque fill of the full image makes what a frame shows independent of the pixels of
        // the frame before. The last case has no such base.
        g.SetColor(Color(20, 40, 60));
        g.FillRect(Rect(0, 0, 160, 120));
    };
    const std::vector<DamageCase> cases = {
        {"a sprite moving over a still translucent one",
         [&](Graphics& g, int f) {
             background(g);
             // The sprite moves 3 pixels a frame over glass that stays, so repairing the place it
             // left means drawing the background and the glass there again.
             g.DrawImage(&glass, 30, 30);
             g.DrawImage(&opaque, 5 + f * 3, 40);
         },
         12},
        {"a large translucent picture over a small moving one, and additive light",
         [&](Graphics& g, int f) {
             background(g);
             // The sprite lies beneath a still picture of 150 x 110, which has to be blended again
             // wherever the sprite leaves or arrives, and just once per pixel: a second blend
             // where damage rectangles overlap would change the colour.
             g.DrawImage(&opaque, 100 - f * 4, 10 + f);
             g.DrawImage(&big, 4, 4);
             g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
             g.SetColorizeImages(true);
             g.SetColor(Color(255, 128, 64, 100));
             g.DrawImage(&glass, 60, 50);
         },
         10},
        {"a turning, a stretched and a scaled picture, one of them still",
         [&](Graphics& g, int f) {
             background(g);
             ImageTransform t;
             t.RotateDegrees(float(f * 13));
             t.ScaleBy(1.3f, 0.8f);
             g.DrawImageTransformed(&big, t, Rect(10, 10, 100, 80), 80.5f, 60.25f);
             g.DrawImageStretched(&glass, Rect(3, 3, 150, 100), Rect(0, 0, 50, 40));
             ImageTransform s;
             // The scale cycles through 0.5, 0.6 and 0.7, so the picture also shrinks between
             // frames and the damage has to cover the old outline as well as the new one.
             s.ScaleBy(0.5f + 0.1f * float(f % 3), 0.5f);
             g.DrawImageTransformed(&opaque, s, 20.0f + float(f), 90.0f);
         },
         9},
        {"a colour changing under an outline, lines and triangles",
         [&](Graphics& g, int f) {
             background(g);
             // Only the green of this colour changes, by 10 a frame, so equal geometry is not
             // enough to call a draw unchanged. The outline stays the same, while each line moves
             // one end and the triangle one corner.
             g.SetColor(Color(200, 10 * f, 30, 128));
             g.FillRect(Rect(10, 10, 60, 40));
             g.SetColor(Color(255, 255, 255, 90));
             g.DrawRect(5, 5, 150, 100);
             g.DrawLine(0, 119, 159, f * 9);
             g.DrawLineSegment(3.5f, 7.25f, 120.0f, 80.0f + float(f));
             TriVertex v[3];
             v[0].x = 40, v[0].y = 30 + float(f), v[1].x = 140, v[1].y = 50, v[2].x = 90, v[2].y = 115;
             v[1].u = 1, v[2].v = 1, v[2].color = 0x80FF0000u;
             g.DrawTexturedTriangles(&glass, v, 1);
         },
         8},
        {"a picture made, drawn and changed again within the frame",
         [&](Graphics& g, int f) {
             background(g);
             // The image is gone when this function returns, before Finish is called, and its
             // pixels change between its draws. Each of the three draws must show the pixels of
             // its own moment, so keeping just a pointer to the image would not do.
             MemoryImage scratch(30, 20);
             scratch.Clear(0xFF00FF00u);
             g.DrawImage(&scratch, 10, 10);
             scratch.Clear(f % 2 ? 0xFFFF0000u : 0x8000FF00u);
             g.DrawImage(&scratch, 50, 10);
             {
                 Graphics into(&scratch);
                 into.SetColor(Color(0, 0, 255));
                 into.FillRect(Rect(0, 0, 10, 10));
             }
             g.DrawImage(&scratch, 90, 10);
             g.DrawImage(&opaque, 10 + f, 60);
         },
         6},
        {"a draw that reads the screen itself",
         [&](Graphics& g, int f) {
             background(g);
             g.DrawImage(&opaque, 5 + f * 2, 5);
             // In frames 2 and 5 the source is the screen, so the background and the sprite drawn
             // earlier in the frame must already be in the pixels it copies. The 60 x 50 part
             // contains the whole sprite both times.
             if (f % 3 == 2)
                 g.DrawImage(g.mDestImage, 80, 60, Rect(0, 0, 60, 50));
         },
         7},
        {"a mostly clear layer flickering over a moving sprite: unscaled, stretched and turned",
         [&](Graphics& g, int f) {
             static const MemoryImage lamp = Lamp(true);
             background(g);
             // The sprite goes from x 150 to 6 in steps of 16 and passes under the lamp's patch.
             // The stretched lamp runs from -30 to 200, past both sides of the image, so what
             // shows of it has to be both scaled by 230 / 160 and clipped.
             g.DrawImage(&opaque, 150 - f * 16, 45);
             g.SetColorizeImages(true);
             g.SetColor(Color(255, 255, 255, 100 + f * 15));
             g.DrawImage(&lamp, 0, 0);
             g.DrawImageStretched(&lamp, Rect(-30, 7, 230, 95), Rect(0, 0, 160, 120));
             ImageTransform t;
             t.RotateDegrees(float(f * 9));
             g.DrawImageTransformed(&lamp, t, 80.5f, 60.0f);
         },
         10},
        {"large tinted and faded additive pictures over two sprites moving apart",
         [&](Graphics& g, int f) {
             background(g);
             // The sprites stay apart: in the last frame the first ends at column 68 and row 39,
             // the second starts at column 102 and row 78. The large pictures above have to be
             // blended right in two separate places.
             g.DrawImage(&opaque, 5 + f * 3, 10);
             g.DrawImage(&opaque, 118 - f * 2, 78);
             g.SetColorizeImages(true);
             g.SetColor(Color(200, 120, 255, 200));
             g.DrawImage(&big, 4, 4);
             g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
             g.SetColor(Color(255, 255, 255, 90));
             g.DrawImage(&big, 6, 5, Rect(2, 3, 140, 100));
             g.SetColor(Color(90, 255, 160, 140));
             g.DrawImageF(&glass, 99.5f, 8.25f);
         },
         9},
        {"a run of pieces: one changing colour, later another moving and a sprite passing under them",
         [&](Graphics& g, int f) {
             background(g);
             // Up to frame 5 the sprite runs along row 85, below the pieces, which end near row
             // 67, so in the run itself only piece 3 changes. From frame 6 the sprite passes under
             // them at row 50 while piece 8 is shifted by 2, 3, 0 and 1 rows.
             g.DrawImage(&opaque, 2 + f * 9, f < 6 ? 85 : 50);
             std::vector<ImagePiece> run;
             for (int k = 0; k < 12; ++k) {
                 ImagePiece p;
                 p.x = 6.5f + float(k) * 12.0f, p.y = 55.25f;
                 // The source rectangles differ but stay inside the 50 x 40 picture: the last one
                 // starts at (37, 27) and is 11 x 12.
                 p.src = Rect((k * 7) % 40, (k * 5) % 28, 9 + k % 3, 12);
                 p.color = Color(255, 200, 100, 255);
                 run.push_back(p);
             }
             run[3].color = Color(40 * f, 255, 255, 180);
             if (f >= 6)
                 run[8].y += float(f % 4);
             g.SetColorizeImages(true);
             g.DrawImagePieces(&glass, run.data(), int(run.size()));
         },
         10},
        {"the same draw each frame of a picture whose shown part moves and grows",
         [&](Graphics& g, int f) {
             // Being static, the layer is the same image drawn at the same place each frame, and
             // only its pixels differ. Both the old and the new patch are damage: 8 x 6 at (10,
             // 20) in frame 0, then 11 x 7 at (21, 25) in frame 1.
             static MemoryImage layer(160, 120);
             layer.Clear(0);
             const MemoryImage patch = Picture(8 + f * 3, 6 + f, 17, true);
             for (int y = 0; y < patch.GetHeight(); ++y)
                 for (int x = 0; x < patch.GetWidth(); ++x)
                     layer.SetPixel(10 + f * 11 + x, 20 + f * 5 + y, patch.GetPixel(x, y) | 0x01000000u);
             background(g);
             g.DrawImage(&opaque, 110, 80);
             g.DrawImage(&layer, 0, 0);
             g.DrawImageF(&layer, 0.0f, 0.0f);
         },
         8},
        {"a glow pulsing over a still stack under a panel and a veil, and the stack changing under it: a "
         "picture's pixels, one taken away, one put in, the fill's colour",
         [&](Graphics& g, int f) {
             // The static keeps the new pixel for the frames after 4. The second call for frame 4
             // writes the same value again, so both images are drawn from the same picture.
             static MemoryImage spot = Picture(10, 8, 29, true);
             if (f == 4)
                 spot.SetPixel(3, 3, 0x80FF00FFu);
             // The blue goes from 60 to 61 in frame 10 alone, the smallest step a fill can take,
             // and frame 11 has to undo it.
             g.SetColor(f == 10 ? Color(20, 40, 61) : Color(20, 40, 60));
             g.FillRect(Rect(0, 0, 160, 120));
             g.DrawImage(&big, 4, 4);
             g.DrawImage(&spot, 50, 40);
             if (f != 6)
                 g.DrawImage(&glass, 60, 45, Rect(0, 0, 12, 10));
             // This piece, there in frame 8 alone, covers rows 50 to 57 while the panel hides rows
             // up to 54, so its last three rows still show under the veil.
             if (f == 8)
                 g.DrawImage(&glass, 70, 50, Rect(20, 20, 8, 8));
             // An opaque panel over part of the glow's place, and a veil over everything: neither
             // hides all of it.
             g.SetColor(Color(90, 60, 30));
             g.FillRect(Rect(70, 25, 40, 30));
             g.SetColor(Color(0, 0, 30, 90));
             g.FillRect(Rect(0, 0, 160, 120));
             g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
             g.SetColorizeImages(true);
             g.SetColor(Color(255, 230, 160, 60 + f * 12));
             g.DrawImage(&glass, 40, 30);
         },
         13},
        {"nothing drawn where nothing was before, then a clip that moves",
         [&](Graphics& g, int f) {
             // No opaque base lies under the yellow, so the same fill still changes pixels:
             // columns 35 to 79 are inside the clip in all eight frames and get more yellow each
             // time. Rows that the climbing sprite leaves keep its old pixels, since nothing
             // paints over them.
             g.SetClipRect(Rect(f * 5, 0, 80, 120));
             g.SetColor(Color(255, 255, 0, 60));
             g.FillRect(Rect(0, 0, 160, 60));
             g.SetClipRect(Rect(0, 0, 160, 120));
             g.DrawImage(&opaque, 100, 70 - f);
         },
         8},
    };
    for (const DamageCase& c : cases)
        ExpectSameAsDirect(c);
}

// A run of pieces draws what its pieces drawn one by one draw, and leaves the colour as it was.
// Under a glow that pulses over pictures that stay, a frame starts from the pixels the
// pictures gave the frame before and draws only the glow (once the pictures have held still
// for a frame).
TEST(FrameDamage, AGlowPulsingOverStillPicturesDrawsOnlyTheGlow) {
    const MemoryImage glass = Picture(50, 40, 11, true), big = Picture(150, 110, 3, true);
    MemoryImage screen(160, 120), direct(160, 120);
    FrameRecorder recorder;
    for (int f = 0; f < 5; ++f) {
        // Both images get the same draws. Begin is called for the first alone, so the draws into
        // the other go straight to its pixels.
        for (MemoryImage* into : {&screen, &direct}) {
            if (into == &screen)
                recorder.Begin(&screen);
            Graphics g(into);
            g.SetColor(Color(20, 40, 60));
            g.FillRect(Rect(0, 0, 160, 120));
            g.DrawImage(&big, 4, 4);
            g.DrawImage(&glass, 20, 20);
            g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 230, 160, 60 + f * 30));
            g.DrawImage(&glass, 40, 30);
        }
        recorder.Finish(false);
        // The earlier frames only have to look right. From frame 3 on the fill and the two
        // pictures have settled, and the one draw left of four is the glow.
        if (f >= 3) {
            EXPECT_EQ(recorder.GetLastDrawCount(), 1) << "frame " << f;
        }
        // Const references keep the comparison a plain read. A write to the screen between frames
        // would make the next frame whole, and the count of one would not hold.
        const MemoryImage &shown = screen, &drawn = direct;
        EXPECT_EQ(std::memcmp(shown.GetBits(), drawn.GetBits(), 160 * 120 * 4), 0) << "frame " << f;
    }
}

TEST(FrameDamage, ARunOfPiecesDrawsEachPieceInItsColour) {
    const MemoryImage atlas = Picture(40, 30, 13, true);
    std::vector<ImagePiece> run(3);
    // Pieces 0 and 1 overlap, so their order shows, and piece 2 runs past the right and bottom
    // edges, as 150.5 + 15 is more than 160.
    run[0].x = 3.7f, run[0].y = 4.2f, run[0].src = Rect(0, 0, 10, 12), run[0].color = Color(255, 90, 20, 255);
    run[1].x = 9.0f, run[1].y = 6.0f, run[1].src = Rect(12, 3, 8, 9), run[1].color = Color(20, 255, 255, 128);
    run[2].x = 150.5f, run[2].y = 110.0f, run[2].src = Rect(30, 20, 15, 15), run[2].color = Color::White;
    MemoryImage pieces(160, 120), oneByOne(160, 120);
    pieces.Clear(0xFF203040u);
    oneByOne.Clear(0xFF203040u);
    Graphics g(&pieces), h(&oneByOne);
    for (Graphics* each : {&g, &h}) {
        each->SetColorizeImages(true);
        // No piece has this colour, so a run that left a piece's colour behind, or tinted with
        // this one, would be caught.
        each->SetColor(Color(1, 2, 3, 4));
        each->OffsetOrigin(0.5f, 0.25f);
    }
    g.DrawImagePieces(&atlas, run.data(), int(run.size()));
    for (const ImagePiece& p : run) {
        h.SetColor(p.color);
        h.DrawImageRegion(&atlas, p.x, p.y, p.src);
    }
    // Only g is tested, since setting each piece's colour by hand has changed that of h.
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    int changed = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            ASSERT_EQ(pieces.GetPixel(x, y), oneByOne.GetPixel(x, y)) << "pixel (" << x << ", " << y << ")";
            changed += pieces.GetPixel(x, y) != 0xFF203040u;
        }
    // Two images with nothing drawn would be equal too.
    EXPECT_GT(changed, 100);
}

// The clear pixels of a picture are no damage: a layer the size of the screen whose opacity
// changes every frame redraws and presents only where it shows something.
TEST(FrameDamage, AClearPartOfAPictureIsNoDamage) {
    const MemoryImage lamp = Lamp(false);
    struct Case {
        const char* name;
        std::function<void(Graphics&)> draw;
        Rect within;   // what the changed rectangles may cover
    };
    // The unscaled lamp is allowed no margin. At a fraction of a pixel the patch reaches columns
    // 60 to 76, with one more allowed on the left. Doubled, it starts at 2 * 60 - 60 = 60 and is
    // 32 x 24, with a few pixels allowed around it.
    const std::vector<Case> cases = {
        {"unscaled", [&](Graphics& g) { g.DrawImage(&lamp, 0, 0); }, Rect(60, 40, 16, 12)},
        {"at a fraction of a pixel", [&](Graphics& g) { g.DrawImageF(&lamp, 0.5f, 0.25f); }, Rect(59, 39, 18, 14)},
        {"doubled", [&](Graphics& g) { g.DrawImageStretched(&lamp, Rect(-60, -40, 320, 240), Rect(0, 0, 160, 120)); },
         Rect(55, 35, 45, 38)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage screen(160, 120);
        screen.Clear(0xFF102030u);
        FrameRecorder recorder;
        // Limits on the rectangles alone would let damage that is too small pass, so the recorder
        // also counts the frames whose pixels do not match.
        recorder.SetChecking(true);
        for (int f = 0; f < 4; ++f) {
            recorder.Begin(&screen);
            {
                Graphics g(&screen);
                g.SetColor(Color(20, 40, 60));
                g.FillRect(Rect(0, 0, 160, 120));
                g.SetColorizeImages(true);
                g.SetColor(Color(255, 255, 255, 90 + f * 40));
                c.draw(g);
            }
            const std::vector<Rect> drawn = recorder.Finish(false);
            if (f == 0)
                continue;   // the first frame is whole
            ASSERT_FALSE(drawn.empty()) << "frame " << f;
            for (const Rect& r : drawn) {
                // A rectangle equals its intersection with the allowed area only if it lies wholly
                // inside it.
                EXPECT_EQ(r.Intersection(c.within), r)
                    << "frame " << f << ": " << r.mX << ", " << r.mY << " " << r.mWidth << " x " << r.mHeight;
            }
        }
        EXPECT_EQ(recorder.GetMismatchedFrames(), 0);
    }
}

// A widget that fills its rectangle through the drawing code.
class PaintedWidget : public Widget {
public:
    PaintedWidget(float x, float y, int w, int h, int z, uint32_t argb) : mArgb(argb) {
        Resize(x, y, w, h);
        mZOrder = z;
    }
    // The fill starts at (0, 0) in the widget's own coordinates, so the same code paints it in the
    // right place after a Move.
    void Paint(Graphics* g) override {
        g->SetColor(Color::FromARGB(mArgb));
        g->FillRect(Rect(0, 0, mWidth, mHeight));
    }
    uint32_t mArgb;
};

// Runs passes of a headless app with two widgets. The first is opaque; the second is half clear,
// drawn later by its higher z-order, and at the start lies wholly inside the first.
struct Passes : ::testing::Test {
    void SetUp() override {
        app.Init();
        app.BeginRun();
        app.GetWidgetManager()->AddWidget(&a);
        app.GetWidgetManager()->AddWidget(&b);
    }
    void Pass() {
        app.mClock.AdvanceMs(10);
        app.RunPass();
    }
    int Presents() { return app.GetHeadlessBackend()->mPresentCount; }
    // The display shows the frame as drawn: what the presents copied is all that changed.
    bool ShownAsDrawn() {
        // The sizes are compared first, so that memcmp does not run past the end of a smaller
        // image.
        const MemoryImage& shown = app.GetHeadlessBackend()->mShown;
        const MemoryImage& drawn = *app.GetScreenImage();
        return shown.GetWidth() == drawn.GetWidth() && shown.GetHeight() == drawn.GetHeight() &&
               std::memcmp(shown.GetBits(), drawn.GetBits(),
                           size_t(drawn.GetWidth()) * size_t(drawn.GetHeight()) * 4) == 0;
    }

    TestApp app;
    PaintedWidget a{10, 10, 200, 150, 1, 0xFF3366CCu}, b{100, 80, 60, 40, 2, 0x80FF8000u};
};

TEST_F(Passes, APassWithNothingChangedDrawsAndPresentsNothing) {
    Pass();
    ASSERT_EQ(Presents(), 1);
    const MemoryImage before = *app.GetScreenImage();
    for (int i = 0; i < 5; ++i)
        Pass();
    EXPECT_EQ(Presents(), 1);
    // The widgets still paint into the record on each pass; what is left out is drawing that
    // record to the screen.
    EXPECT_EQ(app.GetFrameRecorder().GetLastDrawCount(), 0);
    EXPECT_GT(app.GetFrameRecorder().GetLastRecordCount(), 0);
    EXPECT_EQ(app.GetScreenImage()->GetPixel(120, 90), before.GetPixel(120, 90));

    // The forced full redraw draws and presents all of it every pass.
    app.mForceFullRedraw = true;
    Pass();
    EXPECT_EQ(Presents(), 2);
    EXPECT_EQ(app.GetHeadlessBackend()->mLastPresentedRects, std::vector<Rect>{Rect(0, 0, 1024, 768)});
}

TEST_F(Passes, AMovedWidgetPresentsItsOldAndNewPlaceAndTheScreenShowsTheWholeRedraw) {
    app.GetFrameRecorder().SetChecking(true);
    Pass();
    b.Move(300, 200);
    Pass();
    EXPECT_EQ(Presents(), 2);
    const std::vector<Rect>& rects = app.GetHeadlessBackend()->mLastPresentedRects;
    ASSERT_FALSE(rects.empty());
    auto covered = [&](int x, int y) {
        for (const Rect& r : rects)
            if (r.Contains(x, y))
                return true;
        return false;
    };
    // The second widget covers (100, 80) to (159, 119) before the move and (300, 200) to (359,
    // 239) after it, so these two points are its old first and its new last pixel.
    EXPECT_TRUE(covered(100, 80));     // where it was
    EXPECT_TRUE(covered(359, 239));    // where it is
    EXPECT_FALSE(covered(20, 20));     // the still widget alone
    EXPECT_FALSE(covered(600, 600));   // the empty screen
    EXPECT_EQ(app.GetScreenImage()->GetPixel(120, 90), 0xFF3366CCu);
    EXPECT_TRUE(ShownAsDrawn());
    EXPECT_EQ(app.GetFrameRecorder().GetCheckedFrames(), 2);
    EXPECT_EQ(app.GetFrameRecorder().GetMismatchedFrames(), 0);

    // A change of the screen image outside the passes' draws makes the next frame whole.
    app.GetScreenImage()->SetPixel(600, 600, 0xFFFFFFFFu);
    Pass();
    EXPECT_EQ(app.GetHeadlessBackend()->mLastPresentedRects, std::vector<Rect>{Rect(0, 0, 1024, 768)});
    EXPECT_TRUE(ShownAsDrawn());
    EXPECT_EQ(app.GetFrameRecorder().GetMismatchedFrames(), 0);
}

// A widget that writes the screen's pixels itself, between two that draw: the frame keeps
// the order of the three, as a frame drawn draw by draw does.
TEST_F(Passes, AWidgetWritingTheScreenItselfKeepsItsPlaceInTheOrder) {
    // Draws recorded below this widget have to reach the screen before it writes, or they would
    // cover its green. The widget above has to be drawn after it, or its blue would be lost.
    RecordingWidget direct("direct", nullptr, 50, 50, 100, 100, 3);
    direct.mColor = 0xFF00FF00u;
    PaintedWidget top(120, 120, 100, 100, 4, 0x800000FFu);
    app.GetWidgetManager()->AddWidget(&direct);
    app.GetWidgetManager()->AddWidget(&top);
    for (int i = 0; i < 3; ++i) {
        Pass();
        EXPECT_EQ(app.GetScreenImage()->GetPixel(60, 60), 0xFF00FF00u);     // over the first two
        // Alpha 0x80 is 128 of 255, so blue gets 128, which is 0x80, and the green below keeps
        // 127, which is 0x7F.
        EXPECT_EQ(app.GetScreenImage()->GetPixel(130, 130), 0xFF007F80u);   // the blue half over the green
    }
    // Both widgets are locals, so they have to leave the manager before they go out of scope, as
    // the app lives on in the fixture.
    app.GetWidgetManager()->RemoveWidget(&direct);
    app.GetWidgetManager()->RemoveWidget(&top);
}

// Passes that do not draw leave the screen and the display as the last drawn pass left them;
// the next drawn frame still shows the whole redraw of the tree as it stands then.
TEST_F(Passes, PassesWithoutDrawingLeaveTheScreenAndTheNextDrawnFrameIsWhole) {
    app.GetFrameRecorder().SetChecking(true);
    Pass();
    ASSERT_EQ(Presents(), 1);
    const uint32_t empty = app.GetScreenImage()->GetPixel(600, 600);
    // The move has to outlast the passes that do not draw. The widget is 200 x 150, so (410, 410)
    // lies in its new place and (600, 600) just outside.
    a.Move(400, 400);
    for (int i = 0; i < 3; ++i) {
        app.mClock.AdvanceMs(10);
        app.RunPass(false);
    }
    EXPECT_EQ(Presents(), 1);
    EXPECT_EQ(app.GetScreenImage()->GetPixel(20, 20), 0xFF3366CCu) << "the screen as the last drawn pass left it";
    EXPECT_EQ(app.GetScreenImage()->GetPixel(410, 410), empty);
    app.DrawFrame();
    EXPECT_EQ(Presents(), 2);
    EXPECT_EQ(app.GetScreenImage()->GetPixel(410, 410), 0xFF3366CCu);
    EXPECT_EQ(app.GetFrameRecorder().GetMismatchedFrames(), 0);
    // The first pass and DrawFrame are the two frames drawn, and the three passes between them add
    // nothing to the count.
    EXPECT_EQ(app.GetFrameRecorder().GetCheckedFrames(), 2);
}

}   // namespace
