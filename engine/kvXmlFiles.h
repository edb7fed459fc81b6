#pragma once
// Where the engine reads and writes its XML documents (layouts and animations). The game
// serves them through the file table, so that packed files load like loose ones and a
// saved file is seen by the next load; tests install a source of their own that serves
// documents from memory.

#include <string>

class TiXmlDocument;

class kvXmlFileSource {
public:
    virtual ~kvXmlFileSource() = default;
    // Parses the file at the game path into doc; false when it is missing or malformed.
    virtual bool Load(TiXmlDocument& doc, const std::string& path) = 0;
    // Writes doc to the game path; false when the file could not be written.
    virtual bool Save(const TiXmlDocument& doc, const std::string& path) = 0;
};

// The source in use: the file table unless another one was installed. Never null.
kvXmlFileSource& GetXmlFileSource();
// Installs a source (the caller keeps ownership); null puts the file table back.
void SetXmlFileSource(kvXmlFileSource* source);

// Shorthands for the source in use.
bool LoadXmlFile(TiXmlDocument& doc, const std::string& path);
bool SaveXmlFile(const TiXmlDocument& doc, const std::string& path);
