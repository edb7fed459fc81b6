#include "platform/FrameDamage.h"

#include "platform/Blit.h"

#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Sexy {

namespace {

struct DrawScope {
    bool measuring = false;
    Rect measured;
    bool readsDestination = false;
    const pixman_region32_t* clip = nullptr;
};
thread_local DrawScope tScope;

FrameRecorder* gActive = nullptr;
uint64_t gLastSerial = 0;

Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    const int x0 = std::min(a.mX, b.mX), y0 = std::min(a.mY, b.mY);
    const int x1 = std::max(a.mX + a.mWidth, b.mX + b.mWidth), y1 = std::max(a.mY + a.mHeight, b.mY + b.mHeight);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The key of a draw, taken word by word. Each step is a bijection of the running value
// (an exclusive or, then a multiplication by an odd number), so two draws that differ in one
// word always get different keys; the last step spreads the bits for the comparison.
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Add(uint64_t v) { h = (h ^ v) * 0xFF51AFD7ED558CCDull; }
    void AddPair(uint32_t a, uint32_t b) { Add(uint64_t(a) << 32 | b); }
    void AddInt(int v) { Add(uint64_t(uint32_t(v))); }
    static uint32_t Bits(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    void AddFloats(float a, float b) { AddPair(Bits(a), Bits(b)); }
    void AddRect(const Rect& r) {
        AddPair(uint32_t(r.mX), uint32_t(r.mY));
        AddPair(uint32_t(r.mWidth), uint32_t(r.mHeight));
    }
    uint64_t Final() const {
        uint64_t v = h;
        v ^= v >> 33;
        v *= 0xC4CEB9FE1A85EC53ull;
        v ^= v >> 33;
        return v;
    }
};

bool IsImageOp(FrameRecorder::Op op) {
    return op != FrameRecorder::Op::Line && op != FrameRecorder::Op::LineF && op != FrameRecorder::Op::Triangles;
}

}   // namespace

struct FrameRecorder::Command {
    Args args;
    GraphicsState state;
    MemoryImage* image = nullptr;
    size_t firstVertex = 0;   // of the triangles' vertices, or of the pieces
    Rect touched;
    uint64_t key = 0;    // KeyOf
    uint64_t hash = 0;   // the key and the rectangle
};

bool damage::Measuring() { return tScope.measuring; }

void damage::Touch(const Rect& r) {
    if (tScope.measuring)
        tScope.measured = Union(tScope.measured, r);
}

void damage::ReadsDestination() {
    if (tScope.measuring)
        tScope.readsDestination = true;
}

const void* damage::ReplayClipRegion() { return tScope.clip; }

void RecordedImageChanging(MemoryImage* image) {
    if (gActive != nullptr)
        gActive->Keep(image);
    image->mIdentity.mRecordedIn = 0;
}

FrameRecorder::FrameRecorder() {
    // VF_CHECK_DAMAGE=1 checks every frame of the run against a whole redraw and stops the
    // program at the first that differs (for running whole test suites that way).
    const char* check = std::getenv("VF_CHECK_DAMAGE");
    if (check != nullptr && std::strcmp(check, "1") == 0) {
        mChecking = true;
        mAbortOnMismatch = true;
    }
}

FrameRecorder::~FrameRecorder() {
    if (gActive == this) {
        gActive = nullptr;
        gRecordedImageSerial = 0;
    }
}

FrameRecorder* FrameRecorder::For(const MemoryImage* dest) {
    FrameRecorder* r = gActive;
    return r != nullptr && r->mRecording && dest == r->mTarget && dest != nullptr ? r : nullptr;
}

void FrameRecorder::Begin(MemoryImage* target) {
    mTarget = target;
    mRecording = target != nullptr;
    mReadsTarget = false;
    mDirect = false;
    mCommands.clear();
    mVertices.clear();
    mPieces.clear();
    mKept.clear();
    gActive = this;
    gRecordedImageSerial = ++gLastSerial;
    if (target != nullptr)
        target->mIdentity.mRecordedIn = gRecordedImageSerial;
}

