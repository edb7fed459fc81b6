#pragma once
// kvWidgetEx<T> implements the kvWidget interface once for every widget class: it derives
// from the framework class T (Sexy::Widget now, the stock controls later) and from
// kvWidget. A final class passes its static property table to the constructor and supplies
// GetPropertyText and SetPropertyText; its drawing goes into DrawWidget and its mouse
// behaviour into the OnWidgetMouse... hooks, which run in game mode only (in editor mode
// the mouse drives selection and dragging through the bus instead).
//
// The template bodies are in kvWidgetExImpl.h. kvWidgetEx<Sexy::Widget> is instantiated in
// the engine library; a class over another framework base includes kvWidgetExImpl.h in its
// source and instantiates its own base there.
//
// For a framework base other than Sexy::Widget, the paint, mouse-button and drag overrides
// run the control's own handler first, then do what is described here.

#include "engine/kvPropertyIndex.h"
#include "engine/kvWidget.h"
#include "platform/Clock.h"
#include "platform/Graphics.h"
#include "platform/Widget.h"

#include <cstdint>
#include <string>
#include <utility>

// The screen zoom as the application's GetScreenZoom hook gives it, the scale made usable.
struct kvScreenZoom {
    static constexpr int OFFSET_COUNT = 16;
    float x = 0.0f, y = 0.0f, scale = 1.0f;
    float offsetsX[OFFSET_COUNT] = {}, offsetsY[OFFSET_COUNT] = {};
};
// Asks the engine's application (the framework's without an engine) for the zoom now.
void ReadAppScreenZoom(kvScreenZoom* zoom);
// The zoom read once when the walk of the screen's tree began (kvScreen::PaintTree), which
// every widget of that walk is placed with; null outside such a walk. The zoom is data that
// animations and game code set between frames; drawing never sets it.
extern const kvScreenZoom* gKvPaintZoom;

template <class T>
class kvWidgetEx : public T, public kvWidget {
public:
    // Copies name, parent and class name from the parameters; counts the table's rows.
    // frameworkArgs go to T's constructor.
    template <class... Args>
    kvWidgetEx(const kvWidgetCreateParams* params, const kvPropertyInfo* table, Args&&... frameworkArgs);
    // Leaves the manager's map (if still there) and the parent's framework container.
    ~kvWidgetEx() override;

    // ---- kvWidget ----
    int GetPropertyCount() override { return m_nPropertyCount; }
    const char* GetPropertyName(int index) override;
    std::string GetPropertyTextByName(const char* name) override;
    void SetPropertyTextByName(const char* name, const std::string& value, int flags) override;
    int GetPropertyIntByName(const char* name) override;
    int GetPropertyInt(int index) override;
    float GetPropertyFloatByName(const char* name) override;
    float GetPropertyFloat(int index) override;
    void SetPropertyInt(int index, int value, int flags) override;
    void SetPropertyIntByName(const char* name, int value, int flags) override;
    void SetPropertyFloat(int index, float value, int flags) override;
    void SetPropertyFloatByName(const char* name, float value, int flags) override;
    float GetLeft() override { return m_fLeft; }
    float GetTop() override { return m_fTop; }
    int GetWidth() override { return this->mWidth; }
    int GetHeight() override { return this->mHeight; }
    int GetBottom() override { return int(m_fTop + float(this->mHeight)); }
    int GetRight() override { return int(m_fLeft + float(this->mWidth)); }
    float GetLayerScrollX() override;
    float GetLayerOffsetY() override;
    void SetLeft(float x) override;
    void SetTop(float y) override;
    void SetSelected(int mode) override;
    int HandleMessage(kvMessage* message, int flags, const char* name) override;
    const char* GetClassName() override { return m_strClassName.c_str(); }
    const char* GetName() override { return m_strName.c_str(); }
    kvWidget* GetParent() const override { return m_pParent; }
    Sexy::Widget* GetSexyWidget() override { return this; }
    void UpdatePosition() override;
    int GetRawDataCount() override { return 0; }
    std::string GetRawData(int) override { return std::string(); }
    void SetRawData(int, const std::string&) override {}
    void UpdateVideoFrame() override {}
    // Overrides the framework's transform as well: position + draw offset + the layer's
    // offset from the screen zoom; layer 0 is zoomed about the scale point.
    void GetScreenTransform(float* x, float* y, float* scale) const override;
    void SetRegisteredName(const std::string& name) override { m_strName = name; }
    void SetParentWidget(kvWidget* parent) override { m_pParent = parent; }
    bool IsSelected() const override { return m_bSelected; }
    bool IsEditorHidden() const override { return m_bEditorHidden; }
    bool IsEditorFrozen() const override { return m_bEditorFrozen; }
    void SetEditorHidden(bool hidden) override { m_bEditorHidden = hidden; }
    void SetEditorFrozen(bool frozen) override { m_bEditorFrozen = frozen; }
    int GetLayer() const override { return m_iLayer; }

