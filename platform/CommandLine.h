#pragma once
// The command line as the application object hands it over: switch by switch, each with its
// value. A token that does not begin with '-', or is a signed number ("-5"), is the value of
// the switch before it, so "-screen 1031" and "-screen -5" are one switch with the value
// "1031" or "-5", while "-screen1031" is one switch without a value. A value with no switch
// before it is handed over as a switch of its own.

#include <string>
#include <vector>

namespace Sexy {

struct CmdLineSwitch {
    std::string mName;
    std::string mValue;
};

// args excludes the program name.
std::vector<CmdLineSwitch> ParseCommandLine(const std::vector<std::string>& args);

} // namespace Sexy
