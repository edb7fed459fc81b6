/*
 * Draws a text in a cached font, with colour tags, wrapping, alignment, a typing effect, a
 * one-pixel border and a strike-out bar. Setting properties stores the text and scale, and may
 * refit the scale to the width. Each paint sets the font's scale, takes the broken lines from a
 * kept layout, measures their height in a first pass and paints them in later ones. The scale must
 * be set before anything is measured, because the widths and the kept layout depend on it. Text is
 * handled as pieces, each a whole colour tag or one character, so that tags are neither counted
 * nor cut.
 */
#include "engine/kvTextLabel.h"

#include "engine/kvEngine.h"
#include "engine/kvGameLinks.h"
#include "engine/kvImageCache.h"
#include "platform/ImageFont.h"
#include "services/LocTable.h"
#include "services/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Row below numbers these entries from 0, so an entry added or moved here needs the same change
// there. The null row ends the table.
const kvPropertyInfo kLabelProperties[] = {
    {"Top", PROPTYPE_FLOAT},
    {"Left", PROPTYPE_FLOAT},
    {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},
    {"zOrder", PROPTYPE_INT},
    {"Color", PROPTYPE_COLOR},
    {"FontName", PROPTYPE_STRING},
    {"OnClickCallback", PROPTYPE_STRING},
    {"IgnoreMouseClicks", PROPTYPE_INT},
    {"Text", PROPTYPE_STRING},
    {"FontScale", PROPTYPE_FLOAT},
    {"Justification", PROPTYPE_INT},
    {"StrikeOut", PROPTYPE_INT},
    {"Visible", PROPTYPE_INT},
    {"Teletype", PROPTYPE_FLOAT},
    {"ScaleOnMouseOver", PROPTYPE_INT},
    {"Wrapping", PROPTYPE_INT},
    {"Layer", PROPTYPE_INT},
    {"OffsetTop", PROPTYPE_FLOAT},
    {"OffsetLeft", PROPTYPE_FLOAT},
    {"Border", PROPTYPE_INT},
    {"FitBox", PROPTYPE_INT},
    {"MouseOverColor", PROPTYPE_COLOR},
    {"VJustification", PROPTYPE_INT},
    {"AnimScale", PROPTYPE_FLOAT},
    {"AnimColor", PROPTYPE_COLOR},
    {"Rotate", PROPTYPE_FLOAT},
    {"NoClipping", PROPTYPE_INT},
    {nullptr, 0},
};

enum Row {
    ROW_TOP, ROW_LEFT, ROW_WIDTH, ROW_HEIGHT, ROW_ZORDER, ROW_COLOR, ROW_FONT_NAME, ROW_ON_CLICK, ROW_IGNORE_MOUSE,
    ROW_TEXT, ROW_FONT_SCALE, ROW_JUSTIFICATION, ROW_STRIKE_OUT, ROW_VISIBLE, ROW_TELETYPE, ROW_SCALE_ON_OVER,
    ROW_WRAPPING, ROW_LAYER, ROW_OFFSET_TOP, ROW_OFFSET_LEFT, ROW_BORDER, ROW_FIT_BOX, ROW_MOUSE_OVER_COLOR,
    ROW_VJUSTIFICATION, ROW_ANIM_SCALE, ROW_ANIM_COLOR, ROW_ROTATE, ROW_NO_CLIPPING,
};
static_assert(ROW_NO_CLIPPING == kvTextLabel::PROPERTY_COUNT - 1, "the table has 28 rows");

