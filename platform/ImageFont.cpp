/*
 * Turns a line-based text descriptor and its atlas images into font data, then measures and draws
 * strings with that data. Parsing either fills a FontData completely or resets it and reports one
 * error. Scaled advances and kerning are cached for the current scale and rebuilt when the scale
 * differs. Drawing converts text to 16-bit units, queues the glyphs layer by layer while a pen
 * moves along, sorts the queue by draw order and hands it to Graphics. Measuring follows the same
 * advances, so text drawn in several runs joins up.
 */
#include "platform/ImageFont.h"

#include "platform/Debug.h"
#include "platform/FileSource.h"
#include "platform/ImageLoader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

namespace Sexy {

namespace {

// One font draws at a time: the drawing scratch of a font is its own, but fonts drawn from
// helper threads (a loading screen) must not interleave their colourise state on a shared
// Graphics.
std::mutex& FontRenderLock() {
    // One lock serves the whole program, so two different fonts wait for each other too. It is not
    // recursive: DrawAnsiText and DrawUtf8Text hold it while DrawUnits runs, so DrawUnits must not
    // call back into either of them.
    static std::mutex lock;
    return lock;
}

// Halves go up, below zero as well: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut towards
// zero instead.
int RoundToInt(float v) { return int(std::floor(v + 0.5f)); }

// ---- Descriptor parsing ----

struct ParseFailure {
    // Says what is wrong but not where: the helpers that throw it do not know the line number,
    // which ParseFontDescriptor puts in front.
    std::string reason;
};

// A number is decimal, or hex after "0x", either with a sign: a leading zero is no octal
// prefix ("010" is ten), as the descriptors are written by hand and by tools alike.
bool ParseLong(const std::string& word, long* out) {
    if (word.empty())
        return false;
    // The sign is stepped over here and applied at the end, so that the "0x" test works behind it:
    // "-0x10" is read as 10 in base 16 and returned as -16.
    size_t digits = word[0] == '-' || word[0] == '+' ? 1 : 0;
    int base = 10;
    if (word.compare(digits, 2, "0x") == 0 || word.compare(digits, 2, "0X") == 0) {
        digits += 2;
        base = 16;
    }
    // Rejects a bare sign or bare "0x", and a second sign as in "+-5", which strtol would take. A
    // letter in a decimal word such as "1A" passes here and is refused below, because strtol stops
    // in front of it.
    if (digits >= word.size() || !std::isxdigit(static_cast<unsigned char>(word[digits])))
        return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str() + digits, &end, base);
    if (*end != '\0')
        return false;
    *out = word[0] == '-' ? -v : v;
    return true;
}

// The range is checked while the value is still a long, so the narrowing to int loses nothing. A
// number too big for long is clamped by strtol to the limit of the type and then fails the range
// check.
int NumberIn(const std::string& word, long low, long high, const char* what) {
    long v = 0;
    if (!ParseLong(word, &v) || v < low || v > high)
        throw ParseFailure{std::string("bad ") + what + " '" + word + "'"};
    return int(v);
}

// Exactly eight characters are required, so the alpha cannot be left out: "80FF0000" is red with
// alpha 128.
Color ColorWord(const std::string& word) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(word.c_str(), &end, 16);
    if (word.size() != 8 || *end != '\0')
        throw ParseFailure{"bad colour '" + word + "' (AARRGGBB)"};
    return Color::FromARGB(uint32_t(v));
}

// The counts include the keyword itself: 'ascent 20' has two words.
void ExpectWords(const std::vector<std::string>& words, size_t low, size_t high) {
    if (words.size() < low || words.size() > high)
        throw ParseFailure{"wrong number of values for '" + words[0] + "'"};
}

// Bounds sizes, offsets, advances and kerning in a descriptor, which keeps later integer sums
// small: the largest source edge is 65535 + 4096 = 69631.
constexpr long MAX_METRIC = 4096;

