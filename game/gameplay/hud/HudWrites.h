#pragma once
// Writes of the HUD's widget properties that it repeats every frame. Most frames the widget
// holds the value already: each write here first compares it with the widget's own value,
// read cheaply from the widget (never from its text), and writes only where it differs. A
// property whose value cannot be read back exactly is written as before. In the editor every
// write goes through, so that it reports as it always did.

#include "engine/kvBitmapWidget.h"
#include "engine/kvManager.h"
#include "engine/kvParticleSource.h"
#include "engine/kvTextLabel.h"
#include "engine/kvWidget.h"
#include "platform/Widget.h"

#include <typeinfo>

// Whether the widget is a picture or a text label, whose "Visible" is the framework widget's
// flag and whose "Left" and "Top" are its position (other classes read or move otherwise).
inline bool HudPlainWidget(kvWidget* widget) {
    const std::type_info& type = typeid(*widget);
    return type == typeid(kvBitmapWidget) || type == typeid(kvTextLabel);
}

inline bool HudHolds(kvWidget* widget) { return !IsEditorMode() && HudPlainWidget(widget); }

// An emitter's "Visible" is the framework widget's flag as well, and nothing else.
inline bool HudVisibleHolds(kvWidget* widget) {
    return HudHolds(widget) || (typeid(*widget) == typeid(kvParticleSource) && !IsEditorMode());
}

inline void HudWriteVisible(kvWidget* widget, bool visible) {
    if (widget == nullptr)
        return;
    if (widget->GetSexyWidget()->mVisible == visible && HudVisibleHolds(widget))
        return;
    widget->SetPropertyTextByName("Visible", visible ? "1" : "0", 0);
}

inline void HudWriteVisible(const char* name, bool visible) { HudWriteVisible(FindWidget(name), visible); }

// "Left" and "Top" set to a whole number, which the widget keeps exactly as a float.
inline void HudWriteLeft(kvWidget* widget, int left) {
    if (widget == nullptr || (widget->GetLeft() == float(left) && HudHolds(widget)))
        return;
    widget->SetPropertyIntByName("Left", left, 0);
}

inline void HudWriteTop(kvWidget* widget, int top) {
    if (widget == nullptr || (widget->GetTop() == float(top) && HudHolds(widget)))
        return;
    widget->SetPropertyIntByName("Top", top, 0);
}

// The whole number a "Left" or "Top" row reads as (its text, "%f", read back as an integer):
// a whole value is that number itself; any other is read through its text.
inline int HudWholeOf(kvWidget* widget, const char* property, float value) {
    if (HudPlainWidget(widget) && value > -1e9f && value < 1e9f && float(int(value)) == value)
        return int(value);
    return widget->GetPropertyIntByName(property);
}

inline int HudLeftOf(kvWidget* widget) { return HudWholeOf(widget, "Left", widget->GetLeft()); }
inline int HudTopOf(kvWidget* widget) { return HudWholeOf(widget, "Top", widget->GetTop()); }

// "Width" and "Height": a whole number the row reads as it is.
inline int HudWidthOf(kvWidget* widget) {
    return HudPlainWidget(widget) ? widget->GetWidth() : widget->GetPropertyIntByName("Width");
}
inline int HudHeightOf(kvWidget* widget) {
    return HudPlainWidget(widget) ? widget->GetHeight() : widget->GetPropertyIntByName("Height");
}

// "OffsetLeft" and "OffsetTop" set to whole numbers, kept exactly in the framework widget's
// draw offset.
inline void HudWriteOffset(kvWidget* widget, int left, int top) {
    if (widget == nullptr)
        return;
    const Sexy::Widget* w = widget->GetSexyWidget();
    const bool plain = HudHolds(widget);
    if (!plain || w->mDrawOffsetX != float(left))
        widget->SetPropertyIntByName("OffsetLeft", left, 0);
    if (!plain || w->mDrawOffsetY != float(top))
        widget->SetPropertyIntByName("OffsetTop", top, 0);
}

// The widget as a picture, when it is exactly one (whose "Rotate", "PointerX" and "PointerY"
// are its own fields); else null.
inline kvBitmapWidget* HudBitmapOf(kvWidget* widget) {
    return typeid(*widget) == typeid(kvBitmapWidget) ? static_cast<kvBitmapWidget*>(widget) : nullptr;
}

// "Rotate" set to whole degrees, which a picture keeps exactly as a float.
inline void HudWriteRotate(kvWidget* widget, int degrees) {
    if (widget == nullptr)
        return;
    const kvBitmapWidget* bitmap = HudBitmapOf(widget);
    if (bitmap != nullptr && bitmap->m_fRotate == float(degrees) && !IsEditorMode())
        return;
    widget->SetPropertyIntByName("Rotate", degrees, 0);
}

// "PointerX" and "PointerY" as whole numbers, as their rows read (see HudWholeOf).
inline int HudPointerXOf(kvWidget* widget) {
    const kvBitmapWidget* bitmap = HudBitmapOf(widget);
    return bitmap != nullptr ? HudWholeOf(widget, "PointerX", bitmap->m_fPointerX)
                             : widget->GetPropertyIntByName("PointerX");
}
inline int HudPointerYOf(kvWidget* widget) {
    const kvBitmapWidget* bitmap = HudBitmapOf(widget);
    return bitmap != nullptr ? HudWholeOf(widget, "PointerY", bitmap->m_fPointerY)
                             : widget->GetPropertyIntByName("PointerY");
}
