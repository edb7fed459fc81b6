// The kv check box, edit field, list and slider: their properties, their paint, and clicks
// and drags through the application's input path.

#include "BitmapTestSupport.h"
#include "engine/kvCallback.h"
#include "engine/kvCheckBox.h"
#include "engine/kvEditWidget.h"
#include "engine/kvImageCache.h"
#include "engine/kvListWidget.h"
#include "engine/kvSlider.h"
#include "platform/Debug.h"
#include "tests/support/EngineWorld.h"
#include "tests/support/TestFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The engine on a started headless application, with pictures from memory and two fonts:
// the fixed test font under "fonts\test.txt" and "fonts\vinerhanditc16bold.txt", a font
// that did not load under any other name.
class ControlsWorld {
public:
    // The font loader is installed before the engine starts, so every font asked for from then on
    // comes through it. The lambda captures this object, which therefore has to stay at its
    // address until the destructor removes the loader.
    explicit ControlsWorld(bool editor = false) {
        kvImageCache::SetFontLoader([this](const std::string& name) -> std::shared_ptr<Sexy::Font> {
            ++m_iFontLoads;
            // The flag is read at each load, so a test can clear it after construction and still
            // affect the widgets it creates next.
            if (name == "fonts\\test.txt" || (m_bDefaultFont && name == kvListWidget::DEFAULT_FONT))
                return vftest::MakeFixedTestFont();
            // A font object that exists but is not loaded, not a null pointer: the widgets have to
            // ask IsLoaded to notice the failure.
            return std::make_shared<Sexy::ImageFont>();
        });
        m_pEngine = bmtest::StartOnApp(&m_Pictures, editor);
    }
    // The engine goes first, while its pictures and the font loader still exist. The file source
    // and the loader are set through static or free functions and would otherwise outlast this
    // object.
    ~ControlsWorld() {
        m_pEngine.reset();
        Sexy::SetFileSource(nullptr);
        kvImageCache::SetFontLoader(nullptr);
    }
    // Creates a widget without a parent and places it through its text properties, the same way a
    // layout value would be set. The class name must be one the manager can create, since the
    // result is used at once; the cast gives null if the widget is not a T.
    template <class T>
    T* Make(const char* className, const char* name, int left, int top, int width, int height) {
        kvWidget* w = gKvManager->CreateWidget(className, name, nullptr, "");
        w->SetPropertyTextByName("Left", std::to_string(left), 0);
        w->SetPropertyTextByName("Top", std::to_string(top), 0);
        w->SetPropertyTextByName("Width", std::to_string(width), 0);
        w->SetPropertyTextByName("Height", std::to_string(height), 0);
        return dynamic_cast<T*>(w);
    }
    Sexy::SexyAppBase& App() { return m_pEngine->App(); }
    // The move comes first so that the application knows which widget lies under the cursor when
    // the press arrives. Button 0 is the left one and 1 the right one.
    void Click(int x, int y, int button = 0) {
        App().InputMouseMove(x, y);
        App().InputMousePress(x, y, button, 1);
        App().InputMouseRelease(x, y, button);
    }
    void Paint() {
        App().GetWidgetManager()->DrawScreen(App().GetScreenImage());
    }

    // Clear it before creating a list, which asks for its default font on creation.
    bool m_bDefaultFont = true;
    int m_iFontLoads = 0;
    // Declared before the engine, which is given its address, so it is also destroyed after it.
    bmtest::MemoryPictureSource m_Pictures;
    std::unique_ptr<vftest::EngineWorld> m_pEngine;
};

// Turns each toggle into one line: id 3 becoming checked is stored as "3 on".
struct BoxListener : Sexy::CheckboxListener {
    void OnCheckboxToggled(int id, bool checked) override {
        calls.push_back(std::to_string(id) + (checked ? " on" : " off"));
    }
    std::vector<std::string> calls;
};

// ---- Check box ----