void FrameRecorder::Forget() {
    mHavePrevious = false;
    mPrevious.clear();
    mUnder.clear();
}

void FrameRecorder::SetChecking(bool on) {
    mChecking = on;
    mCheckImage.reset();
}

void FrameRecorder::Keep(MemoryImage* image) {
    if (image == mTarget) {
        // Something writes the screen's pixels itself while the frame is recorded: the draws
        // so far are done now, in their order, and the rest of the frame draws directly.
        if (mRecording && !mDirect) {
            mRecording = false;
            mDirect = true;
            image->mIdentity.mRecordedIn = 0;
            for (const Command& c : mCommands)
                Run(c, mTarget, nullptr);
        }
        return;
    }
    if (!mRecording && gRecordedImageSerial == 0)
        return;
    auto kept = std::make_unique<MemoryImage>(*image);
    kept->mIdentity.mRecordedIn = 0;
    for (Command& c : mCommands)
        if (c.image == image)
            c.image = kept.get();
    mKept.push_back(std::move(kept));
}

void FrameRecorder::Run(const Command& c, MemoryImage* dest, MemoryImage* alias) {
    Graphics g(dest);
    g.CopyStateFrom(&c.state);
    g.mDestImage = dest;
    const Image* image = c.image;
    if (alias != nullptr && c.image == mTarget)
        image = alias;
    const Args& a = c.args;
    switch (a.op) {
    case Op::Fill: g.FillRectangle(a.i[0], a.i[1], a.i[2], a.i[3]); break;
    case Op::Outline: g.DrawRect(a.i[0], a.i[1], a.i[2], a.i[3]); break;
    case Op::Line: g.DrawLine(a.i[0], a.i[1], a.i[2], a.i[3]); break;
    case Op::LineF: g.DrawLineSegment(a.f[0], a.f[1], a.f[2], a.f[3]); break;
    case Op::Image: g.DrawImage(image, a.i[0], a.i[1], a.src); break;
    case Op::ImageF: g.DrawImageRegion(image, a.f[0], a.f[1], a.src); break;
    case Op::Stretched: g.DrawImageStretched(image, a.dest, a.src); break;
    case Op::Transformed: g.DrawImageTransformed(image, a.transform, a.src, a.f[0], a.f[1]); break;
    case Op::Triangles: g.DrawTexturedTriangles(image, mVertices.data() + c.firstVertex, a.triangles); break;
    case Op::Pieces: g.DrawImagePieces(image, mPieces.data() + c.firstVertex, a.pieceCount); break;
    }
}

