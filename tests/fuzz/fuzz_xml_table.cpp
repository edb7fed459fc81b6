// XML documents come from the game folder, group files and the player's saves: loading
// any bytes through the file table must not crash or leak.

#include "services/FileTable.h"
#include "services/XmlFile.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

char gFolder[] = "/tmp/vf_fuzz_xml.XXXXXX";

void RemoveGameFolder() {
    const std::string folder = gFolder;
    ::unlink((folder + "/input.xml").c_str());
    ::unlink((folder + "/output.xml").c_str());
    ::rmdir(folder.c_str());
}

std::string MakeGameFolder() {
    if (::mkdtemp(gFolder) == nullptr)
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