TEST(kvCheckBoxTest, AClickFlipsTheBoxAloneUntilGameCodeListensThenTheListenerGetsIdAndState) {
    ControlsWorld world;
    auto* box = world.Make<kvCheckBox>("CheckBox", "box", 10, 10, 20, 20);
    ASSERT_NE(box, nullptr);
    world.Click(15, 15);
    EXPECT_EQ(box->GetPropertyTextByName("IsChecked"), "1");
    BoxListener listener;
    // The listener belongs to the framework widget behind the kv widget, so the test attaches it
    // there. The first click above ran without it and still flipped the box.
    auto* framework = dynamic_cast<Sexy::Checkbox*>(box->GetSexyWidget());
    framework->mListener = &listener;
    box->SetPropertyTextByName("ID", "3", 0);
    // Puts the box back to unchecked, so the next click turns it on and the expected line is "3
    // on".
    box->SetPropertyTextByName("IsChecked", "0", 0);
    EXPECT_TRUE(listener.calls.empty()) << "\"IsChecked\" tells nobody";
    world.Click(15, 15);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"3 on"});
    EXPECT_TRUE(framework->mChecked);
}

TEST(kvCheckBoxTest, AClickInEditorModeTogglesTheBoxAsWell) {
    ControlsWorld world(true);
    auto* box = world.Make<kvCheckBox>("CheckBox", "box", 10, 10, 20, 20);
    world.Click(15, 15);
    EXPECT_EQ(box->GetPropertyTextByName("IsChecked"), "1");
}

TEST(kvCheckBoxTest, ThePicturesAreTintedByColourTimesAnimColourAndAZeroAlphaDrawsNothing) {
    ControlsWorld world;
    // White makes the tint visible directly: a channel of 255 times a colour channel of 255 or 0
    // gives that colour channel, so Color 0xffff0000 yields pure red.
    world.m_Pictures.PutSolid("box.png", 20, 20, 0xFFFFFFFFu);
    world.m_Pictures.PutSolid("tick.png", 20, 20, 0xFF00FF00u);
    auto* box = world.Make<kvCheckBox>("CheckBox", "box", 10, 10, 20, 20);
    // Pictures are named without their extension: "box" finds "box.png" in the memory source.
    box->SetPropertyTextByName("UnCheckedImage", "box", 0);
    box->SetPropertyTextByName("CheckedImage", "tick", 0);
    box->SetPropertyTextByName("Color", "0xffff0000", 0);
    Sexy::MemoryImage& screen = *world.App().GetScreenImage();
    screen.Clear(0xFF000000u);
    world.Paint();
    EXPECT_EQ(screen.GetPixel(15, 15), 0xFFFF0000u) << "white tinted red";
    box->SetPropertyTextByName("IsChecked", "1", 0);
    box->SetPropertyTextByName("Color", "0xffffffff", 0);
    world.Paint();
    EXPECT_EQ(screen.GetPixel(15, 15), 0xFF00FF00u) << "the checked picture, untinted";
    // Color is still opaque white, so only the zero alpha of AnimColor can bring the product to
    // zero and hide the picture.
    box->SetPropertyTextByName("AnimColor", "0x00ffffff", 0);
    // Without this the green of the previous paint would still be at the tested pixel and hide
    // whether the box drew anything.
    screen.Clear(0xFF000000u);
    world.Paint();
    EXPECT_EQ(screen.GetPixel(15, 15), 0xFF000000u);
}

// ---- Edit field ----

TEST(kvEditWidgetTest, PropertiesReadBackAndColourMakesTheSelectedTextItsComplement) {
    ControlsWorld world;
    auto* edit = world.Make<kvEditWidget>("Edit", "edit", 10, 10, 200, 20);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetPropertyTextByName("Color"), "0xff000000") << "fresh: black text";
    EXPECT_EQ(edit->GetPropertyTextByName("BackColor"), "0x01010101");
    EXPECT_EQ(edit->GetPropertyTextByName("OutlineColor"), "0x01010101");
    ASSERT_NE(edit->GetFont(), nullptr);
    EXPECT_TRUE(edit->GetFont()->IsLoaded()) << "the built-in font until FontName gives one";
    edit->SetPropertyTextByName("Color", "0xff102030", 0);
    EXPECT_EQ(edit->GetPropertyTextByName("Color"), "0xff102030");
    EXPECT_EQ(edit->GetColorRef(Sexy::EditWidget::COLOR_HILITE), Sexy::Color(16, 32, 48, 255));
    // Each channel is taken from 255 while alpha stays: 255 - 16 = 239, 255 - 32 = 223, 255 - 48 =
    // 207.
    EXPECT_EQ(edit->GetColorRef(Sexy::EditWidget::COLOR_HILITE_TEXT), Sexy::Color(239, 223, 207, 255));
    edit->SetPropertyTextByName("FontScale", "1", 0);
    // Float properties read back with five decimals, whatever form they were set in.
    EXPECT_EQ(edit->GetPropertyTextByName("FontScale"), "1.00000");
    edit->SetPropertyTextByName("Middle", "1", 0);
    EXPECT_TRUE(edit->mHorizCenter);
    edit->SetPropertyTextByName("Text", "name", 0);
    EXPECT_EQ(edit->GetPropertyTextByName("Text"), "name");
}

