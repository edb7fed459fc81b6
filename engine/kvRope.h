#pragma once
// The hanging rope or chain, class "Rope": a chain of point masses between two ends under
// gravity, damping and distance constraints, drawn by stretching one segment picture along
// each link. Either end sits at a layout point or follows another widget (its "PointerX"/
// "PointerY" hot spot plus its "Left"/"Top"), so a rope can be tied to a moving object.
//
// The widget's own rectangle is a fixed strip over the whole layer, (-168, 0) and 10000 x
// 768, that never takes the mouse; the ends, not the widget, are what a layout places. A
// "Left" or "Top" value moves the end nearer to the mouse instead (so the editor's drag of
// the rope drags that end).
//
// The rope moves only while it is drawn, in whole steps of 1/30 s of game time, so it stops
// while the game clock is paused. Its node positions are its raw data: a layout keeps the
// shape the rope was saved in.

#include "engine/kvWidgetEx.h"

#include <string>
#include <vector>

// One point mass of the rope, from the source end to the target end.
struct kvRopeNode {
    float m_fMass = 0.0f;
    float m_fX = 0.0f, m_fY = 0.0f;           // position, layout pixels
    float m_fPrevX = 0.0f, m_fPrevY = 0.0f;   // position one step earlier (the velocity is the difference)
    float m_fAccelX = 0.0f, m_fAccelY = 0.0f;
    bool m_bFixed = false;                    // nothing sets it; a fixed node is left out of the corrections
};

class kvRope : public kvWidgetEx<Sexy::Widget> {
public:
    static constexpr int PROPERTY_COUNT = 25;
    static constexpr int LAYOUT_LEFT = -168;
    static constexpr int FRAME_WIDTH = 10000;
    static constexpr int FRAME_HEIGHT = 768;
    static constexpr float STEP = 1.0f / 30.0f;      // one simulation step, seconds
    // The mass used in place of a "Mass" of 0 or less, which would divide by zero.
    static constexpr float MIN_MASS = 0.001f;
    // The most segments a rope is built with: a layout's absurd "SegmentCount" would
    // otherwise ask for gigabytes of nodes.
    static constexpr int MAX_SEGMENTS = 10000;

    explicit kvRope(const kvWidgetCreateParams* params);
    // The registry's factory for "Rope".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;
    // 2N + 1 strings for N nodes: N, then x and y of each node.
    int GetRawDataCount() override;
    std::string GetRawData(int i) override;
    // Index 1..2N set a node's x (odd) or y (even), at rest; others are ignored.
    void SetRawData(int i, const std::string& text) override;
    // The framework position plus the draw offset, scale 1: the rope places its points
    // through the screen zoom itself, so the widget must not be zoomed as well.
    void GetScreenTransform(float* x, float* y, float* scale) const override;

    // ---- Framework ----
    // Never: the rope covers the layer and must not take its clicks.
    bool HitTestPoint(int x, int y) override { (void)x; (void)y; return false; }

    // ---- kvWidgetEx ----
    // Simulates, then draws each link with the segment picture (and in editor mode the links
    // as lines and the ends as crosses).
    void DrawWidget(Sexy::Graphics* g) override;

    // ---- Simulation (public for tests) ----
    // SegmentCount + 1 nodes on the straight line between the ends, at rest; the rest length.
    void RebuildNodes();
    // The rest length from the "Image" picture (width - height, at least 1) when it exists.
    void UpdateRestLength();
    // Follows the attachments, pins the ends and makes up the whole steps due by game time.
    void Simulate();
    // One step of 1/30 s: forces, integration, one pass of distance corrections, ends pinned.
    void Step();
    const std::vector<kvRopeNode>& GetNodes() const { return m_Nodes; }
    float GetRestLength() const { return m_fRestLength; }
    int GetStepCount() const { return m_iStepCount; }
    // The segments used: "SegmentCount" held to 1..MAX_SEGMENTS.
    int UsedSegmentCount() const {
        return m_iSegmentCount < 1 ? 1 : (m_iSegmentCount > MAX_SEGMENTS ? MAX_SEGMENTS : m_iSegmentCount);
    }

    // Fields, with their property names.
    std::string m_strImage;                         // "Image": one segment
    bool m_bAdditive = false;                       // "AdditiveBlending", stored only
    int m_iSourceX = 200, m_iSourceY = 400;         // "SourceX", "SourceY": the first end
    int m_iTargetX = 800, m_iTargetY = 400;         // "TargetX", "TargetY": the second end
    int m_iSegmentCount = 30;                       // "SegmentCount" as set (kept for saving)
    float m_fWorldG = 0.0f;                         // "WorldG": vertical gravity
    float m_fFriction = 30.0f;                      // "FrictionK": velocity damping
    float m_fStopDistance = 3.0f;                   // "StopD": links up to this long are not corrected
    float m_fMass = 3.0f;                           // "Mass" as set: of the whole rope
    std::string m_strSourceWidget;                  // "SourceAttachedToWidget"
    std::string m_strTargetWidget;                  // "TargetAttachedToWidget"
    int m_iOffsetTop = 0, m_iOffsetLeft = 0;        // "OffsetTop", "OffsetLeft" under AnimScale
    float m_fAnimScale = 1.0f;                      // "AnimScale"
    Sexy::Color m_AnimColor = Sexy::Color(255, 255, 255, 255);   // "AnimColor"; "Color" is m_Color

private:
    // The end nearer to the mouse (in the rope's layer) moves by (dx, dy); at equal distance
    // the target end. Reported under the property that changed.
    void MoveNearerEnd(int dx, int dy, int flags);
    void PinEnds();
    void FollowAttachment(const std::string& widgetName, int* x, int* y);

    std::vector<kvRopeNode> m_Nodes;
    float m_fRestLength = 0.0f;     // the length every link tends to
    float m_fLastStepTime = 0.0f;   // game time; 0 until the first simulation
    int m_iStepCount = 0;           // steps made so far (tests)
};
