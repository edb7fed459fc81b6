/*
 * Implements a scene widget that is driven by text properties, kvMessages and mouse events, on top
 * of a framework class T. Names resolve to table rows, and the common rows then read or write
 * fields through GetCommonProperty and SetCommonProperty, where a write parses the text, reports
 * the change in editor mode and applies it. Left and Top are the stored position, from which
 * UpdatePosition derives the placed one using layer scroll and wide-screen offset. A mouse event
 * reaches a stock control first, then either the OnWidget hooks or, in editor mode, a broadcast to
 * the kvManager bus.
 */
#pragma once
// Template bodies of kvWidgetEx<T>. Included by kvWidgetEx.cpp (which instantiates the
// Sexy::Widget base) and by the source of any class over another framework base.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidgetEx.h"
#include "engine/kvNumberText.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/SexyAppBase.h"
#include "platform/Widget.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace kvWidgetExDetail {
// Whether the framework base is a stock control whose own handlers run first.
template <class T>
constexpr bool kIsControl = !std::is_same<T, Sexy::Widget>::value;
// The layer index the scroll and clip rules use: outside 0-13 counts as 13.
inline int ScrollLayer(int layer) {
    return layer >= 0 && layer < KV_LAYER_COUNT ? layer : KV_LAYER_COUNT - 1;
}
void ReportChange(kvWidget* widget, int type, const char* property, const std::string& oldText,
                  const std::string& newText, int flags);
std::string FormatReportFloat(float value);
} // namespace kvWidgetExDetail

template <class T>
kvWidgetEx<T>::~kvWidgetEx() {
    // The manager drops its record before the widget leaves the tree.
    if (gKvManager)
        gKvManager->ForgetWidget(this);
    // This body runs before T's own destructor, so the parent still receives a widget whose
    // framework part is alive.
    if (this->mParent)
        this->mParent->RemoveWidget(this);
}

template <class T>
const char* kvWidgetEx<T>::GetPropertyName(int index) {
    // A bad index gives an empty text instead of null, so the result can be compared or printed
    // directly.
    return index >= 0 && index < m_nPropertyCount ? m_pPropertyTable[index].name : "";
}

template <class T>
int kvWidgetEx<T>::FindPropertyIndex(const char* name) const {
    // -1 stands for "no such row" throughout: GetPropertyName turns it into an empty name and the
    // common property methods refuse it.
    if (!name)
        return -1;
    if (const kvPropertyIndex* index = GetIndex())
        return index->Find(name);
    // Without an index the table is scanned in order, so the first of two equal names wins. The
    // comparison is case-sensitive.
    for (int i = 0; i < m_nPropertyCount; ++i)
        if (std::strcmp(m_pPropertyTable[i].name, name) == 0)
            return i;
    return -1;
}

template <class T>
int kvWidgetEx<T>::CommonRow(int index) const {
    if (const kvPropertyIndex* rows = GetIndex())
        return rows->GetCommonRow(index);
    // A table swapped in after construction: index that one.
    const kvPropertyIndex* rows = kvPropertyIndex::ForTable(m_pPropertyTable);
    // With no index to ask, the row counts as KV_ROW_OTHER, which makes GetCommonProperty and
    // SetCommonProperty return false for it.
    return rows ? rows->GetCommonRow(index) : int(KV_ROW_OTHER);
}

template <class T>
std::string kvWidgetEx<T>::GetPropertyTextByName(const char* name) {
    // An unknown name goes on as -1, so each GetPropertyText override has to cope with a negative
    // index.
    return this->GetPropertyText(FindPropertyIndex(name));
}

template <class T>
void kvWidgetEx<T>::SetPropertyTextByName(const char* name, const std::string& value, int flags) {
    this->SetPropertyText(FindPropertyIndex(name), value, flags);
}

template <class T>
int kvWidgetEx<T>::GetPropertyInt(int index) {
    // Reads the leading number of the row's text: "12.7" gives 12, and a text with no number at
    // its start gives 0.
    return std::atoi(this->GetPropertyText(index).c_str());
}

