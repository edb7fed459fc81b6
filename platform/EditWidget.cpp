/*
 * Keeps one line of text as a byte string with a cursor and a second selection end. Keys and
 * characters ask the listener first; typing, deleting, cut, paste and undo then go through
 * ChangeText, which checks the change and saves the undo state, while SetText bypasses it. Mouse
 * handlers turn an x into a position with GetPositionAt, which relies on the same GetCharX that
 * Paint draws with. That layout depends on mScrollX, so handlers that move the cursor finish with
 * ScrollToCursor.
 */
#include "platform/EditWidget.h"

#include "platform/BuiltinFont.h"
#include "platform/ControlCursor.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/ImageFont.h"
#include "platform/SexyAppBase.h"

#include <algorithm>
#include <cstdlib>

namespace Sexy {

namespace {

constexpr int kInset = 4;   // pixels between the edges and the text

// Character classes of a double click's word: blanks, word characters, the rest.
int CharClass(unsigned char c) {
    if (c == ' ' || c == '\t')
        return 0;
    // Bytes from 128 up count as word characters, so a letter outside ASCII does not split a word.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128)
        return 1;
    return 2;
}

Backend* ClipboardBackend() { return gSexyAppBase != nullptr ? gSexyAppBase->GetBackend() : nullptr; }

} // namespace

EditWidget::EditWidget(int id, EditListener* listener)
    : mId(id), mListener(listener), mFont(std::make_unique<ImageFont>(CreateBuiltinFont())) {
    SetColorAt(COLOR_BKG, Color(255, 255, 255, 255));
    SetColorAt(COLOR_OUTLINE, Color(0, 0, 0, 255));
    SetColorAt(COLOR_TEXT, Color(0, 0, 0, 255));
    SetColorAt(COLOR_HILITE, Color(0, 0, 128, 255));
    SetColorAt(COLOR_HILITE_TEXT, Color(255, 255, 255, 255));
}

// Defined here because the header only forward-declares Font, and destroying the unique_ptr needs
// the complete type.
EditWidget::~EditWidget() = default;

// The position fields are public, so handlers call this before using them as indexes. In a text of
// 4 bytes a cursor of 9 becomes 4, and a mHilitePos of -3 becomes -1, no selection.
void EditWidget::ClampPositions() {
    const int length = int(mString.size());
    mCursorPos = std::clamp(mCursorPos, 0, length);
    if (mHilitePos > length)
        mHilitePos = length;
    if (mHilitePos < -1)
        mHilitePos = -1;
}

void EditWidget::SetText(const std::string& text) {
    mString = text;
    ClampPositions();
    // An undo never brings back a text the program replaced.
    mUndoString = mString;
    mUndoCursor = mCursorPos;
    mUndoHilite = mHilitePos;
    ScrollToCursor();
    MarkDirty();
}

void EditWidget::SetFont(const Font* font, const Font* widthCheckFont) {
    (void)widthCheckFont;
    if (font == nullptr)
        return;
    mFont = font->Duplicate();
    ScrollToCursor();
    MarkDirty();
}

void EditWidget::GetSelection(int* start, int* end) {
    ClampPositions();
    if (mHilitePos < 0) {
        *start = *end = mCursorPos;
        return;
    }
    *start = std::min(mCursorPos, mHilitePos);
    *end = std::max(mCursorPos, mHilitePos);
}

bool EditWidget::HasSelection() {
    int start = 0, end = 0;
    GetSelection(&start, &end);
    return start != end;
}

int EditWidget::TextLeft() {
    // Centring holds only while the text fits between the insets: at width 100, a 40-pixel text
    // starts at 30, and one wider than 92 uses the scrolled layout.
    if (mHorizCenter && mFont) {
        const int width = mFont->MeasureString(mString);
        if (width <= mWidth - 2 * kInset)
            return (mWidth - width) / 2;
    }
    return kInset - mScrollX;
}

int EditWidget::GetCharX(int position) {
    position = std::clamp(position, 0, int(mString.size()));
    const int prefix = mFont ? mFont->MeasureString(mString.substr(0, size_t(position))) : 0;
    return TextLeft() + prefix;
}

// Compares x with the boundary before and after each character. The strict comparison gives a tie
// to the lower position: with boundaries at 4 and 12, x = 8 returns 0.
int EditWidget::GetPositionAt(int x) {
    int best = 0, bestDistance = std::abs(GetCharX(0) - x);
    for (int i = 1; i <= int(mString.size()); ++i) {
        const int distance = std::abs(GetCharX(i) - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Moves the offset only as far as needed to bring the cursor between the insets. At width 100,
// with the cursor 150 pixels into a 200-pixel text and no scroll yet, x is 154, past the limit of
// 96, so mScrollX becomes 58.
void EditWidget::ScrollToCursor() {
    if (!mFont)
        return;
    const int textWidth = mFont->MeasureString(mString);
    if (textWidth <= mWidth - 2 * kInset) {
        mScrollX = 0;
        return;
    }
    const int cursor = std::clamp(mCursorPos, 0, int(mString.size()));
    const int x = kInset + mFont->MeasureString(mString.substr(0, size_t(cursor)));
    if (x - mScrollX < kInset)
        mScrollX = x - kInset;
    else if (x - mScrollX > mWidth - kInset)
        mScrollX = x - (mWidth - kInset);
    mScrollX = std::max(0, mScrollX);
}

void EditWidget::ShowCursorNow() {
    mShowCursor = true;
    mBlinkCount = 0;
    MarkDirty();
}

bool EditWidget::ChangeText(const std::string& text, int cursor) {
    // Only growth is refused, so a text that SetText left above the limit can still be shortened:
    // with a limit of 10, going from 12 bytes to 11 passes, from 10 to 11 fails.
    if (mMaxChars >= 0 && int(text.size()) > mMaxChars && text.size() > mString.size())
        return false;
    if (mListener != nullptr && !mListener->AllowEditTextChange(mId, text))
        return false;
    mUndoString = mString;
    mUndoCursor = mCursorPos;
    mUndoHilite = mHilitePos;
    mString = text;
    mCursorPos = std::clamp(cursor, 0, int(mString.size()));
    mHilitePos = -1;
    MarkDirty();
    return true;
}

// Only builds the result; the caller hands it to ChangeText, which may refuse it. In "hello" with
// [1, 3) selected, inserting "XY" gives "hXYlo" and cursor 3.
std::string EditWidget::ReplaceSelection(const std::string& insert, int* cursor) {
    int start = 0, end = 0;
    GetSelection(&start, &end);
    *cursor = start + int(insert.size());
    return mString.substr(0, size_t(start)) + insert + mString.substr(size_t(end));
}

// Without a selection, removes [from, to) after cutting it to the text. Backspace at position 0
// passes [-1, 0), which becomes empty and changes nothing.
void EditWidget::DeleteSelectionOr(int from, int to) {
    int start = 0, end = 0;
    GetSelection(&start, &end);
    if (start == end) {
        start = std::max(0, from);
        end = std::min(int(mString.size()), to);
    }
    if (start >= end)
        return;
    ChangeText(mString.substr(0, size_t(start)) + mString.substr(size_t(end)), start);
}

void EditWidget::CopySelection() {
    int start = 0, end = 0;
    GetSelection(&start, &end);
    if (start == end)
        return;
    if (Backend* backend = ClipboardBackend())
        backend->SetClipboardText(mString.substr(size_t(start), size_t(end - start)));
}

void EditWidget::Paste() {
    Backend* backend = ClipboardBackend();
    if (backend == nullptr)
        return;
    // One line of printable bytes: the field has no room for line breaks or control codes.
    std::string clip;
    for (char c : backend->GetClipboardText()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == '\r' || u == '\n')
            break;
        if (u >= 32 && u != 127)
            clip += c;
    }
    // With nothing usable on the clipboard the selection is left alone; inserting an empty string
    // would delete it.
    if (clip.empty())
        return;
    int cursor = 0;
    const std::string text = ReplaceSelection(clip, &cursor);
    ChangeText(text, cursor);
}

void EditWidget::Undo() {
    // Copies are needed because ChangeText overwrites the undo fields before it assigns the new
    // text; passing mUndoString itself by reference would give back the current text.
    const std::string undoText = mUndoString;
    const int undoCursor = mUndoCursor, undoHilite = mUndoHilite;
    if (undoText == mString)
        return;
    if (!ChangeText(undoText, undoCursor))
        return;
    // ChangeText drops the selection, so the remembered end is put back afterwards.
    mHilitePos = undoHilite;
    ClampPositions();
}

void EditWidget::WordAt(int position, int* start, int* end) const {
    const int length = int(mString.size());
    *start = *end = std::clamp(position, 0, length);
    if (length == 0)
        return;
    // At the end of the text the last character decides, elsewhere the one after the position: in
    // "ab cd" position 5 gives [3, 5), and position 2 picks the blank, [2, 3).
    const int at = position < length ? position : length - 1;
    const int cls = CharClass(static_cast<unsigned char>(mString[size_t(at)]));
    int s = at, e = at + 1;
    while (s > 0 && CharClass(static_cast<unsigned char>(mString[size_t(s - 1)])) == cls)
        --s;
    while (e < length && CharClass(static_cast<unsigned char>(mString[size_t(e)])) == cls)
        ++e;
    *start = s;
    *end = e;
}

void EditWidget::KeyChar(char c) {
    ClampPositions();
    if (mListener != nullptr && !mListener->AllowEditChar(mId, c))
        return;
    ClampPositions();   // the listener may have changed the text
    const unsigned char u = static_cast<unsigned char>(c);
    switch (u) {
    case CHAR_ENTER:
        if (mListener != nullptr)
            mListener->OnEditText(mId, mString);
        return;
    case CHAR_BACKSPACE: DeleteSelectionOr(mCursorPos - 1, mCursorPos); break;
    case CHAR_COPY: CopySelection(); break;
    case CHAR_CUT:
        // Copied first, so the text is on the clipboard even if the deletion is refused. The empty
        // fallback range makes a cut without a selection leave the text alone.
        CopySelection();
        DeleteSelectionOr(mCursorPos, mCursorPos);
        break;
    case CHAR_PASTE: Paste(); break;
    case CHAR_UNDO: Undo(); break;
    default: {
        if (u < 32 || u == 127)
            return;
        int cursor = 0;
        const std::string text = ReplaceSelection(std::string(1, c), &cursor);
        ChangeText(text, cursor);
        break;
    }
    }
    ShowCursorNow();
    ScrollToCursor();
}

void EditWidget::KeyDown(int virtualKey) {
    if (mListener != nullptr && !mListener->AllowEditKey(mId, virtualKey))
        return;
    ClampPositions();
    const int length = int(mString.size());
    // Stays -1 for Delete, which places the cursor through ChangeText and must skip the move
    // below.
    int target = -1;
    switch (virtualKey) {
    case VK_LEFT_KEY: target = std::max(0, mCursorPos - 1); break;
    case VK_RIGHT_KEY: target = std::min(length, mCursorPos + 1); break;
    case VK_HOME_KEY: target = 0; break;
    case VK_END_KEY: target = length; break;
    case VK_DELETE_KEY: DeleteSelectionOr(mCursorPos, mCursorPos + 1); break;
    default: return;
    }
    if (target >= 0) {
        const bool shift = gSexyAppBase != nullptr && gSexyAppBase->IsKeyDown(VK_SHIFT_KEY);
        if (shift) {
            // The first shifted move fixes the old cursor as the anchor and later ones keep it:
            // from 3, Shift+Right twice leaves mHilitePos at 3 and the cursor at 5.
            if (mHilitePos < 0)
                mHilitePos = mCursorPos;
        } else {
            mHilitePos = -1;
        }
        mCursorPos = target;
    }
    ShowCursorNow();
    ScrollToCursor();
}

void EditWidget::OnMouseButtonDown(int x, int y, int button, int clickCount) {
    (void)y;
    if (button != MOUSE_LEFT)
        return;
    if (mListener != nullptr)
        mListener->OnEditClicked(mId);
    ClampPositions();
    const int position = GetPositionAt(x);
    if (clickCount == 2) {
        // The word's bounds are kept as anchors, so a drag can grow the selection either way
        // without losing that word.
        WordAt(position, &mWordAnchorStart, &mWordAnchorEnd);
        mHilitePos = mWordAnchorStart;
        mCursorPos = mWordAnchorEnd;
        mWordSelecting = true;
    } else {
        mCursorPos = position;
        mHilitePos = -1;
        mWordAnchorStart = mWordAnchorEnd = position;
        mWordSelecting = false;
    }
    ShowCursorNow();
    ScrollToCursor();
}

void EditWidget::OnMouseButtonUp(int x, int y, int button, int clickCount) {
    (void)x;
    (void)y;
    (void)clickCount;
    if (button == MOUSE_LEFT)
        mWordSelecting = false;
}

void EditWidget::OnMouseDrag(int x, int y) {
    (void)y;
    ClampPositions();
    const int length = int(mString.size());
    // The text may have become shorter since the press, and ClampPositions does not cover the
    // anchors.
    mWordAnchorStart = std::min(mWordAnchorStart, length);
    mWordAnchorEnd = std::min(mWordAnchorEnd, length);
    const int position = GetPositionAt(x);
    if (mWordSelecting) {
        int start = 0, end = 0;
        WordAt(position, &start, &end);
        // The fixed end switches sides so the first word stays selected. With anchors [4, 7),
        // dragging onto [0, 3) selects [0, 7), and onto [8, 11) selects [4, 11).
        if (start < mWordAnchorStart) {
            mHilitePos = mWordAnchorEnd;
            mCursorPos = start;
        } else {
            mHilitePos = mWordAnchorStart;
            mCursorPos = std::max(end, mWordAnchorEnd);
        }
    } else {
        mHilitePos = mWordAnchorStart;
        mCursorPos = position;
    }
    ShowCursorNow();
    ScrollToCursor();
}

void EditWidget::OnMouseEnter() { SetControlCursor("ibeam"); }

void EditWidget::OnMouseLeave() { SetControlCursor("arrow"); }

void EditWidget::GotFocus() {
    Widget::GotFocus();
    ShowCursorNow();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    mWordSelecting = false;
    MarkDirty();
}

void EditWidget::Update() {
    Widget::Update();
    if (!mHasFocus)
        return;
    if (++mBlinkCount >= BLINK_STEPS) {
        mBlinkCount = 0;
        mShowCursor = !mShowCursor;
        MarkDirty();
    }
}

void EditWidget::Paint(Graphics* g) {
    ClampPositions();
    g->SetColor(GetColorRef(COLOR_BKG));
    g->FillRectangle(0, 0, mWidth, mHeight);
    g->SetColor(GetColorRef(COLOR_OUTLINE));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    if (!mFont)
        return;
    // Repeated here because the text, the cursor or the size may have changed without going
    // through a handler.
    ScrollToCursor();
    Graphics text(*g);
    text.ClipRect(1, 1, mWidth - 2, mHeight - 2);
    const int lineHeight = mFont->GetHeight();
    // Centres the line and derives its baseline: height 40, line height 16 and ascent 12 give top
    // 12 and baseline 24.
    const int top = (mHeight - lineHeight) / 2;
    const int baseline = top + mFont->GetAscent();
    int start = 0, end = 0;
    GetSelection(&start, &end);
    if (start < end) {
        const int x1 = GetCharX(start), x2 = GetCharX(end);
        text.SetColor(GetColorRef(COLOR_HILITE));
        text.FillRectangle(x1, top, x2 - x1, lineHeight);
    }
    // Three pieces, so that the selected characters take their own colour.
    const std::string before = mString.substr(0, size_t(start));
    const std::string selected = mString.substr(size_t(start), size_t(end - start));
    const std::string after = mString.substr(size_t(end));
    if (!before.empty())
        mFont->RenderText(&text, GetCharX(0), baseline, before, GetColorRef(COLOR_TEXT));
    if (!selected.empty())
        mFont->RenderText(&text, GetCharX(start), baseline, selected, GetColorRef(COLOR_HILITE_TEXT));
    if (!after.empty())
        mFont->RenderText(&text, GetCharX(end), baseline, after, GetColorRef(COLOR_TEXT));
    if (mHasFocus && mShowCursor) {
        text.SetColor(GetColorRef(COLOR_TEXT));
        text.FillRectangle(GetCharX(mCursorPos), top, 1, lineHeight);
    }
}

} // namespace Sexy
