#pragma once
// Frames drawn only where something changed. While a frame is recorded, every draw of a
// Graphics into the screen image is kept (what it draws, with the Graphics state and the
// identity and version of its picture) together with the rectangle it would touch, and is
// not done. At the end of the frame the list is compared with the frame before: the draws
// both frames share, in the same order, give the same pixels; the rectangles of the others
// are the damage. The whole list is then drawn clipped to the damage, in its order, and
// only the damage is presented. Nothing is bounded by guesswork: whatever a widget draws,
// however its properties changed, shows up as a draw that differs.
//
// The frame starts from the pixels of the frame before (nothing clears the screen), so a
// draw that reads the screen itself, or a change of the screen image outside the recorded
// draws, makes the whole frame damage.
//
// Where a piece of the damage lies under an opaque fill (a frame that starts by clearing the
// screen), its pixels follow from that fill and the draws after it alone. The pixels such a
// piece has once the draws below its first changed one are done are kept, with a key of
// those draws; the next frame whose piece and draws below its first change are the same
// starts from the kept pixels and draws only from that change on. A glow pulsing over a stack
// of still pictures thereby costs the glow and what lies over it, not the stack.

#include "platform/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

struct pixman_region32;

namespace Sexy {

class FrameRecorder {
public:
    FrameRecorder();
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // Starts taking the draws into target (which stays the caller's).
    void Begin(MemoryImage* target);
    bool IsRecording() const { return mRecording; }
    // Ends the recording and draws the frame into the target: all of it when full, when
    // the target changed since the last frame or when there is no frame before, else only
    // inside the damage. The rectangles drawn (and so to be presented) come back; none when
    // nothing changed.
    std::vector<Rect> Finish(bool full);
    // The next frame is drawn whole.
    void Forget();

    // Checking: every frame is also drawn whole into an image of its own and compared with
    // the target; frames that differ are counted.
    void SetChecking(bool on);
    int GetMismatchedFrames() const { return mMismatchedFrames; }
    int GetCheckedFrames() const { return mCheckedFrames; }
    // Draws done and draws recorded by the last Finish.
    int GetLastDrawCount() const { return mLastDrawCount; }
    int GetLastRecordCount() const { return mLastRecordCount; }

    // The recorder taking the draws into this image now, or none.
    static FrameRecorder* For(const MemoryImage* dest);

    // From the Graphics draws (see Graphics.cpp).
    enum class Op : uint8_t { Fill, Outline, Line, LineF, Image, ImageF, Stretched, Transformed, Triangles, Pieces };
    struct Args {
        Op op = Op::Fill;
        const Image* image = nullptr;
        float f[4] = {0, 0, 0, 0};
        int i[4] = {0, 0, 0, 0};
        Rect src, dest;
        ImageTransform transform;
        const TriVertex* vertices = nullptr;
        int triangles = 0;
        const ImagePiece* pieces = nullptr;
        int pieceCount = 0;
    };
    void Record(const Graphics& g, const Args& args);

    struct Command;

private:
    struct Snapshot;
    // A piece of the damage with the pixels it had under its first changed draw (none when
    // it was only noted).
    struct UnderLayer {
        Rect box;
        uint64_t key = 0;   // of the draws under the change, from the opaque fill on
        std::vector<uint32_t> pixels;
    };
    // How one piece of this frame's damage is drawn.
    struct PiecePlan {
        Rect box;
        size_t from = 0;     // the first draw done inside it
        size_t change = 0;   // its first changed draw
        uint64_t key = 0;
        bool covered = false;   // it lies under an opaque fill
        int seen = -1;          // the last frame's under-layer with the same key, if any
        bool reuses = false;    // it starts from that under-layer's pixels
    };
    void PlanPieces(const pixman_region32* region);
    int DrawInPieces(MemoryImage* target);
    void MatchSequences(const std::vector<Command>& a, const std::vector<Command>& b);
    uint64_t KeyOf(const Command& c) const;
    void Run(const Command& c, MemoryImage* dest, MemoryImage* alias);
    void Keep(MemoryImage* image);
    friend void RecordedImageChanging(MemoryImage* image);

    MemoryImage* mTarget = nullptr;
    bool mRecording = false;
    bool mReadsTarget = false;
    bool mDirect = false;   // the frame is being drawn directly
    std::vector<Command> mCommands, mPrevious;
    std::vector<TriVertex> mVertices;
    std::vector<ImagePiece> mPieces;
    std::vector<std::unique_ptr<MemoryImage>> mKept;
    bool mHavePrevious = false;
    // The comparison's working memory, kept from frame to frame.
    std::vector<char> mKeepPrevious, mKeepCurrent;
    std::vector<UnderLayer> mUnder, mNextUnder;
    std::vector<PiecePlan> mPlans;
    std::vector<size_t> mPlanOrder;
    std::vector<int> mEditFront, mEditTrace;
    uint64_t mTargetId = 0, mTargetVersion = 0;
    int mTargetWidth = 0, mTargetHeight = 0;
    bool mChecking = false;
    bool mAbortOnMismatch = false;
    std::unique_ptr<MemoryImage> mCheckImage;
    int mMismatchedFrames = 0, mCheckedFrames = 0;
    int mLastDrawCount = 0, mLastRecordCount = 0;
};

namespace damage {
// While a draw is measured, the drawing code reports the rectangle it would touch here and
// draws nothing.
bool Measuring();
void Touch(const Rect& r);
// The drawing code is about to read its own destination.
void ReadsDestination();
// While a frame is drawn inside its damage: the damage as boxes (x0, y0, x1, y1) for the
// compositor's destination clip, or null when the draw lies wholly inside it.
const void* ReplayClipRegion();
}   // namespace damage

}   // namespace Sexy