template <class T>
int kvWidgetEx<T>::GetPropertyIntByName(const char* name) {
    return GetPropertyInt(FindPropertyIndex(name));
}

template <class T>
float kvWidgetEx<T>::GetPropertyFloat(int index) {
    return float(std::atof(this->GetPropertyText(index).c_str()));
}

template <class T>
float kvWidgetEx<T>::GetPropertyFloatByName(const char* name) {
    return GetPropertyFloat(FindPropertyIndex(name));
}

template <class T>
void kvWidgetEx<T>::SetPropertyInt(int index, int value, int flags) {
    // The typed setters go through the text form too, so parsing, reporting and storing happen in
    // one place, SetPropertyText.
    this->SetPropertyText(index, IntToString(value), flags);
}

template <class T>
void kvWidgetEx<T>::SetPropertyIntByName(const char* name, int value, int flags) {
    SetPropertyInt(FindPropertyIndex(name), value, flags);
}

template <class T>
void kvWidgetEx<T>::SetPropertyFloat(int index, float value, int flags) {
    this->SetPropertyText(index, FloatToString(value), flags);
}

template <class T>
void kvWidgetEx<T>::SetPropertyFloatByName(const char* name, float value, int flags) {
    SetPropertyFloat(FindPropertyIndex(name), value, flags);
}

// The "Layer" row of every class is the common one, stored in m_iLayer (a class without the
// row keeps layer 0), so the field is read instead of the row's text.
template <class T>
float kvWidgetEx<T>::GetLayerScrollX() {
    if (!gKvManager)
        return 0.0f;
    return gKvManager->GetLayerScrollXAt(kvWidgetExDetail::ScrollLayer(m_iLayer));
}

template <class T>
float kvWidgetEx<T>::GetLayerOffsetY() {
    // Without a manager there is no scroll, so Left and Top alone decide the place.
    if (!gKvManager)
        return 0.0f;
    return gKvManager->GetLayerScrollYAt(kvWidgetExDetail::ScrollLayer(m_iLayer));
}

template <class T>
void kvWidgetEx<T>::SetLeft(float x) {
    // The field is stored first because UpdatePosition computes the new place from it.
    m_fLeft = x;
    this->UpdatePosition();
}

template <class T>
void kvWidgetEx<T>::SetTop(float y) {
    m_fTop = y;
    this->UpdatePosition();
}

template <class T>
void kvWidgetEx<T>::UpdatePosition() {
    // The wide-screen offset shifts x only. With Left 100, layer scroll -30 and offset 40 the
    // widget goes to x = 110, while y is just the layer's vertical scroll plus Top.
    const float wide = gKvManager ? float(gKvManager->GetWidescreenOffset()) : 0.0f;
    this->MoveTo(this->GetLayerScrollX() + m_fLeft + wide, this->GetLayerOffsetY() + m_fTop);
}

template <class T>
void kvWidgetEx<T>::SetSelected(int mode) {
    const bool was = m_bSelected;
    // Mode 2 toggles, 0 clears and any other value sets.
    m_bSelected = mode == 2 ? !m_bSelected : mode != 0;
    // Selecting what is already selected ends here, so listeners get one message per real change
    // and the flash in Paint does not restart.
    if (m_bSelected == was || !gKvManager)
        return;
    kvMsgWidgetName msg(m_bSelected ? KVMSG_SELECTED : KVMSG_DESELECTED);
    msg.widgetName = GetName();
    // Starts the short flash that Paint draws, and does so before the broadcast, so a listener
    // already finds the new state complete.
    if (m_bSelected)
        m_dwSelectTick = Sexy::GetTickCount();
    gKvManager->DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
}

