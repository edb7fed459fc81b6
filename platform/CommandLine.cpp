/*
 * Sorts the arguments into switches in one pass, with a single flag remembering whether the last
 * switch can still take a value.
 */
#include "platform/CommandLine.h"

namespace Sexy {

namespace {

// "-5", "+12": a signed number is a value even though it begins like a switch.
bool IsSignedNumber(const std::string& token) {
    size_t i = token[0] == '-' || token[0] == '+' ? 1 : 0;
    // A lone sign has no digits, so "-" is a switch.
    if (i == token.size())
        return false;
    for (; i < token.size(); ++i)
        if (token[i] < '0' || token[i] > '9')
            return false;
    return true;
}

} // namespace

std::vector<CmdLineSwitch> ParseCommandLine(const std::vector<std::string>& args) {
    std::vector<CmdLineSwitch> switches;
    bool awaitingValue = false;
    for (const std::string& token : args) {
        if (token.empty())
            continue;
        // A signed number is a value only while a switch waits: in "-a -5 -6", -5 goes to -a and
        // -6 becomes a switch.
        if (token[0] == '-' && !(awaitingValue && IsSignedNumber(token))) {
            switches.push_back(CmdLineSwitch{token, ""});
            awaitingValue = true;
        } else if (awaitingValue) {
            switches.back().mValue = token;
            awaitingValue = false;
        } else {
            switches.push_back(CmdLineSwitch{token, ""});
        }
    }
    return switches;
}

} // namespace Sexy
