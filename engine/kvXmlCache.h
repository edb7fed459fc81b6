#pragma once
// The parsed-document cache behind the layout loads of game mode (engine/kvLayout.h).

#include <map>
#include <memory>
#include <string>

class TiXmlDocument;

// Parsed layout documents by lower-cased path, for the whole run (never trimmed or
// reloaded: a file changed on disk is seen only by the next run).
class kvXmlCache {
public:
    kvXmlCache();
    ~kvXmlCache();

    // The cached parse of the file; parses it on first use. Never null: a missing file is
    // stored as an empty document and a malformed one as whatever the parser kept, and
    // later requests get that same document without reading the file again.
    TiXmlDocument* Get(const std::string& path);
    // The cached document under exactly this (already lower-cased) key, or null.
    TiXmlDocument* Find(const std::string& key) const;
    // Parses the file at path and stores it under key; returns the stored document.
    TiXmlDocument* Load(const std::string& key, const std::string& path);
    size_t Size() const { return m_Documents.size(); }

private:
    std::map<std::string, std::unique_ptr<TiXmlDocument>> m_Documents;
};