// Everything a draw's pixels and rectangle follow from: what it draws, the Graphics state,
// the identity, version and size of its picture and of the frame's target.
uint64_t FrameRecorder::KeyOf(const Command& c) const {
    const Args& a = c.args;
    Hasher h;
    h.Add(uint64_t(a.op));
    h.AddFloats(c.state.mTransX, c.state.mTransY);
    h.AddRect(c.state.mClipRect);
    h.AddPair(c.state.mColor.ToARGB(), uint32_t(c.state.mColor.mRed));
    h.AddPair(uint32_t(c.state.mColor.mGreen), uint32_t(c.state.mColor.mBlue));
    h.AddPair(uint32_t(c.state.mColor.mAlpha), uint32_t(c.state.mDrawMode));
    h.AddInt(c.state.mColorizeImages ? 1 : 0);
    h.AddFloats(a.f[0], a.f[1]), h.AddFloats(a.f[2], a.f[3]);
    h.AddPair(uint32_t(a.i[0]), uint32_t(a.i[1])), h.AddPair(uint32_t(a.i[2]), uint32_t(a.i[3]));
    h.AddRect(a.src), h.AddRect(a.dest);
    const ImageTransform& t = a.transform;
    h.AddFloats(t.m00, t.m01), h.AddFloats(t.m02, t.m10), h.AddFloats(t.m11, t.m12);
    h.AddInt(a.triangles);
    for (size_t v = c.firstVertex; a.op == Op::Triangles && v < mVertices.size(); ++v) {
        const TriVertex& tv = mVertices[v];
        h.AddFloats(tv.x, tv.y), h.AddFloats(tv.u, tv.v), h.Add(tv.color);
    }
    h.AddInt(a.pieceCount);
    for (size_t p = c.firstVertex; a.op == Op::Pieces && p < mPieces.size(); ++p) {
        const ImagePiece& piece = mPieces[p];
        h.AddFloats(piece.x, piece.y), h.AddRect(piece.src);
        h.AddPair(uint32_t(piece.color.mRed), uint32_t(piece.color.mGreen));
        h.AddPair(uint32_t(piece.color.mBlue), uint32_t(piece.color.mAlpha));
    }
    if (c.image != nullptr) {
        h.Add(c.image->GetIdentity());
        h.Add(c.image->GetBitsVersion());
        h.AddPair(uint32_t(c.image->GetWidth()), uint32_t(c.image->GetHeight()));
    }
    if (mTarget != nullptr)
        h.AddPair(uint32_t(mTarget->GetWidth()), uint32_t(mTarget->GetHeight()));
    return h.Final();
}

void FrameRecorder::Record(const Graphics& g, const Args& args) {
    if (args.op == Op::Triangles && (args.vertices == nullptr || args.triangles <= 0))
        return;
    if (args.op == Op::Pieces && (args.pieces == nullptr || args.pieceCount <= 0))
        return;
    // Made in place; taken back when the draw touches nothing.
    mCommands.emplace_back();
    Command& c = mCommands.back();
    c.args = args;
    c.state.CopyStateFrom(&g);
    c.image = const_cast<MemoryImage*>(static_cast<const MemoryImage*>(args.image));
    if (args.op == Op::Triangles) {
        c.firstVertex = mVertices.size();
        mVertices.insert(mVertices.end(), args.vertices, args.vertices + size_t(args.triangles) * 3);
        c.args.vertices = nullptr;
    } else if (args.op == Op::Pieces) {
        c.firstVertex = mPieces.size();
        mPieces.insert(mPieces.end(), args.pieces, args.pieces + args.pieceCount);
        c.args.pieces = nullptr;
    }
    // The rectangle a draw touches follows from everything its key holds, so a draw with the
    // key of the draw at the same place in the last frame touches what that one did; any other
    // is measured by the drawing code itself, which stops where it would touch pixels.
    const uint64_t key = KeyOf(c);
    if (c.image != nullptr && c.image == mTarget)
        mReadsTarget = true;
    const size_t at = mCommands.size() - 1;
    if (mHavePrevious && at < mPrevious.size() && mPrevious[at].key == key) {
        c.touched = mPrevious[at].touched;
    } else {
        mRecording = false;
        tScope = DrawScope();
        tScope.measuring = true;
        Run(c, mTarget, nullptr);
        const DrawScope scope = tScope;
        tScope = DrawScope();
        mRecording = true;
        if (scope.readsDestination)
            mReadsTarget = true;
        if (scope.measured.IsEmpty()) {
            if (args.op == Op::Triangles)
                mVertices.resize(c.firstVertex);
            else if (args.op == Op::Pieces)
                mPieces.resize(c.firstVertex);
            mCommands.pop_back();
            return;
        }
        c.touched = scope.measured;
    }
    c.key = key;
    if (c.image != nullptr && c.image != mTarget)
        c.image->mIdentity.mRecordedIn = gRecordedImageSerial;
    Hasher h;
    h.Add(key);
    h.AddRect(c.touched);
    c.hash = h.Final();
}

