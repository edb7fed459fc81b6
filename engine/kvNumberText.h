#pragma once
// Number texts as save and load routines write them, and the small text helpers shared by
// those routines and the engine's own code.

#include <string>

// Numbers as a default-formatted output stream writes them ("0.5", "2", "0.123457").
std::string IntToString(int value);
std::string UIntToString(unsigned int value);
std::string FloatToString(float value);
// A copy of the text; null gives "".
std::string CStrToString(const char* text);

void SwapFloats(float* a, float* b);
inline float Sqr(float x) { return x * x; }
// A new array holding a copy of s (freed with delete[]); null for null.
char* DuplicateCString(const char* s);
// Whether text[offset..] equals other byte for byte over its whole length.
bool CompareSubstring(const std::string& text, size_t offset, const std::string& other);
// True when text is strictly longer than suffix and ends with it ("video.ogg" but not ".ogg").
bool EndsWith(const std::string& suffix, const std::string& text);

// Notes the user's language (from the environment, lower-cased) for code that formats texts
// by language. It leaves the process locale alone: case folding stays ASCII everywhere.
void SetUserLocale();
// The language noted by SetUserLocale ("" before it runs or when the environment names none).
const std::string& GetUserLocaleName();
