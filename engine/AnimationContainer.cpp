/*
 * Plays keyframed property tracks: turns game time into a frame position, blends the keys around
 * it into value texts and sends each text to a widget by name. UpdateAnimation drives playback
 * through SetFrame and ApplyTracks, which evaluate the tracks one by one and dispatch the results
 * through gKvManager. Key texts are parsed through small per-track caches, and value texts are
 * built in buffers reused between passes. End callbacks are owned by the container but may delete
 * it, replace themselves or start another range while running, so ownership passes through a chain
 * of run records. Loading, saving and the editor's motion path work on the same tracks.
 */
#include "engine/AnimationContainer.h"

#include "engine/AnimationManager.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "engine/kvXmlFiles.h"

#include <tinyxml.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Float to int truncated toward zero, pinned to the int range (data can hold anything).
int TruncToInt(double v) {
    // NaN needs its own test because it fails both range comparisons, and converting it to int is
    // undefined.
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

// The limit of 9.0e18 lies below the int64 maximum of about 9.22e18. UpdateAnimation adds a start
// frame times 1000 (at most about 2.1e12 in size) to the result, and that sum still fits.
int64_t TruncToInt64(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 9.0e18)
        return INT64_C(9000000000000000000);
    if (v <= -9.0e18)
        return -INT64_C(9000000000000000000);
    return int64_t(v);
}

