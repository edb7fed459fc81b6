// The program "vesperfell": the game, or one of the studio's tools.

#include "game/EntryPoint.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return VesperfellMain(args);
}