template <class T>
int kvWidgetEx<T>::HandleMessage(kvMessage* message, int flags, const char* name) {
    (void)flags;
    (void)name;
    // The code alone tells which struct the message is. The casts below are unchecked, so a sender
    // must pair each code with the type cast to here. The result is 0 for every code.
    switch (message->code) {
    case KVMSG_QUERY_RECT:
        ReportIfInRect(message);
        break;
    case KVMSG_MOVE_BY: {
        const auto* m = static_cast<const kvMsgMoveBy*>(message);
        MoveBy(m->dx, m->dy);
        break;
    }
    case KVMSG_SET_SELECTED:
        SetSelected(static_cast<const kvMsgInt*>(message)->value);
        break;
    case KVMSG_LIST_PROPERTIES:
        SendPropertyList();
        break;
    case KVMSG_SET_PROPERTY: {
        const auto* m = static_cast<const kvMsgSetProperty*>(message);
        // A null value becomes the empty text, since a std::string must not be built from a null
        // pointer.
        SetPropertyTextByName(m->property, m->value ? m->value : "", m->flags);
        break;
    }
    case KVMSG_QUERY_WIDGET:
        SendWidgetInfo();
        break;
    case KVMSG_DELETE_WIDGET:
        if (gKvManager) {
            // The name must outlive the map entry that DeleteWidget erases.
            const std::string own = m_strName;
            // Nothing after this call touches a member, which matters because the widget may no
            // longer exist by then.
            gKvManager->DeleteWidget(own.c_str());
        }
        break;
    case KVMSG_SET_EDITOR_HIDDEN:
        m_bEditorHidden = static_cast<const kvMsgBool*>(message)->value;
        // A hidden widget gives up its selection, with the usual KVMSG_DESELECTED if it had one.
        // Showing it again does not bring the selection back.
        if (m_bEditorHidden)
            SetSelected(0);
        break;
    case KVMSG_SET_EDITOR_FROZEN:
        m_bEditorFrozen = static_cast<const kvMsgBool*>(message)->value;
        // Freezing drops the selection in the same way, and ReportIfInRect and MoveBy then pass
        // the widget over in editor mode.
        if (m_bEditorFrozen)
            SetSelected(0);
        break;
    default:
        break;
    }
    return 0;
}

template <class T>
void kvWidgetEx<T>::GetScreenTransform(float* x, float* y, float* scale) const {
    // A zoom published in gKvPaintZoom is preferred; without one the app's current zoom is read
    // into a local copy. That copy is declared outside the branch because the pointer is used
    // until the end.
    const kvScreenZoom* zoom = gKvPaintZoom;
    kvScreenZoom live;
    if (zoom == nullptr) {
        ReadAppScreenZoom(&live);
        zoom = &live;
    }
    const float zx = zoom->x, zy = zoom->y, s = zoom->scale;
    float px = this->mX + this->mDrawOffsetX;
    float py = this->mY + this->mDrawOffsetY;
    // A layer outside the offset table simply gets no offset, which also keeps the array access in
    // range.
    if (m_iLayer >= 0 && m_iLayer < kvScreenZoom::OFFSET_COUNT) {
        px += zoom->offsetsX[m_iLayer];
        py += zoom->offsetsY[m_iLayer];
    }
    // Only layer 0 zooms. The widget's centre is scaled about the zoom point and the unscaled half
    // size is taken off again. With zoom x 400, scale 2, px 500 and width 100, the centre 550 goes
    // to 400 + 150 * 2 = 700, so x is 650. The half sizes are whole numbers, so an odd width of
    // 101 counts as 50.
    if (m_iLayer == 0) {
        const float hw = float(this->mWidth / 2), hh = float(this->mHeight / 2);
        *x = zx + (px + hw - zx) * s - hw;
        *y = zy + (py + hh - zy) * s - hh;
        *scale = s;
    } else {
        *x = px;
        *y = py;
        *scale = 1.0f;
    }
}