namespace {

bool SameDraw(const FrameRecorder::Command& a, const FrameRecorder::Command& b) {
    return a.hash == b.hash && a.touched == b.touched;
}

}   // namespace

// Which entries of a and b a shortest edit script keeps (an order-keeping matching of equal
// entries); with more than maxEdits differences, none of the middle is kept.
void FrameRecorder::MatchSequences(const std::vector<Command>& a, const std::vector<Command>& b) {
    std::vector<char>& keepA = mKeepPrevious;
    std::vector<char>& keepB = mKeepCurrent;
    keepA.assign(a.size(), 0);
    keepB.assign(b.size(), 0);
    size_t pre = 0;
    while (pre < a.size() && pre < b.size() && SameDraw(a[pre], b[pre])) {
        keepA[pre] = keepB[pre] = 1;
        ++pre;
    }
    size_t suf = 0;
    while (suf < a.size() - pre && suf < b.size() - pre && SameDraw(a[a.size() - 1 - suf], b[b.size() - 1 - suf])) {
        keepA[a.size() - 1 - suf] = keepB[b.size() - 1 - suf] = 1;
        ++suf;
    }
    const int n = int(a.size() - pre - suf), m = int(b.size() - pre - suf);
    if (n == 0 || m == 0)
        return;
    const int maxEdits = std::min(n + m, 200);
    const int offset = maxEdits + 1;
    const size_t width = size_t(2 * maxEdits + 3);
    std::vector<int>& v = mEditFront;
    v.assign(width, 0);
    // The front before each step, one after the other.
    std::vector<int>& trace = mEditTrace;
    trace.clear();
    auto eq = [&](int x, int y) { return SameDraw(a[pre + size_t(x)], b[pre + size_t(y)]); };
    for (int d = 0; d <= maxEdits; ++d) {
        trace.insert(trace.end(), v.begin(), v.end());
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                        ? v[size_t(offset + k + 1)]
                        : v[size_t(offset + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && eq(x, y))
                ++x, ++y;
            v[size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                int bx = n, by = m;
                for (int e = d; e >= 0; --e) {
                    const int* tv = trace.data() + size_t(e) * width;
                    const int kk = bx - by;
                    const int prevK =
                        (kk == -e || (kk != e && tv[offset + kk - 1] < tv[offset + kk + 1])) ? kk + 1 : kk - 1;
                    const int prevX = tv[offset + prevK], prevY = prevX - prevK;
                    while (bx > prevX && by > prevY) {
                        keepA[pre + size_t(bx - 1)] = keepB[pre + size_t(by - 1)] = 1;
                        --bx, --by;
                    }
                    if (e > 0)
                        bx = prevX, by = prevY;
                }
                return;
            }
        }
    }
}