// Applies one non-empty line to the data and reports errors by throwing ParseFailure, so it has to
// run inside the try block of ParseFontDescriptor. Layer keywords act on the layer started last,
// which makes the order of lines matter; a repeated single-value keyword replaces the earlier
// value.
void ParseLine(const std::vector<std::string>& words, FontData* data, bool* sawHeader) {
    const std::string& key = words[0];
    if (!*sawHeader) {
        if (key != "vfont" || words.size() != 2 || words[1] != "1")
            throw ParseFailure{"the first line must be 'vfont 1'"};
        *sawHeader = true;
        return;
    }
    // Looked up anew for each line, because adding a layer can move the vector's elements and
    // leave an older pointer dangling.
    FontLayer* layer = data->mLayers.empty() ? nullptr : &data->mLayers.back();
    auto needLayer = [&]() {
        if (!layer)
            throw ParseFailure{"'" + key + "' before the first 'layer'"};
        return layer;
    };
    if (key == "ascent") {
        ExpectWords(words, 2, 2);
        data->mAscent = NumberIn(words[1], 0, MAX_METRIC, "ascent");
    } else if (key == "lineheight") {
        ExpectWords(words, 2, 2);
        data->mLineHeight = NumberIn(words[1], 0, MAX_METRIC, "line height");
    } else if (key == "pointsize") {
        ExpectWords(words, 2, 2);
        data->mPointSize = NumberIn(words[1], 0, MAX_METRIC, "point size");
    } else if (key == "ratio") {
        ExpectWords(words, 2, 2);
        char* end = nullptr;
        const float r = std::strtof(words[1].c_str(), &end);
        // Written as a negated test so that NaN, which fails both comparisons, is refused too.
        if (*end != '\0' || !(r > 0.0f && r <= 64.0f))
            throw ParseFailure{"bad point-size ratio '" + words[1] + "'"};
        data->mPointRatio = r;
    } else if (key == "kern") {
        ExpectWords(words, 4, 4);
        const int a = NumberIn(words[1], 0, 255, "character"), b = NumberIn(words[2], 0, 255, "character");
        // The pair is packed as first character times 256 plus second: 65 followed by 86 gives key
        // 16726. MeasureCharKerned builds the same key, so the two must change together.
        data->mKerning[uint32_t(a) << 8 | uint32_t(b)] = NumberIn(words[3], -MAX_METRIC, MAX_METRIC, "kerning");
        // Lets measuring skip the map lookup for characters that begin no kerning pair.
        data->mHasKerning[size_t(a)] = true;
    } else if (key == "layer") {
        ExpectWords(words, 2, 2);
        // DrawUnits keeps its layer colours in an array of 16, so this limit and that array belong
        // together.
        if (data->mLayers.size() >= 16)
            throw ParseFailure{"more than 16 layers"};
        data->mLayers.emplace_back();
        data->mLayers.back().mName = words[1];
        // There are 256 page slots of 256 glyphs, enough for the 16-bit code units; the pages
        // themselves are allocated when a glyph first needs one.
        data->mLayers.back().mPages.resize(256);
    } else if (key == "atlas") {
        ExpectWords(words, 2, 2);
        needLayer()->mAtlasName = words[1];
    } else if (key == "order") {
        ExpectWords(words, 2, 2);
        needLayer()->mOrder = NumberIn(words[1], -128, 127, "order");
    } else if (key == "multiply") {
        ExpectWords(words, 2, 2);
        needLayer()->mMultiply = ColorWord(words[1]);
    } else if (key == "add") {
        ExpectWords(words, 2, 2);
        needLayer()->mAdd = ColorWord(words[1]);
    } else if (key == "offset") {
        ExpectWords(words, 3, 3);
        needLayer()->mOffsetX = NumberIn(words[1], -MAX_METRIC, MAX_METRIC, "offset");
        needLayer()->mOffsetY = NumberIn(words[2], -MAX_METRIC, MAX_METRIC, "offset");
    } else if (key == "glyph") {
        ExpectWords(words, 9, 10);
        FontLayer* l = needLayer();
        const int unit = NumberIn(words[1], 0, 0xFFFF, "code unit");
        FontGlyph g;
        g.mSrc = Rect(NumberIn(words[2], 0, 65535, "x"), NumberIn(words[3], 0, 65535, "y"),
                      NumberIn(words[4], 0, MAX_METRIC, "width"), NumberIn(words[5], 0, MAX_METRIC, "height"));
        g.mAdvance = NumberIn(words[6], -MAX_METRIC, MAX_METRIC, "advance");
        g.mOffsetX = NumberIn(words[7], -MAX_METRIC, MAX_METRIC, "offset");
        g.mOffsetY = NumberIn(words[8], -MAX_METRIC, MAX_METRIC, "offset");
        // The tenth word is optional and shifts this glyph's draw order relative to its layer.
        g.mOrder = words.size() > 9 ? NumberIn(words[9], -128, 127, "order") : 0;
        g.mPresent = true;
        // The high byte picks the page and the low byte the slot: unit 0x20AC goes to slot 0xAC of
        // page 0x20. A second line for the same unit in this layer overwrites the first.
        std::unique_ptr<FontPage>& page = l->mPages[size_t(unit >> 8)];
        if (!page)
            page = std::make_unique<FontPage>();
        page->mGlyphs[size_t(unit & 0xFF)] = g;
    } else {
        throw ParseFailure{"unknown keyword '" + key + "'"};
    }
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

} // namespace