template <class T>
void kvWidgetEx<T>::Paint(Sexy::Graphics* g) {
    // A stock control paints itself first, so DrawWidget comes out on top of it. For the plain
    // Sexy::Widget base this call is not compiled in.
    if constexpr (kvWidgetExDetail::kIsControl<T>)
        T::Paint(g);
    const bool editing = gKvManager && gKvManager->IsEditorMode();
    // The hidden flag counts in editor mode only; in the game the widget is drawn regardless of
    // it.
    if (!(editing && m_bEditorHidden)) {
        DrawWidget(g);
        // Grey veil over the whole widget for the first 150 ticks after SetSelected turned the
        // selection on.
        if (Sexy::GetTickCount() - m_dwSelectTick < 150u) {
            g->SetColor(Sexy::Color(128, 128, 128, 128));
            g->FillRectangle(0, 0, this->mWidth, this->mHeight);
        }
    }
    // The selection frame is not drawn here but queued, and PaintOverlay draws it.
    if (editing && m_bSelected)
        this->QueueOverlay(255);
}

template <class T>
void kvWidgetEx<T>::PaintOverlay(Sexy::Graphics* g, int priority) {
    (void)priority;
    DrawWidgetOverlay(g);
    if (m_bSelected) {
        g->SetColor(Sexy::Color(255, 0, 255, 255));
        // One less than the size puts the far edges on the widget's last column and row: a width
        // of 100 is framed from 0 to 99.
        g->DrawRect(0, 0, this->mWidth - 1, this->mHeight - 1);
    }
    if (!gAnimationManager || !gAnimationManager->IsShowingMotionPaths())
        return;
    std::vector<kvMotionPathPoint> path;
    gAnimationManager->GetMotionPath(GetName(), &path);
    if (path.empty())
        return;
    // The wider clip and the moved origin below are set on a copy, so g keeps its own state for
    // the caller.
    Sexy::Graphics pg(*g);
    // A path usually leaves the widget's bounds, so the clip is opened to the whole target image.
    // The rectangle is relative to the current origin: with mTransX 200 the image's left edge lies
    // at -200.
    if (pg.mDestImage)
        pg.SetClipRect(int(-pg.mTransX), int(-pg.mTransY), pg.mDestImage->GetWidth(), pg.mDestImage->GetHeight());
    // Path points are Left/Top values the widget takes: draw each where the widget stands at
    // that value, so through the wide-screen offset and its layer's scroll as UpdatePosition
    // places it (the origin here is the widget's own drawing place).
    const float wide = gKvManager ? float(gKvManager->GetWidescreenOffset()) : 0.0f;
    // For a widget at mX 150 with scroll -30 and offset 40, the origin moves by -140. A point with
    // x = 100 is then drawn at -40, which is the absolute place 110 that UpdatePosition would give
    // for Left 100.
    pg.OffsetOrigin(-this->mX + this->GetLayerScrollX() + wide, -this->mY + this->GetLayerOffsetY());
    pg.SetColor(Sexy::Color(255, 0, 255, 255));
    // Starts at the second point, so a path of a single point draws no line and shows just its
    // marker below.
    for (size_t i = 1; i < path.size(); ++i)
        pg.DrawLine(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y);
    // Markers come after the lines so that they stay visible: green for keys, white for points
    // between them, and a second, larger square around a selected key.
    for (const kvMotionPathPoint& p : path) {
        pg.SetColor(p.key ? Sexy::Color(0, 255, 0, 255) : Sexy::Color(255, 255, 255, 255));
        pg.DrawRect(p.x - 1, p.y - 1, 2, 2);
        if (p.key && p.selected)
            pg.DrawRect(p.x - 2, p.y - 2, 4, 4);
    }
}

template <class T>
void kvWidgetEx<T>::OnMouseEnter() {
    if constexpr (kvWidgetExDetail::kIsControl<T>)
        T::OnMouseEnter();
    // Kept up to date in editor mode as well, and set before the hook runs so that the hook sees
    // the new state.
    m_bMouseOver = true;
    // The game's callbacks and hover animations; the editor has its own uses for the mouse.
    if (!gKvManager || !gKvManager->IsEditorMode())
        OnWidgetMouseEnter();
}

template <class T>
void kvWidgetEx<T>::OnMouseLeave() {
    if constexpr (kvWidgetExDetail::kIsControl<T>)
        T::OnMouseLeave();
    // Cleared before the hook, for the same reason as in OnMouseEnter.
    m_bMouseOver = false;
    // The game's callbacks and hover animations; the editor has its own uses for the mouse.
    if (!gKvManager || !gKvManager->IsEditorMode())
        OnWidgetMouseLeave();
}