std::string Format(const char* format, double value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// This exact value of "MouseOverColor" means that there is no hover colour. DrawWidget compares
// all of it, not just the alpha.
const Sexy::Color kNoMouseOverColor(255, 255, 255, 0);

// Channel by channel a x b / 255, integer division.
Sexy::Color Tint(const Sexy::Color& a, const Sexy::Color& b) {
    // White leaves the other colour unchanged, and 200 with 128 gives 25600 / 255 = 100.
    return Sexy::Color(a.mRed * b.mRed / 255, a.mGreen * b.mGreen / 255, a.mBlue * b.mBlue / 255,
                       a.mAlpha * b.mAlpha / 255);
}

template <class Piece>
std::string Join(const std::vector<Piece>& pieces, size_t from, size_t to) {
    // The range is half open and cut at the end of the pieces, so a too large "to" is harmless and
    // an empty range gives an empty string.
    std::string s;
    for (size_t i = from; i < to && i < pieces.size(); ++i)
        s += pieces[i].text;
    return s;
}

template <class Piece>
int CountCharacters(const std::vector<Piece>& pieces, size_t from, size_t to) {
    // Tags add nothing, so the result can be smaller than the number of pieces in the range.
    int n = 0;
    for (size_t i = from; i < to && i < pieces.size(); ++i)
        n += pieces[i].tag ? 0 : 1;
    return n;
}

template <class Piece>
int CountCharacters(const std::vector<Piece>& pieces) {
    return CountCharacters(pieces, 0, pieces.size());
}

// The index of the piece just past the first n characters and the tags that follow them.
template <class Piece>
size_t EndOfCharacters(const std::vector<Piece>& pieces, int n) {
    // For the pieces "a", a tag, "b" and n = 1 the result is 2: the tag behind "a" is taken in and
    // "b" stops the loop. With n at 0 or below just the leading tags are passed, and with n past
    // the end the result is the number of pieces.
    size_t i = 0;
    for (; i < pieces.size(); ++i) {
        if (!pieces[i].tag) {
            if (n <= 0)
                break;
            --n;
        }
    }
    return i;
}

// The colour tag in force after the pieces when `tag` was in force before them ("" is the
// text's own colour, which the reset tag brings back).
template <class Piece>
std::string TagAfter(std::string tag, const std::vector<Piece>& pieces) {
    // The last tag wins, so earlier ones need no record. Without tags the incoming one is handed
    // back.
    for (const Piece& piece : pieces)
        if (piece.tag)
            tag = piece.text == "{#}" ? std::string() : piece.text;
    return tag;
}

} // namespace

kvTextLabel::kvTextLabel(const kvWidgetCreateParams* params) : kvWidgetEx<Sexy::Widget>(params, kLabelProperties) {
    this->mWidth = 100;
    this->mHeight = 100;
    this->mZOrder = 1;
    m_Color = Sexy::Color(255, 255, 255, 255);
    // Value and target start equal, so a new label is drawn at its plain size and does not spring
    // into place.
    m_HoverSpring.SetStiffness(10.0f);
    m_HoverSpring.SetValue(1.0f);
    m_HoverSpring.SetTarget(1.0f);
    // A missing path counts as an empty one and gives no sheet name. The sheet is used later, when
    // a "Text" value is set with flags 0.
    m_strSheet = SheetFromLayoutPath(params && params->layoutPath ? params->layoutPath : "");
}

kvWidget* kvTextLabel::Create(const kvWidgetCreateParams* params) { return new kvTextLabel(params); }

std::string kvTextLabel::SheetFromLayoutPath(const std::string& layoutPath) {
    // The folder after the first "screen\" names the sheet, in lower case:
    // "ui\Screen\Shop\top.lay" gives "shop_layout". When no further backslash follows, the rest of
    // the path is taken, and a path without the marker gives an empty name.
    const std::string lower = ToLowerAscii(layoutPath);
    const std::string marker = "screen\\";
    const size_t at = lower.find(marker);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + marker.size();
    const size_t end = lower.find('\\', start);
    return lower.substr(start, end == std::string::npos ? std::string::npos : end - start) + "_layout";
}

// ---- Properties ----

std::string kvTextLabel::GetPropertyText(int index) {
    std::string common;
    // "Visible" is kept from the common handling and answered below from mVisible.
    if (index != ROW_VISIBLE && GetCommonProperty(index, &common))
        return common;
    switch (index) {
    case ROW_COLOR: return FormatPropertyColorValue(m_Color.ToARGB());
    case ROW_FONT_NAME: return m_strFontName;
    case ROW_ON_CLICK: return m_strOnClick;
    case ROW_IGNORE_MOUSE: return FormatPropertyInt(mMouseVisible ? 0 : 1);
    case ROW_TEXT: return m_strText;
    case ROW_FONT_SCALE: return Format("%1.5f", m_fFontScale);
    case ROW_JUSTIFICATION: return FormatPropertyInt(m_iJustification);
    case ROW_STRIKE_OUT: return FormatPropertyInt(m_bStrikeOut ? 1 : 0);
    case ROW_VISIBLE: return FormatPropertyInt(mVisible ? 1 : 0);
    case ROW_TELETYPE: return Format("%1.5f", m_fTeletype);
    case ROW_SCALE_ON_OVER: return FormatPropertyInt(m_bScaleOnMouseOver ? 1 : 0);
    case ROW_WRAPPING: return FormatPropertyInt(m_bWrapping ? 1 : 0);
    case ROW_BORDER: return FormatPropertyInt(m_bBorder ? 1 : 0);
    case ROW_FIT_BOX: return FormatPropertyInt(m_bFitBox ? 1 : 0);
    case ROW_MOUSE_OVER_COLOR: return FormatPropertyColorValue(m_MouseOverColor.ToARGB());
    case ROW_VJUSTIFICATION: return FormatPropertyInt(m_iVJustification);
    case ROW_ANIM_SCALE: return Format("%f", m_fAnimScale);
    case ROW_ANIM_COLOR: return FormatPropertyColorValue(m_AnimColor.ToARGB());
    case ROW_ROTATE: return Format("%1.5f", m_fRotate);
    case ROW_NO_CLIPPING: return FormatPropertyInt(m_bNoClipping ? 1 : 0);
    default: return std::string();
    }
}

