#pragma once
// The particle emitter, class "Particle Source": a source point emits particles at a steady
// rate; each flies off along its birth angle with its own speed and acceleration under a
// shared gravity, goes through four colour keys and up to three size keys over its life,
// spins, and is gone when its life ends. Every particle is one picture from the image cache,
// drawn normally or additively.
//
// The widget spans the whole layout area and never takes the mouse: its framework rectangle
// is always 10000 x 768 at layout x -168, and "Left"/"Top" move the source instead of the
// widget. Source and particle positions are layout coordinates (x = 0 at the left edge of
// the 1024-wide scene); drawing adds 168 to reach the widget's own coordinates.
//
// The whole simulation runs inside the drawing step on the game clock: an emitter that is
// not drawn does not emit, and one left undrawn for more than a second starts afresh.

#include "engine/kvWidgetEx.h"

#include <string>
#include <vector>

// One live particle.
struct kvParticle {
    int m_iX = 0, m_iY = 0;               // birth point, layout pixels; with "Linked" the offset from the source
    float m_fDirX = 0.0f, m_fDirY = 0.0f; // cosine and sine of the birth angle
    float m_fSpeed = 0.0f;                // pixels per second
    float m_fAngularSpeed = 0.0f;         // turns per second
    float m_fAccel = 0.0f;                // along the direction, pixels per second squared
    float m_fBirthTime = 0.0f;            // game time, seconds
    float m_fLifeTime = 0.0f;             // seconds
};

class kvParticleSource : public kvWidgetEx<Sexy::Widget> {
public:
    static constexpr int PROPERTY_COUNT = 47;
    static constexpr int LAYOUT_LEFT = -168;        // where the widget always sits
    static constexpr int FRAME_WIDTH = 10000;
    static constexpr int FRAME_HEIGHT = 768;
    // Beyond this many live particles the emitter names itself in the log, once: the
    // particle count is not capped, so an absurd rate or life in a layout shows up there.
    static constexpr size_t CROWD_WARNING = 10000;

    explicit kvParticleSource(const kvWidgetCreateParams* params);
    // The registry's factory for "Particle Source".
    static kvWidget* Create(const kvWidgetCreateParams* params);

    // ---- kvWidget ----
    std::string GetPropertyText(int index) override;
    void SetPropertyText(int index, const std::string& value, int flags) override;
    // The framework position plus the draw offset, scale 1: no per-layer offset and no
    // screen zoom, since the particles place themselves through the zoom.
    void GetScreenTransform(float* x, float* y, float* scale) const override;

    // ---- Framework ----
    // Never: the emitter covers the scene and must not take its clicks.
    bool HitTestPoint(int x, int y) override { (void)x; (void)y; return false; }

    // ---- kvWidgetEx ----
    // The drawing step: reset after a gap of more than a second, the FillScreen prewarm,
    // removal and emission up to now, the particles, and in editor mode the source cross.
    void DrawWidget(Sexy::Graphics* g) override;

    // ---- Simulation (public for tests and the benchmark) ----
    // Emits the particles due up to game time t.
    void EmitParticles(float t);
    // Drops the particles whose life ended before t (the last particle fills each gap).
    void RemoveExpiredParticles(float t);
    // Draws every live particle with the image at the current game time.
    void DrawParticles(Sexy::Graphics* g, const Sexy::Image* image);
    // With flag 8 and a picture under "Image": size_min and size_max from its width.
    void FitSizeToImage(int flags);
    // The colour of a particle at an age, from the effective keys (AnimColor applied) and
    // "Opaque"; a life of 0 or less takes the last key.
    Sexy::Color ColorAt(float age, float life) const;
    // The drawn size at an age; a life of 0 or less takes size_max.
    int SizeAt(float age, float life) const;
    const std::vector<kvParticle>& GetParticles() const { return m_Particles; }

