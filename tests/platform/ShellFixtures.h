/*
 * Test doubles turn platform events into plain strings, so a test can compare one ordered log with
 * the sequence it expects. A widget prefixes its entries with its own name, while the application
 * writes them bare, which keeps the two apart when they share a log. Callbacks, flags and colours
 * set by the test decide how each double reacts. The log is borrowed and may be null, in which
 * case nothing is recorded. Constructing the application installs its fake clock globally, so that
 * comes before any code that should read fake time.
 */
#pragma once
// A headless application and widgets that record what reaches them, for the shell tests.

#include "platform/Clock.h"
#include "platform/Graphics.h"
#include "platform/SexyAppBase.h"
#include "platform/Widget.h"
#include "platform/WidgetManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vftest {

using Log = std::vector<std::string>;

// Fills the widget's rectangle with its colour through the clip of the graphics (the drawing
// code is not needed to see where a widget painted).
inline void FillThroughClip(Sexy::Graphics* g, int w, int h, uint32_t argb) {
    Sexy::MemoryImage* img = g->mDestImage;
    Sexy::Rect area(int(g->mTransX), int(g->mTransY), w, h);
    // Translation and clip are both in destination image coordinates. A 20 wide widget at x 90
    // under a clip spanning 0 to 100 paints columns 90 to 99 only.
    Sexy::Rect r = area.Intersection(g->mClipRect);
    for (int y = r.mY; y < r.mY + r.mHeight; ++y)
        for (int x = r.mX; x < r.mX + r.mWidth; ++x)
            img->SetPixel(x, y, argb);
}

class RecordingWidget : public Sexy::Widget {
public:
    RecordingWidget(std::string name, Log* log, float x = 0, float y = 0, int w = 100, int h = 100, int z = 0)
        : mName(std::move(name)), mLog(log) {
        Resize(x, y, w, h);
        mZOrder = z;
    }
    const char* GetWidgetName() const override { return mName.c_str(); }
    void Note(const std::string& s) {
        if (mLog != nullptr)
            mLog->push_back(mName + " " + s);
    }
    void Paint(Sexy::Graphics* g) override {
        // Stored before any drawing, so the clip is captured even for a widget with no colour.
        mLastClip = g->GetClipRect();
        if (mColor != 0)
            FillThroughClip(g, mWidth, mHeight, mColor);
        // Priority 0 is a valid request; only negative values, such as the default -1, queue
        // nothing.
        if (mOverlayPriority >= 0)
            QueueOverlay(mOverlayPriority);
    }
    void PaintOverlay(Sexy::Graphics* g, int priority) override {
        Note("overlay " + std::to_string(priority));
        if (mOverlayColor != 0)
            FillThroughClip(g, mWidth, mHeight, mOverlayColor);
    }
    void Update() override {
        Note("update");
        // Unlike mOnPress, this callback must not delete the widget, because the base Update still
        // runs on it afterwards.
        if (mOnUpdate)
            mOnUpdate(this);
        Sexy::Widget::Update();
    }
    void OnMouseEnter() override { Note("enter"); }
    void OnMouseLeave() override { Note("leave"); }
    void OnMouseMove(int x, int y) override { Note("move " + P(x, y)); }
    void OnMouseDrag(int x, int y) override { Note("drag " + P(x, y)); }
    void OnMouseButtonDown(int x, int y, int button, int clickCount) override {
        Note("down " + P(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clickCount));
        // Has to stay the last statement, since members may be gone once the callback returns.
        if (mOnPress)
            mOnPress(this);  // may delete this widget
    }
    void OnMouseButtonUp(int x, int y, int button, int clickCount) override {
        Note("up " + P(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clickCount));
    }
    void KeyChar(char c) override { Note("char " + std::to_string(int(c))); }
    void KeyDown(int vk) override { Note("key " + std::to_string(vk)); }
    bool WantsFocus() const override { return mWantsFocus; }
    // With mHitAll off and a width of 100, x 50 hits and x 49 misses. There is no right or bottom
    // limit.
    bool HitTestPoint(int x, int y) override { return mHitAll || (x >= mWidth / 2 && y >= 0); }
    ~RecordingWidget() override {
        if (mDestroyed != nullptr)
            *mDestroyed = true;
    }

    static std::string P(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    std::string mName;
    Log* mLog;
    // Zero means paint nothing, here and in mOverlayColor.
    uint32_t mColor = 0;
    uint32_t mOverlayColor = 0;
    int mOverlayPriority = -1;
    bool mHitAll = true;               // false: only the right half answers the hit test
    bool mWantsFocus = false;
    std::function<void(RecordingWidget*)> mOnUpdate;
    std::function<void(RecordingWidget*)> mOnPress;
    // Borrowed flag set by the destructor; it must outlive the widget.
    bool* mDestroyed = nullptr;
    Sexy::Rect mLastClip;
};

// A headless application on a fake clock whose hooks record and can consume.
class TestApp : public Sexy::SexyAppBase {
public:
    explicit TestApp(Log* log = nullptr) : mLog(log) {
        mHeadless = true;
        Sexy::SetClock(&mClock);
    }
    // Runs before mClock is destroyed, so the global pointer never refers to a dead clock. It also
    // clears a clock installed by another instance, so lifetimes should not overlap.
    ~TestApp() override { Sexy::SetClock(nullptr); }

    void Note(const std::string& s) {
        if (mLog != nullptr)
            mLog->push_back(s);
    }
    bool OnMouseDownHook(int x, int y, int button, int count) override {
        Note("hook down " + RecordingWidget::P(x, y) + " b" + std::to_string(button) + " c" + std::to_string(count));
        return mConsumeDown;
    }
    bool OnMouseUpHook(int x, int y, int button, int count) override {
        Note("hook up " + RecordingWidget::P(x, y) + " b" + std::to_string(button) + " c" + std::to_string(count));
        return mConsumeUp;
    }
    void OnMouseMessageHook(int message) override {
        if (mLogMessages)
            Note("message " + std::to_string(message));
    }
    void GetScreenZoom(float* ox, float* oy, float* scale, float* a, float* b) override {
        // The base fills every output first, then only the scale is replaced by mZoom, even when
        // that is the default 1.
        Sexy::SexyAppBase::GetScreenZoom(ox, oy, scale, a, b);
        *scale = mZoom;
    }
    bool OnKeyPressHook(int vk, bool shift, bool ctrl) override {
        Note("hook key " + std::to_string(vk) + (shift ? " shift" : "") + (ctrl ? " ctrl" : ""));
        return mConsumeKey;
    }
    void OnLoadingDone() override { Note("loading done"); }
    void UpdateTick() override {
        // Logged ahead of the base call, so entries made during the tick follow it.
        Note("tick");
        Sexy::SexyAppBase::UpdateTick();
    }
    void OnFrame() override { Note("frame"); }
    void RepaintScreen(const Sexy::Rect* dirty) override {
        Note("repaint");
        Sexy::SexyAppBase::RepaintScreen(dirty);
    }
    void OnShutdownStarting() override { Note("shutdown starting"); }
    void OnActivateApp(int active) override { Note("activate " + std::to_string(active)); }
    // Stores the exit code instead of ending the process, letting the test continue and inspect
    // it.
    void EndProcess(int code) override { mEndedWith = code; }

    Sexy::FakeClock mClock;
    Log* mLog;
    bool mConsumeDown = false;
    bool mConsumeUp = false;
    bool mConsumeKey = false;
    bool mLogMessages = false;
    float mZoom = 1;
    int mEndedWith = -1;
};

} // namespace vftest
