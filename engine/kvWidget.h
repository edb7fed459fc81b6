#pragma once
// The engine interface of every visible element. A kv widget is a framework widget
// (Sexy::Widget or one of the stock controls) joined with kvWidget: a unique name, a
// registered class name, a table of named, typed properties read and written as text, a
// layout position on one of 14 layers, editor state and mouse hooks that end in named
// callbacks. kvWidgetEx<T> (kvWidgetEx.h) implements the interface once for all classes.
//
// Layouts, animations, the editor and game code drive every widget the same way: by
// property name, with the value as text. Property texts travel as std::string.

#include "engine/kvCallback.h"

#include <string>

namespace Sexy {
class Widget;
}

struct kvMessage;

// Property types, shared with the animation tracks' "propertytype".
enum kvPropertyType {
    PROPTYPE_STRING = 0,  // the text unchanged
    PROPTYPE_INT = 1,     // "%d"; parsed by strtol with automatic base ("0x10" 16, "010" 8)
    PROPTYPE_COLOR = 2,   // "0x%08x" of A<<24 | R<<16 | G<<8 | B; parsed by strtoul, automatic base
    PROPTYPE_FLOAT = 3,   // "%f" as a rule; parsed by atof
};

// One row of a class's static property table. The table ends with a row whose name is
// null; the row index is the property index, and row order is the order of listing and
// saving. Names match exactly, the first matching row wins.
struct kvPropertyInfo {
    const char* name;
    int type;  // kvPropertyType
};

// Flags of SetPropertyText.
enum kvPropertyFlags {
    KV_PROP_FORCE_REPORT = 1,   // report the change to the editor even when unchanged
    KV_PROP_ANIM_KEY = 2,       // set by an animation at a key frame (passed through)
    KV_PROP_SELECTED = 4,       // added by the change report when the widget is selected
    KV_PROP_FIT_TO_IMAGE = 8,   // a widget that shows an image fits its size to it
    KV_PROP_ANIM_HOLD = 16,     // set by an animation for a held key (passed through)
};

// What the manager gives a class factory.
struct kvWidgetCreateParams {
    const char* name = nullptr;
    kvWidget* parent = nullptr;
    const char* className = nullptr;
    const char* layoutPath = nullptr;
};

// The widget interface. Index operations take a property index; the by-name operations
// look the index up and pass -1 when the name is absent. An index outside the table reads
// as "" (0 as a number) and writes nothing.
class kvWidget {
public:
    // Properties.
    virtual int GetPropertyCount() = 0;
    // Name of a valid row.
    virtual const char* GetPropertyName(int index) = 0;
    // The value's text form (per class).
    virtual std::string GetPropertyText(int index) = 0;
    virtual std::string GetPropertyTextByName(const char* name) = 0;
    // Parses, stores, applies the row's effect and reports the change in editor mode (per class).
    virtual void SetPropertyText(int index, const std::string& value, int flags) = 0;
    // The operation game code, layouts and animations use; unknown names are ignored.
    virtual void SetPropertyTextByName(const char* name, const std::string& value, int flags) = 0;
    virtual int GetPropertyIntByName(const char* name) = 0;
    // atoi of the text; 0 for a property not in the table.
    virtual int GetPropertyInt(int index) = 0;
    virtual float GetPropertyFloatByName(const char* name) = 0;
    // atof of the text; 0 for a property not in the table.
    virtual float GetPropertyFloat(int index) = 0;
    // SetPropertyText with IntToString(value).
    virtual void SetPropertyInt(int index, int value, int flags) = 0;
    virtual void SetPropertyIntByName(const char* name, int value, int flags) = 0;
    // SetPropertyText with FloatToString(value) (at most 6 significant digits).
    virtual void SetPropertyFloat(int index, float value, int flags) = 0;
    virtual void SetPropertyFloatByName(const char* name, float value, int flags) = 0;

    // Geometry: layout position (scene coordinates) and framework size.
    virtual float GetLeft() = 0;
    virtual float GetTop() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Top + Height and Left + Width, truncated toward zero.
    virtual int GetBottom() = 0;
    virtual int GetRight() = 0;
    // The manager's scroll and vertical offset of the widget's "Layer"; a layer outside
    // 0-13 counts as 13. Added to "Left", the scroll gives the unscrolled-layer position.
    virtual float GetLayerScrollX() = 0;
    virtual float GetLayerOffsetY() = 0;
    // Store the layout position and move the framework widget at once.
    virtual void SetLeft(float x) = 0;
    virtual void SetTop(float y) = 0;

    // Editor selection: 0 off, 1 on, 2 toggle; a change is announced on the bus.
    virtual void SetSelected(int mode) = 0;
    // Handles a bus message; non-zero stops the bus.
    virtual int HandleMessage(kvMessage* message, int flags, const char* name) = 0;

    virtual const char* GetClassName() = 0;
    virtual const char* GetName() = 0;
    // Null for the root "Screen" widget.
    virtual kvWidget* GetParent() const = 0;
    // The framework part of the same object.
    virtual Sexy::Widget* GetSexyWidget() = 0;
    // Framework position = layer scroll + Left + wide-screen offset, layer offset + Top.
    virtual void UpdatePosition() = 0;

    // Strings a class saves beside its properties ("ZZZRAWData" elements of a layout).
    virtual int GetRawDataCount() = 0;
    virtual std::string GetRawData(int i) = 0;
    virtual void SetRawData(int i, const std::string& text) = 0;
    // Refreshes the current frame of a video image (the bitmap widget).
    virtual void UpdateVideoFrame() = 0;
    // Where the widget draws: position + draw offset + the layer's offset, layer 0 zoomed
    // about the screen's scale point.
    virtual void GetScreenTransform(float* x, float* y, float* scale) const = 0;

    // Engine bookkeeping used by the manager, layout loading and saving.
    // The name the manager registered the widget under (set on creation and rename).
    virtual void SetRegisteredName(const std::string& name) = 0;
    // Forgets the parent (the manager calls it when the parent widget is destroyed).
    virtual void SetParentWidget(kvWidget* parent) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool IsEditorHidden() const = 0;
    virtual bool IsEditorFrozen() const = 0;
    // The "editorHidden"/"editorFrozen" layout attributes.
    virtual void SetEditorHidden(bool hidden) = 0;
    virtual void SetEditorFrozen(bool frozen) = 0;
    // The stored "Layer" index (any int; 0 after construction).
    virtual int GetLayer() const = 0;
    // Whether the class handles the manager's announcements (KVMSG_WIDGET_CREATED,
    // KVMSG_WIDGET_DELETED, KVMSG_WIDGET_RENAMED; see IsManagerAnnouncement). Only such
    // widgets receive them, so that creating and deleting widgets does not visit every
    // widget; the editor and the animation manager always get them. Asked once, at creation.
    virtual bool WantsAnnouncements() const { return false; }

protected:
    // Widgets are destroyed through their framework part (deferred deletion), never here.
    ~kvWidget() = default;
};

// Text forms of the property types.
int ParsePropertyInt(const std::string& text);
// The value of a text that starts with [-]digits, at most 9 of them (strtol's base-10
// reading of it); false for anything else, which the caller hands to strtol itself.
bool ParseShortDecimal(const char* text, int* value);
unsigned int ParsePropertyColorValue(const std::string& text);
float ParsePropertyFloat(const std::string& text);
std::string FormatPropertyInt(int value);
std::string FormatPropertyColorValue(unsigned int argb);
std::string FormatPropertyFloat(float value);
