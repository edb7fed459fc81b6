#pragma once
// The stock list box: lines of text in a font, the line under the mouse hilited, one
// selected line, optional vertical scrolling and lists linked to hilite together. Our plain
// behaviour:
// - colours (Widget::SetColorAt): 0 background, 1 outline, 2 text (new lines take it),
//   3 hilite (the text of the line under the mouse), 4 selection (filled behind the selected
//   line), 5 selected text;
// - painting fills the background, draws the outline, then each visible line: line i lies
//   at y = (i - scroll position) x line height, its text vertically centred in the line and
//   placed by the justification (0 left, 4 pixels in; 1 centred; 2 right, 4 pixels in);
//   without a font, or with one that did not load, no text is drawn;
// - the mouse moving over the list hilites the line under it (in every linked list too) and
//   shows the hand cursor; leaving clears the hilite;
// - a press (any button) hilites the line under it, then: with a list listener, the listener
//   hears of the click (id, line, click count); without one, the line becomes the selected
//   line. A press below the last line does nothing;
// - the scroll position counts lines from the top; SetBounds recomputes the page (the whole
//   lines that fit). The font is not owned;
// - the list takes the keyboard focus when pressed: the wheel scrolls it a line a notch, the
//   up and down keys select the line above or below and scroll it into view.

#include "platform/Widget.h"

#include <string>
#include <vector>

namespace Sexy {

class Font;

class ListListener {
public:
    virtual ~ListListener() = default;
    // A press on a line of the list with this id.
    virtual void OnListClicked(int id, int index, int clickCount) {
        (void)id;
        (void)index;
        (void)clickCount;
    }
    // The hilited line changed (-1: none).
    virtual void OnListHiliteChanged(int id, int oldIndex, int newIndex) {
        (void)id;
        (void)oldIndex;
        (void)newIndex;
    }
};

// Told when a scroll bar (or anything else) moves a scrolling widget.
class ScrollListener {
public:
    virtual ~ScrollListener() = default;
    virtual void OnScrollPositionChange(int id, double position) {
        (void)id;
        (void)position;
    }
};

class ListWidget : public Widget, public ScrollListener {
public:
    enum { COLOR_BKG = 0, COLOR_OUTLINE, COLOR_TEXT, COLOR_HILITE, COLOR_SELECT, COLOR_SELECT_TEXT, COLOR_COUNT };
    enum { JUSTIFY_LEFT = 0, JUSTIFY_CENTER = 1, JUSTIFY_RIGHT = 2 };

    ListWidget(int id, Font* font, ListListener* listener);

    // Lines. AddLine appends (or, sorted, inserts before the first line that compares greater)
    // and returns the new line's index; every index outside the list is ignored.
    int AddLine(const std::string& line, bool sorted);
    void SetLine(int index, const std::string& line);
    int GetLineCount() const { return int(mLines.size()); }
    // The text of a line; "" outside the list.
    const std::string& GetStringAt(int index) const;
    // The index of the first line with exactly this text, or -1.
    int GetLineIdx(const std::string& line) const;
    // Removes a line; the selected and hilited indices follow the lines they named (-1 when
    // that line was removed).
    void RemoveLine(int index);
    void RemoveAll();
    // Selects a line; -1, or an index outside the list, selects none.
    void SetSelect(int index);
    int GetSelect() const { return mSelectIdx; }
    void SetHilite(int index);
    // The colour of a line's text; ResetLineColors gives every line the text colour again.
    void SetLineColor(int index, const Color& color);
    void ResetLineColors();
    // The font of the text (not owned; null draws no text).
    void SetFont(Font* font);
    // The height of each line; -1 takes the font's height.
    int GetLineHeight() const;
    // Scrolling, in lines from the top (held to 0..the last full page).
    void SetScrollPosition(double position);
    double GetScrollPosition() const { return mPosition; }
    int GetPageSize() const { return mPageSize; }
    // Another list hilited together with this one.
    void AddLinkedList(ListWidget* other);
    // The line under a widget-local point, or -1.
    int GetLineAt(int x, int y) const;

    void Resize(float x, float y, int width, int height) override;
    void Paint(Graphics* g) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseWheel(int delta) override;
    void KeyDown(int virtualKey) override;
    bool WantsFocus() const override { return true; }
    void OnScrollPositionChange(int id, double position) override;
    // Scrolls as little as needed for the line to be on show.
    void ScrollToLine(int index);

    int mId;
    Font* mFont;
    ListListener* mListener;
    std::vector<std::string> mLines;
    std::vector<Color> mLineColors;
    int mHiliteIdx = -1;
    int mSelectIdx = -1;
    int mItemHeight = -1;          // -1: the font's height
    int mJustify = JUSTIFY_LEFT;
    int mUserInt = 0;              // spare, for the owner (the kv list keeps a picture offset here)
    double mPosition = 0.0;
    int mPageSize = 0;
    std::vector<ListWidget*> mLinkedLists;
};

} // namespace Sexy
