#pragma once
// The scale at which an object flying to the HUD (a found object, an item into the bar or
// back to the cursor's home) ends: at most 100 pixels wide and high, never enlarged. A size
// of 0 or less (a widget without a picture) sets no limit on its side rather than being
// divided by.

#include <algorithm>

inline float FitScale(int width, int height) {
    float scale = 1.0f;
    if (width > 0)
        scale = std::min(scale, 100.0f / float(width));
    if (height > 0)
        scale = std::min(scale, 100.0f / float(height));
    return scale;
}