template <class T>
void kvWidgetEx<T>::OnMouseMove(int x, int y) {
    if constexpr (kvWidgetExDetail::kIsControl<T>)
        T::OnMouseMove(x, y);
    // The game's callbacks and hover animations; the editor has its own uses for the mouse.
    if (!gKvManager || !gKvManager->IsEditorMode())
        OnWidgetMouseMove(x, y);
}

template <class T>
void kvWidgetEx<T>::OnMouseButtonDown(int x, int y, int button, int clickCount) {
    // A stock control gets its press in editor mode too, before the mode is looked at.
    if constexpr (kvWidgetExDetail::kIsControl<T>)
        T::OnMouseButtonDown(x, y, button, clickCount);
    Sexy::OutputDebugFormat("MouseDown: %s, %s (%d:%d)\n", GetClassName(), GetName(), x, y);
    if (!gKvManager || !gKvManager->IsEditorMode()) {
        OnWidgetMouseDown(x, y, button, clickCount);
        return;
    }
    m_bEditorMouseDown = true;
    // The drag anchor is kept in the coordinates of mX and mY, not relative to the widget. A
    // relative position would change whenever the widget itself moves under the pointer.
    m_iDragX = int(this->mX + float(x));
    m_iDragY = int(this->mY + float(y));
    SendEditorMouse(KVMSG_MOUSE_DOWN, x, y, button, clickCount);
}

template <class T>
void kvWidgetEx<T>::SendEditorMouse(int code, int x, int y, int button, int clickCount) {
    // Needs a manager: both callers have checked gKvManager before they come here. The message
    // carries the pointer twice, as the placed position in x and y and in Left/Top terms, without
    // scroll and wide-screen offset, in x2 and y2.
    kvMsgMouse msg(code);
    msg.x = int(this->mX + float(x));
    msg.y = int(this->mY + float(y));
    msg.button = button;
    msg.clickCount = clickCount;
    msg.ctrl = gKvManager->IsCtrlKeyDown() ? 1 : 0;
    // The half rounds positive values to the nearest whole: Left 10.6 with x 5 gives 16, Left 10.3
    // gives 15.
    msg.x2 = int(GetLeft() + float(x) + 0.5f);
    msg.y2 = int(GetTop() + float(y) + 0.5f);
    gKvManager->DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
}

template <class T>
void kvWidgetEx<T>::OnMouseButtonUp(int x, int y, int button, int clickCount) {
    if constexpr (kvWidgetExDetail::kIsControl<T>)
        T::OnMouseButtonUp(x, y, button, clickCount);
    if (!gKvManager || !gKvManager->IsEditorMode()) {
        OnWidgetMouseUp(x, y, button, clickCount);
        return;
    }
    // The drag ends before the message goes out, so a drag event that follows is ignored until the
    // next press in editor mode.
    m_bEditorMouseDown = false;
    SendEditorMouse(KVMSG_MOUSE_UP, x, y, button, clickCount);
}

template <class T>
void kvWidgetEx<T>::OnMouseDrag(int x, int y) {
    if constexpr (kvWidgetExDetail::kIsControl<T>)
        T::OnMouseDrag(x, y);
    if (!gKvManager || !gKvManager->IsEditorMode()) {
        OnWidgetMouseDrag(x, y);
        return;
    }
    // A drag whose press did not arrive in editor mode has no valid anchor, so it is dropped.
    if (!m_bEditorMouseDown)
        return;
    const float fx = this->mX + float(x), fy = this->mY + float(y);
    kvMsgMouseDrag msg;
    // Each message carries only the step since the last one. From an anchor of 200, a pointer at
    // 203.7 sends 3 and moves the anchor to 203; 205.2 then sends 2. The fraction cut off is not
    // lost, because the next step is measured from the whole number.
    msg.dx = int(fx - float(m_iDragX));
    msg.dy = int(fy - float(m_iDragY));
    msg.x = int(fx);
    msg.y = int(fy);
    m_iDragX = msg.x;
    m_iDragY = msg.y;
    gKvManager->DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
}