// Works in two passes: the lines first, then the atlases and the check of glyph rectangles, since
// the atlas size is not known while lines are read. On failure it returns false with *out back to
// an empty FontData; *error is written only in that case.
bool ParseFontDescriptor(const std::string& text, const FontAtlasReader& readAtlas, FontData* out,
                         std::string* error) {
    *out = FontData();
    int number = 0;
    bool sawHeader = false;
    // A descriptor saved by an editor that marks UTF-8 starts with the byte-order mark.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    std::string line;
    auto fail = [&](const std::string& why) {
        *error = number > 0 ? "line " + std::to_string(number) + ": " + why : why;
        *out = FontData();
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // A '#' starts a comment anywhere in a line, so names of layers and atlases cannot contain
        // one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty())
            continue;
        try {
            ParseLine(words, out, &sawHeader);
        } catch (const ParseFailure& f) {
            return fail(f.reason);
        }
    }
    // The remaining checks concern the descriptor as a whole; zero makes fail leave out the line
    // number.
    number = 0;
    if (!sawHeader)
        return fail("not a font descriptor (no 'vfont 1')");
    if (out->mLayers.empty())
        return fail("no layer");
    // Layers that name the same atlas share one decoded image, and the reader is asked once per
    // name.
    std::map<std::string, std::shared_ptr<const MemoryImage>> atlases;
    for (FontLayer& layer : out->mLayers) {
        if (layer.mAtlasName.empty())
            return fail("layer '" + layer.mName + "' has no atlas");
        auto it = atlases.find(layer.mAtlasName);
        if (it == atlases.end())
            it = atlases.emplace(layer.mAtlasName, readAtlas ? readAtlas(layer.mAtlasName) : nullptr).first;
        if (!it->second)
            return fail("the atlas '" + layer.mAtlasName + "' cannot be read");
        layer.mAtlas = it->second;
        const Rect bounds(0, 0, layer.mAtlas->GetWidth(), layer.mAtlas->GetHeight());
        for (size_t p = 0; p < layer.mPages.size(); ++p) {
            if (!layer.mPages[p])
                continue;
            for (size_t i = 0; i < 256; ++i) {
                const FontGlyph& g = layer.mPages[p]->mGlyphs[i];
                if (!g.mPresent)
                    continue;
                const Rect& r = g.mSrc;
                // Checked once here so that drawing can use the rectangles as they are. The left
                // and top edges need no test, since the parser accepts no negative x or y.
                if (r.mX + r.mWidth > bounds.mWidth || r.mY + r.mHeight > bounds.mHeight)
                    return fail("glyph " + std::to_string(p << 8 | i) + " of layer '" + layer.mName +
                                "' lies outside its atlas");
            }
        }
    }
    // Set last, after every check has passed; the failure paths leave a fresh FontData instead.
    out->mInitialised = true;
    return true;
}