// Leading digits of a decimal text, as atoi reads them, pinned to the int range.
int TextToInt(const char* text) {
    if (!text)
        return 0;
    // The short parser takes the common case; whatever it declines goes through strtol, which
    // stops at the first character that is not a digit and gives 0 when there are no digits.
    int quick = 0;
    if (ParseShortDecimal(text, &quick))
        return quick;
    const long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

unsigned int TextToColor(const std::string& text) {
    return ParsePropertyColorValue(text);
}

float TextToFloat(const std::string& text) {
    return ParsePropertyFloat(text);
}

// A key text's number as a track read it last. A track reads the same few key texts frame
// after frame, so each of the (at most four) keys around the position keeps the text it read
// and its number; a text is read again only when it differs, so edited keys are always seen.
struct KeyNumber {
    // Holds the raw bytes with no terminator, so a text of exactly 16 bytes still fits; length
    // says how many count.
    char text[16];
    size_t length = SIZE_MAX;   // SIZE_MAX: nothing kept
    // Part of the match, because the same text gives different bits as another type: "10" as an
    // int and "10" as a float do not share a pattern.
    int type = -1;
    uint32_t bits = 0;          // the int, colour or float
};

// The order follows the frame line: the key before the segment, its two ends, and the key after
// it. KEY_PLACES is the number of slots a kept array must have.
enum KeyPlace { KEY_BEFORE, KEY_FROM, KEY_TO, KEY_AFTER, KEY_PLACES };

// Returns the parsed key as 32 raw bits, so one cache slot serves all three types. A null kept
// means parse every time.
uint32_t ReadKeyBits(int type, const std::string& text, KeyNumber* kept) {
    // The length test comes first and bounds the memcmp: a kept length is at most 16, or SIZE_MAX
    // for an empty slot, which no text size matches.
    if (kept && kept->length == text.size() && kept->type == type &&
        std::memcmp(kept->text, text.data(), text.size()) == 0)
        return kept->bits;
    uint32_t bits = 0;
    if (type == PROPTYPE_INT) {
        bits = uint32_t(TextToInt(text.c_str()));
    } else if (type == PROPTYPE_COLOR) {
        bits = TextToColor(text);
    } else {
        const float v = TextToFloat(text);
        std::memcpy(&bits, &v, sizeof bits);
    }
    // A longer text is parsed on every read and leaves the slot alone. The older entry stays
    // valid, since its text and bits still belong together.
    if (kept && text.size() <= sizeof kept->text) {
        std::memcpy(kept->text, text.data(), text.size());
        kept->length = text.size();
        kept->type = type;
        kept->bits = bits;
    }
    return bits;
}

KeyNumber* Place(KeyNumber* kept, KeyPlace place) {
    return kept ? kept + place : nullptr;
}

// Blending is done in float, so the int is handed over as one; the cast back to int first restores
// the sign of negative keys.
float ReadKeyInt(const std::string& text, KeyNumber* kept, KeyPlace place) {
    return float(int(ReadKeyBits(PROPTYPE_INT, text, Place(kept, place))));
}

unsigned int ReadKeyColor(const std::string& text, KeyNumber* kept, KeyPlace place) {
    return ReadKeyBits(PROPTYPE_COLOR, text, Place(kept, place));
}

float ReadKeyFloat(const std::string& text, KeyNumber* kept, KeyPlace place) {
    const uint32_t bits = ReadKeyBits(PROPTYPE_FLOAT, text, Place(kept, place));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A value text being built: short texts in the fixed buffer, longer ones (only key texts
// grow that long) in a string the caller keeps, so that building one allocates nothing once
// the caller's string has grown.
struct ValueText {
    // text may point into this object's own buf, so a copied ValueText would still refer to the
    // original's buffer. Pass it by pointer, and use text only while the object and the caller's
    // string live and until the next Set.
    char buf[64];
    std::string* longText;
    const char* text = buf;
    size_t length = 0;
    explicit ValueText(std::string* store) : longText(store) { buf[0] = '\0'; }
    void Set(const char* s, size_t n) {
        // Strictly less leaves room for the terminator: 63 characters stay in buf, 64 go to the
        // caller's string.
        if (n < sizeof buf) {
            std::memcpy(buf, s, n);
            buf[n] = '\0';
            text = buf;
        } else {
            longText->assign(s, n);
            text = longText->c_str();
        }
        length = n;
    }
    void Set(const std::string& s) { Set(s.data(), s.size()); }
};

// The longest int, "-2147483648", has 11 characters. to_chars writes no terminator, so the length
// comes from the end pointer.
void FormatIntTo(int v, ValueText* out) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out->Set(buf, size_t(r.ptr - buf));
}

// Writes all eight digits, highest first, so 0x00ff8000 keeps its leading zeros and becomes
// "0x00ff8000". The buffer is not terminated; Set takes its length.
void FormatColorTo(unsigned int v, ValueText* out) {
    static const char kHex[] = "0123456789abcdef";
    char buf[10] = {'0', 'x'};
    for (int i = 0; i < 8; ++i)
        buf[2 + i] = kHex[(v >> (28 - 4 * i)) & 0xFu];
    out->Set(buf, sizeof buf);
}

// "%1.5f". A float times 100000 is exact in a double (24 mantissa bits times 3125 * 32 fit in
// 53), so rounding that product half to even gives printf's digits without printf; values
// too large for that, infinities and NaN take the library's conversion.
void FormatFloatTo(float v, ValueText* out) {
    const double magnitude = std::fabs(double(v) * 100000.0);
    // Written as a negated less-than so that NaN, for which every comparison is false, also takes
    // this branch.
    if (!(magnitude < 9.0e15)) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
        if (r.ec != std::errc()) {
            std::snprintf(buf, sizeof buf, "%1.5f", double(v));
            out->Set(buf, std::strlen(buf));
            return;
        }
        out->Set(buf, size_t(r.ptr - buf));
        return;
    }
    const double whole = std::floor(magnitude);
    // Ties go to the even digit. 0.015625 gives 1562.5 and stays at 1562, printed "0.01562";
    // 0.046875 gives 4687.5 and moves up to 4688, printed "0.04688".
    const double rest = magnitude - whole;
    uint64_t n = uint64_t(whole);
    if (rest > 0.5 || (rest == 0.5 && (n & 1u)))
        ++n;
    // Digits from the right: five decimals, the point, then the whole part.
    char buf[32];
    // Below 9.0e15 the number has at most 16 digits, which with the point and the sign fits easily
    // in 32 bytes.
    char* p = buf + sizeof buf;
    for (int i = 0; i < 5; ++i, n /= 10)
        *--p = char('0' + n % 10);
    *--p = '.';
    // The do-while writes at least one digit before the point: 0.5 gives 50000, the five decimals
    // use it all up, and the loop still adds the "0" of "0.50000".
    do {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n);
    // signbit rather than a comparison with zero, so that negative zero and small negatives
    // rounded to nothing keep their minus, as printf does.
    if (std::signbit(v))
        *--p = '-';
    out->Set(p, size_t(buf + sizeof buf - p));
}

// A missing attribute comes back from TinyXML as null and reads as 0. Use the IfPresent readers
// where absence must differ from 0.
int IntAttribute(const TiXmlElement* e, const char* name) {
    return TextToInt(e->Attribute(name));
}

// Reads an int attribute into *field only when it is present.
void ReadIntIfPresent(const TiXmlElement* e, const char* name, int* field) {
    if (XmlHasAttribute(e, name))
        *field = IntAttribute(e, name);
}

void ReadBoolIfPresent(const TiXmlElement* e, const char* name, bool* field) {
    if (XmlHasAttribute(e, name))
        *field = IntAttribute(e, name) != 0;
}

// A missing element resets the range to 0..100, but an element lacking one attribute leaves that
// end at the value it had before.
void ReadRange(const TiXmlElement* root, const char* name, int* start, int* end) {
    const TiXmlElement* range = root->FirstChildElement(name);
    if (!range) {
        *start = 0;
        *end = 100;
        return;
    }
    ReadIntIfPresent(range, "start", start);
    ReadIntIfPresent(range, "end", end);
}

// Cubic Hermite curve from p1 at t = 0 to p2 at t = 1. The slope at an end is its scale times the
// difference of the neighbours on both sides; p0 or p3 is null when that neighbour is absent.
float HermiteScalar(const float* p0, float p1, float p2, const float* p3, float sP, float sN, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h01 = 3.0f * t2 - 2.0f * t3;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h11 = t3 - t2;
    const float d = p2 - p1;
    float t1 = 0.0f, tn = 0.0f;
    if (p0)
        t1 = sP * (p1 - *p0) + sP * (p2 - p1);
    if (p3)
        tn = sN * (p2 - p1) + sN * (*p3 - p2);
    // An end without a neighbour gets its slope from the other end, so the known slope must be
    // computed first. With p1 = 0, p2 = 10, p3 = 20 and sN = 0.5, tn is 10 and t1 is (30 - 10) / 2
    // = 10; at t = 0.5 the result is 5, a straight line for evenly spaced values.
    if (!p0)
        t1 = (3.0f * d - tn) / 2.0f;
    if (!p3)
        tn = (3.0f * d - t1) / 2.0f;
    return h00 * p1 + h01 * p2 + h10 * t1 + h11 * tn;
}

float ClampFloat(float v, float lo, float hi) {
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

unsigned int ColorByte(unsigned int argb, int shift) {
    return (argb >> shift) & 0xFFu;
}

} // namespace

// ---- Interpolation ----

namespace {

// Blends two key texts and writes the result as text again in the format of the property type. t
// is 0 at a and 1 at b.
void InterpolateLinearTo(int propertyType, const std::string& a, const std::string& b, float t, ValueText* out,
                         KeyNumber* kept) {
    switch (propertyType) {
    case PROPTYPE_INT: {
        const float va = ReadKeyInt(a, kept, KEY_FROM);
        const float vb = ReadKeyInt(b, kept, KEY_TO);
        // The fraction is cut toward zero, not rounded: from 10 to 20 at t = 0.25 the blend is
        // 12.5 and the text "12"; from -10 to -20 it is "-12".
        FormatIntTo(TruncToInt(double((vb - va) * t + va)), out);
        return;
    }
    case PROPTYPE_COLOR: {
        const unsigned int ca = ReadKeyColor(a, kept, KEY_FROM), cb = ReadKeyColor(b, kept, KEY_TO);
        unsigned int v = 0;
        // Each of the four bytes is blended on its own. Halfway from 0xff000000 to 0xffffffff the
        // top byte stays ff and the others reach 127.5, cut to 7f, giving "0xff7f7f7f". With t
        // between 0 and 1 a byte stays between its two ends, so nothing is clamped here.
        for (int shift = 0; shift < 32; shift += 8) {
            const float ba = float(ColorByte(ca, shift)), bb = float(ColorByte(cb, shift));
            const int byte = TruncToInt(double(t * (bb - ba) + ba));
            v |= (unsigned(byte) & 0xFFu) << shift;
        }
        FormatColorTo(v, out);
        return;
    }
    case PROPTYPE_FLOAT: {
        const float va = ReadKeyFloat(a, kept, KEY_FROM), vb = ReadKeyFloat(b, kept, KEY_TO);
        FormatFloatTo(va + (vb - va) * t, out);
        return;
    }
    default:
        // Texts cannot be blended: the earlier key holds.
        out->Set(a);
        return;
    }
}

// Blends from p1 to p2, with p0 and p3 shaping the curve when they are not null. sP and sN weigh
// the slopes at p1 and p2 for uneven key spacing.
void InterpolateHermiteTo(int propertyType, const std::string* p0, const std::string& p1, const std::string& p2,
                          const std::string* p3, float sP, float sN, float t, ValueText* out, KeyNumber* kept) {
    // With no neighbour at either end there is no slope to work from, so the segment is a plain
    // linear blend.
    if (!p0 && !p3) {
        InterpolateLinearTo(propertyType, p1, p2, t, out, kept);
        return;
    }
    switch (propertyType) {
    case PROPTYPE_INT: {
        const float v0 = p0 ? ReadKeyInt(*p0, kept, KEY_BEFORE) : 0.0f;
        const float v3 = p3 ? ReadKeyInt(*p3, kept, KEY_AFTER) : 0.0f;
        const float v = HermiteScalar(p0 ? &v0 : nullptr, ReadKeyInt(p1, kept, KEY_FROM), ReadKeyInt(p2, kept, KEY_TO),
                                      p3 ? &v3 : nullptr, sP, sN, t);
        FormatIntTo(TruncToInt(double(v)), out);
        return;
    }
    case PROPTYPE_COLOR: {
        const unsigned int c0 = p0 ? ReadKeyColor(*p0, kept, KEY_BEFORE) : 0;
        const unsigned int c1 = ReadKeyColor(p1, kept, KEY_FROM), c2 = ReadKeyColor(p2, kept, KEY_TO);
        const unsigned int c3 = p3 ? ReadKeyColor(*p3, kept, KEY_AFTER) : 0;
        unsigned int color = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float b0 = float(ColorByte(c0, shift)), b3 = float(ColorByte(c3, shift));
            const float v = HermiteScalar(p0 ? &b0 : nullptr, float(ColorByte(c1, shift)), float(ColorByte(c2, shift)),
                                          p3 ? &b3 : nullptr, sP, sN, t);
            // The curve can overshoot its keys, so the channel is clamped before the mask. Without
            // the clamp a value of 260 would wrap to 4 and a bright channel would flash dark.
            color |= (unsigned(TruncToInt(double(ClampFloat(v, 0.0f, 255.0f)))) & 0xFFu) << shift;
        }
        FormatColorTo(color, out);
        return;
    }
    case PROPTYPE_FLOAT: {
        const float v0 = p0 ? ReadKeyFloat(*p0, kept, KEY_BEFORE) : 0.0f;
        const float v3 = p3 ? ReadKeyFloat(*p3, kept, KEY_AFTER) : 0.0f;
        const float v1 = ReadKeyFloat(p1, kept, KEY_FROM), v2 = ReadKeyFloat(p2, kept, KEY_TO);
        FormatFloatTo(HermiteScalar(p0 ? &v0 : nullptr, v1, v2, p3 ? &v3 : nullptr, sP, sN, t), out);
        return;
    }
    // Texts cannot follow a curve either, so the key at the start of the segment holds until the
    // next one.
    default:
        out->Set(p1);
        return;
    }
}

} // namespace

