// The stock controls driven through the shell's real input path (display events -> the
// widget manager -> the control), with the headless clipboard.

#include "ShellFixtures.h"
#include "platform/Checkbox.h"
#include "platform/EditWidget.h"
#include "platform/ListWidget.h"
#include "platform/Slider.h"
#include "tests/support/TestFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Sexy;
using vftest::Log;
using vftest::TestApp;

namespace {

// Base of the fixtures below: a running headless app, plus helpers that feed it the events a
// display would send. Controls belong to the test or its fixture, and the manager is just handed
// their addresses.
class StockControls : public ::testing::Test {
protected:
    void SetUp() override {
        app.Init();
        app.BeginRun();
    }
    // GoogleTest calls this before the fixture is destroyed, so controls that are members of a
    // derived fixture leave the manager while both still exist.
    void TearDown() override { app.GetWidgetManager()->RemoveAllWidgets(); }
    void Add(Widget* w, int x, int y, int width, int height) {
        w->Resize(float(x), float(y), width, height);
        app.GetWidgetManager()->AddWidget(w);
    }
    // Button 0 is the left one and 1 the right. The click count is passed on as given and not
    // worked out from timing, so a double click has to be sent as a press with a count of 2.
    void Click(int x, int y, int button = 0, int clicks = 1) {
        app.InputMouseMove(x, y);
        app.InputMousePress(x, y, button, clicks);
        app.InputMouseRelease(x, y, button);
    }
    // Sends characters without key events. Backspace, Enter and the clipboard commands also arrive
    // this way, as control characters such as "\x03".
    void Type(const std::string& text) {
        for (char c : text)
            app.InputChar(c);
    }
    // Sends key events without a character. Shift goes down before the key and up after it, so it
    // is held while the key is handled; the edit tests select text with Shift+Home this way.
    void Key(int vk, bool shift = false) {
        if (shift)
            app.InputKeyDown(VK_SHIFT_KEY);
        app.InputKeyDown(vk);
        app.InputKeyUp(vk);
        if (shift)
            app.InputKeyUp(VK_SHIFT_KEY);
    }
    // Returned by reference, so a test can fill the clipboard as well as read it.
    std::string& Clipboard() { return app.GetHeadlessBackend()->mClipboard; }

    // Must stay above the app, which is given its address: members are built in this order and
    // destroyed in reverse, so the log outlives the app.
    Log log;
    TestApp app{&log};
};

// ---- Check box ----

struct BoxListener : CheckboxListener {
    void OnCheckboxToggled(int id, bool checked) override {
        calls.push_back(std::to_string(id) + (checked ? " on" : " off"));
    }
    std::vector<std::string> calls;
};

// The listener's record is compared after SetChecked(true), so a call made by SetChecked would
// show as a third entry. The 7 is the id given to the box.
TEST_F(StockControls, ALeftClickTogglesTheBoxAndTellsTheListenerOtherButtonsAndSetCheckedDoNot) {
    BoxListener listener;
    Checkbox box(nullptr, nullptr, 7, &listener);
    Add(&box, 10, 10, 20, 20);
    Click(15, 15);
    EXPECT_TRUE(box.IsChecked());
    Click(15, 15, 1);
    EXPECT_TRUE(box.IsChecked()) << "a right click does nothing";
    Click(15, 15);
    EXPECT_FALSE(box.IsChecked());
    box.SetChecked(true);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"7 on", "7 off"}));
}