    // Fields, with their property names.
    float m_fVelocityMin = 0.0f, m_fVelocityMax = 0.0f;   // "velocity_min", "velocity_max"
    float m_fAngleMin = 0.0f, m_fAngleMax = 0.0f;         // "angle_min", "angle_max": radians, set in degrees
    int m_iSizeMin = 0, m_iSizeMax = 0, m_iSizeMiddle = 0;// "size_min", "size_max", "size_middle" (0: no middle key)
    float m_fAccelMin = 0.0f, m_fAccelMax = 0.0f;         // "accel_min", "accel_max"
    float m_fGravity = 0.0f;                              // "gravity"
    float m_fGravityAngle = 0.0f;                         // "gravity_angle", degrees; 0 pulls down
    float m_fLifeMin = 0.0f, m_fLifeMax = 1.0f;           // "t_min", "t_max", seconds
    float m_fAngularMin = 0.0f, m_fAngularMax = 0.0f;     // "angular_min", "angular_max", turns per second
    int m_iSourceX = 0, m_iSourceY = 0;                   // "SourceX", "SourceY", layout pixels
    int m_iSourceR = 0;                                   // "SourceR": radius of the birth circle
    int m_iSourceInsideR = 0;                             // "SourceInsideR": ring thickness inside SourceR
    int m_iParticleCount = 100;                           // "ParticleCount", stored only
    float m_fBirthSpeed = 10.0f;                          // "ParticleBirthSpeed", particles per second
    float m_fLastEmitTime = 0.0f;                         // game time emission has reached; 0 = not started
    bool m_bLinked = false;                               // "Linked": particles move with the source
    float m_fRandomStart = 0.0f;                          // "RandomStart": bound of the random start delay
    float m_fStartDelay = 0.0f;                           // seconds still to wait before emitting
    float m_fOpaque = 0.0f;                               // "Opaque", 0..1: alpha times (1 - Opaque)
    float m_fPrevSourceX = -1e10f, m_fPrevSourceY = -1e10f; // source at the previous emission; -1e10 unset
    bool m_bContinuous = false;                           // "Continious": births spread along the source's path
    Sexy::Color m_AnimColor = Sexy::Color(255, 255, 255, 255);   // "AnimColor", multiplied into every key
    bool m_bPrewarmed = false;                            // the FillScreen prewarm ran since the last reset
    bool m_bFillScreen = false;                           // "FillScreen"
    float m_fAnimScale = 1.0f;                            // "AnimScale"
    float m_fOffsetLeft = 0.0f, m_fOffsetTop = 0.0f;      // "OffsetLeft", "OffsetTop": offset of the cloud
    float m_fLastDrawTime = 0.0f;                         // game time of the previous drawing step
    std::vector<kvParticle> m_Particles;                  // live particles, in no particular order
    // "Color000", "Color033", "Color066", "Color100": birth, a quarter, half, three quarters of the life.
    Sexy::Color m_Keys[4] = {Sexy::Color(255, 255, 255, 255), Sexy::Color(255, 255, 255, 255),
                             Sexy::Color(255, 255, 255, 255), Sexy::Color(255, 255, 255, 255)};
    std::string m_strImage;                               // "Image"
    bool m_bAdditive = false;                             // "AdditiveBlending"
    int m_iFrameCount = 1;                                // "TileAnimFramesCount": divisor of the fitted sizes
    float m_fFrameIndex = 0.0f;                           // "TileAnimFrameIndex", stored only
    std::string m_strFrameList;                           // "TileAnimFramesList", stored only
    int m_iTileBlend = 0;                                 // "GenerateTileFrames", stored only
    bool m_bCrowdLogged = false;                          // the CROWD_WARNING line was written

private:
    // The effective keys of this drawing step (key x AnimColor / 255, per channel).
    void ComputeEffectiveKeys(Sexy::Color out[4]) const;
    static Sexy::Color ColorFromKeys(const Sexy::Color keys[4], float age, float life, float opaque);
    // The screen zoom the particles are placed through: centre without the wide-screen
    // offset, and scale 1 off layer 0.
    void GetParticleZoom(float* zx, float* zy, float* s) const;
};