    // ---- Framework overrides ----
    // DrawWidget (unless hidden in the editor) and the short grey flash after selection;
    // a selected widget in editor mode queues its outline at overlay priority 255.
    void Paint(Sexy::Graphics* g) override;
    // DrawWidgetOverlay, the selection outline and, when shown, the motion paths.
    void PaintOverlay(Sexy::Graphics* g, int priority) override;
    // m_bMouseOver follows the mouse in both modes; the OnWidgetMouse... hooks (callbacks,
    // hover animations) run in game mode only.
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override;
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override;
    void OnMouseDrag(int x, int y) override;
    const char* GetWidgetName() const override { return m_strName.c_str(); }
    // False; classes with a click callback or text input answer true.
    bool IsClickable() const override { return false; }

    // ---- Operations the template adds after T's ----
    // Editor rectangle query: answers KVMSG_WIDGET_INFO when the framework rectangle meets
    // the query (frozen or hidden widgets stay silent in editor mode). Returns 0.
    virtual int ReportIfInRect(kvMessage* query);
    // Resize keeping position and the other dimension.
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    // Narrows the clip to the rectangle of the widget's layer, zoomed like the widget.
    virtual void ClipToLayer(Sexy::Graphics* g);
    // The same for a class that also draws with the zoom: returns the widget's scale.
    float ClipToLayerScaled(Sexy::Graphics* g);
    // Each class draws itself here.
    virtual void DrawWidget(Sexy::Graphics* g) { (void)g; }
    virtual void DrawWidgetOverlay(Sexy::Graphics* g) { (void)g; }
    // Game-mode mouse hooks, widget-local coordinates.
    virtual void OnWidgetMouseDown(int x, int y, int button, int clickCount) { (void)x; (void)y; (void)button; (void)clickCount; }
    virtual void OnWidgetMouseEnter() {}
    virtual void OnWidgetMouseLeave() {}
    virtual void OnWidgetMouseDrag(int x, int y) { (void)x; (void)y; }
    virtual void OnWidgetMouseMove(int x, int y) { (void)x; (void)y; }
    virtual void OnWidgetMouseUp(int x, int y, int button, int clickCount) { (void)x; (void)y; (void)button; (void)clickCount; }

