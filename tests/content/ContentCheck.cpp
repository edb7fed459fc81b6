/*
 * Turns layout and animation files into plain records and holds what a scene declares against
 * them, one line of text per mismatch. A ContentReader fetches bytes from its ContentSource, has
 * them parsed and keeps the result, so the rules share one copy of a file. A file that is missing
 * or malformed still yields a record, and its found and parses flags must be read before its
 * contents mean anything. CheckScene runs the content rules in turn over one scene. The
 * click-through rule and the path literal rule stand apart from it, and the latter scans C++
 * source text with a small brace tracker instead of parsed content.
 */
#include "tests/content/ContentCheck.h"

#include "game/gameplay/hud/InGameMenu.h"
#include "game/gameplay/hud/Inventory.h"
#include "services/FileTable.h"
#include "services/TextUtils.h"
#include "services/XmlFile.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace vfcontent {

namespace {

// A widget's property is a child element with its text in a "value" attribute. A missing child and
// a child without that attribute both give an empty string, so callers can't tell the two apart.
std::string ValueOf(const TiXmlElement* widget, const char* element) {
    const TiXmlElement* child = widget->FirstChildElement(element);
    const char* value = child != nullptr ? child->Attribute("value") : nullptr;
    return value != nullptr ? value : "";
}

// An absent or non-numeric value gives 0, because atoi finds no digits. Where 0 has a meaning of
// its own, the caller must test ValueOf for emptiness first.
int IntOf(const TiXmlElement* widget, const char* element) { return std::atoi(ValueOf(widget, element).c_str()); }

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// A text shorter than the prefix compares unequal, so it needs no length test.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}   // namespace

// The comparison is exact, case included, and the first match in file order wins. The pointer
// leads into widgets, so it is good only while this layout lives and its list is unchanged.
const LayoutWidget* ParsedLayout::Find(const std::string& name) const {
    for (const LayoutWidget& widget : widgets)
        if (widget.name == name)
            return &widget;
    return nullptr;
}

// Each failure returns early with parses still false and the reason in error. Widgets read before
// a failing one stay in the list, so a filled list doesn't prove that the layout parsed.
ParsedLayout ParseLayout(const std::string& path, const std::string& bytes) {
    ParsedLayout layout;
    layout.path = path;
    layout.found = true;
    TiXmlDocument doc;
    if (!LoadXmlFromBytes(doc, bytes.data(), bytes.size())) {
        layout.error = std::string("not well-formed XML: ") + doc.ErrorDesc();
        return layout;
    }
    // A document holding nothing but a comment parses without an error and has no root element,
    // hence the null test before the name is compared.
    const TiXmlElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Value(), "WidgetLayout") != 0) {
        layout.error = "its root is not \"WidgetLayout\"";
        return layout;
    }
    // Only direct children of the root are visited; a "Widget" nested inside another one is not
    // listed.
    for (const TiXmlElement* element = root->FirstChildElement("Widget"); element != nullptr;
         element = element->NextSiblingElement("Widget")) {
        LayoutWidget widget;
        const char* name = element->Attribute("name");
        const char* className = element->Attribute("class");
        if (name == nullptr || className == nullptr) {
            layout.error = "a widget without its class or name";
            return layout;
        }
        widget.name = name;
        widget.className = className;
        widget.rect =
            Rect{IntOf(element, "Left"), IntOf(element, "Top"), IntOf(element, "Width"), IntOf(element, "Height")};
        widget.ignoresClicks = IntOf(element, "IgnoreMouseClicks") == 1;
        // Absent means visible. IntOf alone would give 0 for a missing "Visible" and mark every
        // such widget hidden, so the text must be there before its number counts.
        widget.hidden = !ValueOf(element, "Visible").empty() && IntOf(element, "Visible") == 0;
        // The alpha is the top byte of a 32-bit colour: "0x80FFFFFF" shifted right by 24 gives
        // 0x80. Base 0 lets strtoul take hexadecimal with "0x" as well as decimal, and the mask
        // drops higher bits where unsigned long is 64 bits wide. Without a colour the field keeps
        // 0xff, which CheckCloseUp reads as opaque.
        const std::string colour = ValueOf(element, "Color");
        if (!colour.empty())
            widget.colourAlpha = unsigned(std::strtoul(colour.c_str(), nullptr, 0) >> 24) & 0xffu;
        widget.onClick = ValueOf(element, "OnClickCallback");
        layout.widgets.push_back(widget);
    }
    layout.parses = true;
    return layout;
}