// Stand-alone form without kept numbers: both texts are parsed on each call, and the result is
// copied out before the local buffers go.
std::string InterpolateLinear(int propertyType, const std::string& a, const std::string& b, float t) {
    std::string store;
    ValueText out(&store);
    InterpolateLinearTo(propertyType, a, b, t, &out, nullptr);
    return std::string(out.text, out.length);
}

std::string InterpolateHermite(int propertyType, const std::string* p0, const std::string& p1, const std::string& p2,
                               const std::string* p3, float sP, float sN, float t) {
    std::string store;
    ValueText out(&store);
    InterpolateHermiteTo(propertyType, p0, p1, p2, p3, sP, sN, t, &out, nullptr);
    return std::string(out.text, out.length);
}

namespace {

// Track::Evaluate into a value text, reading key texts through kept (KEY_PLACES entries, or null).
bool EvaluateTrack(const Track& track, int frame, int milliseconds, ValueText* text, bool* atKey, int* flags,
                   KeyNumber* kept) {
    // A negative frame means no position, as ClearTracks leaves it, and yields no value. On false
    // the outputs are left untouched.
    if (frame < 0 || track.m_Keys.empty())
        return false;
    auto governing = track.m_Keys.end();
    // A single key needs no blending, so it holds from its frame onward whatever the controller
    // type is.
    if (track.m_Keys.size() == 1) {
        governing = track.m_Keys.begin();
        if (frame < governing->first)
            return false;
        text->Set(governing->second.m_strValue);
    } else {
        // upper_bound finds the first key later than the frame, so the key before it governs. With
        // keys at 0, 10 and 20, frame 10 is governed by key 10 and blends toward 20 at t = 0. A
        // frame before the first key has no governing key and no value.
        const auto next = track.m_Keys.upper_bound(frame);
        if (next == track.m_Keys.begin())
            return false;
        governing = std::prev(next);
        const Key& p = governing->second;
        // After the last key, or from a key marked hold, the value stays as it is until another
        // key takes over.
        if (next == track.m_Keys.end() || (p.m_iFlags & ANIMKEY_HOLD)) {
            text->Set(p.m_strValue);
        } else {
            // The subtraction is done in double, so keys at far ends of the int range cannot
            // overflow. next lies strictly after the governing key, so span is never zero.
            const double span = double(next->first) - double(governing->first);
            // Milliseconds here are thousandths of a frame. Between keys 10 and 20, frame 12 with
            // 500 gives 2.5 / 10, so t = 0.25.
            const float t = float((double(float(milliseconds) / 1000.0f) + double(frame) - double(governing->first)) / span);
            if (track.m_iControllerType == ANIMCTRL_LINEAR) {
                InterpolateLinearTo(track.m_iPropertyType, p.m_strValue, next->second.m_strValue, t, text, kept);
            } else if (track.m_iControllerType == ANIMCTRL_HERMITE) {
                const std::string* before = nullptr;
                const std::string* after = nullptr;
                float sP = 0.5f, sN = 0.5f;
                if (governing != track.m_Keys.begin()) {
                    const auto pp = std::prev(governing);
                    // A held key steps to the next one instead of leading into it, so its value
                    // must not bend the curve that follows.
                    if (!(pp->second.m_iFlags & ANIMKEY_HOLD)) {
                        before = &pp->second.m_strValue;
                        // The weight is this segment's share of the distance from the earlier
                        // neighbour to the far end. Even spacing gives 0.5; with keys at 0, 10 and
                        // 40 the segment from 10 to 40 gives 30 / 40 = 0.75.
                        sP = float(span / (double(next->first) - double(pp->first)));
                    }
                }
                const auto nn = std::next(next);
                // The same rule at the far end: if the next key holds, the curve arrives there
                // without regard to the key beyond it.
                if (nn != track.m_Keys.end() && !(next->second.m_iFlags & ANIMKEY_HOLD)) {
                    after = &nn->second.m_strValue;
                    sN = float(span / (double(nn->first) - double(governing->first)));
                }
                InterpolateHermiteTo(track.m_iPropertyType, before, p.m_strValue, next->second.m_strValue, after, sP, sN, t,
                                     text, kept);
            } else {
                // An unknown controller type gives no value between keys, though the single-key
                // and holding cases above still answer.
                return false;
            }
        }
    }
    *atKey = frame == governing->first;
    *flags = governing->second.m_iFlags;
    return true;
}

} // namespace

