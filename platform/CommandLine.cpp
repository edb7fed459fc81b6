#include "platform/CommandLine.h"

namespace Sexy {

std::vector<CmdLineSwitch> ParseCommandLine(const std::vector<std::string>& args) {
    std::vector<CmdLineSwitch> switches;
    bool awaitingValue = false;
    for (const std::string& token : args) {
        if (token.empty())
            continue;
        if (token[0] == '-') {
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