// Paints straight into a picture, without the manager. The picture is cleared to blue first, a
// colour the box does not use, so a pixel left unpainted would fail the checks.
TEST_F(StockControls, ABoxWithoutPicturesDrawsThePlainBoxWithAnInnerSquareWhenChecked) {
    Checkbox box(nullptr, nullptr, 1, nullptr);
    box.Resize(0, 0, 20, 20);
    MemoryImage img(20, 20);
    auto draw = [&] {
        img.Clear(0xFF0000FFu);
        Graphics g(&img);
        box.Paint(&g);
    };
    draw();
    EXPECT_EQ(img.GetPixel(0, 0), 0xFF282828u) << "outline";
    EXPECT_EQ(img.GetPixel(10, 10), 0xFFEBEBEBu) << "unchecked inside";
    box.SetChecked(true);
    draw();
    EXPECT_EQ(img.GetPixel(10, 10), 0xFF282828u) << "the tick square";
    // This pixel lies inside the outline but outside the tick square, which shows that the square
    // does not fill the box.
    EXPECT_EQ(img.GetPixel(2, 10), 0xFFEBEBEBu);
}

// ---- Edit field ----

struct EditRecorder : EditListener {
    bool AllowEditChar(int id, char c) override {
        (void)id;
        // Recorded before the answer, so refused characters are in the list too. The cast keeps
        // bytes above 127 positive where char is signed.
        chars.push_back(int(static_cast<unsigned char>(c)));
        return c != '!';
    }
    bool AllowEditTextChange(int id, const std::string& text) override {
        (void)id;
        // Judges the text as it would be after the change. The limit is included: with 5, "abcde"
        // passes and a sixth character is refused.
        return int(text.size()) <= maxLength;
    }
    void OnEditText(int id, const std::string& text) override { entered.push_back(std::to_string(id) + " " + text); }
    void OnEditClicked(int id) override { clicks.push_back(id); }
    std::vector<int> chars;
    std::vector<std::string> entered;
    std::vector<int> clicks;
    int maxLength = 100;
};

class EditField : public StockControls {
protected:
    // The base part must run first, because the field can join the manager only once the app is
    // initialised.
    void SetUp() override {
        StockControls::SetUp();
        edit.SetFont(font.get());
        Add(&edit, 100, 100, 200, 20);
    }
    // The canvas x of the boundary before byte i of the text (the test font: 4 pixels a byte).
    int XOf(int i) const { return 100 + 4 + 4 * i; }
    // A point inside the field, which covers x 100 to 300 and y 100 to 120. Being a real click it
    // also places the cursor and reports to the listener.
    void Focus() { Click(150, 110); }

    // Declared before the field, so the font and the listener outlive the control that uses them.
    std::shared_ptr<ImageFont> font = vftest::MakeFixedTestFont();
    EditRecorder listener;
    EditWidget edit{5, &listener};
};

// The cursor goes from 5 to 3 before the X, then Home and Delete leave "elXlo". The click at x =
// 104 + 12 + 1 = 117 lies one pixel past boundary 3, so Backspace removes the X and leaves the
// cursor at 2.
TEST_F(EditField, TypingInsertsAtTheCursorWhichKeysAndClicksMove) {
    Focus();
    EXPECT_EQ(app.GetWidgetManager()->GetFocusWidget(), &edit);
    EXPECT_EQ(listener.clicks, std::vector<int>{5});
    Type("Hello");
    Key(VK_LEFT_KEY);
    Key(VK_LEFT_KEY);
    Type("X");
    EXPECT_EQ(edit.GetText(), "HelXlo");
    Key(VK_HOME_KEY);
    Key(VK_DELETE_KEY);
    Click(XOf(3) + 1, 110);   // nearest boundary: after "elX"
    Type("\b");
    EXPECT_EQ(edit.GetText(), "ello");
    EXPECT_EQ(edit.mCursorPos, 2);
    Type("\r");
    EXPECT_EQ(listener.entered, std::vector<std::string>{"5 ello"});
}

