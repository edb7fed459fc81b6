#pragma once
// Every XML document of the game (layouts, animations, saves, the localisation workbook)
// is loaded and saved here, through the file table, so that packed files load like loose
// ones and a save is seen by the next load at once. Nothing else calls TinyXML's own
// LoadFile or SaveFile.

#include "services/FileTable.h"

#include <functional>
#include <string>
#include <tinyxml.h>

// How texts are read: TinyXML's default condenses every run of white space into one space
// and drops it at both ends of a text; Keep reads every byte (the localisation workbook,
// whose cells may begin, end or be padded with spaces).
enum class XmlSpaces { Condense, Keep };

// Loads a document from a path relative to the game folder or an absolute path inside it
// (through the table), or a path inside the per-user data folder (directly). The
// document's value becomes the path. False with TinyXML's "Failed to open file" when the
// file is missing or outside those folders.
bool LoadXmlDocument(TiXmlDocument& doc, const std::string& path, XmlSpaces spaces = XmlSpaces::Condense);
// Loads a document from an open stream; CR LF and lone CR become LF before parsing.
bool LoadXmlFromStream(TiXmlDocument& doc, FileStream* stream);
// Elements nested deeper than this are refused before parsing (the parser recurses per
// element): far above any layout, save or workbook, far below what overflows the stack.
constexpr size_t kMaxXmlNesting = 1000;
// Parses bytes as LoadXmlFromStream does; a document nested deeper than kMaxXmlNesting fails
// unparsed with TinyXML's "Error parsing Element."
bool LoadXmlFromBytes(TiXmlDocument& doc, const char* bytes, size_t length,
                      XmlSpaces spaces = XmlSpaces::Condense);
// Saves a document (lines end in CR LF) to a path in the game folder or the per-user data
// folder. The old file stays intact until the new one is complete; a file in the game
// folder is then registered in the table. False when anything failed, with *reason (when
// given) saying what and why; beforeRename (tests) may stop the save once the new file is
// complete, just before it would replace the old one.
bool SaveXmlDocument(const TiXmlDocument& doc, const std::string& path, std::string* reason = nullptr,
                     const std::function<bool()>& beforeRename = {});
