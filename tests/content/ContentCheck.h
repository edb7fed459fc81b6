#pragma once
// The content check: what a scene names of its content (TSceneSkeleton::ListContent) is held
// against the files of a game folder. Each rule is a function over parsed content, so that a
// small fixture shows it failing; SceneContentTest runs them over every scene of the table,
// the stand-ins and the demo scenes in the built game folder.
//
// The rules:
// - every layout, animation, cut-scene folder ("layout.xml" inside it) and journal page
//   ("screen\Journal\" + the task without "task_" and without a part's "_p1" or "_p2",
//   "layout.xml" inside it) exists and parses;
// - every widget is in the layout its entry names, or in any of the scene's layouts; every
//   inventory item is a widget of the inventory template (TInventory::TEMPLATE_PATH);
// - an animation whose end runs a member is finite: not started as a loop, its total range
//   longer than 0 frames; a gate's revealing animation is saved with the scene;
// - a close-up's widgets lie inside its frame (big or mini), and one of them, the backdrop,
//   fills the frame: it covers the whole frame, takes clicks and is not see-through, so that
//   nothing of the scene shows or answers through the close-up;
// - of the widgets a scene lists, none that takes clicks reaches below the HUD's top (y 630)
//   and no target ("Target_...") below y 600 but the boards its entry marks;
// - the tutorial and hint-window layouts let clicks through ("IgnoreMouseClicks" 1) but on
//   their buttons (a widget with an "OnClickCallback"; the tutorial's "tut_skip" is one);
// - no path literal in a scene file outside its tables (see CheckPathLiterals).
// Geometry is in canvas coordinates of the 1024 x 768 scene, as the layouts write it.

#include "game/gameplay/scene/SceneSkeleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vfcontent {

// What the rules found wrong, one line each, every line naming the file or widget.
using Problems = std::vector<std::string>;

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    // The other rectangle lies wholly inside this one (edges may touch).
    bool Contains(const Rect& other) const {
        return other.left >= left && other.top >= top && other.Right() <= Right() && other.Bottom() <= Bottom();
    }
};

// The holes of the two zoom frames a close-up shows in.
constexpr Rect kBigZoomFrame{198, 93, 630, 505};
constexpr Rect kMiniZoomFrame{315, 134, 398, 400};
// The HUD's top: nothing of a scene that takes clicks reaches below it.
constexpr int kHudTop = 630;
// Targets lie above this line, but for the boards a scene places lower.
constexpr int kTargetLine = 600;

// One widget of a layout file, as its elements write it (absent values are 0 or empty).
struct LayoutWidget {
    std::string name;
    std::string className;
    Rect rect;
    bool ignoresClicks = false;    // "IgnoreMouseClicks" 1
    bool hidden = false;           // "Visible" 0
    unsigned colourAlpha = 0xff;   // the alpha of "Color" (0xff when it has none)
    std::string onClick;           // "OnClickCallback"
};

// A layout file: found, parsed (root "WidgetLayout", each widget with a class and a name) and
// its widgets in file order.
struct ParsedLayout {
    std::string path;
    bool found = false;
    bool parses = false;
    std::string error;   // why it does not parse
    std::vector<LayoutWidget> widgets;

    const LayoutWidget* Find(const std::string& name) const;
};

// An animation file: found, parsed (root "AnimationContainer") and its total range.
struct ParsedAnimation {
    std::string path;
    bool found = false;
    bool parses = false;
    std::string error;
    int totalStart = 0, totalEnd = 100;   // the file form's default when "TotalRange" is absent
};

ParsedLayout ParseLayout(const std::string& path, const std::string& bytes);
ParsedAnimation ParseAnimation(const std::string& path, const std::string& bytes);

// Where the files come from: the built game folder, or a fixture's files.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    // The whole file at a game path ("screen\Screen_04\layout.xml"); false when there is none.
    virtual bool Read(const std::string& path, std::string* bytes) const = 0;
};
// The game folder of the running file table (BuildFileTable; a booted game has one).
class GameFolderSource : public ContentSource {
public:
    bool Read(const std::string& path, std::string* bytes) const override;
};
// Files held in memory by their game path (compared as the file table compares: upper-cased).
class FixtureSource : public ContentSource {
public:
    void Add(const std::string& path, const std::string& bytes);
    bool Read(const std::string& path, std::string* bytes) const override;

private:
    std::map<std::string, std::string> m_Files;
};

// Reads and parses files once each, by path.
class ContentReader {
public:
    explicit ContentReader(const ContentSource& source) : m_Source(source) {}
    const ParsedLayout& Layout(const std::string& path);
    const ParsedAnimation& Animation(const std::string& path);

private:
    const ContentSource& m_Source;
    std::map<std::string, std::unique_ptr<ParsedLayout>> m_Layouts;
    std::map<std::string, std::unique_ptr<ParsedAnimation>> m_Animations;
};

// ---- The rules, one function each (each adds its lines to problems) ------------------------

// The layout exists and parses; what names it ("the layout", "the cut-scene folder ...") leads
// the line.
void CheckLayoutReadable(const ParsedLayout& layout, const std::string& role, Problems* problems);
// The animation exists and parses; an end member's is finite; a gate's is saved.
void CheckAnimation(const TSceneAnimationRef& ref, const ParsedAnimation& animation, Problems* problems);
// The widget is in its named layout, else in one of the scene's layouts.
void CheckWidgetPresent(const TSceneWidgetRef& ref, ContentReader& reader, const std::vector<std::string>& layouts,
                        Problems* problems);
// The item is a widget of the inventory template.
void CheckInventoryItem(const std::string& item, const ParsedLayout& inventoryTemplate, Problems* problems);
// The close-up's widgets lie inside the frame and its backdrop fills the frame.
void CheckCloseUp(const ParsedLayout& closeUp, const Rect& frame, Problems* problems);
// The listed widget (found in one of the layouts) keeps above the HUD and, as a target, above
// the targets' line unless it is a board.
void CheckSceneLines(const TSceneWidgetRef& ref, const LayoutWidget& widget, Problems* problems);
// Every widget of the layout lets clicks through but its buttons, and each named button takes them.
void CheckClicksPassThrough(const ParsedLayout& layout, const std::vector<std::string>& buttons, Problems* problems);
// A scene file holds no path literal outside its tables. A path literal is a string literal
// that holds a backslash and ends in ".xml" (any case): "screen\\Screen_04\\layout.xml". It
// may stand only in a table or constant defined at namespace scope: inside a braced
// initialiser list (a table's rows) or in the initialiser of a variable defined outside every
// function and class. Never in a function body or a class: LoadLayout("...xml"),
// d.layout = "...xml" and PlayOnce("...xml") are each refused with the line's number.
void CheckPathLiterals(const std::string& fileName, const std::string& source, Problems* problems);

// Every rule over one scene: its listed content and, for a main scene, its close-ups in their
// frames (the description names which frame each uses). sceneName leads each line.
void CheckScene(const std::string& sceneName, const TSceneDescription& description, const TSceneContentRefs& refs,
                ContentReader& reader, Problems* problems);

}   // namespace vfcontent