TEST(kvEditWidgetTest, TextSetShorterThanTheCursorAndSelectionHoldsThemInside) {
    ControlsWorld world;
    auto* edit = world.Make<kvEditWidget>("Edit", "edit", 10, 10, 200, 20);
    edit->SetPropertyTextByName("Text", "Enter your name", 0);
    // 15 is the length of "Enter your name", so the cursor is at the end, and with the other
    // selection end at 0 the whole text is selected. "Ann" then pulls the cursor back to 3.
    edit->mCursorPos = 15;
    edit->mHilitePos = 0;
    edit->SetPropertyTextByName("Text", "Ann", 0);
    EXPECT_EQ(edit->mCursorPos, 3);
    EXPECT_EQ(edit->mHilitePos, 0) << "a selection end inside the text stays";
    // Past the end of "Ann" on purpose, so the empty text has to bring both positions to 0.
    edit->mHilitePos = 12;
    edit->SetPropertyTextByName("Text", "", 0);
    EXPECT_EQ(edit->mCursorPos, 0);
    EXPECT_EQ(edit->mHilitePos, 0);
    world.Paint();   // draws without reading past the text
}

TEST(kvEditWidgetTest, AFontThatDoesNotLoadLeavesThePreviousFontAndALaterScaleDoesTheSame) {
    ControlsWorld world;
    auto* edit = world.Make<kvEditWidget>("Edit", "edit", 10, 10, 200, 20);
    edit->SetPropertyTextByName("FontName", "fonts\\test.txt", 0);
    // Two characters of 4 pixels each. This width tells the test font from another and later shows
    // whether a scale was applied.
    ASSERT_EQ(edit->GetFont()->MeasureString("AB"), 8) << "the test font";
    edit->SetPropertyTextByName("FontName", "fonts\\missing.txt", 0);
    EXPECT_EQ(edit->GetFont()->MeasureString("AB"), 8);
    // The scale is applied by fetching the named font again. That name is still the missing one,
    // so the old font stays unscaled at 8.
    edit->SetPropertyTextByName("FontScale", "2", 0);
    EXPECT_EQ(edit->GetFont()->MeasureString("AB"), 8);
    // The property keeps the name that was asked for, which is then not the font in use.
    EXPECT_EQ(edit->GetPropertyTextByName("FontName"), "fonts\\missing.txt");
    edit->SetPropertyTextByName("FontName", "fonts\\test.txt", 0);
    // The scale of 2 was kept although no font could take it earlier: 8 * 2 = 16.
    EXPECT_EQ(edit->GetFont()->MeasureString("AB"), 16) << "the scale applies with a font that loads";
}

// ---- List ----

struct ListClicks {
    // Records the list's selection at the moment the callback runs, which proves that the line is
    // selected before the callback. The list pointer must be set before the first click.
    void OnClick(void* arg) {
        const auto* e = static_cast<const kvCallbackEvent*>(arg);
        events.push_back(std::to_string(e->x) + "," + std::to_string(e->y) + " b" + std::to_string(e->button) +
                         " selected " + std::to_string(list->mSelectIdx));
    }
    kvListWidget* list = nullptr;
    std::vector<std::string> events;
};

TEST(kvListWidgetTest, AFreshListHoldsThreePlaceholderLinesInTheDefaultFont) {
    ControlsWorld world;
    auto* list = world.Make<kvListWidget>("List", "list", 0, 0, 100, 100);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetLineCount(), 3);
    EXPECT_EQ(list->GetStringAt(0), "Test 1");
    EXPECT_EQ(list->GetStringAt(2), "Test 3");
    ASSERT_NE(list->mFont, nullptr);
    EXPECT_TRUE(list->mFont->IsLoaded());
    // The interval is also the height of a line, which the click test relies on to turn a y into a
    // line index.
    EXPECT_EQ(list->GetPropertyTextByName("Interval"), "20");
    EXPECT_EQ(list->GetLineHeight(), 20);
}