// Returns false and leaves out unchanged when the track has no value at this frame. Key texts are
// parsed afresh, as no kept numbers are passed.
bool Track::Evaluate(int frame, int milliseconds, TrackValue* out) const {
    std::string store;
    ValueText text(&store);
    if (!EvaluateTrack(*this, frame, milliseconds, &text, &out->atKey, &out->flags, nullptr))
        return false;
    out->value.assign(text.text, text.length);
    return true;
}

// ---- AnimationContainer ----

struct AnimationContainer::TrackNumbers {
    KeyNumber kept[KEY_PLACES];
};

// The argument is the address of a container pointer, as UpdateAnimation passes it to Invoke. That
// pointer is a local there, so the argument must not be kept beyond the callback.
AnimationContainer* AnimationFromCallbackArg(void* arg) {
    return arg ? *static_cast<AnimationContainer**>(arg) : nullptr;
}

AnimationContainer::AnimationContainer() = default;

AnimationContainer::~AnimationContainer() {
    // The member is cleared first because ReleaseEndCallback refuses to free a callback that is
    // still installed.
    TkvFunctorBase* pending = m_pEndCallback;
    m_pEndCallback = nullptr;
    ReleaseEndCallback(pending);
    // A callback that deleted us is still running: its run must not touch us afterwards.
    for (EndCallbackRun* run = m_pCallbackRun; run; run = run->outer)
        run->containerAlive = false;
}

