// The program "vesperfell": the game, or one of the studio's tools.

#include "game/EntryPoint.h"
#include "platform/TerminationSignals.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // First of all: Ctrl+C and SIGTERM must end the program whatever it is doing.
    Sexy::InstallTerminationSignals();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return VesperfellMain(args);
}