// Returns null for a missing page as well as for an unused slot in an existing page. The pointer
// refers into the layer's page and is valid as long as the font data lives.
const FontGlyph* FontLayer::FindGlyph(unsigned unit) const {
    const size_t page = (unit >> 8) & 0xFF;
    if (page >= mPages.size() || !mPages[page])
        return nullptr;
    const FontGlyph& g = mPages[page]->mGlyphs[unit & 0xFF];
    return g.mPresent ? &g : nullptr;
}

// ---- Colour tags ----

int ParseColorTag(const std::string& text, size_t at, const Color& base, Color* color, bool* reset) {
    // Returns the tag's length in characters, or 0 when no complete tag starts here; *color and
    // *reset are then left untouched. At least three characters must remain, the length of the
    // shortest tag, "{#}".
    if (at + 2 >= text.size() || text[at] != '{' || text[at + 1] != '#')
        return 0;
    if (text[at + 2] == '}') {
        *reset = true;
        *color = base;
        return 3;
    }
    size_t end = at + 2;
    while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
        ++end;
    const size_t digits = end - (at + 2);
    if (end >= text.size() || text[end] != '}' || (digits != 6 && digits != 8))
        return 0;
    // Six digits are RRGGBB and take the alpha of the base colour; eight are AARRGGBB. "{#FF8000}"
    // gives 255, 128, 0.
    const uint32_t v = uint32_t(std::strtoul(text.substr(at + 2, digits).c_str(), nullptr, 16));
    *reset = false;
    *color = digits == 6 ? Color(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF), base.mAlpha)
                         : Color::FromARGB(v);
    // The three added characters are '{', '#' and '}', so a six-digit tag counts 9.
    return int(digits + 3);
}