template <class T>
int kvWidgetEx<T>::ReportIfInRect(kvMessage* query) {
    // Frozen and hidden widgets do not answer, so a rectangle query in the editor cannot pick
    // them.
    if (gKvManager && gKvManager->IsEditorMode() && (m_bEditorFrozen || m_bEditorHidden))
        return 0;
    const auto* q = static_cast<const kvMsgRect*>(query);
    const int px = int(this->mX), py = int(this->mY), pw = this->mWidth, ph = this->mHeight;
    // The comparisons are strict, so touching edges do not count: a widget from 0 to 100 is not
    // hit by a rectangle starting at 100. The answer is the SendWidgetInfo broadcast; the return
    // value is 0 on a hit as well.
    if (px < q->x + q->w && py < q->y + q->h && q->x < px + pw && q->y < py + ph)
        SendWidgetInfo();
    return 0;
}

template <class T>
void kvWidgetEx<T>::SetWidth(int width) {
    this->SetBounds(this->mX, this->mY, width, this->mHeight);
}

template <class T>
void kvWidgetEx<T>::SetHeight(int height) {
    this->SetBounds(this->mX, this->mY, this->mWidth, height);
}

template <class T>
void kvWidgetEx<T>::ClipToLayer(Sexy::Graphics* g) {
    // Same clip for callers that have no use for the scale.
    ClipToLayerScaled(g);
}

template <class T>
float kvWidgetEx<T>::ClipToLayerScaled(Sexy::Graphics* g) {
    float x = 0.0f, y = 0.0f, s = 1.0f;
    GetScreenTransform(&x, &y, &s);
    // Without a manager there are no layer rectangles: nothing is clipped, but the scale is still
    // valid.
    if (!gKvManager)
        return s;
    // The placed x includes the wide-screen offset while the layer rectangle does not. For a
    // widget at 110, offset 40 and a rectangle starting at 0, x becomes 70 and the clip starts at
    // -70, which is 40 on screen.
    x -= float(gKvManager->GetWidescreenOffset());
    const kvLayerRect r = gKvManager->GetLayerRect(kvWidgetExDetail::ScrollLayer(m_iLayer));
    g->ClipRect(r.x - int(x), r.y - int(y), int(float(r.w) * s), int(float(r.h) * s));
    return s;
}

template <class T>
int kvWidgetEx<T>::ParseIntProperty(const char* property, const std::string& text, int oldValue, int flags) {
    // Hands back the parsed value and stores nothing itself; the caller assigns the result.
    return NotifyIntChange(property, oldValue, ParsePropertyInt(text), flags);
}

template <class T>
bool kvWidgetEx<T>::ParseFlagProperty(const char* property, const std::string& text, bool oldValue, int flags) {
    // The flag is compared and reported as a number, with true as 1. Any non-zero number in the
    // text gives true.
    return ParseIntProperty(property, text, oldValue ? 1 : 0, flags) != 0;
}

template <class T>
float kvWidgetEx<T>::ParseFloatProperty(const char* property, const std::string& text, float oldValue, int flags) {
    return NotifyFloatChange(property, oldValue, ParsePropertyFloat(text), flags);
}

template <class T>
Sexy::Color kvWidgetEx<T>::ParseColorProperty(const char* property, const std::string& text,
                                              const Sexy::Color& oldValue, int flags) {
    return NotifyColorChange(property, oldValue, Sexy::Color::FromARGB(ParsePropertyColorValue(text)), flags);
}

template <class T>
int kvWidgetEx<T>::NotifyIntChange(const char* property, int oldValue, int newValue, int flags) {
    // Outside editor mode this only passes newValue through. In the editor an unchanged value is
    // reported only with KV_PROP_FORCE_REPORT. SetCommonProperty assigns the result afterwards, so
    // during the report the field still holds the old value.
    if (gKvManager && gKvManager->IsEditorMode() && (oldValue != newValue || (flags & KV_PROP_FORCE_REPORT)))
        kvWidgetExDetail::ReportChange(this, PROPTYPE_INT, property, FormatPropertyInt(oldValue),
                                       FormatPropertyInt(newValue), flags);
    return newValue;
}

