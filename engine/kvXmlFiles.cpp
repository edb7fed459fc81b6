/*
 * Routes XML document loads and saves through one replaceable source pointer, which starts at the
 * file table source.
 */
#include "engine/kvXmlFiles.h"

#include "services/XmlFile.h"

namespace {

class FileTableXmlSource : public kvXmlFileSource {
public:
    bool Load(TiXmlDocument& doc, const std::string& path) override { return LoadXmlDocument(doc, path); }
    bool Save(const TiXmlDocument& doc, const std::string& path) override { return SaveXmlDocument(doc, path); }
};

FileTableXmlSource gTableSource;
// Points at a static object from the start, so GetXmlFileSource can dereference it unchecked.
kvXmlFileSource* gSource = &gTableSource;

} // namespace

kvXmlFileSource& GetXmlFileSource() {
    return *gSource;
}

void SetXmlFileSource(kvXmlFileSource* source) {
    // Only the pointer is kept, so an installed source must outlive its use here.
    gSource = source ? source : &gTableSource;
}

bool LoadXmlFile(TiXmlDocument& doc, const std::string& path) {
    return gSource->Load(doc, path);
}

bool SaveXmlFile(const TiXmlDocument& doc, const std::string& path) {
    return gSource->Save(doc, path);
}
