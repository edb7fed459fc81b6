// XML documents come from the game folder, group files and the player's saves: loading
// any bytes through the file table must not crash or leak.

#include "services/FileTable.h"
#include "services/XmlFile.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// In memory where there is such a folder: every input writes and syncs two files, which on
// a disk kept the target near 550 inputs a second.
char gShmFolder[] = "/dev/shm/vf_fuzz_xml.XXXXXX";
char gTmpFolder[] = "/tmp/vf_fuzz_xml.XXXXXX";
const char* gFolder = gTmpFolder;

void RemoveGameFolder() {
    const std::string folder = gFolder;
    ::unlink((folder + "/input.xml").c_str());
    ::unlink((folder + "/output.xml").c_str());
    ::rmdir(folder.c_str());
}

std::string MakeGameFolder() {
    if (::mkdtemp(gShmFolder) != nullptr)
        gFolder = gShmFolder;
    else if (::mkdtemp(gTmpFolder) == nullptr)
        std::abort();
    std::atexit(RemoveGameFolder);
    BuildFileTable(gFolder);
    return gFolder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string gameFolder = MakeGameFolder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!vf::WriteFileReplacing(gameFolder + "/input.xml", bytes))
        return 0;
    RegisterFile("input.xml");
    TiXmlDocument doc;
    if (LoadXmlDocument(doc, "INPUT.XML"))
        SaveXmlDocument(doc, "output.xml");
    LoadXmlFromBytes(doc, bytes.data(), bytes.size());
    return 0;
}