// Works as ParseLayout does: found is set at once, since bytes were given, and parses only after
// the last test has passed.
ParsedAnimation ParseAnimation(const std::string& path, const std::string& bytes) {
    ParsedAnimation animation;
    animation.path = path;
    animation.found = true;
    TiXmlDocument doc;
    if (!LoadXmlFromBytes(doc, bytes.data(), bytes.size())) {
        animation.error = std::string("not well-formed XML: ") + doc.ErrorDesc();
        return animation;
    }
    const TiXmlElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Value(), "AnimationContainer") != 0) {
        animation.error = "its root is not \"AnimationContainer\"";
        return animation;
    }
    // A file without "TotalRange" is accepted and keeps the default of 0 to 100. Once the element
    // is there, both numbers must be readable, or half a range would be mixed with a default.
    if (const TiXmlElement* range = root->FirstChildElement("TotalRange")) {
        if (range->QueryIntAttribute("start", &animation.totalStart) != TIXML_SUCCESS ||
            range->QueryIntAttribute("end", &animation.totalEnd) != TIXML_SUCCESS) {
            animation.error = "its \"TotalRange\" lacks a number";
            return animation;
        }
    }
    animation.parses = true;
    return animation;
}

// On failure the caller's string is left as it was. The copy keeps every byte, zeros included.
bool GameFolderSource::Read(const std::string& path, std::string* bytes) const {
    std::vector<uint8_t> data;
    if (!ReadWholeFile(path, &data))
        return false;
    bytes->assign(data.begin(), data.end());
    return true;
}

// Adding a path again, in whatever case, replaces the earlier bytes.
void FixtureSource::Add(const std::string& path, const std::string& bytes) { m_Files[ToUpperAscii(path)] = bytes; }

bool FixtureSource::Read(const std::string& path, std::string* bytes) const {
    auto it = m_Files.find(ToUpperAscii(path));
    if (it == m_Files.end())
        return false;
    *bytes = it->second;
    return true;
}

// The slot is empty only on the first request for a path. A missing file gets a record too, with
// found false, so it is neither looked for again nor reported through a null. Spellings that
// differ only in case share one record, which carries the path as first asked for. The reference
// stays valid for the reader's lifetime, since later insertions don't move the record.
const ParsedLayout& ContentReader::Layout(const std::string& path) {
    std::unique_ptr<ParsedLayout>& slot = m_Layouts[ToUpperAscii(path)];
    if (!slot) {
        std::string bytes;
        if (m_Source.Read(path, &bytes)) {
            slot = std::make_unique<ParsedLayout>(ParseLayout(path, bytes));
        } else {
            slot = std::make_unique<ParsedLayout>();
            slot->path = path;
        }
    }
    return *slot;
}

// Caches in the same way as Layout, in a map of its own, so one path may be held both as a layout
// and as an animation.
const ParsedAnimation& ContentReader::Animation(const std::string& path) {
    std::unique_ptr<ParsedAnimation>& slot = m_Animations[ToUpperAscii(path)];
    if (!slot) {
        std::string bytes;
        if (m_Source.Read(path, &bytes)) {
            slot = std::make_unique<ParsedAnimation>(ParseAnimation(path, bytes));
        } else {
            slot = std::make_unique<ParsedAnimation>();
            slot->path = path;
        }
    }
    return *slot;
}

// ---- The rules -------------------------------------------------------------------------------