namespace {

void AddBox(pixman_region32_t* region, const Rect& r) {
    pixman_region32_union_rect(region, region, r.mX, r.mY, unsigned(r.mWidth), unsigned(r.mHeight));
}

bool Meets(const Rect& a, const Rect& b) {
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

bool Holds(const Rect& outer, const Rect& inner) {
    return inner.mX >= outer.mX && inner.mY >= outer.mY && inner.mX + inner.mWidth <= outer.mX + outer.mWidth &&
           inner.mY + inner.mHeight <= outer.mY + outer.mHeight;
}

// Whether a draw sets every pixel of box whatever was there: an opaque fill over all of it.
// A fill touches exactly the rectangle it measured.
bool Covers(const FrameRecorder::Command& c, const Rect& box) {
    return c.args.op == FrameRecorder::Op::Fill && c.state.mDrawMode == Graphics::DRAWMODE_NORMAL &&
           (blit::ClampedARGB(c.state.mColor) >> 24) == 255 && Holds(c.touched, box);
}

// The rows of box, from the image into pixels or back.
void CopyOut(const MemoryImage& image, const Rect& box, std::vector<uint32_t>* pixels) {
    const uint32_t* bits = image.GetBits();
    const size_t stride = size_t(image.GetWidth());
    pixels->clear();
    pixels->reserve(size_t(box.mWidth) * size_t(box.mHeight));
    for (int y = 0; y < box.mHeight; ++y) {
        const uint32_t* row = bits + size_t(box.mY + y) * stride + size_t(box.mX);
        pixels->insert(pixels->end(), row, row + box.mWidth);
    }
}

void CopyIn(MemoryImage* image, const Rect& box, const std::vector<uint32_t>& pixels) {
    uint32_t* bits = ImageDrawAccess::Bits(*image);
    const size_t stride = size_t(image->GetWidth());
    for (int y = 0; y < box.mHeight; ++y)
        std::memcpy(bits + size_t(box.mY + y) * stride + size_t(box.mX), pixels.data() + size_t(y) * size_t(box.mWidth),
                    size_t(box.mWidth) * 4);
}

// Past this many pieces the damage is drawn from the start everywhere.
constexpr int kMaxPieces = 16;

}   // namespace

// For each piece of the damage: its first changed draw, the opaque fill under it, and
// whether the last frame kept the pixels of the same draws there.
void FrameRecorder::PlanPieces(const pixman_region32* region) {
    mPlans.clear();
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32*>(region), &count);
    const size_t n = mCommands.size();
    for (int b = 0; b < count; ++b) {
        PiecePlan plan;
        plan.box = Rect(boxes[b].x1, boxes[b].y1, boxes[b].x2 - boxes[b].x1, boxes[b].y2 - boxes[b].y1);
        plan.change = n;
        if (count > kMaxPieces) {
            // Too many to look at one by one: drawn from the start, and not kept.
            mPlans.push_back(plan);
            continue;
        }
        for (size_t i = 0; i < n; ++i)
            if (!mKeepCurrent[i] && Meets(mCommands[i].touched, plan.box)) {
                plan.change = i;
                break;
            }
        size_t cover = plan.change;
        bool covered = false;
        while (cover > 0 && !covered)
            covered = Covers(mCommands[--cover], plan.box);
        if (covered) {
            plan.from = cover;
            Hasher h;
            h.AddRect(plan.box);
            h.AddPair(uint32_t(mTarget->GetWidth()), uint32_t(mTarget->GetHeight()));
            for (size_t i = cover; i < plan.change; ++i)
                if (Meets(mCommands[i].touched, plan.box))
                    h.Add(mCommands[i].hash);
            plan.key = h.Final();
            plan.covered = true;
            for (size_t u = 0; u < mUnder.size() && plan.seen < 0; ++u)
                if (mUnder[u].key == plan.key && mUnder[u].box == plan.box)
                    plan.seen = int(u);
            plan.reuses = plan.seen >= 0 && !mUnder[size_t(plan.seen)].pixels.empty();
            if (plan.reuses)
                plan.from = plan.change;
        }
        mPlans.push_back(plan);
    }
}