TEST(kvListWidgetTest, ALeftClickSelectsTheLineThenRunsTheCallbackARightClickOnlySelects) {
    ControlsWorld world;
    auto* list = world.Make<kvListWidget>("List", "list", 100, 100, 100, 100);
    ListClicks clicks;
    clicks.list = list;
    TkvFunctor<ListClicks> functor(&clicks, &ListClicks::OnClick);
    kvRegisterCallback::Register("ListClick", &functor);
    list->SetPropertyTextByName("OnClickCallback", "ListClick", 0);
    world.Click(150, 130);
    EXPECT_EQ(list->mSelectIdx, 1);
    world.Click(150, 150, 1);
    EXPECT_EQ(list->mSelectIdx, 2) << "a right click selects too";
    // Still a single event after two clicks: the right click moved the selection but ran no
    // callback.
    EXPECT_EQ(clicks.events, std::vector<std::string>{"50,30 b0 selected 1"});
    list->SetPropertyTextByName("IgnoreMouseClicks", "1", 0);
    world.Click(150, 110);
    EXPECT_EQ(list->mSelectIdx, 2) << "a list that ignores the mouse is skipped";
    EXPECT_EQ(clicks.events.size(), 1u);
    // The functor is a local and the registry holds its address, so the key must go before the
    // test returns.
    kvRegisterCallback::Unregister("ListClick");
}

TEST(kvListWidgetTest, IntervalPlacesTheLinePicturesAndReadingTheTextColourResetsTheLineColours) {
    ControlsWorld world;
    world.m_Pictures.PutSolid("line.png", 10, 2, 0xFF0000FFu);
    world.m_Pictures.PutSolid("sel.png", 10, 2, 0xFFFF0000u);
    auto* list = world.Make<kvListWidget>("List", "list", 0, 0, 100, 100);
    list->SetPropertyTextByName("ItemImage", "line", 0);
    list->SetPropertyTextByName("SelectImage", "sel", 0);
    list->SetPropertyTextByName("Interval", "30", 0);
    // The middle of the three placeholder lines, drawn in the second pair of rows below.
    list->SetSelect(1);
    Sexy::MemoryImage img(100, 100);
    img.Clear(0xFF000000u);
    // Draws straight into a private image, so neither the screen nor other widgets can add pixels
    // to the count.
    Sexy::Graphics g(&img);
    list->DrawWidget(&g);
    std::vector<int> rows;
    // Scans column 5, which lies inside the 10 pixel wide pictures, and collects the rows that are
    // no longer black.
    for (int y = 0; y < 100; ++y)
        if (img.GetPixel(95 - 90, y) != 0xFF000000u)
            rows.push_back(y);
    // The first 2 pixel high picture starts at row 4 and the others follow at the interval: 4 + 30
    // = 34 and 4 + 60 = 64.
    EXPECT_EQ(rows, (std::vector<int>{4, 5, 34, 35, 64, 65}));
    EXPECT_EQ(img.GetPixel(5, 34), 0xFFFF0000u) << "the selected line's picture over the line picture";
    EXPECT_EQ(list->GetLineHeight(), 30);

    list->SetLineColor(0, Sexy::Color(1, 2, 3, 255));
    list->SetPropertyTextByName("Color_TEXT", "0xff405060", 0);
    // Must be checked before the property is read: the getter has a side effect and overwrites the
    // colours of the lines.
    EXPECT_EQ(list->mLineColors[0], Sexy::Color(1, 2, 3, 255)) << "setting the colour keeps the lines' own";
    EXPECT_EQ(list->GetPropertyTextByName("Color_TEXT"), "0xff405060");
    EXPECT_EQ(list->mLineColors[0], Sexy::Color(0x40, 0x50, 0x60, 255)) << "reading it resets them";
}

