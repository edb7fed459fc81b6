#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.

#include <string>

namespace vftest {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's OS path (no trailing separator).
    const std::string& Path() const { return mPath; }
    // Path() + "/" + relative.
    std::string File(const std::string& relative) const { return mPath + "/" + relative; }
    // Writes a file below the folder (creating its folders); fails the test on error.
    void Write(const std::string& relative, const std::string& bytes) const;

private:
    std::string mPath;
};

} // namespace vftest