// Draws the frame inside its damage, each piece from the draw its plan starts at; keeps the
// pieces' under-layers for the next frame. The draws done come back.
int FrameRecorder::DrawInPieces(MemoryImage* target) {
    const Rect whole(0, 0, target->GetWidth(), target->GetHeight());
    mNextUnder.clear();
    for (const PiecePlan& plan : mPlans)
        if (plan.reuses)
            CopyIn(target, plan.box, mUnder[size_t(plan.seen)].pixels);
    // The part of the damage the draws reach so far: the pieces whose drawing has begun.
    pixman_region32_t active;
    pixman_region32_init(&active);
    size_t begun = 0;   // the pieces whose start has been passed, of those sorted by it
    std::vector<size_t>& order = mPlanOrder;
    order.clear();
    for (size_t k = 0; k < mPlans.size(); ++k)
        order.push_back(k);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return mPlans[a].from < mPlans[b].from; });

    // The pixels are kept where the same draws lay under the piece's first change last frame
    // too; a piece seen the first time is only noted: where the damage or what lies under it
    // changes from frame to frame (a drifting layer, a flash) nothing would use them.
    const auto keepUnder = [&](size_t at) {
        for (const PiecePlan& plan : mPlans)
            if (plan.covered && plan.change == at) {
                UnderLayer layer;
                layer.box = plan.box;
                layer.key = plan.key;
                if (plan.reuses)
                    layer.pixels.swap(mUnder[size_t(plan.seen)].pixels);
                else if (plan.seen >= 0)
                    CopyOut(*target, plan.box, &layer.pixels);
                mNextUnder.push_back(std::move(layer));
            }
    };

    int draws = 0;
    std::vector<uint32_t> saved;
    for (size_t i = 0; i < mCommands.size(); ++i) {
        for (; begun < order.size() && mPlans[order[begun]].from <= i; ++begun)
            AddBox(&active, mPlans[order[begun]].box);
        keepUnder(i);
        const Command& c = mCommands[i];
        pixman_box32_t box = {c.touched.mX, c.touched.mY, c.touched.mX + c.touched.mWidth,
                              c.touched.mY + c.touched.mHeight};
        const pixman_region_overlap_t overlap = pixman_region32_contains_rectangle(&active, &box);
        if (overlap == PIXMAN_REGION_OUT)
            continue;
        ++draws;
        if (overlap == PIXMAN_REGION_IN) {
            Run(c, target, nullptr);
            continue;
        }
        if (IsImageOp(c.args.op) && int64_t(c.touched.mWidth) * c.touched.mHeight > 64 * 64) {
            // Large draws go through the compositor, which clips to the damage itself.
            tScope.clip = &active;
            Run(c, target, nullptr);
            tScope.clip = nullptr;
            continue;
        }
        // Small draws are done directly: what they touch outside the damage is put back.
        pixman_region32_t outside;
        pixman_region32_init_rect(&outside, box.x1, box.y1, unsigned(box.x2 - box.x1), unsigned(box.y2 - box.y1));
        pixman_region32_intersect_rect(&outside, &outside, 0, 0, unsigned(whole.mWidth), unsigned(whole.mHeight));
        pixman_region32_subtract(&outside, &outside, &active);
        int count = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(&outside, &count);
        saved.clear();
        const uint32_t* bits = static_cast<const MemoryImage*>(target)->GetBits();
        const size_t stride = size_t(target->GetWidth());
        for (int k = 0; k < count; ++k)
            for (int y = boxes[k].y1; y < boxes[k].y2; ++y)
                saved.insert(saved.end(), bits + size_t(y) * stride + size_t(boxes[k].x1),
                             bits + size_t(y) * stride + size_t(boxes[k].x2));
        Run(c, target, nullptr);
        uint32_t* out = ImageDrawAccess::Bits(*target);
        size_t at = 0;
        for (int k = 0; k < count; ++k)
            for (int y = boxes[k].y1; y < boxes[k].y2; ++y) {
                const size_t w = size_t(boxes[k].x2 - boxes[k].x1);
                std::memcpy(out + size_t(y) * stride + size_t(boxes[k].x1), saved.data() + at, w * 4);
                at += w;
            }
        pixman_region32_fini(&outside);
    }
    keepUnder(mCommands.size());
    pixman_region32_fini(&active);
    mUnder.swap(mNextUnder);
    return draws;
}

