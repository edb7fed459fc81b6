// Player names and setting values come from the keyboard, the clipboard and hand-edited
// ini files: tidying any text and checking it as a name, and reading any text as a setting's
// integer, must not crash or trip a sanitizer, and what passes as a name must be safe as a
// file name.

#include "game/Login.h"
#include "game/Options.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = TidyPlayerName(text);
    if (IsValidPlayerName(name)) {
        if (name.size() > 12 || name.find_first_of("./\\:\0", 0, 5) != std::string::npos)
            std::abort();
    }
    const int value = ParseSettingInt(text, 42);
    if (value > 1000000000 || value < -1000000000)
        std::abort();
    return 0;
}