// Takes ownership of callback; null installs none. The new one is stored before the old is
// released, so installing the same pointer again does not free it.
void AnimationContainer::InstallEndCallback(TkvFunctorBase* callback) {
    TkvFunctorBase* old = m_pEndCallback;
    m_pEndCallback = callback;
    // A running callback that installs itself again belongs to the container once more.
    for (EndCallbackRun* run = m_pCallbackRun; run; run = run->outer)
        if (callback && run->callback == callback)
            run->ownedByRun = false;
    if (old != callback)
        ReleaseEndCallback(old);
}

// Frees a callback unless it is null or still installed. One that is running cannot be deleted
// under its own Invoke, so its run is marked as the owner and UpdateAnimation deletes it after the
// call returns.
void AnimationContainer::ReleaseEndCallback(TkvFunctorBase* callback) {
    if (!callback || callback == m_pEndCallback)
        return;
    for (EndCallbackRun* run = m_pCallbackRun; run; run = run->outer) {
        if (run->callback == callback) {
            run->ownedByRun = true;
            return;
        }
    }
    delete callback;
}

void AnimationContainer::ClearTracks() {
    m_Tracks.clear();
    // Puts the position before any key, where evaluation yields nothing.
    currentFrame = -1;
}

// The pointer refers into the track map and goes stale when the tracks are cleared, as a load also
// does.
Track* AnimationContainer::FindTrack(const std::string& name) {
    const auto it = m_Tracks.find(name);
    return it == m_Tracks.end() ? nullptr : &it->second;
}

// Tracks are named "widget|property", the form ApplyTracks splits again. The property and
// controller types are used only when the track is created; an existing track keeps its own.
void AnimationContainer::SetKey(const char* widgetName, const char* propertyName, int propertyType, int controllerType,
                                int frame, const std::string& value) {
    const std::string name = std::string(widgetName ? widgetName : "") + "|" + (propertyName ? propertyName : "");
    auto it = m_Tracks.find(name);
    if (it == m_Tracks.end()) {
        Track track;
        track.m_iPropertyType = propertyType;
        track.m_iControllerType = controllerType;
        it = m_Tracks.emplace(name, std::move(track)).first;
    }
    Key key;
    key.m_strValue = value;
    // emplace does not overwrite a key already at this frame.
    it->second.m_Keys.emplace(frame, std::move(key));
}

// The old tracks go before the file is read, and a malformed track or key clears what was read so
// far. A failed load therefore leaves an empty container, with its ranges unchanged because they
// are read last.
bool AnimationContainer::LoadFromFile(const std::string& path) {
    bRealTime = false;
    ClearTracks();
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return false;
    const TiXmlElement* root = doc.FirstChildElement("AnimationContainer");
    if (!root || !XmlHasAttribute(root, "version"))
        return false;
    for (const TiXmlElement* t = root->FirstChildElement("Track"); t; t = t->NextSiblingElement("Track")) {
        const char* name = t->Attribute("name");
        if (!name || !XmlHasAttribute(t, "propertytype")) {
            ClearTracks();
            return false;
        }
        // Two Track elements with one name feed the same track: their keys are gathered together
        // and the later element's types win.
        Track& track = m_Tracks[name];
        track.m_iPropertyType = IntAttribute(t, "propertytype");
        track.m_iControllerType =
            XmlHasAttribute(t, "controllertype") ? IntAttribute(t, "controllertype") : ANIMCTRL_LINEAR;
        for (const TiXmlElement* k = t->FirstChildElement("Key"); k; k = k->NextSiblingElement("Key")) {
            const char* value = k->Attribute("value");
            if (!XmlHasAttribute(k, "frame") || !value || !XmlHasAttribute(k, "flags")) {
                ClearTracks();
                return false;
            }
            Key key;
            key.m_iFlags = IntAttribute(k, "flags");
            key.m_strValue = value;
            track.m_Keys.emplace(IntAttribute(k, "frame"), std::move(key));
        }
    }
    ReadRange(root, "WorkingRange", &m_iWorkingStart, &m_iWorkingEnd);
    ReadRange(root, "TotalRange", &m_iTotalStart, &m_iTotalEnd);
    // Sent only after tracks and ranges are both in place, so a listener that reads the container
    // sees the finished load.
    SendAnimationChanged();
    SendRanges();
    return true;
}

