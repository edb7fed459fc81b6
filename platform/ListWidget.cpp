/*
 * Keeps lines of text and their colours in two parallel vectors, and turns mouse, wheel and key
 * events into changes of hilite, selection and scroll position, which Paint reads back. GetLineAt
 * is the inverse of Paint's line placement, so both must change together. The page size is worked
 * out in Resize alone; SetFont goes through it for that reason, and code that sets mItemHeight
 * directly must call Resize as well.
 */
#include "platform/ListWidget.h"

#include "platform/ControlCursor.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/SexyAppBase.h"

#include <algorithm>
#include <cmath>

namespace Sexy {

ListWidget::ListWidget(int id, Font* font, ListListener* listener) : mId(id), mFont(font), mListener(listener) {
    SetColorAt(COLOR_BKG, Color(255, 255, 255, 255));
    SetColorAt(COLOR_OUTLINE, Color(0, 0, 0, 255));
    SetColorAt(COLOR_TEXT, Color(0, 0, 0, 255));
    SetColorAt(COLOR_HILITE, Color(0, 0, 160, 255));
    SetColorAt(COLOR_SELECT, Color(180, 200, 255, 255));
    SetColorAt(COLOR_SELECT_TEXT, Color(0, 0, 0, 255));
}

int ListWidget::AddLine(const std::string& line, bool sorted) {
    size_t at = mLines.size();
    // The binary search needs the list to be in order already. It compares bytes, so capitals sort
    // before small letters, and an equal line goes after those present: "b" added to a, b, c gets
    // index 2.
    if (sorted)
        at = size_t(std::upper_bound(mLines.begin(), mLines.end(), line) - mLines.begin());
    mLines.insert(mLines.begin() + long(at), line);
    mLineColors.insert(mLineColors.begin() + long(at), GetColorRef(COLOR_TEXT));
    if (mSelectIdx >= int(at))
        ++mSelectIdx;
    if (mHiliteIdx >= int(at))
        ++mHiliteIdx;
    MarkDirty();
    return int(at);
}

void ListWidget::SetLine(int index, const std::string& line) {
    if (index < 0 || index >= GetLineCount())
        return;
    mLines[size_t(index)] = line;
    MarkDirty();
}

// The reference points into the list, so it holds only until the lines change. The static empty
// string gives a bad index something lasting to refer to.
const std::string& ListWidget::GetStringAt(int index) const {
    static const std::string none;
    return index >= 0 && index < GetLineCount() ? mLines[size_t(index)] : none;
}

int ListWidget::GetLineIdx(const std::string& line) const {
    const auto it = std::find(mLines.begin(), mLines.end(), line);
    return it == mLines.end() ? -1 : int(it - mLines.begin());
}

void ListWidget::RemoveLine(int index) {
    if (index < 0 || index >= GetLineCount())
        return;
    mLines.erase(mLines.begin() + index);
    mLineColors.erase(mLineColors.begin() + index);
    // The hilite is adjusted directly, without SetHilite, so the listener is not told of it.
    for (int* idx : {&mSelectIdx, &mHiliteIdx}) {
        if (*idx == index)
            *idx = -1;
        else if (*idx > index)
            --*idx;
    }
    // Fewer lines can put the old position past the end, so it is clamped again: 10 lines with a
    // page of 4 allow position 6, 9 lines only 5.
    SetScrollPosition(mPosition);
    MarkDirty();
}

void ListWidget::RemoveAll() {
    mLines.clear();
    mLineColors.clear();
    mSelectIdx = -1;
    mHiliteIdx = -1;
    mPosition = 0.0;
    MarkDirty();
}

void ListWidget::SetSelect(int index) {
    mSelectIdx = index >= 0 && index < GetLineCount() ? index : -1;
    MarkDirty();
}

void ListWidget::SetHilite(int index) {
    const int wanted = index >= 0 && index < GetLineCount() ? index : -1;
    // Moving the mouse within one line ends here, so the listener hears only real changes.
    if (wanted == mHiliteIdx)
        return;
    const int old = mHiliteIdx;
    // Stored before the listener is called, so a listener that reads the list sees the new index.
    mHiliteIdx = wanted;
    MarkDirty();
    if (mListener != nullptr)
        mListener->OnListHiliteChanged(mId, old, wanted);
}

void ListWidget::SetLineColor(int index, const Color& color) {
    if (index < 0 || index >= GetLineCount())
        return;
    mLineColors[size_t(index)] = color;
    MarkDirty();
}

void ListWidget::ResetLineColors() {
    for (Color& c : mLineColors)
        c = GetColorRef(COLOR_TEXT);
    MarkDirty();
}

void ListWidget::SetFont(Font* font) {
    mFont = font;
    Resize(mX, mY, mWidth, mHeight);
}

int ListWidget::GetLineHeight() const {
    // Zero counts as a set height, not as a request for the font's; with it nothing is hit and no
    // line is drawn.
    if (mItemHeight >= 0)
        return mItemHeight;
    return mFont != nullptr ? mFont->GetHeight() : 0;
}

void ListWidget::SetScrollPosition(double position) {
    const double last = std::max(0, GetLineCount() - mPageSize);
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(position >= 0.0))
        position = 0.0;
    mPosition = std::min(position, last);
    MarkDirty();
}