TEST_F(EditField, CopyPasteCutAndUndoArriveAsControlCharactersAndUseTheClipboard) {
    Focus();
    Type("alpha beta");
    // A double click selects the word under it.
    app.InputMouseMove(XOf(7), 110);
    // A double click comes as two presses with counts 1 and 2. Byte 7 is inside "beta", whose word
    // runs from 6 up to but not including 10.
    app.InputMousePress(XOf(7), 110, 0, 1);
    app.InputMouseRelease(XOf(7), 110, 0);
    app.InputMousePress(XOf(7), 110, 0, 2);
    app.InputMouseRelease(XOf(7), 110, 0);
    int start = 0, end = 0;
    edit.GetSelection(&start, &end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 10);
    Type("\x03");   // copy
    EXPECT_EQ(Clipboard(), "beta");
    // End drops the selection, so the paste adds to the text instead of replacing the selected
    // word.
    Key(VK_END_KEY);
    Type("\x16");   // paste
    EXPECT_EQ(edit.GetText(), "alpha betabeta");
    Type("\x1a");   // undo
    EXPECT_EQ(edit.GetText(), "alpha beta");
    Type("\x1a");   // a second undo redoes
    EXPECT_EQ(edit.GetText(), "alpha betabeta");
    Key(VK_HOME_KEY, true);
    Type("\x18");   // cut
    EXPECT_EQ(edit.GetText(), "");
    EXPECT_EQ(Clipboard(), "alpha betabeta");
    // A pasted clipboard gives its first line, without control characters.
    Clipboard() = "one\ttwo\nthree";
    Type("\x16");
    EXPECT_EQ(edit.GetText(), "onetwo");
}

// The character filter is asked first, so f and g reach it although the text filter then refuses
// them. The first paste would give 5 + 3 = 8 characters; the second replaces all five and gives 3.
// The two 22s in the record are the paste character, 0x16.
TEST_F(EditField, TheCharacterFilterSeesTypedCharactersAndTheTextFilterSeesEveryChangePastesIncluded) {
    Focus();
    listener.maxLength = 5;
    Type("ab!cdefg");
    EXPECT_EQ(edit.GetText(), "abcde") << "'!' is refused by the character filter, f and g by the text filter";
    Clipboard() = "xyz";
    Type("\x16");
    EXPECT_EQ(edit.GetText(), "abcde") << "the paste would make the text too long";
    Key(VK_HOME_KEY, true);
    Type("\x16");
    EXPECT_EQ(edit.GetText(), "xyz") << "replacing the selection fits";
    // The character filter saw the paste key, not the pasted characters.
    EXPECT_EQ(listener.chars, (std::vector<int>{'a', 'b', '!', 'c', 'd', 'e', 'f', 'g', 22, 22}));
}

// The positions are written directly, as game code may do. Setting "ab" pulls the cursor from 6
// and the other end of the selection from 3 back to 2, which leaves an empty selection at the end.
TEST_F(EditField, TextSetShorterThanTheCursorOrTheSelectionHoldsBothWithinIt) {
    edit.SetText("abcdef");
    edit.mCursorPos = 6;
    edit.mHilitePos = 3;
    edit.SetText("ab");
    int start = 0, end = 0;
    edit.GetSelection(&start, &end);
    EXPECT_EQ(edit.mCursorPos, 2);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    // Positions written by game code past the end are held too.
    edit.mCursorPos = 40;
    Focus();
    Key(VK_END_KEY);
    Type("Z");
    EXPECT_EQ(edit.GetText(), "abZ");
}

// Calls Update directly, so the number of steps is exact and no clock is involved. After
// BLINK_STEPS of them the cursor is hidden; typing shows it again, and without the focus the same
// number of steps leaves it shown.
TEST_F(EditField, TheCursorBlinksOnlyWithTheFocusAndShowsAgainAtEveryEdit) {
    Focus();
    ASSERT_TRUE(edit.IsCursorShown());
    for (int i = 0; i < EditWidget::BLINK_STEPS; ++i)
        edit.Update();
    EXPECT_FALSE(edit.IsCursorShown());
    Type("a");
    EXPECT_TRUE(edit.IsCursorShown());
    app.GetWidgetManager()->SetFocus(nullptr);
    for (int i = 0; i < EditWidget::BLINK_STEPS; ++i)
        edit.Update();
    EXPECT_TRUE(edit.IsCursorShown()) << "no blinking without the focus";
}