// Elements made with new are handed to the tree by LinkEndChild, and TinyXML frees them with the
// document.
bool AnimationContainer::SaveToFile(const std::string& path) const {
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement("AnimationContainer");
    root->SetAttribute("version", 1);
    doc.LinkEndChild(root);
    for (const auto& entry : m_Tracks) {
        auto* t = new TiXmlElement("Track");
        t->SetAttribute("name", entry.first);
        t->SetAttribute("propertytype", entry.second.m_iPropertyType);
        t->SetAttribute("controllertype", entry.second.m_iControllerType);
        for (const auto& k : entry.second.m_Keys) {
            auto* e = new TiXmlElement("Key");
            e->SetAttribute("frame", k.first);
            e->SetAttribute("value", k.second.m_strValue);
            // Selection is editor state and is masked out, so selecting a key does not change the
            // saved file.
            e->SetAttribute("flags", k.second.m_iFlags & ~ANIMKEY_SELECTED);
            t->LinkEndChild(e);
        }
        root->LinkEndChild(t);
    }
    auto* working = new TiXmlElement("WorkingRange");
    working->SetAttribute("start", m_iWorkingStart);
    working->SetAttribute("end", m_iWorkingEnd);
    root->LinkEndChild(working);
    auto* total = new TiXmlElement("TotalRange");
    total->SetAttribute("start", m_iTotalStart);
    total->SetAttribute("end", m_iTotalEnd);
    root->LinkEndChild(total);
    return SaveXmlFile(doc, path);
}

// Stores the playback position and switches only, not the tracks or ranges. The start time is left
// out because it refers to the running game clock; LoadState works it out again from the frames.
void AnimationContainer::SaveState(TiXmlElement* parent, const char* elementName) const {
    if (!parent || !elementName)
        return;
    auto* e = new TiXmlElement(elementName);
    e->SetAttribute("bRealTime", bRealTime ? 1 : 0);
    e->SetAttribute("bPaused", bPaused ? 1 : 0);
    e->SetAttribute("bLoop", bLoop ? 1 : 0);
    e->SetAttribute("startFrame", startFrame);
    e->SetAttribute("endFrame", endFrame);
    e->SetAttribute("currentFrame", currentFrame);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", double(m_fCurrentFrame));
    e->SetAttribute("m_fCurrentFrame", buf);
    parent->LinkEndChild(e);
}

void AnimationContainer::LoadState(const char* elementName, const TiXmlElement* parent, TkvFunctorBase* endCallback) {
    // Without a parent nothing is restored and the installed callback stays. The one passed in is
    // still given up, unless it is the installed one.
    if (!parent) {
        ReleaseEndCallback(endCallback);
        return;
    }
    const TiXmlElement* e = elementName ? parent->FirstChildElement(elementName) : nullptr;
    if (!e) {
        // The old callback is dropped; the new one is not taken (nor freed while installed).
        TkvFunctorBase* old = m_pEndCallback;
        m_pEndCallback = nullptr;
        ReleaseEndCallback(old);
        ReleaseEndCallback(endCallback);
        return;
    }
    // A save always holds all of these; a hand-edited one keeps what it leaves out.
    ReadBoolIfPresent(e, "bRealTime", &bRealTime);
    ReadBoolIfPresent(e, "bPaused", &bPaused);
    ReadBoolIfPresent(e, "bLoop", &bLoop);
    ReadIntIfPresent(e, "startFrame", &startFrame);
    ReadIntIfPresent(e, "endFrame", &endFrame);
    ReadIntIfPresent(e, "currentFrame", &currentFrame);
    XmlGetFloatAttribute(e, "m_fCurrentFrame", &m_fCurrentFrame);
    // The start time is set back by the frames already played, so that at speed 1 the next update
    // continues from the saved frame instead of from startFrame.
    m_fStartTime = GetGameTime() - float((double(currentFrame) - double(startFrame)) / KV_ANIM_FPS);
    InstallEndCallback(endCallback);
    SetFrame(currentFrame, 0, true);
}

// Starts playing at once and takes ownership of endCallback, releasing any earlier one without
// calling it. The first frame is applied here, so widgets do not wait for the next update to show
// it.
void AnimationContainer::PlayRange(int start, int end, bool loop, TkvFunctorBase* endCallback) {
    startFrame = start;
    endFrame = end;
    bLoop = loop;
    bPaused = false;
    InstallEndCallback(endCallback);
    m_fStartTime = GetGameTime();
    SetFrame(startFrame, 0, true);
}

void AnimationContainer::PlayTotalRange(TkvFunctorBase* endCallback, bool loop) {
    PlayRange(m_iTotalStart, m_iTotalEnd, loop, endCallback);
}

