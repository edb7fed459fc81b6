#pragma once
// The engine's picture element, class "Bitmap": one still image, one cell of a tile sheet or
// one frame of a video, tinted, scaled, turned about a pivot or distorted by its four
// corners, with a hover image or hover animation, a motion-blur trail, a pixel-mask hit test
// and named callbacks on mouse events. Game code never calls it directly: it sets the
// properties below by name, as layouts and animations do.
//
// Pictures come from the image cache by name at every draw (outside the editor nothing is
// loaded when "Image" is set). Without a picture the widget draws a box of its colour.

#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvVideo.h"
#include "engine/kvWidgetEx.h"

#include <string>
#include <vector>

class HitMask;

// One draw state of the motion-blur history.
struct MotionSample {
    int r = 255, g = 255, b = 255, a = 255;
    float scale = 1.0f;
    float rotation = 0.0f;     // degrees
    float x = 0.0f, y = 0.0f;  // layout position
    float time = 0.0f;         // game time, seconds
};

class kvBitmapWidget : public kvWidgetEx<Sexy::Widget> {
public:
    static constexpr int PROPERTY_COUNT = 52;
    static constexpr int DISTORTION_CELL = 64;     // mesh cell size in pixels
    static constexpr int MESH_BATCH = 100;         // triangles handed to the drawing at once

    explicit kvBitmapWidget(const kvWidgetCreateParams* params);
    // The registry's factory for "Bitmap".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;
    // Corner drags first, then the common handler.
    int HandleMessage(kvMessage* message, int flags, const char* name) override;
    // Brings a visible video to "TileAnimFrameIndex" before the next draw.
    void UpdateVideoFrame() override;

    // ---- Framework ----
    // The mask test of "MaskImage", through the rotation or the distortion.
    bool HitTestPoint(int x, int y) override;
    bool IsClickable() const override { return !m_strOnClick.empty(); }

    // ---- kvWidgetEx ----
    void DrawWidget(Sexy::Graphics* g) override;
    void OnWidgetMouseDown(int x, int y, int button, int clickCount) override;
    void OnWidgetMouseUp(int x, int y, int button, int clickCount) override;
    void OnWidgetMouseDrag(int x, int y) override;
    void OnWidgetMouseMove(int x, int y) override;
    void OnWidgetMouseEnter() override;
    void OnWidgetMouseLeave() override;

    // ---- Own operations ----
    // Fetches the picture through the cache; with flag 8 fits the widget to one frame cell.
    void LoadImage(int flags);
    // "Image" and "HoverImage" with the language suffix when "LangDependent" is set.
    std::string GetImageName() const;
    std::string GetHoverImageName() const;
    // Rebuilds the frame list from "TileAnimFramesList" ("0,1,2,5-8,3"; ranges of at most
    // 200 values, descending when the end is lower).
    void ParseFrameList();
    const std::vector<int>& GetFrameList() const { return m_FrameList; }

    // Drawing.
    void DrawFrame(Sexy::Graphics* g, const MotionSample& sample, int fR, int fG, int fB, int fA);
    Sexy::Rect GetFrameSourceRect(const Sexy::Image* image, int cell, int frames) const;
    static MotionSample InterpolateSample(const MotionSample& a, const MotionSample& b, float time);
    static bool SamplesMatch(const MotionSample& current, const MotionSample& ghost);
    MotionSample CurrentSample() const;

    // Distortion.
    bool IsDistorted() const;
    // Top left, top right, bottom right, bottom left, turned and scaled about the centre.
    void GetDistortedCorners(kvVec2* corners) const;
    // The bilinear parameters of a local point inside the corner quad, as mask coordinates.
    bool MapPointThroughDistortion(int x, int y, int maskWidth, int maskHeight, int* mx, int* my) const;
    void DragDistortionPoint(const kvMsgDragPoint& message);
    void SetDistortionCorner(int corner, float px, float py);
    void DrawDistortionOutline(Sexy::Graphics* g);