template <class T>
float kvWidgetEx<T>::NotifyFloatChange(const char* property, float oldValue, float newValue, int flags) {
    if (gKvManager && gKvManager->IsEditorMode() && (oldValue != newValue || (flags & KV_PROP_FORCE_REPORT)))
        kvWidgetExDetail::ReportChange(this, PROPTYPE_FLOAT, property, kvWidgetExDetail::FormatReportFloat(oldValue),
                                       kvWidgetExDetail::FormatReportFloat(newValue), flags);
    return newValue;
}

template <class T>
Sexy::Color kvWidgetEx<T>::NotifyColorChange(const char* property, const Sexy::Color& oldValue,
                                             const Sexy::Color& newValue, int flags) {
    // The comparison is made on the colours themselves; the packed ARGB form is used just for the
    // report's texts.
    if (gKvManager && gKvManager->IsEditorMode() && (oldValue != newValue || (flags & KV_PROP_FORCE_REPORT)))
        kvWidgetExDetail::ReportChange(this, PROPTYPE_COLOR, property, FormatPropertyColorValue(oldValue.ToARGB()),
                                       FormatPropertyColorValue(newValue.ToARGB()), flags);
    return newValue;
}

template <class T>
std::string kvWidgetEx<T>::NotifyStringChange(const char* property, const std::string& oldValue,
                                              const std::string& newValue, int flags) {
    if (gKvManager && gKvManager->IsEditorMode() && (oldValue != newValue || (flags & KV_PROP_FORCE_REPORT)))
        kvWidgetExDetail::ReportChange(this, PROPTYPE_STRING, property, oldValue, newValue, flags);
    return newValue;
}

template <class T>
bool kvWidgetEx<T>::GetCommonProperty(int index, std::string* out) {
    // False means the row is not handled here and out is untouched, so a derived class can go on
    // to its own rows.
    if (index < 0 || index >= m_nPropertyCount)
        return false;
    // CommonRow translates the table position into a fixed row id, so a class may list the common
    // rows in any order.
    switch (CommonRow(index)) {
    case KV_ROW_TOP: *out = FormatPropertyFloat(GetTop()); return true;
    case KV_ROW_LEFT: *out = FormatPropertyFloat(GetLeft()); return true;
    case KV_ROW_WIDTH: *out = FormatPropertyInt(this->mWidth); return true;
    case KV_ROW_HEIGHT: *out = FormatPropertyInt(this->mHeight); return true;
    case KV_ROW_ZORDER: *out = FormatPropertyInt(this->mZOrder); return true;
    case KV_ROW_VISIBLE: *out = FormatPropertyInt(this->mVisible ? 1 : 0); return true;
    case KV_ROW_LAYER: *out = FormatPropertyInt(m_iLayer); return true;
    case KV_ROW_OFFSET_TOP: *out = FormatPropertyFloat(this->mDrawOffsetY); return true;
    case KV_ROW_OFFSET_LEFT: *out = FormatPropertyFloat(this->mDrawOffsetX); return true;
    default: return false;
    }
}

