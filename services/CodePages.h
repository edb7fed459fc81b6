#pragma once
// The game's text encodings and the conversions between them. Texts in memory are 8-bit:
// code page 1252, or 1251 when the language is RUSSIAN; KOREAN and JAPANESE texts stay
// UTF-8 everywhere (drawing, window title, saved games). The workbook is UTF-8 and the
// fonts draw UTF-16 code units, so every text passes through here.
//
// Rules every caller can rely on:
// - Our own 256-entry tables, the published ones. The bytes a code page leaves undefined
//   (1252: 0x81, 0x8D, 0x8F, 0x90, 0x9D; 1251: 0x98) map to the code point of the same
//   value (U+0081 ...), so every byte round-trips.
// - A code point a code page cannot hold becomes its default character '?'; one byte is
//   written per UTF-16 code unit (a surrogate pair gives two).
// - Invalid UTF-8 is no error: every maximal invalid sequence becomes U+FFFD (a truncated
//   sequence counts once, every other bad byte once). Lone surrogates written as UTF-8
//   become U+FFFD too.
// - Inputs are read up to their first zero byte, as the C texts they replace were.
// - The system code page of the "Ansi" conversions is 1252 (Linux has none of its own).

#include <cstdint>
#include <string>

constexpr int kCodePage1252 = 1252;
constexpr int kCodePage1251 = 1251;
constexpr int kCodePageUtf8 = 65001;
// The code page of AnsiToWide, WideToAnsi, AnsiToUtf8 and Utf8ToAnsi.
constexpr int kSystemCodePage = kCodePage1252;
constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr uint8_t kCodePageDefaultChar = '?';

// The encoding of a language's texts in the table: kCodePage1251 for 1 (RUSSIAN),
// kCodePageUtf8 for 5 (KOREAN) and 6 (JAPANESE), else kCodePage1252.
int LanguageTextEncoding(int language);
// The 8-bit code page of a language: 1251 for RUSSIAN, else 1252 (also for 5 and 6).
int LanguageCodePage(int language);

// The code point of one byte in code page 1251 or 1252 (any other value reads as 1252).
char32_t CodePageToCodePoint(int codePage, uint8_t byte);
// The byte of a code point in code page 1251 or 1252; false when the page lacks it.
bool CodePointToCodePage(int codePage, char32_t codePoint, uint8_t* byte);

// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);
// Decodes the code point at *pos and moves *pos past it; an invalid sequence gives U+FFFD
// and moves past its maximal invalid part. *pos must be below text.size().
char32_t DecodeUtf8(const std::string& text, size_t* pos);

// The conversions of the localisation table, by the names the game uses.
std::u16string AnsiToWide(const std::string& text);
std::u16string LangCodePageToWide(const std::string& text, int language);
std::u16string Utf8ToWide(const std::string& text);
std::string WideToAnsi(const std::u16string& wide);
std::string WideToLangCodePage(const std::u16string& wide, int language);
std::string WideToUtf8(const std::u16string& wide);

// 8-bit text of a code page straight to UTF-8 and back (the same results as going through
// UTF-16, without the intermediate text).
std::string CodePageToUtf8(const std::string& text, int codePage);
std::string Utf8ToCodePage(const std::string& text, int codePage);

// Texts written into and read back from saved games: unchanged when the running language
// (Loc.m_Language) is KOREAN or JAPANESE, else between the system code page and UTF-8.
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);

// A text of a language's encoding in UTF-16 (the form the fonts draw) and in UTF-8 (the
// form SDL takes for the window title).
std::u16string LanguageTextToWide(const std::string& text, int language);
std::string LanguageTextToUtf8(const std::string& text, int language);