std::vector<Rect> FrameRecorder::Finish(bool full) {
    std::vector<Rect> drawn;
    if (mTarget == nullptr) {
        mRecording = false;
        return drawn;
    }
    mRecording = false;
    MemoryImage* target = mTarget;
    target->mIdentity.mRecordedIn = 0;
    const Rect whole(0, 0, target->GetWidth(), target->GetHeight());
    if (mDirect) {
        // Drawn already, all of it; the next frame starts afresh.
        drawn.push_back(whole);
        mLastDrawCount = mLastRecordCount = int(mCommands.size());
        mCommands.clear();
        mVertices.clear();
        mPieces.clear();
        mKept.clear();
        mCheckImage.reset();
        Forget();
        if (gActive == this) {
            gActive = nullptr;
            gRecordedImageSerial = 0;
        }
        return drawn;
    }
    const bool targetChanged = target->GetIdentity() != mTargetId || target->GetBitsVersion() != mTargetVersion ||
                               target->GetWidth() != mTargetWidth || target->GetHeight() != mTargetHeight;
    const bool wholeFrame = full || !mHavePrevious || mReadsTarget || targetChanged;

    if (mChecking) {
        if (mCheckImage == nullptr || targetChanged || mCheckImage->GetWidth() != target->GetWidth() ||
            mCheckImage->GetHeight() != target->GetHeight())
            mCheckImage = std::make_unique<MemoryImage>(*target);
        for (const Command& c : mCommands)
            Run(c, mCheckImage.get(), mCheckImage.get());
    }

    pixman_region32_t region;
    pixman_region32_init(&region);
    if (wholeFrame) {
        AddBox(&region, whole);
    } else {
        MatchSequences(mPrevious, mCommands);
        for (size_t i = 0; i < mPrevious.size(); ++i)
            if (!mKeepPrevious[i])
                AddBox(&region, mPrevious[i].touched);
        for (size_t i = 0; i < mCommands.size(); ++i)
            if (!mKeepCurrent[i])
                AddBox(&region, mCommands[i].touched);
        pixman_region32_intersect_rect(&region, &region, 0, 0, unsigned(whole.mWidth), unsigned(whole.mHeight));
    }

    int draws = 0;
    if (pixman_region32_not_empty(&region)) {
        if (wholeFrame) {
            mUnder.clear();
            for (const Command& c : mCommands)
                Run(c, target, nullptr);
            draws = int(mCommands.size());
        } else {
            PlanPieces(&region);
            draws = DrawInPieces(target);
        }
        int count = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(&region, &count);
        if (count > 32) {
            const pixman_box32_t* e = pixman_region32_extents(&region);
            drawn.push_back(Rect(e->x1, e->y1, e->x2 - e->x1, e->y2 - e->y1));
        } else {
            for (int i = 0; i < count; ++i)
                drawn.push_back(Rect(boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1));
        }
    }
    pixman_region32_fini(&region);

    if (mChecking) {
        ++mCheckedFrames;
        const size_t n = size_t(target->GetWidth()) * size_t(target->GetHeight());
        const uint32_t* p = static_cast<const MemoryImage*>(target)->GetBits();
        const uint32_t* q = static_cast<const MemoryImage*>(mCheckImage.get())->GetBits();
        if (n != 0 && (p == nullptr || q == nullptr || std::memcmp(p, q, n * 4) != 0)) {
            ++mMismatchedFrames;
            if (mAbortOnMismatch) {
                size_t at = 0;
                while (p != nullptr && q != nullptr && at < n && p[at] == q[at])
                    ++at;
                std::fprintf(stderr, "FrameRecorder: frame %d differs from its whole redraw at (%d, %d)\n",
                             mCheckedFrames, int(at % size_t(target->GetWidth())),
                             int(at / size_t(target->GetWidth())));
                std::abort();
            }
        }
    }

    mLastDrawCount = draws;
    mLastRecordCount = int(mCommands.size());
    mPrevious.swap(mCommands);
    mCommands.clear();
    mVertices.clear();
    mPieces.clear();
    mKept.clear();
    mHavePrevious = true;
    mTargetId = target->GetIdentity();
    mTargetVersion = target->GetBitsVersion();
    mTargetWidth = target->GetWidth();
    mTargetHeight = target->GetHeight();
    if (gActive == this) {
        gActive = nullptr;
        gRecordedImageSerial = 0;
    }
    return drawn;
}

}   // namespace Sexy
