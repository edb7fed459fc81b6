#pragma once
// The map of the game's locations, as far as the game has it: GameApp owns it for the whole
// run and it serves the hover and click keys a map screen would use. No layout carries them
// and nothing opens the map, so in play a location icon that the mouse enters or leaves
// pulses in scale, and the hint window's map button asks IsOpen.
//
// Main thread only.

#include "engine/kvCallback.h"

class AnimationContainer;
class kvWidget;

class TMap {
public:
    // Registers the five keys "map_close_button_mouse_enter", "map_close_button_mouse_leave",
    // "map_icon_mouse_enter", "map_icon_mouse_leave" and "map_icon_mouse_up".
    TMap();
    // Unregisters them.
    ~TMap();
    TMap(const TMap&) = delete;
    TMap& operator=(const TMap&) = delete;

    // While hover is enabled, the widget "map_close_field" shows the forward cursor.
    void OnCloseFieldMouseEnter(void* widget);
    void OnCloseFieldMouseLeave(void* widget);
    // An icon pulses in (0.95 -> 1.0) and out (1.0 -> 0.95) over 10 frames.
    void OnIconMouseEnter(void* widget);
    void OnIconMouseLeave(void* widget);
    void OnIconMouseUp(void* widget);
    void PlayIconHoverIn(kvWidget* widget);
    void PlayIconHoverOut(kvWidget* widget);
    // A hover animation deletes itself when it ends.
    void OnIconAnimationEnd(void* arg);
    // The map is never opened in this game.
    bool IsOpen() const { return m_bMapOpen; }

    int m_iAnimationCounter = 0;   // names the hover animations
    bool m_bHoverEnabled = false;  // nothing sets it
    bool m_bMapOpen = false;       // nothing sets it

private:
    void PlayIconHover(kvWidget* widget, const char* from, const char* to);
    kvKeyOwner m_Keys{"TMap"};   // the five keys
};
