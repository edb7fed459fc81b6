#include "services/XmlFile.h"

#include "platform/DiskFiles.h"
#include "services/FileKey.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kParsePadding = 4;   // the longest UTF-8 sequence

// TinyXML keeps the first error it was given and ignores later ones, so a document that had
// failed before (or a fall-back after a failed first try) would report the old text.
bool Fail(TiXmlDocument& doc, int error) {
    doc.ClearError();
    doc.SetError(error, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
    return false;
}

// The deepest element nesting of a text, counted the way a parser would meet it: comments,
// CDATA sections, processing instructions and declarations open nothing, and a ">" inside a
// quoted attribute value ends no tag. Counting stops as soon as the bound is passed.
size_t NestingDepth(const std::string& text, size_t bound) {
    size_t depth = 0;
    size_t deepest = 0;
    const size_t n = text.size();
    auto skipPast = [&](size_t from, const char* end) {
        const size_t at = text.find(end, from);
        return at == std::string::npos ? n : at + std::strlen(end);
    };
    for (size_t i = text.find('<'); i < n; i = text.find('<', i)) {
        if (text.compare(i, 4, "<!--") == 0) {
            i = skipPast(i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = skipPast(i + 9, "]]>");
        } else if (i + 1 < n && (text[i + 1] == '?' || text[i + 1] == '!')) {
            i = skipPast(i + 2, ">");
        } else if (i + 1 < n && text[i + 1] == '/') {
            if (depth > 0)
                --depth;
            i = skipPast(i + 2, ">");
        } else {
            // A start tag: to its ">" outside quotes; "/>" closes it at once.
            char quote = 0;
            size_t j = i + 1;
            for (; j < n; ++j) {
                const char c = text[j];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool empty = j < n && text[j - 1] == '/';
            if (!empty && ++depth > deepest) {
                deepest = depth;
                if (deepest > bound)
                    return deepest;
            }
            i = j < n ? j + 1 : n;
        }
    }
    return deepest;
}

} // namespace

bool LoadXmlFromBytes(TiXmlDocument& doc, const char* bytes, size_t length, XmlSpaces spaces) {
    doc.Clear();
    doc.ClearError();
    if (length < 1)
        return Fail(doc, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            text += '\n';
            if (i + 1 < length && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\0') {
            break;   // TinyXML parses C strings: the text ends at the first NUL
        } else {
            text += c;
        }
    }
    // TinyXML steps over a UTF-8 sequence by the length its lead byte announces, even when
    // the text ends inside it: a lead byte at the very end would make it read past the
    // buffer. Zeros after the end keep every such step inside.
    // TinyXML parses (and frees) nested elements recursively: a document nested deep enough
    // overflows the stack. No file of ours comes near the bound; a deeper one is refused
    // unparsed, as a document that does not parse.
    if (NestingDepth(text, kMaxXmlNesting) > kMaxXmlNesting)
        return Fail(doc, TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);
    text.append(kParsePadding, '\0');
    // The setting is TinyXML's one global; documents are parsed on the main thread only.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(spaces == XmlSpaces::Condense);
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    return !doc.Error();
}

bool LoadXmlFromStream(TiXmlDocument& doc, FileStream* stream) {
    if (stream == nullptr)
        return Fail(doc, TiXmlBase::TIXML_ERROR_OPENING_FILE);
    const uint32_t length = StreamSize(stream);
    SeekStream(stream, 0, 0);
    std::vector<char> bytes(size_t(length) + 1);
    if (ReadStream(stream, bytes.data(), length) != length)
        return Fail(doc, TiXmlBase::TIXML_ERROR_OPENING_FILE);
    return LoadXmlFromBytes(doc, bytes.data(), length);
}

bool LoadXmlDocument(TiXmlDocument& doc, const std::string& path, XmlSpaces spaces) {
    // Through the table, else directly: a file outside the table (the player's saves), or one
    // rewritten since the table took its size, is read from the disk as it is now.
    std::vector<uint8_t> bytes;
    const bool read = ReadWholeFile(path, &bytes);
    doc.Clear();
    const bool ok = read ? LoadXmlFromBytes(doc, reinterpret_cast<const char*>(bytes.data()), bytes.size(), spaces)
                         : Fail(doc, TiXmlBase::TIXML_ERROR_OPENING_FILE);
    doc.SetValue(path);
    return ok;
}

bool SaveXmlDocument(const TiXmlDocument& doc, const std::string& path, std::string* reason,
                     const std::function<bool()>& beforeRename) {
    std::string fullPath;
    std::string name;
    if (!ResolveGamePath(path, &fullPath, &name)) {
        if (reason != nullptr)
            *reason = "the path is outside the game folder and the player's folder";
        return false;
    }
    TiXmlPrinter printer;
    doc.Accept(&printer);
    // The saves have always been written in text mode: every line ends in CR LF.
    std::string bytes;
    bytes.reserve(printer.Size() + printer.Size() / 16);
    for (const char c : printer.Str()) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    if (!vf::WriteFileReplacing(fullPath, bytes, beforeRename, reason))
        return false;
    if (!name.empty())
        RegisterFile(name);
    return true;
}