// With the cursor at 2 and the other end at 1, just the B is selected. Text starts at x = 4 and a
// glyph fills 3 of its 4 pixels: A covers 4..6, B covers 8..10, and column 11 is the gap where the
// selection shows. Four distinct colours tell the parts apart.
TEST_F(EditField, TheSelectionIsFilledAndItsTextDrawnInTheSelectedTextColour) {
    edit.SetColorAt(EditWidget::COLOR_BKG, Color(0, 0, 0, 255));
    edit.SetColorAt(EditWidget::COLOR_TEXT, Color(255, 0, 0, 255));
    edit.SetColorAt(EditWidget::COLOR_HILITE, Color(0, 0, 255, 255));
    edit.SetColorAt(EditWidget::COLOR_HILITE_TEXT, Color(0, 255, 0, 255));
    edit.SetText("AB");
    edit.mCursorPos = 2;
    edit.mHilitePos = 1;
    MemoryImage img(200, 20);
    Graphics g(&img);
    edit.Paint(&g);
    // Line 6 high, centred in 20: rows 7..12; glyphs 3 x 4 from the top of the line.
    EXPECT_EQ(img.GetPixel(5, 8), 0xFFFF0000u) << "A in the text colour";
    EXPECT_EQ(img.GetPixel(9, 8), 0xFF00FF00u) << "B in the selected text colour";
    EXPECT_EQ(img.GetPixel(11, 8), 0xFF0000FFu) << "the selection behind it";
    EXPECT_EQ(img.GetPixel(20, 8), 0xFF000000u);
}

// ---- List ----

struct ListRecorder : ListListener {
    void OnListClicked(int id, int index, int clickCount) override {
        // Written as id, line index and click count: "3 1 1" is list 3, the second line, a single
        // click.
        clicks.push_back(std::to_string(id) + " " + std::to_string(index) + " " + std::to_string(clickCount));
    }
    std::vector<std::string> clicks;
};

class ListBox : public StockControls {
protected:
    // Lines are added unsorted, so they keep this order. At a height of 10 from y = 100, line i
    // covers 100 + 10i to 109 + 10i, and the list's height of 50 makes a page of five lines.
    void SetUp() override {
        StockControls::SetUp();
        for (const char* line : {"one", "two", "three"})
            list.AddLine(line, false);
        list.mItemHeight = 10;
        Add(&list, 0, 100, 100, 50);
    }
    std::shared_ptr<ImageFont> font = vftest::MakeFixedTestFont();
    ListWidget list{3, font.get(), nullptr};
};

// At y = 115 the index is (115 - 100) / 10 = 1, and at 125 it is 2. At 145 it would be 4, past the
// last line, so the hilite is cleared while the selection stays.
TEST_F(ListBox, TheMouseHilitesTheLineUnderItAndAPressSelectsItWithoutAListener) {
    app.InputMouseMove(50, 115);
    EXPECT_EQ(list.mHiliteIdx, 1);
    Click(50, 125, 1);
    EXPECT_EQ(list.GetSelect(), 2) << "any button selects";
    Click(50, 145);
    EXPECT_EQ(list.GetSelect(), 2) << "below the last line nothing happens";
    EXPECT_EQ(list.mHiliteIdx, -1);
    app.InputMouseMove(50, 105);
    app.InputMouseMove(500, 500);
    EXPECT_EQ(list.mHiliteIdx, -1) << "leaving clears the hilite";
}

TEST_F(ListBox, WithAListenerAPressIsReportedAndSelectsNothing) {
    ListRecorder recorder;
    list.mListener = &recorder;
    Click(50, 115);
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"3 1 1"});
    EXPECT_EQ(list.GetSelect(), -1);
}