    // Fields, with their property names.
    bool m_bNoClipping = false;                    // "NoClipping"
    float m_fMotionBlur = 0.0f;                    // "MotionBlur", seconds
    std::vector<MotionSample> m_MotionHistory;
    std::vector<int> m_FrameList;
    Sexy::Color m_AnimColor = Sexy::Color(255, 255, 255, 255);   // "AnimColor"; "Color" is m_Color
    ChromaKeyParams m_ChromaKey;                   // "ChromaKeyColor", ..., "AlphaChannelIsAtRight"
    std::string m_strImage;                        // "Image"
    std::string m_strHoverImage;                   // "HoverImage"
    std::string m_strMaskImage;                    // "MaskImage"
    bool m_bAdditive = false;                      // "AdditiveBlending"
    float m_fScale = 1.0f;                         // "Scale"
    float m_fRotate = 0.0f;                        // "Rotate", degrees
    float m_fAnimScale = 1.0f;                     // "AnimScale"
    int m_iFrameCount = 1;                         // "TileAnimFramesCount"; negative: sheet stored turned
    int m_iFramesPerRow = 0;                       // "TileAnimFramesLineCount"; 0: one row
    float m_fFrameIndex = 0.0f;                    // "TileAnimFrameIndex"; also the video frame
    std::string m_strFrameList;                    // "TileAnimFramesList"
    std::string m_strHoverAnimation;               // "HoverAnimation"
    int m_iHoverStart = 0, m_iHoverEnd = 0;        // "HoverAnimationStartFrame", "...EndFrame"
    int m_iTileBlend = 0;                          // "GenerateTileFrames", 0 off, 1..8
    bool m_bLangDependent = false;                 // "LangDependent"
    float m_fDistortion[8] = {};                   // "Distortion1x", "Distortion1y" .. "Distortion4y"
    float m_fPointerX = 0.0f, m_fPointerY = 0.0f;  // "PointerX", "PointerY"
    float m_fRotateX = 0.0f, m_fRotateY = 0.0f;    // "RotateX", "RotateY": pivot from the centre
    std::string m_strOnClick;                      // "OnClickCallback"
    std::string m_strOnMouseEnter, m_strOnMouseLeave, m_strOnMouseDrag, m_strOnMouseMove, m_strOnMouseUp;
    bool m_bLoggedEmptyCell = false;               // the zero-size cell warning was written
    kvImageRef m_ImageRef, m_HoverImageRef;        // the entries the two names last resolved to

private:
    // The keying record handed along with the picture request: none when the key colour is
    // fully transparent and the frame carries no alpha half.
    const ChromaKeyParams* ChromaRequest() const {
        return (m_ChromaKey.keyA != 0 || m_ChromaKey.splitAlpha) ? &m_ChromaKey : nullptr;
    }
    void DrawPicture(Sexy::Graphics* g, const Sexy::Image* image, const Sexy::ImageTransform& t,
                     const Sexy::Rect& src, bool distorted, const kvVec2* corners, const Sexy::Rect& meshClip);
    float ScreenZoom() const;
    // GetImageName or GetHoverImageName of a field, the field itself (no copy) when no
    // language suffix applies; built holds a name that had to be made.
    const std::string& NameToDraw(const std::string& field, bool hover, std::string* built) const;
    // "TileAnimFrameIndex" truncated toward zero, as every use of it as a frame number takes
    // it: the value comes from data and animations, so not a number counts as 0 and the
    // rest is kept within +-kMaxFrameIndex (room for the +1 of the next frame).
    int FrameNumber() const;
    // Its fraction beyond the whole frame (0 for a value FrameNumber had to clamp).
    float FrameFraction() const;
    static constexpr float kMaxFrameIndex = 1.0e9f;
};

// The triangles (3 vertices each) of the source rectangle mapped onto the corner quad,
// about one cell of cellSize pixels along the longer of each pair of opposite edges (at
// most 50 x 50 cells); vertices are clamped into the clip, and a triangle whose three
// vertices all had to move is dropped.
void BuildDistortedMesh(const Sexy::Rect& clip, const kvVec2 corners[4], const Sexy::Rect& src, int imageWidth,
                        int imageHeight, int cellSize, std::vector<Sexy::TriVertex>* out);
// Builds the mesh and draws it in batches of kvBitmapWidget::MESH_BATCH triangles.
void DrawDistortedMesh(Sexy::Graphics* g, const Sexy::Rect& clip, const kvVec2 corners[4], const Sexy::Rect& src,
                       const Sexy::Image* image, int cellSize);
// Moves the vertex into the rectangle (edges included); true when it had to move.
bool ClampVertexToRect(Sexy::TriVertex* v, const Sexy::Rect& r);
