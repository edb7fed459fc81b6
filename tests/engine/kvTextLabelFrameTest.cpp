// A text label keeps its laid-out lines from frame to frame. Whatever they were laid out from
// (the text, the font, its scale, the width, the wrapping) or drawn by (the alignments) may
// change between two frames: the very next frame the application draws shows the label as a
// label made afresh with the new settings draws it.

#include "BitmapTestSupport.h"
#include "engine/kvImageCache.h"
#include "engine/kvTextLabel.h"
#include "tests/support/EngineWorld.h"
#include "tests/support/TestFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The fixed test font, and the same blocks with an advance of 6 in place of 4.
std::shared_ptr<Sexy::ImageFont> MakeWideTestFont() {
    std::string text = vftest::FixedTestFontDescriptor();
    // A glyph line ends in its atlas rectangle, its advance and its offset.
    for (const std::string narrow : {" 0 0 3 4 4 0 0\n", " 0 0 0 0 4 0 0\n"}) {
        const std::string wide = narrow.substr(0, 9) + "6" + narrow.substr(10);
        for (size_t at = text.find(narrow); at != std::string::npos; at = text.find(narrow, at + 1))
            text.replace(at, wide.size(), wide);
    }
    auto data = std::make_shared<Sexy::FontData>();
    std::string error;
    const auto atlas = vftest::FixedTestFontAtlas();
    Sexy::ParseFontDescriptor(text, [&](const std::string&) { return atlas; }, data.get(), &error);
    return std::make_shared<Sexy::ImageFont>(data);
}

// Whether the loader gives the wide font for the test font's name as well (a cache made
// after the font files changed).
bool gWideUnderTestName = false;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The engine on a started headless application whose frames are drawn as the game draws
// them (recorded, then drawn only where they changed), with the two fonts.
class LabelFrameWorld {
public:
    LabelFrameWorld() {
        kvImageCache::SetFontLoader([](const std::string& name) -> std::shared_ptr<Sexy::Font> {
            if (EndsWith(name, "test.txt"))
                return gWideUnderTestName ? MakeWideTestFont() : vftest::MakeFixedTestFont();
            if (EndsWith(name, "wide.txt"))
                return MakeWideTestFont();
            return nullptr;
        });
        m_pEngine = bmtest::StartOnApp(&m_Pictures);
        // The frame starts from the one before, as the game's does: a backdrop under the
        // labels, as every screen has, covers what a label no longer draws.
        m_Pictures.PutSolid("backdrop.png", 200, 200, 0xFF102030u);
        kvWidget* backdrop = gKvManager->CreateWidget("Bitmap", "backdrop", nullptr, "");
        backdrop->SetPropertyTextByName("Image", "backdrop", 0);
        backdrop->SetPropertyTextByName("Width", "200", 0);
        backdrop->SetPropertyTextByName("Height", "200", 0);
        backdrop->SetPropertyTextByName("zOrder", "0", 0);
    }
    ~LabelFrameWorld() {
        m_pEngine.reset();
        Sexy::SetFileSource(nullptr);
        kvImageCache::SetFontLoader(nullptr);
        gWideUnderTestName = false;
    }
    using Settings = std::vector<std::pair<const char*, const char*>>;
    kvTextLabel* Make(const char* name, int top, const Settings& settings) {
        kvWidget* w = gKvManager->CreateWidget("TextLabel", name, nullptr, "");
        w->SetPropertyTextByName("Left", "10", 0);
        w->SetPropertyTextByName("Top", std::to_string(top), 0);
        for (const auto& s : settings)
            w->SetPropertyTextByName(s.first, s.second, 0);
        return dynamic_cast<kvTextLabel*>(w);
    }
    void DrawFrame() { m_pEngine->App().DrawFrame(); }
    // The pixels of the drawn frame in the rectangle, row by row.
    std::vector<uint32_t> Pixels(int x, int y, int w, int h) {
        const Sexy::MemoryImage& screen = *m_pEngine->App().GetScreenImage();
        std::vector<uint32_t> pixels;
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                pixels.push_back(screen.GetPixel(column, row));
        return pixels;
    }

private:
    bmtest::MemoryPictureSource m_Pictures;
    std::unique_ptr<vftest::EngineWorld> m_pEngine;
};

} // namespace