void CheckLayoutReadable(const ParsedLayout& layout, const std::string& role, Problems* problems) {
    // Adds at most one line: a missing file isn't also reported as one that does not parse.
    if (!layout.found)
        problems->push_back(role + " " + layout.path + " is missing");
    else if (!layout.parses)
        problems->push_back(role + " " + layout.path + " does not parse: " + layout.error);
}

// A missing or unparsed animation ends the check early, because its totals may still be the
// defaults and the range rule would judge numbers that no file gave.
void CheckAnimation(const TSceneAnimationRef& ref, const ParsedAnimation& animation, Problems* problems) {
    if (!animation.found) {
        problems->push_back("the animation " + ref.path + " is missing");
        return;
    }
    if (!animation.parses) {
        problems->push_back("the animation " + ref.path + " does not parse: " + animation.error);
        return;
    }
    if (ref.endMember && ref.looping)
        problems->push_back("the animation " + ref.path + " runs a member at its end but is started as a loop");
    // The length is end minus start: 0 to 100 passes, while 40 to 40 gives 0 and 60 to 40 gives
    // -20, and both are reported.
    if (ref.endMember && animation.totalEnd - animation.totalStart <= 0)
        problems->push_back("the animation " + ref.path + " runs a member at its end but its total range (" +
                            std::to_string(animation.totalStart) + " to " + std::to_string(animation.totalEnd) +
                            ") has no length");
    if (ref.gate && !ref.saved)
        problems->push_back("the animation " + ref.path +
                            " reveals a gate but is not saved: after a load the gate would stand closed or open "
                            "at random");
}

void CheckWidgetPresent(const TSceneWidgetRef& ref, ContentReader& reader, const std::vector<std::string>& layouts,
                        Problems* problems) {
    // An entry that names its layout is judged by that layout alone, even if another one holds the
    // widget. When the layout can't be read, that is reported in place of the missing widget, as
    // nothing is known about its contents.
    if (!ref.layout.empty()) {
        const ParsedLayout& layout = reader.Layout(ref.layout);
        if (layout.parses && layout.Find(ref.name) == nullptr)
            problems->push_back("the widget " + ref.name + " is not in " + ref.layout);
        else if (!layout.parses)
            CheckLayoutReadable(layout, "the layout of the widget " + ref.name + ",", problems);
        return;
    }
    for (const std::string& path : layouts)
        if (reader.Layout(path).Find(ref.name) != nullptr)
            return;
    problems->push_back("the widget " + ref.name + " is in none of the scene's layouts");
}

void CheckInventoryItem(const std::string& item, const ParsedLayout& inventoryTemplate, Problems* problems) {
    if (inventoryTemplate.Find(item) == nullptr)
        problems->push_back("the inventory item " + item + " is not in the inventory template " +
                            inventoryTemplate.path);
}

// The first widget that covers the frame, takes clicks and is opaque becomes the backdrop and is
// excused from the containment test, as it may be larger than the frame. Any later one is tested
// like an ordinary widget. The big frame runs from (198, 93) to (828, 598), so a widget of 0, 0,
// 1024, 768 covers it and can serve. Widgets of class "Screen" count for neither test.
void CheckCloseUp(const ParsedLayout& closeUp, const Rect& frame, Problems* problems) {
    bool filled = false;
    for (const LayoutWidget& widget : closeUp.widgets) {
        if (widget.className == "Screen")
            continue;
        const bool backdrop =
            !filled && widget.rect.Contains(frame) && !widget.ignoresClicks && widget.colourAlpha == 0xff;
        if (backdrop) {
            filled = true;
            continue;
        }
        if (!frame.Contains(widget.rect))
            problems->push_back("the widget " + widget.name + " " + Describe(widget.rect) + " of the close-up " +
                                closeUp.path + " leaves its frame " + Describe(frame));
    }
    if (!filled)
        problems->push_back("the close-up " + closeUp.path + " has no backdrop filling its frame " + Describe(frame) +
                            " (a widget over the whole frame that takes clicks and is not see-through): the scene "
                            "would show and take clicks through it");
}