void kvTextLabel::SetPropertyText(int index, const std::string& value, int flags) {
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    const char* name = kLabelProperties[index].name;
    // The three helpers take the field's present value and return the one to store, so each case
    // assigns the result straight back to its field.
    auto flag = [&](bool old) { return ParseFlagProperty(name, value, old, flags); };
    auto num = [&](int old) { return ParseIntProperty(name, value, old, flags); };
    auto flt = [&](float old) { return ParseFloatProperty(name, value, old, flags); };
    switch (index) {
    case ROW_COLOR: m_Color = ParseColorProperty(name, value, m_Color, flags); return;
    case ROW_FONT_NAME: {
        // Fonts live in the fonts folder whatever folder the layout names.
        const size_t slash = value.rfind('\\');
        // "ui\big.fnt" is stored as "FONTS\big.fnt", while a name without a backslash is stored as
        // given.
        const std::string stored = slash == std::string::npos ? value : "FONTS\\" + value.substr(slash + 1);
        m_strFontName = NotifyStringChange(name, m_strFontName, stored, flags);
        return;
    }
    case ROW_ON_CLICK: m_strOnClick = NotifyStringChange(name, m_strOnClick, value, flags); return;
    // The property is the opposite of the field, so it is turned round both on the way in and on
    // the way out.
    case ROW_IGNORE_MOUSE: mMouseVisible = !flag(!mMouseVisible); return;
    case ROW_TEXT:
        // With flags 0 the value goes through the string sheet before it is stored. With other
        // flags it is taken literally, and an unchanged text returns early, without a notice or a
        // new fit.
        if (flags == 0) {
            m_strText = NotifyStringChange(name, m_strText, GetSheetString(value.c_str(), m_strSheet), flags);
        } else {
            if (value == m_strText)
                return;
            m_strText = NotifyStringChange(name, m_strText, value, flags);
        }
        if (m_bFitBox)
            FitTextToWidth(1.0f);
        return;
    case ROW_FONT_SCALE:
        m_fFontScale = flt(m_fFontScale);
        // With "FitBox" on, the fit replaces the scale just parsed, provided that the font is
        // loaded and the text has a width.
        if (m_bFitBox)
            FitTextToWidth(1.0f);
        return;
    case ROW_JUSTIFICATION: m_iJustification = num(m_iJustification); return;
    case ROW_STRIKE_OUT: m_bStrikeOut = flag(m_bStrikeOut); return;
    case ROW_VISIBLE: SetVisible(flag(mVisible)); return;
    case ROW_TELETYPE: m_fTeletype = flt(m_fTeletype); return;
    case ROW_SCALE_ON_OVER: m_bScaleOnMouseOver = flag(m_bScaleOnMouseOver); return;
    case ROW_WRAPPING: m_bWrapping = flag(m_bWrapping); return;
    // Both offsets go through an int, so they hold whole pixels although the fields are floats.
    case ROW_OFFSET_TOP: this->mDrawOffsetY = float(num(int(this->mDrawOffsetY))); return;
    case ROW_OFFSET_LEFT: this->mDrawOffsetX = float(num(int(this->mDrawOffsetX))); return;
    case ROW_BORDER: m_bBorder = flag(m_bBorder); return;
    case ROW_FIT_BOX:
        m_bFitBox = flag(m_bFitBox);
        if (m_bFitBox)
            FitTextToWidth(1.0f);
        return;
    case ROW_MOUSE_OVER_COLOR: m_MouseOverColor = ParseColorProperty(name, value, m_MouseOverColor, flags); return;
    case ROW_VJUSTIFICATION: m_iVJustification = num(m_iVJustification); return;
    // Animations drive the scale every frame; it is a plain decimal and never reported.
    case ROW_ANIM_SCALE: m_fAnimScale = float(std::atof(value.c_str())); return;
    case ROW_ANIM_COLOR: m_AnimColor = ParseColorProperty(name, value, m_AnimColor, flags); return;
    case ROW_ROTATE: m_fRotate = flt(m_fRotate); return;
    case ROW_NO_CLIPPING: m_bNoClipping = flag(m_bNoClipping); return;
    default: SetCommonProperty(index, value, flags); return;
    }
}