// Drops the end callback without invoking it; the position and the widgets stay as they are.
void AnimationContainer::Stop() {
    bPaused = true;
    TkvFunctorBase* old = m_pEndCallback;
    m_pEndCallback = nullptr;
    ReleaseEndCallback(old);
}

// A container already playing is left alone, so calling this repeatedly does not restart the loop.
void AnimationContainer::PlayLoopedIfStopped() {
    if (!IsPlaying())
        PlayRange(m_iTotalStart, m_iTotalEnd, true, nullptr);
}

// Only shows the last frame: neither the pause switch nor the start time changes, so a playing
// animation takes its position from the clock again at the next update.
void AnimationContainer::GoToEnd() {
    SetFrame(m_iTotalEnd, 0, true);
}

// Records the position even when apply is false. Frame 12 with 250 milliseconds is kept as 12.25;
// milliseconds are thousandths of a frame, pinned to 0..1000.
void AnimationContainer::SetFrame(int frame, int milliseconds, bool apply) {
    if (milliseconds < 0)
        milliseconds = 0;
    if (milliseconds > 1000)
        milliseconds = 1000;
    currentFrame = frame;
    m_fCurrentFrame = float(frame) + float(milliseconds) * 0.001f;
    if (!apply)
        return;
    m_bApplying = true;
    // Dispatching a property may run code that sets a frame on this same container. The flag tells
    // such an inner pass to use its own buffers instead of overwriting the names and numbers the
    // outer one still needs.
    if (m_bPushInUse) {
        // A nested pass: the outer one is still reading its buffers.
        PushBuffers own;
        ApplyTracks(frame, milliseconds, &own);
    } else {
        m_bPushInUse = true;
        ApplyTracks(frame, milliseconds, &m_Push);
        m_bPushInUse = false;
    }
    m_bApplying = false;
}

void AnimationContainer::ApplyTracks(int frame, int milliseconds, PushBuffers* buffers) const {
    // Kept numbers go by a track's place in the map: after an edit a place may hold another
    // track, whose texts then simply differ from the kept ones.
    if (buffers->numbers.size() < m_Tracks.size())
        buffers->numbers.resize(m_Tracks.size());
    size_t place = 0;
    for (const auto& entry : m_Tracks) {
        // The size is checked for every track because numbers was sized before the loop; a track
        // beyond it is read without kept numbers.
        KeyNumber* kept = place < buffers->numbers.size() ? buffers->numbers[place].kept : nullptr;
        ++place;
        const std::string& trackName = entry.first;
        const void* barAt = std::memchr(trackName.data(), '|', trackName.size());
        if (!barAt || !gKvManager)
            continue;
        // For "Clock|Left" the bar is at 5, so the widget is "Clock" and the property text starts
        // at 6. A name without a bar addresses no widget and was skipped above.
        const size_t bar = size_t(static_cast<const char*>(barAt) - trackName.data());
        ValueText value(&buffers->longValue);
        bool atKey = false;
        int keyFlags = 0;
        if (!EvaluateTrack(entry.second, frame, milliseconds, &value, &atKey, &keyFlags, kept))
            continue;
        // A widget that does not exist simply takes nothing from the named dispatch.
        // A widget's tracks sit side by side in name order, so the name is usually the last one.
        std::string& widgetName = buffers->widgetName;
        if (widgetName.size() != bar || std::memcmp(widgetName.data(), trackName.data(), bar) != 0)
            widgetName.assign(trackName, 0, bar);
        kvMsgSetProperty msg;
        // Both texts are borrowed: the property points into the track's name and the value into
        // this iteration's buffer. A receiver that needs them after the dispatch must copy them.
        msg.property = trackName.c_str() + bar + 1;
        msg.value = value.text;
        msg.flags = KV_PROP_FORCE_REPORT | (atKey ? KV_PROP_ANIM_KEY : 0) |
                    ((keyFlags & ANIMKEY_HOLD) ? KV_PROP_ANIM_HOLD : 0);
        gKvManager->DispatchKvMessage(&msg, KVBUS_NAMED, widgetName.c_str());
    }
}