// Both limits are inclusive: top 580 and height 50 give a bottom of 630, which the HUD rule allows
// but the target rule refuses. The target rule holds even for a widget that ignores clicks, and a
// board is excused from that rule only. One target can therefore earn two lines.
void CheckSceneLines(const TSceneWidgetRef& ref, const LayoutWidget& widget, Problems* problems) {
    if (!widget.ignoresClicks && widget.rect.Bottom() > kHudTop)
        problems->push_back("the widget " + ref.name + " " + Describe(widget.rect) +
                            " reaches below the HUD's top (y " + std::to_string(kHudTop) + ")");
    if (StartsWith(ref.name, "Target_") && !ref.board && widget.rect.Bottom() > kTargetLine)
        problems->push_back("the target " + ref.name + " " + Describe(widget.rect) + " reaches below y " +
                            std::to_string(kTargetLine));
}

// The two loops look from opposite sides: the first finds widgets that would swallow clicks
// without acting on them, the second finds expected buttons that are absent or can't act. An
// unread layout has no widgets, so every expected button is reported as absent.
void CheckClicksPassThrough(const ParsedLayout& layout, const std::vector<std::string>& buttons, Problems* problems) {
    for (const LayoutWidget& widget : layout.widgets) {
        if (widget.className == "Screen")
            continue;
        if (!widget.ignoresClicks && widget.onClick.empty())
            problems->push_back("the widget " + widget.name + " of " + layout.path +
                                " takes clicks but is no button: set \"IgnoreMouseClicks\" 1");
    }
    for (const std::string& name : buttons) {
        const LayoutWidget* button = layout.Find(name);
        if (button == nullptr)
            problems->push_back("the button " + name + " is not in " + layout.path);
        else if (button->ignoresClicks || button->onClick.empty())
            problems->push_back("the button " + name + " of " + layout.path + " takes no clicks");
    }
}

// ---- Path literals ---------------------------------------------------------------------------

namespace {

// Only Body forbids a path literal. Initialiser is kept apart from Namespace because a bare brace
// inside an initialiser opens another row, while elsewhere it opens a block.
enum class Brace { Namespace, Initialiser, Body };

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // The last position always exists here, since a character that isn't white space was found
    // above. For "  a b " it is 4 and the first is 2, so 3 characters are kept.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool EndsWithWord(const std::string& text, const char* word) {
    const size_t n = std::strlen(word);
    if (text.size() < n || text.compare(text.size() - n, n, word) != 0)
        return false;
    // The character before the word must not belong to an identifier: "x const" matches, "myconst"
    // does not. The cast matters because isalnum is undefined for negative char values.
    return text.size() == n || !(std::isalnum(uint8_t(text[text.size() - n - 1])) || text[text.size() - n - 1] == '_');
}

bool StartsWithWord(const std::string& text, const char* word) {
    const size_t n = std::strlen(word);
    if (text.compare(0, n, word) != 0)
        return false;
    return text.size() == n || !(std::isalnum(uint8_t(text[n])) || text[n] == '_');
}

// What a brace opens, from the code before it since the last ';', '{' or '}' (the head) and
// what the brace around it opened.
Brace Classify(const std::string& rawHead, bool insideInitialiser) {
    // The tests run from the most telling sign to the least, and the first match decides, so their
    // order matters.
    const std::string head = Trimmed(rawHead);
    if (StartsWithWord(head, "namespace") || StartsWithWord(head, "extern"))
        return Brace::Namespace;
    // A keyword with an '=' in the head is a variable of that type, as in "struct Row rows[] =",
    // and goes on to the later tests; without one it is a type's definition.
    for (const char* word : {"class", "struct", "union", "enum"})
        if (StartsWithWord(head, word) || head.find(std::string(" ") + word + " ") != std::string::npos)
            if (head.find('=') == std::string::npos)
                return Brace::Body;
    // Nothing stands between this brace and the previous ';', '{' or '}'. That is the first row of
    // a table or a plain block, and only the surrounding brace can tell. Later rows have a ',' as
    // their head and fall through to the end.
    if (head.empty())
        return insideInitialiser ? Brace::Initialiser : Brace::Body;
    const char last = head.back();
    if (last == ')' || last == ']')
        return Brace::Body;   // a function, a constructor's initialisers, a lambda
    for (const char* word : {"const", "override", "final", "noexcept", "mutable", "else", "do", "try"})
        if (EndsWithWord(head, word))
            return Brace::Body;
    // '=' or ',' or '(' before it, or a type (a typed list such as TSceneZoom{...}).
    return Brace::Initialiser;
}