// ---- Input and ticking ----

void kvTextLabel::OnWidgetMouseDown(int x, int y, int button, int clickCount) {
    // The callback runs for button 0, and a label without a callback name ignores the press.
    if (button == 0 && !m_strOnClick.empty())
        RunCallback(m_strOnClick, x, y, 0, clickCount);
}

void kvTextLabel::UpdateF(float fraction) {
    kvWidgetEx<Sexy::Widget>::UpdateF(fraction);
    // The spring moves here, while its target is chosen in DrawWidget, so a change of hover shows
    // over the updates that follow a paint.
    m_HoverSpring.Step(fraction);
}

// ---- Text preparation ----

std::vector<std::string> kvTextLabel::PrepareParagraphs(const std::string& text) {
    // Starting with one paragraph means that an empty text still yields one, which takes up a
    // line. The escapes are two typed characters, a backslash and a letter: "a\nb" becomes "a "
    // and "b", and "\t" becomes five spaces. Any other backslash, also one at the very end, is
    // kept as text.
    std::vector<std::string> paragraphs(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 't') {
            paragraphs.back() += "     ";
            ++i;
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            paragraphs.back() += ' ';
            paragraphs.emplace_back();
            ++i;
        } else {
            paragraphs.back() += text[i];
        }
    }
    return paragraphs;
}

int kvTextLabel::TeletypeCount(int preparedLength, float teletype) {
    // The count runs from -5 to the full length, which leaves room for the fading characters ahead
    // of the typed ones. For 20 characters, 0 gives -5, 0.5 gives int(12.5) - 5 = 7, and 1 gives
    // 20.
    return int(float(preparedLength + 5) * teletype) - 5;
}

std::vector<kvTextLabel::TextPiece> kvTextLabel::SplitPieces(const std::string& text) const {
    std::vector<TextPiece> pieces;
    pieces.reserve(text.size());
    // In these two languages a character may take several bytes; in the others each byte outside a
    // tag is a character of its own.
    const bool utf8 = GetLanguageIndex() == 5 || GetLanguageIndex() == 6;
    for (size_t i = 0; i < text.size();) {
        Sexy::Color color;
        bool reset = false;
        // Just the length of the tag matters here, so the colour and the reset mark are dropped. A
        // "{" that starts no valid tag gives no length and is treated as an ordinary character.
        const int tag = text[i] == '{' ? Sexy::ParseColorTag(text, i, Sexy::Color::White, &color, &reset) : 0;
        if (tag > 0) {
            pieces.push_back({text.substr(i, size_t(tag)), true});
            i += size_t(tag);
            continue;
        }
        size_t n = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (utf8 && c >= 0xC0) {
            // The lead byte tells the expected length, but the loop takes in just the continuation
            // bytes that are really there. A three-byte lead followed by one continuation byte and
            // "A" gives a two-byte piece, and "A" starts the next. At least one byte is taken each
            // time, so the outer loop must end.
            n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            size_t k = 1;
            while (k < n && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80)
                ++k;
            n = k;
        }
        pieces.push_back({text.substr(i, n), false});
        i += n;
    }
    return pieces;
}

Sexy::ImageFont* kvTextLabel::GetLoadedFont() const {
    if (!gImageCache || m_strFontName.empty())
        return nullptr;
    FoundFont& kept = m_FoundFont;
    // The pointer is kept while the name and the cache's serial stay the same, which saves a
    // lookup at each draw. A changed serial means that the kept pointer must not be used any more.
    if (!kept.found || kept.cacheSerial != gImageCache->GetSerial() || kept.name != m_strFontName) {
        Sexy::Font* any = gImageCache->GetFont(m_strFontName);
        // No font (no loader yet) is asked for again at the next draw.
        kept.found = any != nullptr;
        // A font of another kind gives null here but still counts as found, so it is not looked up
        // again until the name or the serial changes.
        kept.font = dynamic_cast<Sexy::ImageFont*>(any);
        kept.name = m_strFontName;
        kept.cacheSerial = gImageCache->GetSerial();
    }
    Sexy::ImageFont* font = kept.font;
    // Loading is asked about on each call and not kept, so a font that finishes loading later is
    // picked up without a new lookup.
    return font && font->IsLoaded() ? font : nullptr;
}

int kvTextLabel::LineStep(const Sexy::ImageFont* font) const {
    // The hover and animation scales are left out, so the distance between lines stays put while
    // the letters grow or shrink. Fractions are dropped: a base height of 25 at scale 0.5 gives
    // 12.
    return int(font->GetBaseLineHeight() * m_fFontScale);
}

