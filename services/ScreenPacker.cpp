/*
 * Walks the files of the "SCREEN\" folder and writes a packed counterpart of each below
 * "SCREEN_PACKED\". PackScreens collects the records, makes the target folder, and sends names
 * containing ".PNG" to PackPicture and the rest to CopyPlain. Both report their own failure on
 * stderr and return false, which PackScreens gathers into one result while it carries on.
 */
#include "services/ScreenPacker.h"

#include "platform/ImageLoader.h"
#include "services/FileKey.h"
#include "services/GroupFile.h"
#include "services/TextUtils.h"

#include <cstdio>

namespace {

constexpr int kOpaqueQuality = 90;
constexpr int kMaskedQuality = 96;

// Where a packed file goes: the target resolved onto the folders that already exist.
std::string TargetPath(const std::string& target) {
    return vf::ResolveCaseOnDisk(".", KeyToSlashPath(target));
}

bool PackPicture(const FileRecord& record, const std::string& base) {
    std::unique_ptr<Sexy::MemoryImage> image = Sexy::LoadImage(record.name);
    if (!image || image->GetBits() == nullptr) {
        std::fprintf(stderr, "Error: %s does not decode\n", record.name.c_str());
        return false;
    }
    const size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
    uint32_t* bits = image->GetBits();
    // One pixel with an alpha below 0xFF is enough to need a mask, and the scan stops there.
    bool opaque = true;
    for (size_t i = 0; i < count && opaque; ++i)
        opaque = (bits[i] >> 24) == 0xFF;
    const std::string jpegPath = TargetPath(base + ".JPG");
    if (!Sexy::WriteJPEG(*image, jpegPath, opaque ? kOpaqueQuality : kMaskedQuality)) {
        std::fprintf(stderr, "Error: %s could not be written\n", jpegPath.c_str());
        return false;
    }
    if (opaque)
        return true;
    // The mask is made in the picture's own pixels, so the JPEG must already be written. A pixel
    // 0x80123456 has alpha 0x80 and becomes the opaque grey 0xFF808080.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t alpha = bits[i] >> 24;
        bits[i] = 0xFF000000u | alpha << 16 | alpha << 8 | alpha;
    }
    image->BitsChanged();
    const std::string maskPath = TargetPath(base + "_.PNG");
    if (!Sexy::WritePNG(*image, maskPath)) {
        std::fprintf(stderr, "Error: %s could not be written\n", maskPath.c_str());
        return false;
    }
    return true;
}

bool CopyPlain(const FileRecord& record, const std::string& target) {
    std::string bytes;
    const std::string sourcePath = GetGameFolder() + "/" + record.diskPath;
    // A file shorter than its record fails; a longer one is cut to the recorded size below.
    if (!vf::ReadDiskFile(sourcePath, &bytes) || bytes.size() < record.size) {
        std::fprintf(stderr, "Error: file %s can not be opened\n", record.name.c_str());
        return false;
    }
    bytes.resize(record.size);
    const std::string targetPath = TargetPath(target);
    if (!vf::WriteFileReplacing(targetPath, bytes)) {
        std::fprintf(stderr, "Error: %s could not be written\n", targetPath.c_str());
        return false;
    }
    return true;
}

} // namespace

bool PackScreens() {
    std::vector<FileRecord> records;
    CollectFiles(&records, "screen\\*.*", true);
    bool ok = true;
    const std::string sourceFolder = "SCREEN\\";
    for (const FileRecord& record : records) {
        if (record.name.compare(0, sourceFolder.size(), sourceFolder) != 0)
            continue;
        // "SCREEN\A\B.PNG" gives the folder "SCREEN_PACKED\A\" and the file name "B.PNG", from
        // which PackPicture makes "B.JPG" and, if needed, "B_.PNG".
        const std::string target = "SCREEN_PACKED\\" + record.name.substr(sourceFolder.size());
        std::printf("%s\n", record.name.c_str());
        std::fflush(stdout);
        const size_t split = target.rfind('\\');
        const std::string folder = target.substr(0, split + 1);
        std::string fileName = target.substr(split + 1);
        const size_t png = fileName.find(".PNG");
        if (!MakeDirectories(folder)) {
            std::fprintf(stderr, "Error: the folder %s could not be made\n", folder.c_str());
            ok = false;
            continue;
        }
        if (png != std::string::npos) {
            fileName.resize(png);
            // The call stands before "&& ok" so that it still runs after an earlier file has
            // failed.
            ok = PackPicture(record, folder + fileName) && ok;
        } else {
            ok = CopyPlain(record, target) && ok;
        }
    }
    return ok;
}
