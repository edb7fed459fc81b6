#pragma once
// What the content generators (vf_picgen, vf_vidgen, vf_scenegen) share: a manifest read line by line,
// text after '#' and blank lines skipped, each line made by the tool; a line that fails is
// reported with its number and the rest are still made; a stamp file marks a complete run.

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace vftool {

// Thrown by a tool for a line it cannot make; the text says why.
struct LineError {
    std::string text;
};

// Creates the folders of a slash-separated file path that do not exist yet.
inline void MakeFolders(const std::string& filePath) {
    for (size_t at = filePath.find('/', 1); at != std::string::npos; at = filePath.find('/', at + 1))
        mkdir(filePath.substr(0, at).c_str(), 0755);
}

// Runs make over every line of the manifest with its number; a line that fails is written on
// stderr as "MANIFEST:LINE: reason" and the rest are still made. Returns the number of lines
// that failed, or -1 when the manifest cannot be read; *made (if given) counts those made.
inline int ForEachManifestLine(const char* tool, const char* manifest,
                               const std::function<void(const std::string& line, int number)>& make,
                               int* made = nullptr) {
    std::ifstream in(manifest);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, manifest);
        return -1;
    }
    std::string line;
    int number = 0, failed = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        try {
            make(line, number);
            if (made)
                ++*made;
        } catch (const LineError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", manifest, number, e.text.c_str());
            ++failed;
        }
    }
    return failed;
}

// Runs make over every line of the manifest. When all were made, writes "N noun" to the
// stamp file (null: none) and returns 0; otherwise 1.
inline int RunManifest(const char* tool, const char* manifest, const char* stampFile, const char* noun,
                       const std::function<void(const std::string& line)>& make) {
    int made = 0;
    const int failed = ForEachManifestLine(
        tool, manifest, [&](const std::string& line, int) { make(line); }, &made);
    if (failed != 0)
        return 1;
    if (stampFile) {
        std::ofstream stamp(stampFile);
        stamp << made << " " << noun << "\n";
    }
    return 0;
}

} // namespace vftool