// ---- Fit ----

void kvTextLabel::FitTextToWidth(float upperBound) {
    Sexy::ImageFont* font = GetLoadedFont();
    if (!font)
        return;
    // The text must be measured at scale 1, whatever scale the last draw left in the font, because
    // the result becomes the scale itself.
    font->SetFontScale(1.0f);
    font->EnsureActiveLayers();
    const int textWidth = font->MeasureString(m_strText);
    // A text without width would divide by zero below, so the old scale and offset stay.
    if (textWidth == 0)
        return;
    // A label 100 wide and 40 high with a text of 200 gets scale 0.5 and an offset of int(0.5 x 40
    // x 0.5) = 10, which moves the smaller text down towards the middle. A text of 50 stops at the
    // upper bound 1, with offset 0.
    const float s = std::min(upperBound, float(mWidth) / float(textWidth));
    m_fFontScale = s;
    m_iFitOffsetY = int((1.0f - s) * float(mHeight) * 0.5f);
}

// ---- Layout ----

std::vector<std::string> kvTextLabel::WrapParagraph(const std::string& paragraph, int width) {
    std::vector<std::string> texts;
    for (const WrappedLine& line : WrapLines(paragraph, width))
        texts.push_back(line.text);
    return texts;
}

// Fills a line piece by piece and breaks it once it reaches the width. Widths are measured at the
// font's present scale, so the caller must have set it. Without a font the result is empty; with
// one there is at least one line, even for an empty paragraph.
std::vector<kvTextLabel::WrappedLine> kvTextLabel::WrapLines(const std::string& paragraph, int width) {
    std::vector<WrappedLine> lines;
    Sexy::ImageFont* font = GetLoadedFont();
    if (!font)
        return lines;
    const std::vector<TextPiece> pieces = SplitPieces(paragraph);
    const bool utf8 = GetLanguageIndex() == 5 || GetLanguageIndex() == 6;
    std::vector<TextPiece> line;
    int lineWidth = 0;
    bool tagged = false;   // a line holding a colour tag is measured whole (tags take no room)
    auto measureLine = [&]() { return font->MeasureString(Join(line, 0, line.size())); };
    for (const TextPiece& piece : pieces) {
        line.push_back(piece);
        // A tag adds no width, so it never ends a line: the line is looked at again after the
        // next character, and a tag is never split.
        if (piece.tag) {
            tagged = true;
            continue;
        }
        // The width grows by each character's kerned width, which is what measuring the
        // whole line again would give.
        if (tagged || utf8 || line.size() == 1) {
            lineWidth = measureLine();
        } else {
            const unsigned char previous = static_cast<unsigned char>(line[line.size() - 2].text[0]);
            lineWidth += font->MeasureCharKerned(static_cast<unsigned char>(piece.text[0]), previous);
        }
        // A line exactly as wide as the label already breaks. MAX_LINE limits the pieces, tags
        // included, however narrow they are.
        if (lineWidth < width && line.size() < size_t(MAX_LINE))
            continue;
        size_t breakAt = std::string::npos;
        // The search runs backwards and includes the character just added, so the line keeps as
        // many words as it can.
        for (size_t i = line.size(); i-- > 0;)
            if (!line[i].tag && (line[i].text == " " || line[i].text == "-")) {
                breakAt = i;
                break;
            }
        std::vector<TextPiece> next;
        if (breakAt != std::string::npos) {
            // A hyphen stays at the end of its line, a space goes, except in the UTF-8
            // languages, whose break characters stay.
            const bool keep = line[breakAt].text == "-" || utf8;
            // If "ab cd" overflows at "d", the line is "ab", its break index is 2 and "cd" moves
            // on. "ab-cd" gives "ab-" with the same index, since the break character itself is not
            // counted.
            lines.push_back({Join(line, 0, keep ? breakAt + 1 : breakAt), CountCharacters(line, 0, breakAt)});
            next.assign(line.begin() + long(breakAt) + 1, line.end());
        } else if (CountCharacters(line) > 1) {
            // A word longer than the line breaks before the character that overflowed (the
            // last piece, since a tag never ends a line).
            lines.push_back({Join(line, 0, line.size() - 1), CountCharacters(line) - 2});
            next.push_back(line.back());
        } else {
            continue;   // one character wider than the label stays on its line
        }
        line.swap(next);
        // The remainder may have lost or kept a tag and begins at a new place, so both the mark
        // and the running width are worked out afresh. It is empty when the break character was
        // the last piece.
        tagged = std::any_of(line.begin(), line.end(), [](const TextPiece& p) { return p.tag; });
        lineWidth = line.empty() ? 0 : measureLine();
    }
    // The remainder is stored even when empty, so an empty paragraph keeps its height.
    lines.push_back({Join(line, 0, line.size()), CountCharacters(line)});
    return lines;
}

