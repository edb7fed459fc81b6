// What a frame's walk of the widgets keeps from one frame to the next, or reads once for the
// whole walk (the screen zoom, the cache entry a picture's name resolved to), never outlives
// what it came from: a change between two frames shows in the very next frame the
// application draws.

#include "BitmapTestSupport.h"
#include "engine/kvImageCache.h"
#include "tests/support/EngineWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kBackdrop = 0xFF102030u;

// The engine on a started headless application whose frames are drawn as the game draws
// them (recorded, then drawn only where they changed), with a "Screen" and a 200 x 200
// backdrop on it.
class WalkWorld {
public:
    WalkWorld() {
        m_pEngine = bmtest::StartOnApp(&m_Pictures);
        // The root every layout has: the widgets below hang under it, and their walk is its.
        gKvManager->CreateWidget("Screen", "Screen", nullptr, "");
        m_Pictures.PutSolid("backdrop.png", 200, 200, kBackdrop);
        Box("backdrop", "backdrop", 0, 0, 200, "0");
    }
    ~WalkWorld() {
        m_pEngine.reset();
        Sexy::SetFileSource(nullptr);
    }
    kvWidget* Box(const char* name, const char* image, int left, int top, int size, const char* layer) {
        kvWidget* w = gKvManager->CreateWidget("Bitmap", name, nullptr, "");
        w->SetPropertyTextByName("Image", image, 0);
        w->SetPropertyTextByName("Layer", layer, 0);
        w->SetPropertyTextByName("Left", std::to_string(left), 0);
        w->SetPropertyTextByName("Top", std::to_string(top), 0);
        w->SetPropertyTextByName("Width", std::to_string(size), 0);
        w->SetPropertyTextByName("Height", std::to_string(size), 0);
        w->SetPropertyTextByName("zOrder", name == std::string("backdrop") ? "0" : "5", 0);
        return w;
    }
    void DrawFrame() { m_pEngine->App().DrawFrame(); }
    uint32_t Pixel(int x, int y) { return m_pEngine->App().GetScreenImage()->GetPixel(x, y); }
    vftest::ZoomApp& App() { return m_pEngine->App(); }
    bmtest::MemoryPictureSource m_Pictures;

private:
    std::unique_ptr<vftest::EngineWorld> m_pEngine;
};

} // namespace

TEST(kvFrameWalkTest, APictureChangedUnderItsNameOrRenamedShowsInTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(WalkWorld&, kvWidget*)> change;
    } cases[] = {
        {"another picture name", [](WalkWorld&, kvWidget* box) { box->SetPropertyTextByName("Image", "other", 0); }},
        {"the entry dropped and its file rewritten",
         [](WalkWorld& world, kvWidget*) {
             gImageCache->EraseImage("rock");
             world.m_Pictures.PutSolid("rock.png", 8, 8, 0xFF00C000u);
         }},
        {"a new image cache, with another file under the name",
         [](WalkWorld& world, kvWidget*) {
             delete gImageCache;
             gImageCache = new kvImageCache(std::string());
             world.m_Pictures.PutSolid("rock.png", 8, 8, 0xFF00C000u);
         }},
    };
    for (const Case& c : cases) {
        WalkWorld world;
        world.m_Pictures.PutSolid("rock.png", 8, 8, 0xFFC00000u);
        world.m_Pictures.PutSolid("other.png", 8, 8, 0xFF00C000u);
        kvWidget* box = world.Box("box", "rock", 20, 20, 10, "1");
        world.DrawFrame();
        world.DrawFrame();
        ASSERT_EQ(world.Pixel(25, 25), 0xFFC00000u) << c.name;
        c.change(world, box);
        world.DrawFrame();
        EXPECT_EQ(world.Pixel(25, 25), 0xFF00C000u) << c.name;
    }
}

TEST(kvFrameWalkTest, AZoomChangedBetweenFramesPlacesTheNextFrame) {
    // A 10 x 10 box at (20, 20); each change moves or grows it so that inside is a point it
    // now covers and outside a point of where it was.
    struct Case {
        const char* name;
        const char* layer;
        std::function<void(vftest::ZoomApp&)> change;
        int insideX, insideY, outsideX, outsideY;
    } cases[] = {
        {"the box's layer offset", "1", [](vftest::ZoomApp& app) { app.m_fOffsetX[1] = 30; }, 55, 25, 25, 25},
        {"the vertical offset", "1", [](vftest::ZoomApp& app) { app.m_fOffsetY[1] = 30; }, 25, 55, 25, 25},
        // Layer 0 zooms about the scale point: the box's centre (25, 25) goes to (50, 50).
        {"the zoom scale", "0", [](vftest::ZoomApp& app) { app.m_fScale = 2; }, 55, 55, 25, 25},
        {"the scale point", "0",
         [](vftest::ZoomApp& app) {
             app.m_fScale = 2;
             app.m_fZoomX = 10;
             app.m_fZoomY = 10;
         },
         45, 45, 25, 25},
    };
    for (const Case& c : cases) {
        WalkWorld world;
        world.m_Pictures.PutSolid("rock.png", 8, 8, 0xFFC00000u);
        world.Box("box", "rock", 20, 20, 10, c.layer);
        world.DrawFrame();
        world.DrawFrame();
        ASSERT_EQ(world.Pixel(25, 25), 0xFFC00000u) << c.name;
        ASSERT_EQ(world.Pixel(c.insideX, c.insideY), kBackdrop) << c.name;
        c.change(world.App());
        world.DrawFrame();
        EXPECT_EQ(world.Pixel(c.insideX, c.insideY), 0xFFC00000u) << c.name;
        EXPECT_EQ(world.Pixel(c.outsideX, c.outsideY), kBackdrop) << c.name;
    }
}
