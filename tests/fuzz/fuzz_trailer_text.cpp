// A cut-scene's "text" file is data: no input may crash the parser, and every phrase it
// yields keeps no line end in its fields and no trailing blank in its text.

#include "game/Trailer.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<TrailerPhrase> phrases = ParseTrailerText(text);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    if (phrases.size() > lines / 4 + 1)
        std::abort();
    for (const TrailerPhrase& p : phrases) {
        for (const std::string* field : {&p.m_szName, &p.m_szText, &p.m_szVoice})
            if (field->find_first_of("\r\n") != std::string::npos)
                std::abort();
        if (!p.m_szText.empty() && (p.m_szText.back() == ' ' || p.m_szText.back() == '\t'))
            std::abort();
    }
    return 0;
}