const kvTextLabel::TextLayout& kvTextLabel::LaidOut(const Sexy::ImageFont* font) {
    const bool utf8 = GetLanguageIndex() == 5 || GetLanguageIndex() == 6;
    TextLayout& l = m_Layout;
    // Everything that changes the widths or the splitting has to be compared here and stored
    // below, or a stale layout would be drawn. The scale is part of it, so a label whose hover
    // spring is moving is laid out anew as the scale changes, while one at rest reuses its lines.
    // The reference returned is to the member, which the next rebuild overwrites.
    if (l.valid && l.text == m_strText && l.fontSerial == font->GetDataSerial() && l.fontUtf8 == font->GetUtf8Text() &&
        l.scale == font->GetFontScale() && l.width == mWidth && l.wrapping == m_bWrapping && l.utf8 == utf8)
        return l;
    l.valid = true;
    l.text = m_strText;
    l.fontSerial = font->GetDataSerial();
    l.fontUtf8 = font->GetUtf8Text();
    l.scale = font->GetFontScale();
    l.width = mWidth;
    l.wrapping = m_bWrapping;
    l.utf8 = utf8;
    l.preparedLength = 0;
    l.paragraphs.clear();
    auto laid = [&](std::string text, int breakIndex) {
        LaidLine line;
        // The pieces must be taken before the text is moved into the line.
        const std::vector<TextPiece> pieces = SplitPieces(text);
        line.text = std::move(text);
        line.breakIndex = breakIndex;
        line.characters = CountCharacters(pieces);
        // An empty tagAfter can mean either that the line has no tags or that it ends with a
        // reset. This mark tells the two apart, so that a line without tags lets the earlier
        // colour run on.
        line.setsTag = std::any_of(pieces.begin(), pieces.end(), [](const TextPiece& p) { return p.tag; });
        line.tagAfter = TagAfter(std::string(), pieces);
        return line;
    };
    for (std::string& text : PrepareParagraphs(m_strText)) {
        LaidParagraph p;
        // The paragraph keeps its own copy, because the unwrapped case moves the text away and the
        // strike-out bar needs it later.
        p.text = text;
        // The start is the number of characters in the paragraphs before this one. The text
        // "ab\ncd" gives "ab " starting at 0 and "cd" at 3, with 5 characters in all.
        p.start = l.preparedLength;
        l.preparedLength += CountCharacters(SplitPieces(text));
        if (!m_bWrapping) {
            p.lines.push_back(laid(std::move(text), 0));
        } else {
            for (WrappedLine& w : WrapLines(p.text, mWidth))
                p.lines.push_back(laid(std::move(w.text), w.breakIndex));
        }
        l.paragraphs.push_back(std::move(p));
    }
    return l;
}

// Returns the height of the lines it went through, and paints them unless the pass just measures.
// Here y is the baseline of the first line and the budget is the number of characters typed so
// far, counted from the start of this paragraph.
int kvTextLabel::LayoutParagraph(const DrawPass& pass, const LaidParagraph& paragraph, int y, int budget,
                                 std::string* colorTag) {
    // The fit offset goes into this call's y and not into the returned height, so it does not add
    // up from paragraph to paragraph.
    y += m_iFitOffsetY;
    if (budget < 1)
        return 0;
    const int step = LineStep(pass.font);
    // The lines of a wrapped paragraph spend the teletype budget line by line; each starts in
    // the colour the one before it left.
    int height = 0;
    for (size_t i = 0; i < paragraph.lines.size(); ++i) {
        const LaidLine& line = paragraph.lines[i];
        if (!pass.measureOnly) {
            if (colorTag->empty()) {
                DrawTeletypeLine(pass, line.text, line, y + height, budget);
            } else {
                // The tag in force is put in front of the text, because each line is painted by
                // itself. Tags are not counted, so the character count in the layout still holds.
                const std::string tagged = *colorTag + line.text;
                DrawTeletypeLine(pass, tagged, line, y + height, budget);
            }
        }
        if (line.setsTag)
            *colorTag = line.tagAfter;
        height += step;
        if (i + 1 == paragraph.lines.size())
            break;
        // With a budget of 7 and a break index of 5, the next line gets 2. A budget of 0 still
        // goes on, since a line with nothing fully typed can already show its fading characters;
        // below 0 the remaining lines are left out.
        budget -= line.breakIndex;
        if (budget < 0)
            return height;
    }
    return height;
}