TEST(kvListWidgetTest, WithoutItsDefaultFontTheListSaysSoOnceAndTakesAFontLaterAMissingOneIsIgnored) {
    Sexy::DebugCapture log;
    ControlsWorld world;
    // Has to come before Make, because the list looks for its default font while it is being
    // created.
    world.m_bDefaultFont = false;
    auto* list = world.Make<kvListWidget>("List", "list", 0, 0, 100, 100);
    EXPECT_EQ(list->mFont, nullptr);
    EXPECT_TRUE(log.Contains("kvListWidget list: the font fonts\\vinerhanditc16bold.txt is not loaded"));
    world.Paint();   // pictures only, no text
    list->SetPropertyTextByName("FontName", "fonts\\test.txt", 0);
    // Kept for comparison: after the missing font is asked for, the list must still hold this same
    // object.
    Sexy::Font* font = list->mFont;
    ASSERT_NE(font, nullptr);
    list->SetPropertyTextByName("FontName", "fonts\\missing.txt", 0);
    EXPECT_EQ(list->mFont, font);
}

// ---- Slider ----

struct SliderLog : Sexy::SliderListener {
    void OnSliderValue(int id, double value) override {
        (void)id;
        values.push_back(value);
    }
    void OnSliderReleased(int id) override {
        (void)id;
        ++releases;
    }
    std::vector<double> values;
    int releases = 0;
};

TEST(kvSliderTest, ThePicturesArriveFromTheSecondPaintAndTheThumbDragsWithinZeroToOne) {
    ControlsWorld world;
    // The slider is 220 wide and the thumb 20, which leaves the thumb 200 pixels of travel from
    // value 0 to 1.
    world.m_Pictures.PutSolid("track.png", 30, 6, 0xFF808080u);
    world.m_Pictures.PutSolid("thumb.png", 20, 20, 0xFFFFFFFFu);
    world.m_Pictures.PutSolid("thumbover.png", 20, 20, 0xFFFFFF00u);
    auto* slider = world.Make<kvSlider>("Slider", "slider", 100, 100, 220, 20);
    slider->SetPropertyTextByName("TrackImage", "track", 0);
    slider->SetPropertyTextByName("ThumbImage", "thumb", 0);
    SliderLog listener;
    auto* framework = dynamic_cast<Sexy::Slider*>(slider->GetSexyWidget());
    framework->mListener = &listener;
    world.Click(210, 110);
    EXPECT_EQ(framework->mVal, 0.0) << "no thumb before the first paint: the press does nothing";
    // Painting hands the pictures to the framework slider. The same holds for the thumb-over
    // picture, so each cursor move below needs a paint before the thumb can be checked.
    world.Paint();
    ASSERT_NE(framework->mThumbImage, nullptr);
    // Over the slider, with no thumb-over picture, the thumb keeps its own.
    world.App().InputMouseMove(320, 120);
    world.Paint();
    EXPECT_EQ(framework->mThumbImage, gImageCache->GetImage("thumb"));
    slider->SetPropertyTextByName("ThumbOverImage", "thumbover", 0);
    world.Paint();
    // The cursor is still at 320,120, exactly 100 + 220 and 100 + 20. The thumb stands at the left
    // end, so it is the whole slider that counts as hovered and not just the thumb.
    EXPECT_EQ(framework->mThumbImage, gImageCache->GetImage("thumbover")) << "the right and bottom edges count";
    // One pixel beyond the right edge, which is enough to bring back the plain thumb.
    world.App().InputMouseMove(321, 120);
    world.Paint();
    EXPECT_EQ(framework->mThumbImage, gImageCache->GetImage("thumb"));

    world.App().InputMouseMove(110, 110);
    // At value 0 the thumb covers x from 100 to 120, so this press grabs it 10 pixels from its
    // left edge. That grip is kept during the drag.
    world.App().InputMousePress(110, 110, 0, 1);
    for (int x : {160, 600, 700, -50})
        world.App().InputMouseMove(x, 110);
    world.App().InputMouseRelease(-50, 110, 0);
    // At 160 the thumb has moved 50 of its 200 pixels, which is 0.25. 600 is held at 1.0, and 700
    // gives 1.0 again and is not reported. -50 is held at 0.0, and the release reports that value
    // once more.
    EXPECT_EQ(listener.values, (std::vector<double>{0.25, 1.0, 0.0, 0.0}));
    EXPECT_EQ(listener.releases, 1);
}

} // namespace