// now must come from the same clock as GetGameTime, since it is measured against m_fStartTime. The
// position is computed from the start each time, not added up per call, so uneven update intervals
// do not build up an error.
void AnimationContainer::UpdateAnimation(float now) {
    if (bPaused)
        return;
    const float elapsed = now - m_fStartTime;
    const int64_t position = int64_t(startFrame) * 1000 +
                             TruncToInt64(double(elapsed * m_fPlaySpeed * float(KV_ANIM_FPS) * 1000.0f));
    // The position is in thousandths of a frame: 12500 splits into frame 12 and 500 milliseconds.
    // Before the start the remainder can be negative, and SetFrame raises it to 0.
    const int64_t frame64 = position / 1000;
    const int milliseconds = int(position - frame64 * 1000);
    // The end frame itself plays in full: with endFrame 20, position 20999 is still inside and
    // 21000 is past it. This test also keeps the cast below from exceeding INT_MAX.
    if (frame64 <= endFrame) {
        SetFrame(int(frame64 < INT_MIN ? INT_MIN : frame64), milliseconds, true);
        return;
    }
    // Updates may jump over the last frame, so it is applied exactly before looping or finishing,
    // and the callback finds the widgets in their final state.
    SetFrame(endFrame, 0, true);
    if (bLoop) {
        // One period of the range, in game seconds at the playing speed.
        float period = float((double(endFrame) - double(startFrame)) / KV_ANIM_FPS);
        // At speed 2 the range takes half the time. A speed of zero or less leaves the period
        // unscaled and avoids a division by zero.
        if (m_fPlaySpeed > 0.0f)
            period /= m_fPlaySpeed;
        // Moved on by a period rather than set to now, so the time already run past the end
        // carries into the next round.
        m_fStartTime += period;
        return;
    }
    // Pausing and detaching the callback come before the call. The callback may then start a new
    // range or install a successor, and neither is undone afterwards.
    bPaused = true;
    TkvFunctorBase* callback = m_pEndCallback;
    m_pEndCallback = nullptr;
    if (!callback)
        return;
    AnimationContainer* self = this;
    // This record lives on the stack and is linked in front of any outer run, so the destructor
    // and the install and release methods can reach it while Invoke is under way. It starts as the
    // callback's owner.
    EndCallbackRun run{callback, true, true, m_pCallbackRun};
    m_pCallbackRun = &run;
    callback->Invoke(&self);
    // The container may be gone by now (the run then knows it); the callback is ours to free
    // unless it installed itself again.
    if (run.containerAlive)
        m_pCallbackRun = run.outer;
    // run is a local and can be read even when the container has been deleted; no member may be
    // touched from here on.
    if (run.ownedByRun)
        delete callback;
}

// ---- Editor side ----

void AnimationContainer::SendAnimationChanged() const {
    if (!gKvManager)
        return;
    kvMessage msg(KVMSG_ANIMATION_CHANGED);
    gKvManager->DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
}

// Broadcasts both ranges under the animation's name; without a manager there is no one to tell and
// nothing happens.
void AnimationContainer::SendRanges() const {
    if (!gKvManager)
        return;
    kvMsgRanges msg;
    msg.animationName = m_szAnimName;
    msg.workingStart = m_iWorkingStart;
    msg.workingEnd = m_iWorkingEnd;
    msg.totalStart = m_iTotalStart;
    msg.totalEnd = m_iTotalEnd;
    gKvManager->DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
}

// Appends one point per frame to out without clearing it, for frames that lie between the earliest
// and latest key of the two position tracks and within from..to. An unknown widget, or one with
// neither track, adds nothing.
void AnimationContainer::ComputeMotionPath(const char* widgetName, int from, int to,
                                           std::vector<kvMotionPathPoint>* out) const {
    kvWidget* widget = gKvManager && widgetName ? gKvManager->FindWidget(widgetName) : nullptr;
    if (!widget || !out)
        return;
    // Particle sources are positioned by other properties than the rest, so the pair of track
    // names is chosen by widget class.
    const bool particle = std::strcmp(widget->GetClassName(), "Particle Source") == 0;
    const char* xName = particle ? "SourceX" : "Left";
    const char* yName = particle ? "SourceY" : "Top";
    auto findTrack = [&](const char* property) -> const Track* {
        const auto it = m_Tracks.find(std::string(widgetName) + "|" + property);
        // A track without keys counts as absent, so the first and last key can be read below
        // without a further test.
        return it == m_Tracks.end() || it->second.m_Keys.empty() ? nullptr : &it->second;
    };
    const Track* tracks[2] = {findTrack(xName), findTrack(yName)};
    if (!tracks[0] && !tracks[1])
        return;
    int64_t first = INT64_MAX, last = INT64_MIN;
    for (const Track* t : tracks) {
        if (!t)
            continue;
        first = std::min<int64_t>(first, t->m_Keys.begin()->first);
        last = std::max<int64_t>(last, t->m_Keys.rbegin()->first);
    }
    // With keys at 0 and 20 on one axis, 10 and 30 on the other, and a request for 5..25, the span
    // 0..30 is cut to 5..25 and gives 21 points.
    first = std::max<int64_t>(first, from);
    last = std::min<int64_t>(last, to);
    const char* names[2] = {xName, yName};
    // A 64-bit counter lets the loop end even when last is INT_MAX, where an int would overflow.
    for (int64_t f = first; f <= last; ++f) {
        kvMotionPathPoint point;
        int coord[2] = {0, 0};
        for (int axis = 0; axis < 2; ++axis) {
            TrackValue value;
            if (tracks[axis] && tracks[axis]->Evaluate(int(f), 0, &value)) {
                coord[axis] = TextToInt(value.value.c_str());
                // A point counts as key or selected only on a key's own frame, for either axis.
                // Hold comes from the governing key, so it marks the whole held stretch.
                point.key = point.key || value.atKey;
                point.selected = point.selected || (value.atKey && (value.flags & ANIMKEY_SELECTED));
                point.hold = point.hold || (value.flags & ANIMKEY_HOLD);
            } else {
                // An axis with no track, or not yet at its first key, takes the widget's present
                // value.
                coord[axis] = TextToInt(widget->GetPropertyTextByName(names[axis]).c_str());
            }
        }
        point.x = coord[0];
        point.y = coord[1];
        out->push_back(point);
    }
}