// Paints one line of which p characters are typed. A complete line is drawn in one go; otherwise
// the typed part is followed by up to four characters of falling opacity. The line may carry an
// extra leading tag that the text in the layout lacks.
void kvTextLabel::DrawTeletypeLine(const DrawPass& pass, const std::string& line, const LaidLine& laid, int y,
                                   int p) {
    Sexy::Graphics* g = pass.g;
    const int x = int(m_fOriginLeft) + pass.shiftX;
    const int baseline = y + int(m_fOriginTop);
    if (p >= laid.characters) {
        // As PaintColorTaggedText draws it, with the width the line was measured at kept.
        if (line.empty())
            return;
        int start = x;
        if (m_iJustification == 0 || m_iJustification == 1) {
            // A negative width means not measured yet. It is kept with the line, and a rebuilt
            // layout starts with new lines, so it cannot outlive the scale it was measured at.
            if (laid.width < 0)
                laid.width = pass.font->MeasureString(laid.text);
            // In a label 100 wide, a line of 40 starts at 30 when centred and at 54 when set
            // right, which leaves 6 pixels at the edge. Other values start at the left.
            start += m_iJustification == 0 ? (mWidth - laid.width) / 2 : mWidth - laid.width - 6;
        }
        Sexy::DrawColorTaggedText(g, line, start, baseline, pass.color, m_fRotate);
        return;
    }
    const std::vector<TextPiece> pieces = SplitPieces(line);
    // The shown characters with the tags behind them, which colour the fading ones.
    const size_t shownEnd = EndOfCharacters(pieces, p);
    const std::string shown = Join(pieces, 0, shownEnd);
    Sexy::Widget::PaintColorTaggedText(g, shown, x, baseline, pass.color, m_fRotate, mWidth, m_iJustification);
    // The fading characters follow the shown ones where the alignment put them.
    const int shownWidth = pass.font->MeasureString(shown);
    int start = x;
    if (m_iJustification == 0)
        start += (mWidth - shownWidth) / 2;
    else if (m_iJustification == 1)
        start += mWidth - shownWidth - 6;
    // The tags in the typed part are gone through once more, so that the first fading character
    // gets the colour in force at that point.
    Sexy::Color current = pass.color;
    for (size_t i = 0; i < shownEnd; ++i) {
        bool reset = false;
        if (pieces[i].tag)
            Sexy::ParseColorTag(pieces[i].text, 0, pass.color, &current, &reset);
    }
    int k = 1;
    // A tag among the fading characters changes the colour without using up one of the four steps.
    for (size_t i = shownEnd; i < pieces.size() && k <= 4; ++i) {
        if (pieces[i].tag) {
            bool reset = false;
            Sexy::ParseColorTag(pieces[i].text, 0, pass.color, &current, &reset);
            continue;
        }
        Sexy::Color c = current;
        // From alpha 255 the four steps are 204, 153, 102 and 51.
        c.mAlpha = current.mAlpha * (5 - k) / 5;
        // The whole run before the character is measured, typed and fading alike, which places it
        // where it will stand once typed. The alignment -1 below keeps the ready-made x from being
        // aligned a second time.
        const int before = pass.font->MeasureString(Join(pieces, 0, i));
        Sexy::Widget::PaintColorTaggedText(g, pieces[i].text, start + before, baseline, c, m_fRotate, mWidth, -1);
        ++k;
    }
}

// ---- Drawing ----

