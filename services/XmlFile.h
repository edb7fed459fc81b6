#pragma once
// Every XML document of the game (layouts, animations, saves, the localisation workbook)
// is loaded and saved here, through the file table, so that packed files load like loose
// ones and a save is seen by the next load at once. Nothing else calls TinyXML's own
// LoadFile or SaveFile.

#include "services/FileTable.h"

#include <functional>
#include <string>
#include <tinyxml.h>

// Loads a document from a path relative to the game folder or an absolute path inside it
// (through the table), or a path inside the per-user data folder (directly). The
// document's value becomes the path. False with TinyXML's "Failed to open file" when the
// file is missing or outside those folders.
bool LoadXmlDocument(TiXmlDocument& doc, const std::string& path);
// Loads a document from an open stream; CR LF and lone CR become LF before parsing.
bool LoadXmlFromStream(TiXmlDocument& doc, FileStream* stream);
// Parses bytes as LoadXmlFromStream does.
bool LoadXmlFromBytes(TiXmlDocument& doc, const char* bytes, size_t length);
// Saves a document (lines end in CR LF) to a path in the game folder or the per-user data
// folder. The old file stays intact until the new one is complete; a file in the game
// folder is then registered in the table. False when anything failed, with *reason (when
// given) saying what and why; beforeRename (tests) may stop the save once the new file is
// complete, just before it would replace the old one.
bool SaveXmlDocument(const TiXmlDocument& doc, const std::string& path, std::string* reason = nullptr,
                     const std::function<bool()>& beforeRename = {});
