/*
 * Converts game texts between code pages 1252 and 1251, UTF-8 and UTF-16, with the code point as
 * the common form: one step takes the source apart into code points, another appends each to the
 * output. The two tables serve both directions, indexed by byte when decoding and searched by code
 * point when encoding. A language number is first turned into an encoding, which decides whether a
 * text is converted or returned as it is. Nothing is stored between calls, but the two saved-game
 * conversions read the running language from Loc each time.
 */
#include "services/CodePages.h"

#include "services/LocTable.h"

namespace {

// Bytes 0x80..0xFF of code page 1252. The five bytes the page leaves undefined keep the
// code point of their own value so that they survive a round trip.
const char16_t k1252High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Bytes 0x80..0xFF of code page 1251; its one undefined byte, 0x98, keeps U+0098.
const char16_t k1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Index the result with byte - 0x80. Any value but 1251 selects the 1252 table, kCodePageUtf8
// included, so UTF-8 has to be sorted out before this point.
const char16_t* HighTable(int codePage) { return codePage == kCodePage1251 ? k1251High : k1252High; }

// The text up to its first zero byte (or unit).
template <typename Text>
size_t CLength(const Text& text) {
    // A std::string can hold zero bytes inside its size, so the size alone does not give the C
    // length.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == 0)
            return i;
    return text.size();
}

bool InRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }

// Expects a value no higher than U+10FFFF, which DecodeUtf8 and the tables guarantee; there is no
// check here.
void AppendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out += char16_t(codePoint);
        return;
    }
    // The 20 bits left after the subtraction are split into two halves of ten. U+1F600 leaves
    // 0xF600, giving 0xD83D and 0xDE00.
    codePoint -= 0x10000;
    out += char16_t(0xD800 + (codePoint >> 10));
    out += char16_t(0xDC00 + (codePoint & 0x3FF));
}

} // namespace

// Ask this before choosing a conversion: for 5 and 6 LanguageCodePage still answers 1252, which
// would read each byte of a UTF-8 sequence as a separate character.
int LanguageTextEncoding(int language) {
    if (language == 5 || language == 6)
        return kCodePageUtf8;
    return LanguageCodePage(language);
}

int LanguageCodePage(int language) { return language == 1 ? kCodePage1251 : kCodePage1252; }

char32_t CodePageToCodePoint(int codePage, uint8_t byte) {
    // The byte must arrive unsigned, as a negative char would pass the ASCII test or miss the
    // table; callers cast to uint8_t for this.
    return byte < 0x80 ? char32_t(byte) : char32_t(HighTable(codePage)[byte - 0x80]);
}