void kvTextLabel::DrawWidget(Sexy::Graphics* g) {
    Sexy::ImageFont* font = GetLoadedFont();
    // When both the text and the hover colour have alpha 0 there is nothing to see, so the label
    // leaves before it touches the font or the graphics state.
    if (!font || (m_Color.mAlpha == 0 && m_MouseOverColor.mAlpha == 0))
        return;
    // The wide clip has to come before the layer's, so that the layer can still limit what is
    // drawn.
    if (m_bNoClipping)
        g->SetClipRect(-10000, -10000, 20000, 20000);
    ClipToLayer(g);

    m_HoverSpring.SetTarget(m_bHover && m_bScaleOnMouseOver ? 1.1f : 1.0f);
    const float fs = m_HoverSpring.GetValue() * m_fFontScale * m_fAnimScale;
    const int halfW = mWidth / 2, halfH = mHeight / 2;
    // The origin moves so that the animation scale works about the middle: a label 200 wide at
    // scale 0.5 starts 100 x 0.5 = 50 further right. At scale 1 the shift is 0.
    m_fOriginLeft = float(halfW) * (1.0f - m_fAnimScale);
    m_fOriginTop = float(halfH) * (1.0f - m_fAnimScale);

    // The scale has to be in the font before its layers are prepared and before LaidOut, which
    // measures with it and compares it.
    font->SetFontScale(fs);
    g->SetFont(font);
    font->EnsureActiveLayers();

    // The teletype counts the characters it draws: colour tags are none.
    const TextLayout& layout = LaidOut(font);
    const std::vector<LaidParagraph>& paragraphs = layout.paragraphs;
    const int visible = TeletypeCount(layout.preparedLength, m_fTeletype);

    // The block is aligned by its full height, so that typing it out never moves it.
    DrawPass pass;
    pass.g = g;
    pass.font = font;
    pass.measureOnly = true;
    int total = 0;
    std::string colorTag;
    // The huge budget lets every line count towards the height, whatever has been typed so far. No
    // colour or shift is needed, as nothing is painted.
    for (const LaidParagraph& p : paragraphs)
        total += LayoutParagraph(pass, p, 0, 1 << 30, &colorTag);
    int y0 = 0;
    // With height 100 and lines of 40 in all, centred text starts at 30 and bottom text at 60;
    // other values stay at the top. Lines taller than the label give a negative start and stick
    // out above it.
    if (m_iVJustification == 0)
        y0 = int(float(mHeight - total) * 0.5f);
    else if (m_iVJustification == 1)
        y0 = mHeight - total;

    // Text is placed by its baseline, so the scaled ascent is added and rounded to the nearest
    // pixel: 18 at scale 0.7 is 12.6 and becomes 13.
    const int firstBaseline = int(std::floor(font->GetBaseAscent() * fs + 0.5f)) + y0;
    pass.measureOnly = false;
    // The border is the same text painted first, one pixel right and down, so the text proper
    // covers most of it. Its opacity follows the text and animation colours: 200 with 128 gives
    // 100.
    if (m_bBorder) {
        pass.color = Sexy::Color(0, 0, 0, m_Color.mAlpha * m_AnimColor.mAlpha / 255);
        pass.shiftX = 1;
        int y = firstBaseline + 1;
        colorTag.clear();
        // Each paragraph gets what the ones before it left over: with 7 characters visible and
        // starts 0 and 3, the budgets are 7 and 4.
        for (size_t i = 0; i < paragraphs.size(); ++i)
            y += LayoutParagraph(pass, paragraphs[i], y, visible - paragraphs[i].start, &colorTag);
        // The shift must be taken back, or the text proper would land on its border.
        pass.shiftX = 0;
    }
    const bool hoverColor = m_bHover && m_MouseOverColor != kNoMouseOverColor;
    pass.color = Tint(hoverColor ? m_MouseOverColor : m_Color, m_AnimColor);
    g->SetColor(pass.color);
    // Colouring is switched on just for colours other than opaque white, which would leave the
    // glyphs as they are.
    g->SetColorizeImages(pass.color != Sexy::Color(255, 255, 255, 255));
    int y = firstBaseline;
    // Both painting passes begin in the text's own colour; without this, a tag left open at the
    // end of the border pass would colour the first line.
    colorTag.clear();
    for (size_t i = 0; i < paragraphs.size(); ++i)
        y += LayoutParagraph(pass, paragraphs[i], y, visible - paragraphs[i].start, &colorTag);

    if (m_bStrikeOut) {
        // The bar starts where the text starts (by the alignment) and covers the whole text
        // or its first m_iStrikeOutLength characters; it lies on the first line wherever the
        // vertical alignment put the lines.
        std::string prepared;
        for (const LaidParagraph& p : paragraphs)
            prepared += p.text;
        const int textWidth = font->MeasureString(prepared);
        const std::vector<TextPiece> pieces = SplitPieces(prepared);
        // A length of 0 or less strikes the whole text, and one beyond the end is cut there.
        const int w = m_iStrikeOutLength > 0
                          ? font->MeasureString(Join(pieces, 0, EndOfCharacters(pieces, m_iStrikeOutLength)))
                          : textWidth;
        int x = int(m_fOriginLeft);
        // The start is worked out from the whole text's width and not from w, so a bar over the
        // first few characters still begins where the text does.
        if (m_iJustification == 0)
            x += (mWidth - textWidth) / 2;
        else if (m_iJustification == 1)
            x += mWidth - textWidth - 6;
        // The vertical alignment, the fit offset and the animation origin are the same shifts that
        // the text lines received, so the bar moves along with them.
        const int barY =
            int(font->GetBaseAscent() * (1.0f - 0.3f * fs)) + y0 + m_iFitOffsetY + int(m_fOriginTop);
        g->SetColor(pass.color);
        g->FillRectangle(x, barY, w, 2);
    }
}