// Malformed tags stay in the text as ordinary characters, since ParseColorTag returns 0 for them
// and the loop moves on by one character.
std::string StripColorTags(const std::string& text) {
    if (text.find("{#") == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    Color c;
    bool reset = false;
    for (size_t i = 0; i < text.size();) {
        const int tag = ParseColorTag(text, i, Color::White, &c, &reset);
        if (tag > 0) {
            i += size_t(tag);
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

// Splits the text at its tags and draws each run in its own colour. The base colour stays the
// reference throughout: "{#}" goes back to it, and six-digit tags take their alpha from it rather
// than from the previous tag.
void DrawColorTaggedText(Graphics* g, const std::string& text, int x, int y, const Color& color, float angle) {
    Font* font = g->GetFont();
    if (!font)
        return;
    if (text.find("{#") == std::string::npos) {
        font->RenderText(g, x, y, text, color, angle);
        return;
    }
    Color current = color;
    std::string run;
    int pen = x;
    auto flush = [&]() {
        if (run.empty())
            return;
        font->RenderText(g, pen, y, run, current, angle);
        // The pen moves along x even for turned text: ImageFont turns the finished positions about
        // the graphics origin, so the runs still line up. Kerning does not reach across a tag,
        // because each run is measured and drawn by itself.
        pen += font->MeasureString(run);
        run.clear();
    };
    for (size_t i = 0; i < text.size();) {
        Color next;
        bool reset = false;
        const int tag = ParseColorTag(text, i, color, &next, &reset);
        if (tag > 0) {
            // The pending run has to go out before the colour changes, or it would be drawn in the
            // new one.
            flush();
            current = next;
            i += size_t(tag);
        } else {
            run += text[i];
            ++i;
        }
    }
    flush();
}

// ---- UTF-8 ----

void DecodeUtf8Units(const std::string& utf8, std::vector<uint16_t>* units) {
    units->clear();
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            units->push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        // The minimum is the smallest value that needs this sequence length. It exposes overlong
        // forms: C0 80 decodes to 0, which is below 0x80, and is refused.
        uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1; cp = c & 0x1F; min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2; cp = c & 0x0F; min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3; cp = c & 0x07; min = 0x10000;
        } else {
            units->push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // One replacement for the lead byte; the scan resumes at the byte that broke it.
            units->push_back(0xFFFD);
            // A complete sequence with a forbidden value is skipped whole, a broken one up to the
            // offending byte: E2 82 41 yields one 0xFFFD and then 'A'.
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        // Values beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
        // 0xD83D and 0xDE00. Measuring and drawing then look up each half as a unit of its own.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units->push_back(uint16_t(0xD800 + (cp >> 10)));
            units->push_back(uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            units->push_back(uint16_t(cp));
        }
        i = j;
    }
}

namespace {

// The widest scaled advance of a unit over the layers that hold it (0 when none does): the
// layers share one pen, so the widest decides.
int WidestAdvance(const std::vector<FontLayer>& layers, unsigned unit, float scale) {
    int widest = 0;
    // Needed because advances may be negative: starting the maximum from 0 would turn a lone
    // advance of -3 into 0.
    bool any = false;
    for (const FontLayer& layer : layers)
        if (const FontGlyph* g = layer.FindGlyph(unit)) {
            const int w = RoundToInt(float(g->mAdvance) * scale);
            widest = any ? std::max(widest, w) : w;
            any = true;
        }
    return widest;
}

} // namespace

// ---- ImageFont ----

uint64_t ImageFont::NextDataSerial() {
    // Atomic, so fonts made on several threads get different numbers. The first is 1, which leaves
    // 0 unissued.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The constructors all leave mData pointing at some FontData, so the other methods dereference it
// without a null check.
ImageFont::ImageFont() : mData(std::make_shared<FontData>()) {}

ImageFont::ImageFont(std::shared_ptr<const FontData> data) : mData(std::move(data)) {
    if (!mData)
        mData = std::make_shared<FontData>();
}

// Loading problems do not throw: they go to the debug output, and the font is left with empty
// data.
ImageFont::ImageFont(const std::string& descriptorPath) {
    auto data = std::make_shared<FontData>();
    std::vector<uint8_t> bytes;
    if (!GetFileSource().ReadAll(descriptorPath, &bytes)) {
        OutputDebugFormat("Font %s: the descriptor cannot be read\n", descriptorPath.c_str());
        mData = data;
        return;
    }
    // The folder keeps its trailing separator so that an atlas name can be appended directly:
    // "fonts/a.txt" gives "fonts/". A path without a separator gives an empty folder.
    const size_t slash = descriptorPath.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : descriptorPath.substr(0, slash + 1);
    auto readAtlas = [&](const std::string& name) -> std::shared_ptr<const MemoryImage> {
        // Atlas names stay beside their descriptor.
        if (name.find("..") != std::string::npos || name.find_first_of("\\/:") != std::string::npos)
            return nullptr;
        std::vector<uint8_t> pixels;
        if (!GetFileSource().ReadAll(folder + name, &pixels))
            return nullptr;
        return std::shared_ptr<const MemoryImage>(DecodeImage(pixels.data(), pixels.size(), folder + name));
    };
    std::string error;
    if (!ParseFontDescriptor(std::string(bytes.begin(), bytes.end()), readAtlas, data.get(), &error))
        OutputDebugFormat("Font %s: %s\n", descriptorPath.c_str(), error.c_str());
    mData = data;
}

int ImageFont::GetAscent() const {
    return IsLoaded() ? RoundToInt(float(mData->mAscent) * ActiveScale()) : 0;
}

int ImageFont::GetLineSpacing() const {
    return IsLoaded() ? RoundToInt(float(mData->mLineHeight) * ActiveScale()) : 0;
}

// A negative remembered scale matches no positive one, so the tables are rebuilt even if the scale
// has not changed.
void ImageFont::BuildActiveLayers() {
    mActiveScale = -1.0f;
    EnsureActiveLayers();
}

// Does the work only when the scale differs from the remembered one. Whatever reads mAdvance0,
// mScaledKerning or mActiveScale has to call this first, as the measuring methods and DrawUnits
// do.
void ImageFont::EnsureActiveLayers() const {
    const float s = ActiveScale();
    if (s == mActiveScale || !IsLoaded())
        return;
    mActiveScale = s;
    mAdvance0.assign(256, 0);
    for (unsigned c = 0; c < 256; ++c) {
        mAdvance0[c] = WidestAdvance(mData->mLayers, c, s);
    }
    mScaledKerning.clear();
    // Kerning is rounded per pair, apart from the advance, so that the pen moves by whole pixels:
    // -3 at scale 0.5 is -1.5 and becomes -1.
    for (const auto& pair : mData->mKerning)
        mScaledKerning[pair.first] = RoundToInt(float(pair.second) * s);
}

// Gives the advance of c plus the kerning between it and the character before it. A previous of 0
// means that c starts the text.
int ImageFont::MeasureCharKerned(unsigned char c, unsigned char previous) const {
    if (!IsLoaded())
        return 0;
    EnsureActiveLayers();
    int w = mAdvance0[c];
    if (previous != 0 && mData->mHasKerning[previous]) {
        const auto it = mScaledKerning.find(uint32_t(previous) << 8 | c);
        if (it != mScaledKerning.end())
            w += it->second;
    }
    return w;
}

int ImageFont::MeasureCodePoint(unsigned unit) const {
    if (!IsLoaded())
        return 0;
    EnsureActiveLayers();
    if (unit < 256)
        return mAdvance0[unit];
    // Units from 256 up have no table entry and are searched through the layers on each call.
    return WidestAdvance(mData->mLayers, unit, mActiveScale);
}

// Colour tags take no width. Text in UTF-8 mode is summed without kerning, other text with it,
// matching what DrawUtf8Text and DrawAnsiText ask of DrawUnits.
int ImageFont::MeasureString(const std::string& raw) const {
    if (!IsLoaded() || raw.empty())
        return 0;
    const std::string stripped = StripColorTags(raw);
    int width = 0;
    if (mUtf8Text) {
        std::vector<uint16_t> units;
        DecodeUtf8Units(stripped, &units);
        for (uint16_t u : units)
            width += MeasureCodePoint(u);
        return width;
    }
    unsigned char previous = 0;
    for (char ch : stripped) {
        const unsigned char c = static_cast<unsigned char>(ch);
        width += MeasureCharKerned(c, previous);
        previous = c;
    }
    return width;
}

// Colour tags are not interpreted here and would be drawn as characters; DrawColorTaggedText
// removes them before calling this.
void ImageFont::RenderText(Graphics* g, int x, int y, const std::string& text, const Color& color, float angle) {
    if (mUtf8Text)
        DrawUtf8Text(g, x, y, angle, text, color, nullptr, nullptr);
    else
        DrawAnsiText(g, x, y, angle, text, color, nullptr, nullptr);
}

void ImageFont::DrawAnsiText(Graphics* g, int x, int y, float angle, const std::string& text, const Color& color,
                             std::vector<Rect>* drawnAreas, int* width) {
    // Taken before mUnits is filled, since that buffer, like mQueue and mPieces, is reused from
    // one draw to the next.
    std::lock_guard<std::mutex> hold(FontRenderLock());
    mUnits.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        mUnits[i] = static_cast<unsigned char>(text[i]);
    DrawUnits(g, x, y, angle, mUnits.data(), mUnits.size(), true, color, drawnAreas, width);
}

void ImageFont::DrawUtf8Text(Graphics* g, int x, int y, float angle, const std::string& utf8Text, const Color& color,
                             std::vector<Rect>* drawnAreas, int* width) {
    std::lock_guard<std::mutex> hold(FontRenderLock());
    DecodeUtf8Units(utf8Text, &mUnits);
    DrawUnits(g, x, y, angle, mUnits.data(), mUnits.size(), false, color, drawnAreas, width);
}

// Lays out the units into mQueue, orders the queue, then draws it. The caller holds
// FontRenderLock. The optional outputs receive the glyph rectangles and the total pen movement.
void ImageFont::DrawUnits(Graphics* g, int x, int y, float angle, const uint16_t* units, size_t count, bool kerned,
                          const Color& color, std::vector<Rect>* drawnAreas, int* width) {
    if (drawnAreas)
        drawnAreas->clear();
    if (!IsLoaded()) {
        if (width)
            *width = 0;
        return;
    }
    EnsureActiveLayers();
    const float s = mActiveScale;
    // The given y is the baseline. The ascent is scaled without rounding here, unlike in
    // GetAscent.
    const float top = float(y) - float(mData->mAscent) * s;
    // Each layer's colour: its multiply colour times the text colour plus its added colour.
    Color layerColor[16];
    const size_t layerCount = std::min<size_t>(mData->mLayers.size(), 16);
    for (size_t l = 0; l < layerCount; ++l) {
        const FontLayer& layer = mData->mLayers[l];
        // For example, multiply 128, text 200 and add 50 give 128 * 200 / 255 + 50 = 150; sums
        // above 255 are capped.
        auto mix = [](int m, int c, int a) { return std::min(255, m * c / 255 + a); };
        layerColor[l] = Color(mix(layer.mMultiply.mRed, color.mRed, layer.mAdd.mRed),
                              mix(layer.mMultiply.mGreen, color.mGreen, layer.mAdd.mGreen),
                              mix(layer.mMultiply.mBlue, color.mBlue, layer.mAdd.mBlue),
                              mix(layer.mMultiply.mAlpha, color.mAlpha, layer.mAdd.mAlpha));
    }
    mQueue.clear();
    bool sorted = true;
    int lastBucket = -1;
    int pen = x;
    uint16_t previous = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t unit = units[i];
        // Subtracting the plain advance leaves just the kerning, which has to move the pen before
        // this glyph is placed; the advance itself follows after the layers.
        if (kerned)
            pen += MeasureCharKerned(static_cast<unsigned char>(unit), static_cast<unsigned char>(previous)) -
                   mAdvance0[unit & 0xFF];
        int advance = 0;
        bool any = false;
        for (size_t l = 0; l < layerCount; ++l) {
            const FontLayer& layer = mData->mLayers[l];
            const FontGlyph* glyph = layer.FindGlyph(unit);
            if (!glyph)
                continue;
            // The table already holds the widest advance over the layers. Other units reach the
            // same result through the running maximum, so the pen agrees with MeasureCodePoint.
            const int w = unit < 256 ? mAdvance0[unit] : RoundToInt(float(glyph->mAdvance) * s);
            advance = any ? std::max(advance, w) : w;
            any = true;
            // Comes after the advance is counted, so a glyph without pixels, such as a space,
            // still moves the pen.
            if (glyph->mSrc.IsEmpty())
                continue;
            GlyphDraw d;
            d.atlas = layer.mAtlas.get();
            d.src = glyph->mSrc;
            d.x = float(pen) + float(layer.mOffsetX + glyph->mOffsetX) * s;
            d.y = top + float(layer.mOffsetY + glyph->mOffsetY) * s;
            d.color = layerColor[l];
            // Orders are shifted to 0..255 with 128 as neutral: layer order 1 and glyph order 0
            // give 129, while 127 + 127 + 128 = 382 is capped at 255.
            d.bucket = std::min(255, std::max(0, layer.mOrder + glyph->mOrder + 128));
            // Two layers with different orders give buckets such as 128, 129, 128, which need
            // sorting: the lower layer of the whole text must lie beneath the upper one. The
            // stable sort keeps text order within a bucket.
            if (lastBucket > d.bucket)
                sorted = false;
            lastBucket = d.bucket;
            mQueue.push_back(d);
        }
        pen += advance;
        previous = unit;
    }
    if (width)
        *width = pen - x;
    if (!sorted)
        std::stable_sort(mQueue.begin(), mQueue.end(),
                         [](const GlyphDraw& a, const GlyphDraw& b) { return a.bucket < b.bucket; });

    // The Graphics belongs to the caller, so the colour and colourise state changed below are put
    // back at the end.
    const Color savedColor = g->GetColor();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);
    const bool unscaled = s == 1.0f;
    // Quarter turns are exact, so that glyph places do not truncate to the pixel beside.
    float ca = 1.0f, sa = 0.0f;
    const float turns = angle / 90.0f;
    if (turns == std::floor(turns)) {
        // The added 4 brings negative turns into 0..3: -90 degrees is -1 and becomes 3, while 450
        // degrees is 5 and becomes 1.
        const int q = ((int(turns) % 4) + 4) % 4;
        ca = q == 0 ? 1.0f : q == 2 ? -1.0f : 0.0f;
        sa = q == 1 ? 1.0f : q == 3 ? -1.0f : 0.0f;
    } else {
        const float radians = angle * 3.14159265358979f / 180.0f;
        ca = std::cos(radians);
        sa = std::sin(radians);
    }
    ImageTransform t;
    // Unscaled, unturned glyphs go out as runs of pieces of one atlas, drawn as one.
    mPieces.clear();
    const MemoryImage* runAtlas = nullptr;
    auto drawRun = [&] {
        if (!mPieces.empty())
            g->DrawImagePieces(runAtlas, mPieces.data(), int(mPieces.size()));
        mPieces.clear();
    };
    for (const GlyphDraw& d : mQueue) {
        const float w = float(d.src.mWidth) * s, h = float(d.src.mHeight) * s;
        // The rectangle is the glyph's place before any turning, with its corner truncated and its
        // size rounded up: a width of 10.5 is reported as 11.
        if (drawnAreas)
            drawnAreas->push_back(Rect(int(d.x), int(d.y), int(std::ceil(w)), int(std::ceil(h))));
        if (angle == 0.0f && unscaled) {
            // The old run has to be drawn before runAtlas changes, because drawRun reads that
            // variable. Pieces carry their own colours, so a change of colour does not end a run.
            if (d.atlas != runAtlas)
                drawRun();
            runAtlas = d.atlas;
            ImagePiece piece;
            piece.x = d.x, piece.y = d.y, piece.src = d.src, piece.color = d.color;
            mPieces.push_back(piece);
            continue;
        }
        g->SetColor(d.color);
        if (angle == 0.0f) {
            t.Reset();
            t.ScaleBy(s, s);
            g->DrawImageTransformedRegion(d.atlas, t, d.src, d.x + w / 2.0f, d.y + h / 2.0f);
            continue;
        }
        if (d.src.mWidth == 0 || d.src.mHeight == 0)
            continue;
        // The glyph's centre turns about the graphics origin, the glyph about its centre.
        const float cx = d.x + w / 2.0f, cy = d.y + h / 2.0f;
        t.Reset();
        t.ScaleBy(s, s);
        t.RotateDegrees(angle);
        // At 90 degrees ca is 0 and sa is 1, so a centre at (10, 20) moves to (20, -10),
        // counter-clockwise with y growing downwards. The text position itself turns with it, so x
        // and y are coordinates in the unturned frame.
        g->DrawImageTransformedRegion(d.atlas, t, d.src, cx * ca + cy * sa, cy * ca - cx * sa);
    }
    // Sends out the last run, which no change of atlas has ended; with scaled or turned text there
    // are no pieces and nothing happens.
    drawRun();
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

} // namespace Sexy