template <class T>
bool kvWidgetEx<T>::SetCommonProperty(int index, const std::string& value, int flags) {
    if (index < 0 || index >= m_nPropertyCount)
        return false;
    const char* n = m_pPropertyTable[index].name;
    switch (CommonRow(index)) {
    // The inner call parses and reports against the current value, then the setter applies the
    // result. Top and Left go through their setters because the widget has to be placed again.
    case KV_ROW_TOP: SetTop(ParseFloatProperty(n, value, GetTop(), flags)); return true;
    case KV_ROW_LEFT: SetLeft(ParseFloatProperty(n, value, GetLeft(), flags)); return true;
    case KV_ROW_WIDTH: SetWidth(ParseIntProperty(n, value, this->mWidth, flags)); return true;
    case KV_ROW_HEIGHT: SetHeight(ParseIntProperty(n, value, this->mHeight, flags)); return true;
    case KV_ROW_ZORDER: SetZOrder(ParseIntProperty(n, value, this->mZOrder, flags)); return true;
    case KV_ROW_VISIBLE: this->SetVisible(ParseFlagProperty(n, value, this->mVisible, flags)); return true;
    // Only the field changes here. The new layer's scroll enters the position at the next
    // UpdatePosition.
    case KV_ROW_LAYER: m_iLayer = ParseIntProperty(n, value, m_iLayer, flags); return true;
    // The draw offsets are plain fields that GetScreenTransform adds to mX and mY; Left and Top
    // stay as they are.
    case KV_ROW_OFFSET_TOP: this->mDrawOffsetY = ParseFloatProperty(n, value, this->mDrawOffsetY, flags); return true;
    case KV_ROW_OFFSET_LEFT: this->mDrawOffsetX = ParseFloatProperty(n, value, this->mDrawOffsetX, flags); return true;
    default: return false;
    }
}

template <class T>
void kvWidgetEx<T>::SetZOrder(int zOrder) {
    Sexy::WidgetContainer* parent = this->mParent;
    // Without a parent there are no siblings to sort among, so storing the value is enough.
    if (!parent) {
        this->mZOrder = zOrder;
        return;
    }
    // Only the order among the siblings changes: leaving the tree would make the widget
    // manager forget the press, the hover and the focus (a click raising its own piece would
    // lose its drag and release, an enter raising its widget would fire on every move).
    this->mZOrder = zOrder;
    // Takes only the widget, so the new order must already be in mZOrder.
    parent->ResortWidget(this);
}

template <class T>
void kvWidgetEx<T>::MoveBy(int dx, int dy) {
    // The editor's frozen and hidden flags block a move in editor mode only.
    if (gKvManager && gKvManager->IsEditorMode() && (m_bEditorFrozen || m_bEditorHidden))
        return;
    // The move is written through the property text, so an override of SetPropertyText and the
    // change report see it like any other edit. A class without a "Left" or "Top" row does not
    // move along that axis.
    const int left = FindPropertyIndex("Left");
    if (left >= 0)
        this->SetPropertyText(left, FormatPropertyFloat(GetLeft() + float(dx)), 0);
    const int top = FindPropertyIndex("Top");
    if (top >= 0)
        this->SetPropertyText(top, FormatPropertyFloat(GetTop() + float(dy)), 0);
}

template <class T>
void kvWidgetEx<T>::SendPropertyList() {
    if (!gKvManager)
        return;
    for (int i = 0; i < m_nPropertyCount; ++i) {
        // Must stay alive until the dispatch below returns, because msg.value points into it.
        const std::string value = this->GetPropertyText(i);
        kvMsgPropertyInfo msg;
        msg.property = m_pPropertyTable[i].name;
        msg.type = m_pPropertyTable[i].type;
        msg.value = value.c_str();
        gKvManager->DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
    }
}

template <class T>
void kvWidgetEx<T>::SendWidgetInfo() {
    if (!gKvManager)
        return;
    kvMsgWidgetInfo msg;
    msg.name = GetName();
    // A null parent name marks a widget with no parent.
    msg.parentName = m_pParent ? m_pParent->GetName() : nullptr;
    msg.selected = m_bSelected ? 1 : 0;
    msg.editorHidden = m_bEditorHidden ? 1 : 0;
    msg.editorFrozen = m_bEditorFrozen ? 1 : 0;
    // Only the low byte is sent: an order of 300 arrives as 44 and -1 as 255.
    msg.zOrder = uint8_t(this->mZOrder & 0xFF);
    gKvManager->DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
}

template <class T>
void kvWidgetEx<T>::RunCallback(const std::string& key, int x, int y, int button, int clickCount) {
    // The event lives on the stack, so its address is good only until Run returns.
    kvCallbackEvent event;
    event.sender = this;
    event.x = x;
    event.y = y;
    event.button = button;
    event.clickCount = clickCount;
    kvRegisterCallback::Run(key, &event);
}
