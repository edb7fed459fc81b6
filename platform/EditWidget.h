#pragma once
// The stock single-line text field. Our plain behaviour:
// - colours (Widget::SetColorAt): 0 background, 1 outline, 2 text and cursor, 3 selection
//   (filled behind the selected characters), 4 selected text;
// - the text is 8-bit, one byte a character; the cursor (mCursorPos) and the other end of
//   the selection (mHilitePos; equal to the cursor, or -1, when nothing is selected) are
//   byte positions 0..length, and every operation clamps them first, so game code may write
//   them directly;
// - a left press gives the field the focus (WantsFocus), tells the listener (OnEditClicked),
//   then puts the cursor at the character boundary nearest the press and drops the
//   selection; a double click selects the word under the press (a run of letters, digits and
//   underscores, or of anything else but blanks); dragging extends the selection from where
//   the press put the cursor (by whole words after a double click); the release ends it;
// - keys go to the listener's AllowEditKey first: Left and Right move the cursor (Shift
//   extends the selection), Home and End go to the ends, Delete removes the selection or the
//   character after the cursor;
// - characters go to the listener's AllowEditChar first (the filter sees each character as
//   typed, the editing keys' control characters included). Then: 13 (Enter) hands the text to
//   OnEditText; 8 (Backspace) removes the selection or the character before the cursor;
//   3 (Ctrl+C) copies the selection to the clipboard; 24 (Ctrl+X) copies and removes it;
//   22 (Ctrl+V) puts the clipboard's first line, without control characters, in place of the
//   selection; 26 (Ctrl+Z) swaps the text with the one before the last change (a second
//   undo redoes); other characters below 32 and 127 are ignored; any other byte replaces the
//   selection. Every change of the text (typing, deleting, cut, paste, undo) must pass the
//   listener's AllowEditTextChange with the whole new text and fits within mMaxChars, or
//   nothing changes;
// - with the focus the cursor blinks: 50 fixed steps shown, 50 hidden, shown again at every
//   edit and move; without the focus there is no cursor;
// - the text is drawn from 4 pixels inside the left edge (centred when mHorizCenter and the
//   text fits), vertically centred, scrolled sideways so that the cursor stays inside;
// - the mouse over it shows the text beam.
// The widget owns a copy of its font; it starts with the built-in font (BuiltinFont.h).

#include "platform/Widget.h"

#include <memory>
#include <string>

namespace Sexy {

class Font;

class EditListener {
public:
    virtual ~EditListener() = default;
    // Enter was pressed in the field with this id.
    virtual void OnEditText(int id, const std::string& text) {
        (void)id;
        (void)text;
    }
    // Whether the key may act (virtual-key number).
    virtual bool AllowEditKey(int id, int key) {
        (void)id;
        (void)key;
        return true;
    }
    // Whether the typed character may act.
    virtual bool AllowEditChar(int id, char c) {
        (void)id;
        (void)c;
        return true;
    }
    // Whether the text may become this.
    virtual bool AllowEditTextChange(int id, const std::string& newText) {
        (void)id;
        (void)newText;
        return true;
    }
    // The field was pressed.
    virtual void OnEditClicked(int id) { (void)id; }
};

class EditWidget : public Widget {
public:
    enum { COLOR_BKG = 0, COLOR_OUTLINE, COLOR_TEXT, COLOR_HILITE, COLOR_HILITE_TEXT, COLOR_COUNT };
    // Editing characters as the shell's key path brings them (Ctrl+letter).
    enum { CHAR_COPY = 3, CHAR_BACKSPACE = 8, CHAR_ENTER = 13, CHAR_PASTE = 22, CHAR_CUT = 24, CHAR_UNDO = 26 };
    static constexpr int BLINK_STEPS = 50;

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    // Replaces the text; the cursor and the selection stay where they were, clamped to the new
    // length. No listener is asked.
    virtual void SetText(const std::string& text);
    const std::string& GetText() const { return mString; }
    // The widget keeps a copy of the font (a null font keeps the current one); the width-check
    // font of other frameworks has no use here and is ignored.
    virtual void SetFont(const Font* font, const Font* widthCheckFont = nullptr);
    Font* GetFont() const { return mFont.get(); }
    // The selection as [start, end) (start == end: none), after clamping.
    void GetSelection(int* start, int* end);
    bool HasSelection();
    // Whether the blinking cursor is in its shown half (the focus is needed to draw it).
    bool IsCursorShown() const { return mShowCursor; }
    // The x of a byte position in widget coordinates, and the nearest position to an x.
    int GetCharX(int position);
    int GetPositionAt(int x);

    void Paint(Graphics* g) override;
    void Update() override;
    bool WantsFocus() const override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char c) override;
    void KeyDown(int virtualKey) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override;
    void OnMouseDrag(int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    int mId;
    EditListener* mListener;
    std::string mString;
    int mCursorPos = 0;
    int mHilitePos = -1;
    int mMaxChars = -1;            // -1: no limit
    bool mHorizCenter = false;
    int mBlinkCount = 0;
    bool mShowCursor = true;
    bool mWordSelecting = false;   // a double click's drag, by whole words
    int mWordAnchorStart = 0, mWordAnchorEnd = 0;
    int mScrollX = 0;              // pixels the text is moved left to keep the cursor inside
    std::string mUndoString;
    int mUndoCursor = 0;
    int mUndoHilite = -1;

private:
    // Holds the cursor and the selection end within the text.
    void ClampPositions();
    // Tries to make the text this (listener, length limit); true when it changed. The old
    // text becomes the undo state.
    bool ChangeText(const std::string& text, int cursor);
    // The text with the selection replaced, and where the cursor lands.
    std::string ReplaceSelection(const std::string& insert, int* cursor);
    void DeleteSelectionOr(int from, int to);
    void CopySelection();
    void Paste();
    void Undo();
    // The word (or run of non-blanks) around a position, as [start, end).
    void WordAt(int position, int* start, int* end) const;
    void ShowCursorNow();
    void ScrollToCursor();
    int TextLeft();

    std::unique_ptr<Font> mFont;
};

} // namespace Sexy