    // ---- Helpers for the classes' property routines ----
    // The row of exactly this name, or -1.
    int FindPropertyIndex(const char* name) const;
    // Parse the text by the type's rule, report the change (editor mode: when the value
    // changed or flags bit 0 is set) and return the value to store.
    int ParseIntProperty(const char* property, const std::string& text, int oldValue, int flags);
    float ParseFloatProperty(const char* property, const std::string& text, float oldValue, int flags);
    Sexy::Color ParseColorProperty(const char* property, const std::string& text, const Sexy::Color& oldValue, int flags);
    // An int row that holds a flag: parsed and reported as 0 or 1, any value but 0 is true.
    bool ParseFlagProperty(const char* property, const std::string& text, bool oldValue, int flags);
    // Report a change and return the new value.
    int NotifyIntChange(const char* property, int oldValue, int newValue, int flags);
    float NotifyFloatChange(const char* property, float oldValue, float newValue, int flags);
    Sexy::Color NotifyColorChange(const char* property, const Sexy::Color& oldValue, const Sexy::Color& newValue, int flags);
    std::string NotifyStringChange(const char* property, const std::string& oldValue, const std::string& newValue, int flags);
    // The conventional rows every class shares: "Top", "Left" (float), "Width", "Height",
    // "zOrder", "Visible", "Layer" (int), "OffsetTop", "OffsetLeft" (float). True when the
    // row at index is one of them (and was read or written); classes call these first.
    bool GetCommonProperty(int index, std::string* out);
    bool SetCommonProperty(int index, const std::string& value, int flags);
    // Takes the new ordering key and moves the widget to its place among its framework
    // siblings (after its equals), staying in the tree: a press, hover or focus on it stays.
    void SetZOrder(int zOrder);
    // Editor move through the "Left"/"Top" setters (not for frozen or hidden widgets).
    void MoveBy(int dx, int dy);
    // KVMSG_PROPERTY_INFO for every row, in order.
    void SendPropertyList();
    // KVMSG_WIDGET_INFO to all listeners.
    void SendWidgetInfo();
    // The editor's mouse record (KVMSG_MOUSE_DOWN or _UP) for a widget-local point, to all.
    void SendEditorMouse(int code, int x, int y, int button, int clickCount);
    // Runs a callback key with an event from this widget.
    void RunCallback(const std::string& key, int x, int y, int button, int clickCount);

    // Engine part, after all of T.
    std::string m_strName;                       // the registered name (a copy of the map key)
    bool m_bSelected = false;
    bool m_bEditorFrozen = false;
    bool m_bEditorHidden = false;
    const kvPropertyInfo* m_pPropertyTable = nullptr;
    int m_nPropertyCount = 0;
    std::string m_strClassName;                  // the registered class name
    kvWidget* m_pParent = nullptr;               // null for the root "Screen" widget
    bool m_bEditorMouseDown = false;
    int m_iDragX = 0, m_iDragY = 0;              // editor drag point
    bool m_bMouseOver = false;
    int m_iLayer = 0;
    float m_fLeft = 0.0f, m_fTop = 0.0f;         // layout position
    uint32_t m_dwSelectTick = 0;                 // tick count of the last selection
    Sexy::Color m_Color = Sexy::Color(0, 0, 0, 255);
    const kvPropertyIndex* m_pPropertyIndex = nullptr;   // the shared index of m_pPropertyTable

private:
    // The index when it still describes the table the widget uses, else null.
    const kvPropertyIndex* GetIndex() const {
        return m_pPropertyIndex && m_pPropertyIndex->GetTable() == m_pPropertyTable &&
                       m_pPropertyIndex->GetCount() == m_nPropertyCount
                   ? m_pPropertyIndex
                   : nullptr;
    }
    // The kvCommonRow of a valid row.
    int CommonRow(int index) const;
};

// The constructor is here so that every class instantiates it with its own framework arguments.
template <class T>
template <class... Args>
kvWidgetEx<T>::kvWidgetEx(const kvWidgetCreateParams* params, const kvPropertyInfo* table, Args&&... frameworkArgs)
    : T(std::forward<Args>(frameworkArgs)...) {
    m_strName = params && params->name ? params->name : "";
    m_strClassName = params && params->className ? params->className : "";
    m_pParent = params ? params->parent : nullptr;
    m_pPropertyTable = table;
    m_nPropertyCount = 0;
    while (table && table[m_nPropertyCount].name)
        ++m_nPropertyCount;
    m_pPropertyIndex = kvPropertyIndex::ForTable(table);
    m_dwSelectTick = Sexy::GetTickCount() - 10000u;
    // Invalidating the widget must redraw what lies behind it as well.
    this->mWantsOpaque = false;
}

extern template class kvWidgetEx<Sexy::Widget>;