TEST(kvTextLabelFrameTest, EveryChangeOfTheLabelShowsInTheNextFrameAsAFreshLabelDrawsIt) {
    const LabelFrameWorld::Settings base = {
        {"FontName", "fonts\\test.txt"}, {"Width", "30"}, {"Height", "60"}, {"Wrapping", "1"},
        {"Text", "ab cd ef"},
    };
    struct Case {
        const char* name;
        const char* property;
        const char* value;
    } cases[] = {
        {"another text", "Text", "abcdef gh"},
        {"another font", "FontName", "fonts\\wide.txt"},
        {"a larger font scale", "FontScale", "2"},
        {"a wider label", "Width", "60"},
        {"no more wrapping", "Wrapping", "0"},
        {"centred", "Justification", "0"},
        {"right-aligned", "Justification", "1"},
        {"centred vertically", "VJustification", "0"},
    };
    for (const Case& c : cases) {
        LabelFrameWorld world;
        kvTextLabel* label = world.Make("label", 10, base);
        world.DrawFrame();
        world.DrawFrame();
        const std::vector<uint32_t> before = world.Pixels(10, 10, 80, 60);

        label->SetPropertyTextByName(c.property, c.value, 0);
        LabelFrameWorld::Settings changed = base;
        changed.emplace_back(c.property, c.value);
        world.Make("fresh", 100, changed);
        world.DrawFrame();
        const std::vector<uint32_t> shown = world.Pixels(10, 10, 80, 60);
        EXPECT_NE(shown, before) << c.name << ": the change shows";
        EXPECT_EQ(shown, world.Pixels(10, 100, 80, 60)) << c.name << ": as a label made with it";
    }
}

// A centred or right-aligned line is placed by its width, kept with its layout: whatever the
// width follows from changes between two frames, and the next frame places it afresh.
TEST(kvTextLabelFrameTest, AnAlignedLabelIsPlacedByTheWidthOfWhatItNowShows) {
    struct Case {
        const char* name;
        const char* property;   // null: the image cache is made anew, its font under the name wide
        const char* value;
    } cases[] = {
        {"a longer text", "Text", "abcdef"},
        {"a tagged text", "Text", "{#ff0000}ab{#}cd"},
        {"another font", "FontName", "fonts\\wide.txt"},
        {"a larger font scale", "FontScale", "2"},
        {"a wider label", "Width", "70"},
        {"a new image cache", nullptr, nullptr},
    };
    for (const char* justification : {"0", "1"}) {
        const LabelFrameWorld::Settings base = {
            {"FontName", "fonts\\test.txt"}, {"Width", "50"}, {"Height", "30"}, {"Justification", justification},
            {"Text", "ab"},
        };
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (justification[0] == '0' ? ", centred" : ", right");
            LabelFrameWorld world;
            kvTextLabel* label = world.Make("label", 10, base);
            world.DrawFrame();
            world.DrawFrame();
            const std::vector<uint32_t> before = world.Pixels(10, 10, 80, 30);

            LabelFrameWorld::Settings changed = base;
            if (c.property != nullptr) {
                label->SetPropertyTextByName(c.property, c.value, 0);
                changed.emplace_back(c.property, c.value);
            } else {
                delete gImageCache;
                gImageCache = new kvImageCache(std::string());
                gWideUnderTestName = true;
                changed.emplace_back("FontName", "fonts\\wide.txt");
            }
            world.Make("fresh", 100, changed);
            world.DrawFrame();
            const std::vector<uint32_t> shown = world.Pixels(10, 10, 80, 30);
            EXPECT_NE(shown, before) << name << ": the change shows";
            EXPECT_EQ(shown, world.Pixels(10, 100, 80, 30)) << name << ": as a label made with it";
        }
    }
}