// The link works one way and the pointer is kept as given, so the other list must live as long as
// this one handles mouse moves.
void ListWidget::AddLinkedList(ListWidget* other) {
    if (other != nullptr && other != this &&
        std::find(mLinkedLists.begin(), mLinkedLists.end(), other) == mLinkedLists.end())
        mLinkedLists.push_back(other);
}

int ListWidget::GetLineAt(int x, int y) const {
    const int lineHeight = GetLineHeight();
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || lineHeight <= 0)
        return -1;
    const int index = int(std::floor(double(y) / double(lineHeight) + mPosition));
    return index >= 0 && index < GetLineCount() ? index : -1;
}

void ListWidget::Resize(float x, float y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const int lineHeight = GetLineHeight();
    mPageSize = lineHeight > 0 ? height / lineHeight : 0;
    SetScrollPosition(mPosition);
}

void ListWidget::Paint(Graphics* g) {
    g->SetColor(GetColorRef(COLOR_BKG));
    g->FillRectangle(0, 0, mWidth, mHeight);
    g->SetColor(GetColorRef(COLOR_OUTLINE));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    const int lineHeight = GetLineHeight();
    if (lineHeight <= 0)
        return;
    const bool text = mFont != nullptr && mFont->IsLoaded();
    Graphics lines(*g);
    lines.ClipRect(0, 0, mWidth, mHeight);
    const int first = std::max(0, int(mPosition));
    for (int i = first; i < GetLineCount(); ++i) {
        const int y = int(std::lround((double(i) - mPosition) * double(lineHeight)));
        if (y >= mHeight)
            break;
        Color color = mLineColors[size_t(i)];
        // Selection wins over the hilite, and both replace the line's own colour.
        if (i == mSelectIdx) {
            lines.SetColor(GetColorRef(COLOR_SELECT));
            lines.FillRectangle(0, y, mWidth, lineHeight);
            color = GetColorRef(COLOR_SELECT_TEXT);
        } else if (i == mHiliteIdx) {
            color = GetColorRef(COLOR_HILITE);
        }
        if (!text)
            continue;
        const std::string& line = mLines[size_t(i)];
        const int width = mFont->MeasureString(line);
        int x = 4;
        if (mJustify == JUSTIFY_CENTER)
            x = (mWidth - width) / 2;
        else if (mJustify == JUSTIFY_RIGHT)
            x = mWidth - width - 4;
        const int baseline = y + (lineHeight - mFont->GetHeight()) / 2 + mFont->GetAscent();
        mFont->RenderText(&lines, x, baseline, line, color);
    }
}

void ListWidget::OnMouseMove(int x, int y) {
    const int index = GetLineAt(x, y);
    SetHilite(index);
    // SetHilite does not pass the index on, so two lists linked to each other cannot loop. A
    // shorter list turns an index it lacks into -1.
    for (ListWidget* other : mLinkedLists)
        other->SetHilite(index);
    SetControlCursor(index >= 0 ? "hand" : "arrow");
}

void ListWidget::OnMouseLeave() {
    SetHilite(-1);
    for (ListWidget* other : mLinkedLists)
        other->SetHilite(-1);
    SetControlCursor("arrow");
}

void ListWidget::OnMouseButtonDown(int x, int y, int button, int clickCount) {
    (void)button;
    // The press point is where the mouse is: a press that came without a move before it
    // still finds its line.
    SetHilite(GetLineAt(x, y));
    if (mHiliteIdx < 0)
        return;
    // With a listener the selection is left alone; the listener calls SetSelect if a click should
    // select.
    if (mListener != nullptr)
        mListener->OnListClicked(mId, mHiliteIdx, clickCount);
    else
        SetSelect(mHiliteIdx);
}

void ListWidget::OnMouseWheel(int delta) {
    // A notch away from the player (a positive delta) shows the lines above.
    SetScrollPosition(mPosition - double(delta));
}

void ListWidget::KeyDown(int virtualKey) {
    const int step = virtualKey == VK_UP_KEY ? -1 : virtualKey == VK_DOWN_KEY ? 1 : 0;
    if (step == 0 || GetLineCount() == 0)
        return;
    // With nothing selected, the start lies just outside the list, so down picks the first line
    // and up the last. The clamp below stops at the ends without wrapping.
    const int from = mSelectIdx >= 0 ? mSelectIdx : (step > 0 ? -1 : GetLineCount());
    const int to = std::max(0, std::min(GetLineCount() - 1, from + step));
    SetSelect(to);
    ScrollToLine(to);
}

void ListWidget::ScrollToLine(int index) {
    if (index < 0 || index >= GetLineCount())
        return;
    // A line above the view becomes the top one, a line below it the last whole one: index 7 with
    // page 5 at position 0 scrolls to 3, showing 3 to 7.
    if (double(index) < mPosition)
        SetScrollPosition(double(index));
    else if (mPageSize > 0 && double(index) >= mPosition + double(mPageSize))
        SetScrollPosition(double(index - mPageSize + 1));
}

void ListWidget::OnScrollPositionChange(int id, double position) {
    (void)id;
    SetScrollPosition(position);
}

} // namespace Sexy