// The literal comes with its escapes already undone, so one backslash here was written as two in
// an ordinary string. A bare "layout.xml" has none and is let through. The length test keeps the
// substr below from starting before the text.
bool IsPathLiteral(const std::string& literal) {
    if (literal.find('\\') == std::string::npos || literal.size() < 4)
        return false;
    return ToLowerAscii(literal.substr(literal.size() - 4)) == ".xml";
}

}   // namespace

// One pass over the text, with three pieces of state: the stack of open braces, the head collected
// for the next brace and the line number. Comments and literals are consumed whole, so that a
// brace or quote inside them can't disturb the stack.
void CheckPathLiterals(const std::string& fileName, const std::string& source, Problems* problems) {
    std::vector<Brace> braces;
    std::string head;
    int line = 1;
    const size_t n = source.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            // A space stands in for the line break, so that words on neighbouring lines don't run
            // together in the head.
            head += ' ';
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            while (i < n && source[i] != '\n')
                ++i;
            // Steps back so that the loop's own increment lands on the line break, which then gets
            // counted.
            --i;
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(source[i] == '*' && source[i + 1] == '/'); ++i)
                if (source[i] == '\n')
                    ++line;
            ++i;
            head += ' ';
            continue;
        }
        if (c == '\'' && i > 0 && std::isxdigit(uint8_t(source[i - 1])) && i + 1 < n &&
            std::isxdigit(uint8_t(source[i + 1]))) {
            head += c;   // a digit separator (1'000), no character literal
            continue;
        }
        if (c == '\'') {   // a character literal
            // A backslash skips the character after it, so '\'' doesn't end at its second quote.
            for (++i; i < n && source[i] != '\''; ++i)
                if (source[i] == '\\')
                    ++i;
            head += "' '";
            continue;
        }
        if (c == '"') {
            // A raw string can span lines, so the line it starts on is kept for the message.
            const int startLine = line;
            std::string literal;
            const bool raw = i > 0 && source[i - 1] == 'R';
            if (raw) {
                const size_t open = source.find('(', i);
                // The end of a raw string repeats its delimiter: for R"x(abc)x" the closing text
                // is )x" and the literal is abc. Backslashes in it stay as written.
                const std::string closing = ")" + source.substr(i + 1, open - i - 1) + "\"";
                const size_t end = source.find(closing, open);
                const size_t stop = end == std::string::npos ? n : end;
                literal = source.substr(open + 1, stop - open - 1);
                for (char k : literal)
                    if (k == '\n')
                        ++line;
                i = stop == n ? n : stop + closing.size() - 1;
            } else {
                for (++i; i < n && source[i] != '"' && source[i] != '\n'; ++i) {
                    // Drops the backslash and keeps the next character, so two backslashes become
                    // one. Other escapes are not translated: \n leaves an n, which is enough for
                    // the path test.
                    if (source[i] == '\\' && i + 1 < n)
                        literal += source[++i];
                    else
                        literal += source[i];
                }
            }
            // An empty pair of quotes replaces the text, so that words or signs inside a string
            // can't sway Classify, while the head still shows that something stood there.
            head += "\"\"";
            // Every enclosing brace counts, not just the innermost: a table inside a function is
            // still in a body. At file level the stack is empty and the literal is allowed.
            bool inBody = false;
            for (Brace brace : braces)
                inBody = inBody || brace == Brace::Body;
            if (inBody && IsPathLiteral(literal))
                problems->push_back(fileName + ":" + std::to_string(startLine) + ": the path \"" + literal +
                                    "\" stands in code; name it in a table or constant at the top of the file");
            continue;
        }
        if (c == '{') {
            // Must be read before the push, while the top of the stack is still the surrounding
            // brace.
            const bool insideInitialiser = !braces.empty() && braces.back() == Brace::Initialiser;
            braces.push_back(Classify(head, insideInitialiser));
            head.clear();
            continue;
        }
        if (c == '}') {
            // A surplus '}' is ignored, since popping an empty vector is undefined.
            if (!braces.empty())
                braces.pop_back();
            head.clear();
            continue;
        }
        if (c == ';') {
            // In a for statement this leaves only the part after the last ';', such as "++i)",
            // whose closing bracket still marks a body.
            head.clear();
            continue;
        }
        head += c;
    }
}