// On false *byte is left untouched, so the caller has to supply its own default.
bool CodePointToCodePage(int codePage, char32_t codePoint, uint8_t* byte) {
    if (codePoint < 0x80) {
        *byte = uint8_t(codePoint);
        return true;
    }
    // The dense runs first: Latin-1 in 1252, the basic Cyrillic letters in 1251.
    if (codePage != kCodePage1251 && codePoint >= 0xA0 && codePoint <= 0xFF) {
        *byte = uint8_t(codePoint);
        return true;
    }
    // These 64 letters fill bytes 0xC0 to 0xFF in code point order, so U+0416 becomes 0xC6 without
    // a search.
    if (codePage == kCodePage1251 && codePoint >= 0x410 && codePoint <= 0x44F) {
        *byte = uint8_t(codePoint - 0x410 + 0xC0);
        return true;
    }
    // What remains is scattered over the table: U+20AC is found at index 0 in 1252 (byte 0x80) but
    // at index 8 in 1251 (byte 0x88).
    const char16_t* table = HighTable(codePage);
    for (int i = 0; i < 128; ++i) {
        if (table[i] == codePoint) {
            *byte = uint8_t(0x80 + i);
            return true;
        }
    }
    return false;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    // Replaced before the length is chosen, so U+FFFD takes the three-byte branch below and the
    // output stays valid UTF-8.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = kReplacementCharacter;
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        // Each continuation byte carries six bits and the lead byte the rest: U+0416 gives 0xD0
        // 0x96.
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

// Moves *pos by at least one byte even on bad input, so loops that call it until the end always
// finish.
char32_t DecodeUtf8(const std::string& text, size_t* pos) {
    const size_t size = text.size();
    size_t i = *pos;
    const uint8_t lead = uint8_t(text[i++]);
    if (lead < 0x80) {
        *pos = i;
        return lead;
    }
    int more = 0;
    char32_t value = 0;
    // The range the first continuation byte must lie in keeps out overlong forms,
    // surrogates and values past U+10FFFF.
    uint8_t low = 0x80, high = 0xBF;
    // Leads 0xC0 and 0xC1 could only start overlong forms, so they fall to the last branch
    // together with stray continuation bytes and 0xF5 and above.
    if (InRange(lead, 0xC2, 0xDF)) {
        more = 1;
        value = lead & 0x1F;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        more = 2;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        more = 3;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        *pos = i;
        return kReplacementCharacter;
    }
    for (int k = 0; k < more; ++k) {
        // The offending byte is not consumed and gets decoded afresh by the next call: 0xE2 0x41
        // gives U+FFFD, then 'A'.
        if (i >= size || !InRange(uint8_t(text[i]), low, high)) {
            *pos = i;
            return kReplacementCharacter;
        }
        // For 0xE2 0x82 0xAC the value grows from 0x2 to 0x82 to 0x20AC. The narrowed range
        // applies to the first continuation byte only, hence the reset after it.
        value = (value << 6) | (uint8_t(text[i++]) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    *pos = i;
    return value;
}

namespace {

// The characters of an 8-bit text (up to its first zero byte), each appended to Out by append.
template <typename Out, typename Append>
Out ConvertCodePageText(const std::string& text, int codePage, Append append) {
    Out out;
    // Also the size to reserve: exact for UTF-16, but only a minimum for UTF-8, where a byte from
    // 0x80 up becomes two or three bytes.
    const size_t length = CLength(text);
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
        append(out, CodePageToCodePoint(codePage, uint8_t(text[i])));
    return out;
}

// One byte for a code point: its byte in the code page, or the default character.
void AppendCodePageByte(std::string& out, int codePage, char32_t codePoint) {
    uint8_t byte = kCodePageDefaultChar;
    if (!CodePointToCodePage(codePage, codePoint, &byte))
        byte = kCodePageDefaultChar;
    out += char(byte);
}

std::u16string CodePageToWide(const std::string& text, int codePage) {
    // Both code pages lie in the BMP, so every byte gives one unit.
    return ConvertCodePageText<std::u16string>(text, codePage, AppendUtf16);
}

} // namespace

std::u16string AnsiToWide(const std::string& text) { return CodePageToWide(text, kSystemCodePage); }

// Meant for 8-bit texts; LanguageTextToWide is the one that also handles the UTF-8 languages.
std::u16string LangCodePageToWide(const std::string& text, int language) {
    return CodePageToWide(text, LanguageCodePage(language));
}

std::u16string Utf8ToWide(const std::string& text) {
    std::u16string wide;
    const size_t length = CLength(text);
    // Enough for any input, since no UTF-8 sequence yields more units than it has bytes.
    wide.reserve(length);
    for (size_t i = 0; i < length;)
        AppendUtf16(wide, DecodeUtf8(text, &i));   // a sequence never runs over a zero byte
    return wide;
}

namespace {

std::string WideToCodePage(const std::u16string& wide, int codePage) {
    std::string text;
    const size_t length = CLength(wide);
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        AppendCodePageByte(text, codePage, wide[i]);
    return text;
}

} // namespace

std::string WideToAnsi(const std::u16string& wide) { return WideToCodePage(wide, kSystemCodePage); }

std::string WideToLangCodePage(const std::u16string& wide, int language) {
    return WideToCodePage(wide, LanguageCodePage(language));
}

std::string WideToUtf8(const std::u16string& wide) {
    std::string text;
    const size_t length = CLength(wide);
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = wide[i];
        // The bound is the C length, so a high surrogate just before a zero unit counts as lone.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            // Reverses the split in AppendUtf16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600. The low half is then skipped so that it is not written again as a lone
            // surrogate.
            AppendUtf8(text, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(wide[i + 1]) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(text, unit);   // a lone surrogate becomes U+FFFD there
        }
    }
    return text;
}

std::string CodePageToUtf8(const std::string& text, int codePage) {
    return ConvertCodePageText<std::string>(text, codePage, AppendUtf8);
}

std::string Utf8ToCodePage(const std::string& text, int codePage) {
    std::string out;
    const size_t length = CLength(text);
    out.reserve(length);
    size_t i = 0;
    // Plain ASCII needs no decoding; most workbook texts are mostly ASCII.
    while (i < length) {
        const uint8_t byte = uint8_t(text[i]);
        if (byte < 0x80) {
            out += char(byte);
            ++i;
            continue;
        }
        // Moves i past the whole sequence, so this path needs no step of its own. An invalid
        // sequence returns U+FFFD, which neither page holds, and ends as a single '?'.
        const char32_t codePoint = DecodeUtf8(text, &i);   // stops before a zero byte
        // A code point past U+FFFF is two UTF-16 units, so two default characters (no page
        // holds such a point, so the second comes from AppendCodePageByte).
        if (codePoint > 0xFFFF)
            out += char(kCodePageDefaultChar);
        AppendCodePageByte(out, codePage, codePoint);
    }
    return out;
}

std::string AnsiToUtf8(const std::string& text) {
    // Tests the running language, not the one the text was written under, so a text must be read
    // back under the same kind of language to come out unchanged.
    if (LanguageTextEncoding(Loc.m_Language) == kCodePageUtf8)
        return text;
    // Language 1 goes through 1252 here as well: byte 0xC6 is stored as U+00C6, and Utf8ToAnsi
    // turns it back into 0xC6.
    return CodePageToUtf8(text, kSystemCodePage);
}

std::string Utf8ToAnsi(const std::string& text) {
    if (LanguageTextEncoding(Loc.m_Language) == kCodePageUtf8)
        return text;
    return Utf8ToCodePage(text, kSystemCodePage);
}

std::u16string LanguageTextToWide(const std::string& text, int language) {
    if (LanguageTextEncoding(language) == kCodePageUtf8)
        return Utf8ToWide(text);
    return LangCodePageToWide(text, language);
}

std::string LanguageTextToUtf8(const std::string& text, int language) {
    const int encoding = LanguageTextEncoding(language);
    if (encoding == kCodePageUtf8)
        return text;
    // With UTF-8 handled above, encoding can only be 1251 or 1252 here, the two values the tables
    // cover.
    return CodePageToUtf8(text, encoding);
}
