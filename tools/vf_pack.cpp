// The studio's packers outside the game: "vf_pack makegroup [gamefolder]" packs what
// "group.cfg" lists into "newgrp.grp", "vf_pack packscr [gamefolder]" converts the
// pictures under "screen\" into "SCREEN_PACKED\". Both write into the current folder, so
// run them from the game folder. The exit code is non-zero when anything failed.

#include "services/FileTable.h"
#include "services/GroupFile.h"
#include "services/ScreenPacker.h"
#include "platform/DiskFiles.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vf_pack makegroup [gamefolder]\n"
                         "       vf_pack packscr [gamefolder]\n"
                         "Run from the game folder: the output goes to the current folder.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3)
        return Usage();
    const std::string command = argv[1];
    if (command != "makegroup" && command != "packscr")
        return Usage();
    const std::string gameFolder = argc == 3 ? std::string(argv[2]) : vf::CurrentDiskFolder();
    if (!BuildFileTable(gameFolder)) {
        std::fprintf(stderr, "Error: the game folder %s cannot be read\n", gameFolder.c_str());
        return 1;
    }
    bool ok = false;
    if (command == "makegroup") {
        ok = MakeGroupFile();
    } else {
        std::fputs("Packing...\n", stdout);
        ok = PackScreens();
    }
    FreeFileTable();
    return ok ? 0 : 1;
}