// ---- One scene --------------------------------------------------------------------------------

void CheckScene(const std::string& sceneName, const TSceneDescription& description, const TSceneContentRefs& refs,
                ContentReader& reader, Problems* problems) {
    // Lines are gathered here first, so that the scene's name goes before this scene's lines and
    // not before those already in problems.
    Problems found;
    for (const std::string& path : refs.layouts)
        CheckLayoutReadable(reader.Layout(path), "the layout", &found);
    for (const TSceneAnimationRef& ref : refs.animations)
        CheckAnimation(ref, reader.Animation(ref.path), &found);
    for (const std::string& folder : refs.trailerFolders)
        CheckLayoutReadable(reader.Layout(folder + "\\layout.xml"), "the cut-scene folder's layout", &found);
    for (const std::string& page : refs.journalPages) {
        // A page of two parts ("_p1", "_p2") shows the one folder of its task, as the journal loads it.
        const std::string path = JournalPageLayoutPath(StripJournalPageSuffix(page));
        if (path.empty())
            found.push_back("the journal page " + page + " is no task name (\"task_\" and letters, digits, '_')");
        else
            CheckLayoutReadable(reader.Layout(path), "the journal page " + page + "'s layout", &found);
    }
    for (const TSceneWidgetRef& ref : refs.widgets) {
        CheckWidgetPresent(ref, reader, refs.layouts, &found);
        // Repeats the search order of CheckWidgetPresent and stops at the first layout holding the
        // widget, so a name found in several layouts is measured once. A widget found nowhere has
        // already been reported.
        const std::vector<std::string> where = ref.layout.empty() ? refs.layouts : std::vector<std::string>{ref.layout};
        for (const std::string& path : where)
            if (const LayoutWidget* widget = reader.Layout(path).Find(ref.name)) {
                CheckSceneLines(ref, *widget, &found);
                break;
            }
    }
    // The template is read only for a scene that lists items. If it doesn't parse, one line says
    // so and the items are skipped, instead of each being reported as absent.
    if (!refs.inventoryItems.empty()) {
        const ParsedLayout& inventory = reader.Layout(TInventory::TEMPLATE_PATH);
        CheckLayoutReadable(inventory, "the inventory template", &found);
        for (const std::string& item : refs.inventoryItems)
            if (inventory.parses)
                CheckInventoryItem(item, inventory, &found);
    }
    // Other kinds of scene have no close-ups checked. The mini flag picks the frame, so the same
    // layout could pass in one frame and fail in the other.
    if (description.kind == SCENE_KIND_MAIN)
        for (const TSceneZoom& zoom : description.zooms) {
            // An unreadable close-up is reported with the layouts.
            const ParsedLayout& closeUp = reader.Layout(zoom.layout);
            if (closeUp.parses)
                CheckCloseUp(closeUp, zoom.mini ? kMiniZoomFrame : kBigZoomFrame, &found);
        }
    for (const std::string& line : found)
        problems->push_back(sceneName + ": " + line);
}

}   // namespace vfcontent
