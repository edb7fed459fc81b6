#pragma once
// The registry of keyframe animations. Only what the engine core calls is declared here;
// the animation system extends this class.

#include <vector>

struct kvMessage;

// One point of a widget's motion path as the editor shows it.
struct kvMotionPathPoint {
    int x = 0;
    int y = 0;
    bool key = false;
    bool selected = false;
};

class AnimationManager {
public:
    AnimationManager();
    ~AnimationManager();

    // The animation system's share of the bus (step 3 of a dispatch); non-zero stops it.
    int HandleMessage(kvMessage* message);
    // Whether the editor asked to see motion paths.
    bool IsShowingMotionPaths() const;
    // The motion path of a widget, empty outside the editor.
    void GetMotionPath(const char* widgetName, std::vector<kvMotionPathPoint>* out) const;
};
