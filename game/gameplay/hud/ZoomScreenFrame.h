#pragma once
// The ornamental frame a scene shows a close-up in. GameApp owns two for the whole run (the
// big one on clip layer 10, the small one on 11); scenes only drive them. Opening a zoom
// magnifies the scene toward the scale point while the close-up and the frame fly out of
// that point, grow and fade in; closing runs the same tracks backwards. While it grows the
// close-up's layer is clipped to the frame. The frame's close button and its close field
// (the area around the frame) run the scene's close key once the zoom is open, and a solved
// zoom plays a completion effect that closes it by itself, over 30 frames in place of 10.
//
// Nothing here keeps a widget, a layout group or a run-time animation by pointer between
// calls: a state change stops every animation and drops the run-time ones, and a broken
// layout unloads every layout mid-scene. The frame keeps names and paths and looks them up
// again, so it never reaches a freed object.
//
// Main thread only.

#include "engine/kvCallback.h"

#include <string>
#include <vector>

class AnimationContainer;
class kvLayoutGroup;

struct TZoomRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class TZoomScreenFrame {
public:
    // The frame layout and the names of its close field, close button and frame widget. Takes
    // the next instance number (the first frame of the process gets 1) and registers the four
    // hover keys built from it and the layout path.
    TZoomScreenFrame(const char* layoutPath, const char* closeField, const char* closeButton, const char* frameWidget);
    // Unregisters the keys and frees the on-hide callback unrun.
    ~TZoomScreenFrame();
    TZoomScreenFrame(const TZoomScreenFrame&) = delete;
    TZoomScreenFrame& operator=(const TZoomScreenFrame&) = delete;

    // The close button's hover-in and hover-out animations and the completion animation (the
    // frame's own art argument is unused); the completion layout is shared by both frames.
    void SetEffectFiles(const char* hoverIn, const char* hoverOut, const char* frame, const char* completion);
    // Where the close-up is shown.
    void SetRect(const TZoomRect& rect) { m_Rect = rect; }

    // Loads the frame layout on layer 12, binds its hover keys, drops the on-hide callback,
    // empties the close key and hides the frame. Every scene with zooms calls it on entry.
    void LoadFrameLayout();
    // The layer whose clip follows the zoom; the previous one gets the full canvas back.
    void SetClipLayer(int layer);
    // The scene point the zoom grows from and shrinks to (the offset layer becomes 0).
    void SetScalePoint(int x, int y);
    // The close-up's layout, animated with the frame; looked up by its path at each use.
    void SetContentLayout(const std::string& path) { m_strContentLayout = path; }
    // The key the close button and the close field run; empty makes both inert.
    void SetCloseCallback(const std::string& key);
    // Shows the frame at once (a saved open zoom being restored), open and its close enabled
    // as after its appearing: the mouse resting on the close field shows the way back.
    void Show();
    // Hides the frame at once: arrow cursor, frame widgets hidden, closed with its close
    // disabled, the on-hide callback run once and freed.
    void Hide();
    // A callback (owned from now on) run once when the frame next hides or has disappeared;
    // one given earlier is freed unrun.
    void SetOnHide(TkvFunctorBase* callback);

    // The opening and closing animations (10 frames; 30 for the close after a completion).
    void PlayAppearAnimation();
    void PlayDisappearAnimation();
    // A zoom animation exists and plays.
    bool IsAnimating() const;
    // Deletes a running zoom animation (its end step does not run). Called on a change of state.
    void CancelAnimation();
    // A solved zoom: success sound, close disabled, the completion effect, then the close key.
    void PlayCompletion();
    // The completion animation plays (the game does not save on shut-down meanwhile).
    bool IsCompletionEffectPlaying() const;
    // Per update: the clip layer's rectangle follows the zoom animation.
    void UpdateLayerClip();
    // The close button and field run the close key again / are inert.
    void EnableClose();
    void DisableClose();

    // Hover keys of the close button and the close field.
    void OnCloseButtonMouseEnter(void* arg);
    void OnCloseButtonMouseLeave(void* arg);
    void OnFieldMouseEnter(void* arg);
    void OnFieldMouseLeave(void* arg);

    // This frame's instance number, the first part of its keys.
    int GetInstanceNumber() const { return m_iInstance; }
    // The hover keys in the order: button enter, button leave, field enter, field leave.
    const std::vector<std::string>& GetKeyNames() const { return m_KeyNames; }
    const std::string& GetCloseCallback() const { return m_strCloseCallback; }
    const std::string& GetLayoutPath() const { return m_strFrameLayout; }
    const std::string& GetCloseFieldName() const { return m_strCloseField; }
    const std::string& GetFrameWidgetName() const { return m_strFrameWidget; }
    const TZoomRect& GetRect() const { return m_Rect; }
    int GetClipLayer() const { return m_iClipLayer; }
    // The length of the running (or last) zoom animation in frames.
    int GetFrames() const { return m_iFrames; }
    bool IsZoomOpen() const { return m_bZoomOpen; }
    bool IsCloseEnabled() const { return m_bCloseEnabled; }
    bool IsCompleted() const { return m_bCompleted; }
    // The running zoom animation, or null.
    AnimationContainer* GetZoomAnimation() const;

private:
    using Key = TkvFunctor<TZoomScreenFrame>;
    void OnAppearEnd(void* arg);
    void OnDisappearEnd(void* arg);
    void OnCompletionEnd(void* arg);
    // Builds the tracks of one layout group into the zoom animation.
    void AddGroupTracks(AnimationContainer* animation, kvLayoutGroup* group, float px, float py, bool appear,
                        int last);
    // Creates the next numbered zoom animation ("ZoomScreenAppearAnimation%d" ...).
    AnimationContainer* NewZoomAnimation(const char* format);
    void RemoveZoomAnimation();
    // The close key into "OnClickCallback" of the close button and the close field.
    void WriteClickKey(const std::string& key);
    // Whether the mouse is over the close field now.
    bool IsMouseOverField() const;
    kvLayoutGroup* FrameGroup() const;
    kvLayoutGroup* ContentGroup() const;

    TZoomRect m_Rect{0, 0, 1024, 768};
    int m_iInstance = 0;
    std::string m_strFrameLayout;
    std::string m_strCloseField, m_strCloseButton, m_strFrameWidget;
    std::string m_strCompletionAnimation, m_strCompletionLayout;
    std::string m_strHoverIn, m_strHoverOut;
    std::vector<std::string> m_KeyNames;   // the hover keys, registered or not
    kvKeyOwner m_Keys{"TZoomScreenFrame"};   // those of them this frame holds
    std::string m_strCloseCallback;
    bool m_bCloseEnabled = false;
    bool m_bZoomOpen = false;
    int m_iFrames = 10;
    float m_fScaleX = 0, m_fScaleY = 0;
    int m_iOffsetLayer = 0;
    int m_iClipLayer = 0;
    bool m_bCompleted = false;
    std::string m_strContentLayout;   // the close-up's layout group, by path
    std::string m_strZoomAnimation;   // the running zoom animation, by name; "" for none
    TkvFunctorBase* m_pOnHide = nullptr;   // owned
};

// The number the next zoom animation of any frame takes: both frames count on one counter,
// so that no two zoom animations of a run share a name.
int NextZoomAnimationNumber();