TEST_F(ListBox, RemovingLinesKeepsTheSelectionOnItsLineAndScrollingMovesTheLines) {
    list.SetSelect(2);
    list.RemoveLine(0);
    EXPECT_EQ(list.GetSelect(), 1);
    EXPECT_EQ(list.GetStringAt(1), "three");
    list.RemoveLine(1);
    EXPECT_EQ(list.GetSelect(), -1);
    for (int i = 0; i < 8; ++i)
        list.AddLine("line " + std::to_string(i), false);
    EXPECT_EQ(list.GetPageSize(), 5);
    list.SetScrollPosition(100);
    EXPECT_EQ(list.GetScrollPosition(), 4.0) << "held to the last full page";
    Click(50, 105);
    EXPECT_EQ(list.GetSelect(), 4);
    list.AddLine("b", true);
    EXPECT_EQ(list.GetStringAt(0), "b") << "a sorted line goes before the first greater one";
}

// ---- Slider ----

struct SliderRecorder : SliderListener {
    void OnSliderValue(int id, double value) override {
        // Rounds to whole hundredths, so 0.5 is recorded as "50" and a tiny error in the
        // floating-point value does not change the text.
        calls.push_back(std::to_string(id) + " value " + std::to_string(int(value * 100 + 0.5)));
    }
    void OnSliderGrabbed(int id) override { calls.push_back(std::to_string(id) + " grabbed"); }
    void OnSliderReleased(int id) override { calls.push_back(std::to_string(id) + " released"); }
    std::vector<std::string> calls;
};

class SliderBar : public StockControls {
protected:
    void SetUp() override {
        StockControls::SetUp();
        thumb.Clear(0xFFFFFFFFu);
        // The thumb is 20 wide, which leaves 220 - 20 = 200 pixels for it to move. At value 0 it
        // covers x 100 to 120.
        Add(&slider, 100, 100, 220, 20);   // travel 200
    }
    MemoryImage thumb{20, 20};
    SliderRecorder recorder;
    Slider slider{nullptr, &thumb, 4, &recorder};
};

// The press takes the thumb 10 pixels from its left edge, so x = 210 gives (210 - 100 - 10) / 200
// = 0.5. 400 is held to 1 and 30 to 0; 450, -10 and 110 change nothing and are not reported. The
// second "value 0" comes from the release, before "released".
TEST_F(SliderBar, DraggingTheThumbPastBothEndsClampsAndTellsOnlyChangesTheReleaseReportsOnceMore) {
    app.InputMouseMove(110, 110);
    app.InputMousePress(110, 110, 0, 1);
    for (int x : {210, 400, 450, 30, -10, 110})
        app.InputMouseMove(x, 110);
    app.InputMouseRelease(110, 110, 0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"4 grabbed", "4 value 50", "4 value 100", "4 value 0",
                                                        "4 value 0", "4 released"}));
    EXPECT_EQ(slider.GetValue(), 0.0);
    EXPECT_FALSE(slider.IsDragging());
}

// A press on the track is measured over the full width and not the thumb's travel: (265 - 100) /
// 220 = 0.75 and (155 - 100) / 220 = 0.25. The move to 300 with the button held leaves the value
// alone, and no grab or release is recorded.
TEST_F(SliderBar, APressOnTheTrackSetsTheValueAndGrabsNothingWithoutAThumbAPressDoesNothing) {
    Click(265, 110);
    EXPECT_EQ(slider.GetValue(), 0.75);
    app.InputMousePress(155, 110, 0, 1);
    app.InputMouseMove(300, 110);
    app.InputMouseRelease(300, 110, 0);
    EXPECT_EQ(slider.GetValue(), 0.25) << "only a grabbed thumb drags";
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"4 value 75", "4 value 25"}));
    slider.mThumbImage = nullptr;
    Click(265, 110);
    EXPECT_EQ(slider.GetValue(), 0.25);
    slider.SetValue(7.0);
    EXPECT_EQ(slider.GetValue(), 1.0);
}

} // namespace
