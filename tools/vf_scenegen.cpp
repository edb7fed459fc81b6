// A scene's content from one short manifest, so that no scene's layouts or animations are
// written by hand. Run at build time over every content/scenes/Screen_NN.txt (and the demo's
// manifests under content/demo/):
//
//   vf_scenegen [--content CONTENT_FOLDER] MANIFEST GAME_FOLDER WORK_FOLDER [STAMP_FILE]
//
// Layouts, animations, cut-scene folders and journal pages go into GAME_FOLDER under the game
// paths the manifest names. Pictures are not drawn here: for every picture folder the scene
// uses, WORK_FOLDER gets a "pictures.txt" for vf_picgen (each widget in its role's colour with
// its name written on it), and WORK_FOLDER/pictures.list names them, one
// "MANIFEST<TAB>GAME_FOLDER_PATH" a line, for cmake/ScenePictures.cmake. The inventory items the
// scene brings go into WORK_FOLDER/inventory.xml, rewritten only when it changes, which the
// "--inventory" run below merges into the one inventory template.
//
// CONTENT_FOLDER is the committed content: the generator writes no path a committed file
// has (the copy of the content at every build would overwrite it), and it spells a folder
// the way the committed content (or an earlier output) already spells it on disk, since the
// game compares its paths upper-cased: "screen\journal\x" lands in "screen/Journal/x".
//
// Lines (comments after '#' and blank lines skipped; paths are game paths with backslashes;
// colours AARRGGBB in hex; a TEXT in double quotes keeps the spaces at its ends; a bad line is
// refused as "MANIFEST:LINE: reason"):
//
//   pictures FOLDER                the picture folder of the widgets below (default: the
//                                  folder of the first layout)
//   layout PATH [color=C]          a main layout: the "Screen" widget (Color C, default
//                                  ff000000), then the widgets of the lines below it
//   closeup big|mini PATH          a close-up shown in the big (198, 93, 630, 505) or the
//                                  mini (315, 134, 398, 400) zoom frame; its widgets must lie
//                                  inside the frame and get zOrders from 11 up
//   backdrop NAME [pic=P] [look OPTIONS...]
//                                  the layout's backdrop: the whole screen (1024 x 768,
//                                  zOrder 0, a ".jpg", taking no clicks) in a main layout; in
//                                  a close-up the frame and the margin under its border (16
//                                  pixels big, 12 mini), zOrder 10, so that it fills the frame
//                                  and takes the clicks there that no widget of it takes
//   ROLE NAME X Y W H [z=N] [hidden] [clicks=0|1] [prop=NAME:VALUE ...] [pic=P] [look OPTIONS...]
//                                  a widget of the current layout, ROLE one of "pickable",
//                                  "usable", "target", "exit", "task", "hidden" (a hidden
//                                  object, "i_..."), "decoration" (takes no clicks unless
//                                  clicks=1); hidden: Visible 0; each prop= writes one more
//                                  property of the widget, after its own ("PointerX" of a
//                                  hint's aim: prop=PointerX:32), the value without spaces
//   label NAME X Y W H [z=N] [hidden] [prop=NAME:VALUE ...]
//                                  a text label of the current layout (the label font,
//                                  centred, white, taking no clicks, no picture), its "Text"
//                                  empty unless a prop= gives one; the scene writes it
//   picture FILE W H OPTIONS...    a picture of the folder drawn as vf_picgen's options say,
//                                  for widgets that share it (pic=P names it without its
//                                  extension)
//   animation PATH FRAMES [loop] TRACK...
//                                  an animation of FRAMES frames (its ranges 0 to FRAMES);
//                                  TRACK is WIDGET|PROPERTY=FRAME:VALUE[,FRAME:VALUE...], a
//                                  "!" after a value holding it until the next key; "loop"
//                                  says the scene loops it (the file is the same)
//   gate WIDGET PATH FRAMES        WIDGET's revealing animation: inert and unseen
//                                  ("IgnoreMouseClicks" 1, "Color" alpha 0) at frame 0, free
//                                  and seen at FRAMES
//   cutscene FOLDER [number=N] [z=B,P,T,K] [skip=X,Y] [without=PART,...]
//                                  a cut-scene folder ("screen\Trailer_05_1"): layout.xml with
//                                  its backdrop "T" + its number + "_backdrop", "PhraseWindow",
//                                  "TrailerContinue" and the skip button "T" + its number +
//                                  "_skip" running "TrailerSkipBtn" + its number, fadeout.xml;
//                                  a "text" only when phrase lines follow. Its number is the
//                                  digits after "Trailer_" unless number= says it; z= gives the
//                                  zOrders of the backdrop (0: none written), the phrases'
//                                  pictures, the texts (balloons and window) and the buttons
//                                  (default 0,2,3,4), raised above a scene it plays over; skip=
//                                  places the skip button (default 864,700); without= leaves out
//                                  its "backdrop", "continue", "window" or "fadeout" (a cut-scene
//                                  without a fade-out ends without one). The widget, picture and
//                                  animation lines below it, up to the next layout, closeup,
//                                  cutscene, pictures or journal line, belong to it: its widgets
//                                  lie above its backdrop in its layout (no frame), its pictures
//                                  are drawn into its folder
//   phrase NAME VOICE [at=X,Y[,W,H]] TEXT...
//                                  a phrase of the cut-scene above: its picture (at X,Y, 320 x
//                                  240 unless W,H say, else placed by its order), its balloon
//                                  "Phrase" + NAME, its looping NAME.xml (an animation line of
//                                  that path tunes it) and its block of the "text" (VOICE "-":
//                                  none)
//   journal TASK TEXT...           the journal page "screen\Journal\" + TASK without "task_";
//                                  TASK + "_p1" or "_p2" below it adds a part to that page: its
//                                  label "journal_" + the part's name and its note picture
//                                  ("_picture"), hidden by the journal until the part is found
//   item NAME [look OPTIONS...]    an inventory item the scene brings, its picture
//                                  "screen\inventory\" + NAME without "inventory_"
//
// A picture's look is vf_picgen's options (tools/vf_picgen.cpp); without one, a widget's
// picture is named after the widget and drawn in its role's colour with the name on it:
// pickable orange, usable blue, target green, exit violet, task parchment, hidden object
// red, decoration grey. A gate leaves its widget in the layout as written: the scene poses
// the unplayed animation at frame 0 on entry and on a load. '#' starts a comment anywhere,
// texts included. For example, a room with a lamp to take, a drawer that shows once opened
// and a close-up with a key:
//
//   layout   screen\Screen_03\layout.xml
//   backdrop s03_bg
//   pickable i_lamp 488 550 64 96
//   target   Target_drawer 600 200 64 120
//   gate     Target_drawer screen\Screen_03\drawer_reveal.xml 20
//   closeup  big screen\Screen_03\zoom_1\layout.xml
//   backdrop z1_bg
//   hidden   z1_key 480 350 64 40
//   item     inventory_lamp
//
// WORK_FOLDER/texts.xml holds every text the generated files show, for the glyph scan of
// vf_fontgen (--scan), rewritten only when it changes.
//
//   vf_scenegen [--content CONTENT_FOLDER] --inventory BASE_LAYOUT OUTPUT_LAYOUT [FRAGMENT ...]
//
// writes the inventory template: the widgets of the committed BASE_LAYOUT, then those of each
// scene's fragment; an item named twice fails the run, naming both files, as does a committed
// "screen\inventory\layout.xml".

#include "tools/ManifestLines.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vftool::LineError;

// ---- Paths ----

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A game path ("demo\scene\layout.xml") as its slash-separated parts.
std::vector<std::string> PathParts(const std::string& gamePath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : gamePath) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

void CheckGamePath(const std::string& gamePath) {
    if (gamePath.empty() || gamePath[0] == '\\' || gamePath[0] == '/' || gamePath.find(':') != std::string::npos)
        throw LineError{"the path '" + gamePath + "' must be relative to the game folder"};
    for (const std::string& part : PathParts(gamePath))
        if (part == "." || part == "..")
            throw LineError{"the path '" + gamePath + "' must stay inside the game folder"};
}

std::string FolderOf(const std::string& gamePath) {
    const size_t at = gamePath.find_last_of('\\');
    return at == std::string::npos ? std::string() : gamePath.substr(0, at);
}

bool IsFolder(const std::string& osPath) {
    struct stat st {};
    return stat(osPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> Entries(const std::string& osFolder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(osFolder.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& osPath) {
    std::ifstream in(osPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The committed content: every file by its upper-cased relative path (what the copy puts into
// the game folder), every picture a committed pictures.txt draws, and the spelling of every
// folder.
class CommittedContent {
public:
    void Scan(const std::string& root) {
        m_strRoot = root;
        ScanFolder(root, "");
    }

    // The committed file the game path collides with ("content/..."), or "".
    std::string Holder(const std::string& gamePath) const {
        std::string key;
        for (const std::string& part : PathParts(gamePath))
            key += (key.empty() ? "" : "/") + Upper(part);
        const auto it = m_Files.find(key);
        return it == m_Files.end() ? std::string() : it->second;
    }

    // The spelling on disk of a folder's upper-cased relative path, or "".
    std::string Spelling(const std::string& upperPath) const {
        const auto it = m_Folders.find(upperPath);
        return it == m_Folders.end() ? std::string() : it->second;
    }

private:
    void ScanFolder(const std::string& osFolder, const std::string& rel) {
        for (const std::string& name : Entries(osFolder)) {
            const std::string path = osFolder + "/" + name;
            const std::string relPath = rel.empty() ? name : rel + "/" + name;
            if (IsFolder(path)) {
                m_Folders[Upper(relPath)] = relPath;
                ScanFolder(path, relPath);
                continue;
            }
            m_Files[Upper(relPath)] = "content/" + relPath;
            if (name == "pictures.txt")
                ScanPictures(path, rel, "content/" + relPath);
        }
    }

    void ScanPictures(const std::string& osPath, const std::string& rel, const std::string& shown) {
        std::istringstream in(ReadFile(osPath));
        std::string line;
        while (std::getline(in, line)) {
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            std::string picture;
            if (words >> picture)
                m_Files[Upper(rel + "/" + picture)] = shown + " (" + picture + ")";
        }
    }

    std::string m_strRoot;
    std::map<std::string, std::string> m_Files;     // upper-cased relative path -> "content/..."
    std::map<std::string, std::string> m_Folders;   // upper-cased relative path -> spelling
};

// ---- The scene's model ----

enum class Role { Pickable, Usable, Target, Exit, Task, Hidden, Decoration, Backdrop };

struct RoleInfo {
    const char* word;
    Role role;
    const char* look;   // vf_picgen options of a picture without its own look
};

// The role colours: the player tells by sight what a widget does.
const RoleInfo kRoles[] = {
    {"pickable", Role::Pickable, "fill=ffe09030 border=3:ff603010 label=ff000000"},
    {"usable", Role::Usable, "fill=ff3f7fd0 border=3:ff102a50 label=ffffffff"},
    {"target", Role::Target, "fill=c040a040 border=3:ff185018 label=ffffffff"},
    {"exit", Role::Exit, "fill=c08040c0 border=3:ff301040 label=ffffffff"},
    {"task", Role::Task, "fill=fff0e0a0 border=3:ff806020 label=ff000000"},
    {"hidden", Role::Hidden, "fill=ffd04848 border=3:ff501010 label=ffffffff"},
    {"decoration", Role::Decoration, "fill=ff808080 border=2:ff404040 label=ff000000"},
};
const char* const kMainBackdropLook = "fill=ff283028 border=4:ff506050 name=24,40:a0e0e8ff";
const char* const kItemLook = "circle=39,36,30:ffc0c0c0 border=2:ff403020 label=ff000000";
const char* const kPhraseLook = "fill=ff506070 border=4:ff202020 label=ffffffff";

struct Frame {
    int x, y, w, h, margin;
};
const Frame kBigFrame = {198, 93, 630, 505, 16};
const Frame kMiniFrame = {315, 134, 398, 400, 12};

struct Widget {
    std::string cls = "Bitmap";
    std::string name, image;
    int x = 0, y = 0, w = 0, h = 0;
    int z = -1;   // -1: no zOrder written
    bool visible = true, inert = false;
    std::vector<std::pair<std::string, std::string>> extra;   // further properties, in order
};

struct Layout {
    std::string path;
    bool closeUp = false;
    Frame frame{};
    std::string screenColor;   // main layouts: the "Screen" widget's colour
    std::vector<Widget> widgets;
    int nextZ = 11;
    bool hasBackdrop = false;
    int line = 0;
};

struct Picture {
    std::string file, options;
    int w = 0, h = 0;
};

struct PictureFolder {
    std::string folder;   // game path
    std::vector<Picture> pictures;
    int line = 0;
};

struct KeyValue {
    int frame = 0;
    std::string value;
    bool hold = false;
};

struct Track {
    std::string name;   // WIDGET|PROPERTY
    int type = 1;
    std::vector<KeyValue> keys;
};

struct Animation {
    std::string path;
    int frames = 0;
    std::vector<Track> tracks;
    int line = 0;
};

struct Phrase {
    std::string name, voice, text;
    int x = -1, y = -1, w = 320, h = 240;   // x -1: placed by its slot
};

// The zOrders of a cut-scene's parts: the backdrop (0: none written), the phrases' pictures,
// the texts (balloons and the phrase window), the buttons (continue and skip).
struct CutSceneLevels {
    int backdrop = 0, pictures = 2, texts = 3, buttons = 4;
};

struct CutScene {
    std::string folder;
    int number = 0;
    std::vector<Phrase> phrases;
    std::vector<Widget> widgets;   // the widget lines below it, above its backdrop
    CutSceneLevels z;
    int skipX = 864, skipY = 700;
    bool backdrop = true, continueMark = true, window = true, fadeOut = true;
    int line = 0;
};

struct JournalPart {
    std::string task, text;   // "task_demo_map_p1"
};

struct JournalTask {
    std::string task, text;
    std::vector<JournalPart> parts;
    int line = 0;
};

struct TextFile {
    std::string path, text;
    int line = 0;
};

struct Scene {
    std::string pictureFolder;
    std::vector<Layout> layouts;
    std::vector<PictureFolder> folders;
    std::vector<Animation> animations;
    std::vector<CutScene> cutScenes;
    std::vector<JournalTask> journalTasks;
    std::vector<Widget> items;
    std::map<std::string, int> names;   // every widget name made, with its line
};

int ParseInt(const std::string& text, const char* what) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -100000 || v > 100000)
        throw LineError{std::string("bad ") + what + " '" + text + "'"};
    return int(v);
}

void CheckColor(const std::string& c) {
    if (c.size() != 8 || c.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw LineError{"bad colour '" + c + "' (AARRGGBB)"};
}

void CheckName(const std::string& name) {
    if (name.empty() || name.find_first_of("|\"<>&\\/ ") != std::string::npos)
        throw LineError{"bad widget name '" + name + "'"};
}

std::string XmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The property type of an animated property (the engine's PROPTYPE_*): colours by name,
// floats by their point, integers else.
int PropertyType(const std::string& property, const std::string& value) {
    if (property.find("Color") != std::string::npos)
        return 2;
    return value.find('.') != std::string::npos ? 3 : 1;
}

class SceneReader {
public:
    explicit SceneReader(Scene* scene) : m_pScene(scene) {}

    void Read(const std::string& line, int number) {
        m_iLine = number;
        std::istringstream ss(line);
        std::vector<std::string> words;
        for (std::string w; ss >> w;)
            words.push_back(w);
        const std::string& kind = words[0];
        if (kind == "pictures")
            ReadPictures(words);
        else if (kind == "layout" || kind == "closeup")
            ReadLayout(words);
        else if (kind == "backdrop")
            ReadBackdrop(words);
        else if (kind == "picture")
            ReadPicture(words);
        else if (kind == "animation")
            ReadAnimation(words);
        else if (kind == "gate")
            ReadGate(words);
        else if (kind == "cutscene")
            ReadCutScene(words);
        else if (kind == "phrase")
            ReadPhrase(line, words);
        else if (kind == "journal")
            ReadJournal(line, words);
        else if (kind == "item")
            ReadItem(words);
        else if (kind == "label")
            ReadLabel(words);
        else
            ReadWidget(words);
    }

    // A shared picture may be drawn below its first use: the uses of pictures no line draws,
    // as "LINE: reason".
    std::vector<std::pair<int, std::string>> UndrawnPictures() const {
        std::vector<std::pair<int, std::string>> undrawn;
        for (const auto& use : m_SharedUses)
            if (m_Declared.count(Upper(use.first)) == 0)
                undrawn.push_back(
                    {use.second, "pic=" + use.first.substr(use.first.rfind('\\') + 1) + " names no picture line"});
        return undrawn;
    }

private:
    static std::string RestAfter(const std::string& line, size_t words) {
        size_t at = 0;
        for (size_t i = 0; i < words; ++i) {
            at = line.find_first_not_of(" \t", at);
            at = line.find_first_of(" \t", at);
            if (at == std::string::npos)
                return std::string();
        }
        const size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            return std::string();
        std::string rest = line.substr(start);
        rest.erase(rest.find_last_not_of(" \t\r") + 1);
        return rest;
    }

    // A line's text: the rest of the line, or what stands between its double quotes, spaces
    // at either end included.
    static std::string TextAfter(const std::string& line, size_t words) {
        const std::string rest = RestAfter(line, words);
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
            return rest.substr(1, rest.size() - 2);
        if (!rest.empty() && rest.front() == '"')
            throw LineError{"a quoted text ends in a double quote"};
        return rest;
    }

    // A widget line's NAME X Y W H (words 1 to 5), the name claimed.
    void ReadNameAndRect(const std::vector<std::string>& words, Widget* widget) {
        widget->name = words[1];
        ClaimName(widget->name);
        widget->x = ParseInt(words[2], "left");
        widget->y = ParseInt(words[3], "top");
        widget->w = ParseInt(words[4], "width");
        widget->h = ParseInt(words[5], "height");
        if (widget->w <= 0 || widget->h <= 0 || widget->w > 4096 || widget->h > 4096)
            throw LineError{"the size of '" + widget->name + "' must be 1..4096"};
    }

    void ClaimName(const std::string& name) {
        CheckName(name);
        const auto it = m_pScene->names.find(name);
        if (it != m_pScene->names.end())
            throw LineError{"the widget '" + name + "' is already made on line " + std::to_string(it->second)};
        m_pScene->names[name] = m_iLine;
    }

    PictureFolder& Folder(const std::string& folder) {
        for (PictureFolder& f : m_pScene->folders)
            if (Upper(f.folder) == Upper(folder))
                return f;
        m_pScene->folders.push_back({folder, {}, m_iLine});
        return m_pScene->folders.back();
    }

    // The picture folder of the line: its cut-scene's folder inside a cut-scene, else the
    // scene's, the first layout's when no "pictures" line came first.
    const std::string& PictureFolderPath() {
        if (m_pCutScene != nullptr)
            return m_pCutScene->folder;
        if (m_pScene->pictureFolder.empty())
            throw LineError{"no picture folder: a 'pictures' or 'layout' line comes first"};
        return m_pScene->pictureFolder;
    }

    void AddPicture(const std::string& folder, const std::string& file, int w, int h, const std::string& options) {
        PictureFolder& f = Folder(folder);
        for (const Picture& p : f.pictures)
            if (Upper(p.file) == Upper(file))
                throw LineError{"the picture " + file + " of " + folder + " is drawn twice"};
        f.pictures.push_back({file, options, w, h});
        m_Declared.insert(Upper(folder + "\\" + file.substr(0, file.rfind('.'))));
    }

    Layout& Current() {
        if (m_pScene->layouts.empty())
            throw LineError{"a widget before any 'layout' or 'closeup' line"};
        return m_pScene->layouts.back();
    }

    void ReadPictures(const std::vector<std::string>& words) {
        m_pCutScene = nullptr;
        if (words.size() != 2)
            throw LineError{"expected 'pictures FOLDER'"};
        CheckGamePath(words[1]);
        m_pScene->pictureFolder = words[1];
    }

    void ReadLayout(const std::vector<std::string>& words) {
        m_pCutScene = nullptr;
        Layout layout;
        layout.line = m_iLine;
        if (words[0] == "layout") {
            if (words.size() < 2 || words.size() > 3)
                throw LineError{"expected 'layout PATH [color=C]'"};
            layout.path = words[1];
            layout.screenColor = "ff000000";
            if (words.size() == 3) {
                if (words[2].compare(0, 6, "color=") != 0)
                    throw LineError{"unknown option '" + words[2] + "'"};
                layout.screenColor = words[2].substr(6);
                CheckColor(layout.screenColor);
            }
        } else {
            if (words.size() != 3 || (words[1] != "big" && words[1] != "mini"))
                throw LineError{"expected 'closeup big|mini PATH'"};
            layout.path = words[2];
            layout.closeUp = true;
            layout.frame = words[1] == "big" ? kBigFrame : kMiniFrame;
        }
        CheckGamePath(layout.path);
        if (Upper(layout.path).size() < 4 || Upper(layout.path).substr(layout.path.size() - 4) != ".XML")
            throw LineError{"a layout's path ends in .xml"};
        for (const Layout& l : m_pScene->layouts)
            if (Upper(l.path) == Upper(layout.path))
                throw LineError{"the layout " + layout.path + " is already made on line " + std::to_string(l.line)};
        if (m_pScene->pictureFolder.empty())
            m_pScene->pictureFolder = FolderOf(layout.path);
        m_pScene->layouts.push_back(layout);
    }

    // pic=, look, z=, hidden, clicks= from words[first...] into the widget; the picture is
    // drawn at the widget's size unless it is shared.
    void ReadOptions(const std::vector<std::string>& words, size_t first, Widget* widget, const std::string& ext,
                     const std::string& roleLook) {
        std::string pic, look;
        for (size_t i = first; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w == "look") {
                for (size_t j = i + 1; j < words.size(); ++j)
                    look += (look.empty() ? "" : " ") + words[j];
                if (look.empty())
                    throw LineError{"'look' needs vf_picgen options"};
                break;
            }
            if (w.compare(0, 4, "pic=") == 0)
                pic = w.substr(4);
            else if (w.compare(0, 2, "z=") == 0)
                widget->z = ParseInt(w.substr(2), "zOrder");
            else if (w == "hidden")
                widget->visible = false;
            else if (w == "clicks=0" || w == "clicks=1")
                widget->inert = w == "clicks=0";
            else if (w.compare(0, 5, "prop=") == 0)
                widget->extra.push_back(ReadProperty(w));
            else
                throw LineError{"unknown option '" + w + "'"};
        }
        if (!pic.empty() && !look.empty())
            throw LineError{"a shared picture (pic=) has its look on its picture line"};
        const std::string& folder = PictureFolderPath();
        if (!pic.empty()) {
            CheckName(pic);
            m_SharedUses.push_back({folder + "\\" + pic, m_iLine});
            widget->image = folder + "\\" + pic;
            return;
        }
        AddPicture(folder, widget->name + ext, widget->w, widget->h, look.empty() ? roleLook : look);
        widget->image = folder + "\\" + widget->name;
    }

    // "prop=NAME:VALUE": one more property of a widget. The widget's own properties (its
    // place, picture, order, visibility, clicks) come from their own words.
    static std::pair<std::string, std::string> ReadProperty(const std::string& word) {
        const size_t colon = word.find(':', 5);
        if (colon == std::string::npos || colon == 5 || colon + 1 == word.size())
            throw LineError{"expected 'prop=NAME:VALUE', not '" + word + "'"};
        const std::string name = word.substr(5, colon - 5);
        for (const char* own : {"Left", "Top", "Width", "Height", "Image", "zOrder", "Visible", "IgnoreMouseClicks"})
            if (name == own)
                throw LineError{"'" + name + "' is a widget's own property: not a prop="};
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                throw LineError{"the property name '" + name + "' is not a name"};
        return {name, word.substr(colon + 1)};
    }

    // "label NAME X Y W H [z=N] [hidden] [prop=NAME:VALUE ...]": a text label without a picture.
    void ReadLabel(const std::vector<std::string>& words) {
        if (words.size() < 6)
            throw LineError{"expected 'label NAME X Y W H [z=N] [hidden] [prop=NAME:VALUE ...]'"};
        Layout& layout = Current();
        Widget widget;
        widget.cls = "TextLabel";
        ReadNameAndRect(words, &widget);
        widget.inert = true;
        widget.extra = {
            {"FontName", "fonts\\label.txt"}, {"Justification", "0"}, {"VJustification", "0"}, {"Color", "0xffffffff"}};
        for (size_t i = 6; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w.compare(0, 2, "z=") == 0)
                widget.z = ParseInt(w.substr(2), "zOrder");
            else if (w == "hidden")
                widget.visible = false;
            else if (w.compare(0, 5, "prop=") == 0)
                widget.extra.push_back(ReadProperty(w));
            else
                throw LineError{"unknown option '" + w + "'"};
        }
        if (layout.closeUp) {
            const Frame& f = layout.frame;
            if (widget.x < f.x || widget.y < f.y || widget.x + widget.w > f.x + f.w || widget.y + widget.h > f.y + f.h)
                throw LineError{"'" + widget.name + "' leaves its frame (" + std::to_string(f.x) + ", " +
                                std::to_string(f.y) + ", " + std::to_string(f.w) + ", " + std::to_string(f.h) + ")"};
            if (widget.z < 0)
                widget.z = layout.nextZ++;
        }
        layout.widgets.push_back(widget);
    }

    void ReadBackdrop(const std::vector<std::string>& words) {
        if (m_pCutScene != nullptr)
            throw LineError{"a cut-scene makes its own backdrop (leave it out by without=backdrop)"};
        Layout& layout = Current();
        if (words.size() < 2)
            throw LineError{"expected 'backdrop NAME [pic=P] [look OPTIONS...]'"};
        if (layout.hasBackdrop)
            throw LineError{"the layout " + layout.path + " has its backdrop already"};
        layout.hasBackdrop = true;
        Widget widget;
        widget.name = words[1];
        ClaimName(widget.name);
        std::string look;
        if (layout.closeUp) {
            const Frame& f = layout.frame;
            widget.x = f.x - f.margin;
            widget.y = f.y - f.margin;
            widget.w = f.w + 2 * f.margin;
            widget.h = f.h + 2 * f.margin;
            widget.z = 10;
            // Its name inside the frame's top-left corner, clear of the border.
            look = "fill=ff2a3440 border=" + std::to_string(f.margin + 4) +
                   ":ff3c4a58 name=" + std::to_string(f.margin + 12) + "," + std::to_string(f.margin + 28) +
                   ":a0e0e8ff";
        } else {
            widget.w = 1024;
            widget.h = 768;
            widget.z = 0;
            look = kMainBackdropLook;
        }
        ReadOptions(words, 2, &widget, layout.closeUp ? ".png" : ".jpg", look);
        widget.inert = !layout.closeUp;
        layout.widgets.insert(layout.widgets.begin(), widget);
    }

    void ReadWidget(const std::vector<std::string>& words) {
        const RoleInfo* role = nullptr;
        for (const RoleInfo& r : kRoles)
            if (words[0] == r.word)
                role = &r;
        if (!role)
            throw LineError{"unknown line '" + words[0] + "'"};
        if (words.size() < 6)
            throw LineError{"expected '" + words[0] + " NAME X Y W H [options]'"};
        Layout* layout = m_pCutScene != nullptr ? nullptr : &Current();
        Widget widget;
        ReadNameAndRect(words, &widget);
        widget.inert = role->role == Role::Decoration;
        ReadOptions(words, 6, &widget, ".png", role->look);
        if (layout == nullptr) {
            m_pCutScene->widgets.push_back(widget);
            return;
        }
        if (layout->closeUp) {
            const Frame& f = layout->frame;
            if (widget.x < f.x || widget.y < f.y || widget.x + widget.w > f.x + f.w || widget.y + widget.h > f.y + f.h)
                throw LineError{"'" + widget.name + "' leaves its frame (" + std::to_string(f.x) + ", " +
                                std::to_string(f.y) + ", " + std::to_string(f.w) + ", " + std::to_string(f.h) + ")"};
            if (widget.z < 0)
                widget.z = layout->nextZ++;
        }
        layout->widgets.push_back(widget);
    }

    void ReadPicture(const std::vector<std::string>& words) {
        if (words.size() < 4)
            throw LineError{"expected 'picture FILE W H OPTIONS...'"};
        const std::string& file = words[1];
        const std::string upper = Upper(file);
        if (file.find_first_of("\\/") != std::string::npos ||
            (upper.size() < 5 ||
             (upper.substr(upper.size() - 4) != ".PNG" && upper.substr(upper.size() - 4) != ".JPG")))
            throw LineError{"a picture is a file name of the folder ending in .png or .jpg"};
        const int w = ParseInt(words[2], "width"), h = ParseInt(words[3], "height");
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
            throw LineError{"a picture's size is 1..8192"};
        std::string options;
        for (size_t i = 4; i < words.size(); ++i)
            options += (options.empty() ? "" : " ") + words[i];
        AddPicture(PictureFolderPath(), file, w, h, options);
    }

    Animation& NewAnimation(const std::string& path, const std::string& frames) {
        CheckGamePath(path);
        if (Upper(path).size() < 4 || Upper(path).substr(path.size() - 4) != ".XML")
            throw LineError{"an animation's path ends in .xml"};
        for (const Animation& a : m_pScene->animations)
            if (Upper(a.path) == Upper(path))
                throw LineError{"the animation " + path + " is already made on line " + std::to_string(a.line)};
        Animation a;
        a.path = path;
        a.frames = ParseInt(frames, "frame count");
        if (a.frames < 1)
            throw LineError{"an animation lasts at least one frame"};
        a.line = m_iLine;
        m_pScene->animations.push_back(a);
        return m_pScene->animations.back();
    }

    void ReadAnimation(const std::vector<std::string>& words) {
        if (words.size() < 4)
            throw LineError{"expected 'animation PATH FRAMES [loop] TRACK...'"};
        Animation& a = NewAnimation(words[1], words[2]);
        size_t first = 3;
        if (words[3] == "loop")
            ++first;
        if (first >= words.size())
            throw LineError{"an animation needs a track"};
        for (size_t i = first; i < words.size(); ++i) {
            const std::string& t = words[i];
            const size_t bar = t.find('|'), eq = t.find('=');
            if (bar == std::string::npos || eq == std::string::npos || bar == 0 || eq < bar + 2)
                throw LineError{"bad track '" + t + "' (WIDGET|PROPERTY=FRAME:VALUE,...)"};
            CheckName(t.substr(0, bar));
            Track track;
            track.name = t.substr(0, eq);
            std::istringstream keys(t.substr(eq + 1));
            for (std::string k; std::getline(keys, k, ',');) {
                const size_t colon = k.find(':');
                if (colon == std::string::npos)
                    throw LineError{"bad key '" + k + "' (FRAME:VALUE)"};
                KeyValue key;
                key.frame = ParseInt(k.substr(0, colon), "frame");
                key.value = k.substr(colon + 1);
                if (!key.value.empty() && key.value.back() == '!') {
                    key.hold = true;
                    key.value.pop_back();
                }
                if (key.value.empty() || key.value.find_first_of("\"<>&") != std::string::npos)
                    throw LineError{"bad value in key '" + k + "'"};
                if (key.frame < 0 || key.frame > a.frames)
                    throw LineError{"the key '" + k + "' lies outside frames 0 to " + std::to_string(a.frames)};
                if (!track.keys.empty() && key.frame <= track.keys.back().frame)
                    throw LineError{"the keys of '" + track.name + "' go up by frame"};
                track.keys.push_back(key);
            }
            if (track.keys.empty())
                throw LineError{"the track '" + track.name + "' has no key"};
            track.type = PropertyType(track.name.substr(bar + 1), track.keys.front().value);
            for (const Track& other : a.tracks)
                if (other.name == track.name)
                    throw LineError{"the track '" + track.name + "' is named twice"};
            a.tracks.push_back(track);
        }
    }

    void ReadGate(const std::vector<std::string>& words) {
        if (words.size() != 4)
            throw LineError{"expected 'gate WIDGET PATH FRAMES'"};
        CheckName(words[1]);
        Animation& a = NewAnimation(words[2], words[3]);
        a.tracks.push_back({words[1] + "|Color", 2, {{0, "0x00ffffff", false}, {a.frames, "0xffffffff", false}}});
        a.tracks.push_back({words[1] + "|IgnoreMouseClicks", 1, {{0, "1", true}, {a.frames, "0", false}}});
        m_GatedWidgets.push_back(words[1]);
    }

    // "A,B,..." as integers, exactly `count` of them; else refused naming what they are and
    // their form.
    static std::vector<int> Numbers(const std::string& text, size_t count, const char* what, const char* form) {
        std::vector<int> numbers;
        std::istringstream in(text);
        for (std::string n; std::getline(in, n, ',');) {
            char* end = nullptr;
            const long v = std::strtol(n.c_str(), &end, 10);
            if (n.empty() || *end != '\0' || v < -100000 || v > 100000)
                numbers.clear();
            else
                numbers.push_back(int(v));
            if (numbers.empty())
                break;
        }
        if (numbers.size() != count)
            throw LineError{std::string("bad ") + what + " '" + text + "' (" + form + ")"};
        return numbers;
    }

    void ReadCutScene(const std::vector<std::string>& words) {
        if (words.size() < 2)
            throw LineError{"expected 'cutscene FOLDER [number=N] [z=B,P,T,K] [skip=X,Y] [without=PART,...]'"};
        CheckGamePath(words[1]);
        const std::vector<std::string> parts = PathParts(words[1]);
        const std::string& last = parts.back();
        if (last.compare(0, 8, "Trailer_") != 0 || last.size() < 9 ||
            !std::isdigit(static_cast<unsigned char>(last[8])))
            throw LineError{"a cut-scene folder is named \"Trailer_\" + its number ('" + last + "')"};
        for (const CutScene& c : m_pScene->cutScenes)
            if (Upper(c.folder) == Upper(words[1]))
                throw LineError{"the cut-scene " + words[1] + " is already made on line " + std::to_string(c.line)};
        CutScene c;
        c.folder = words[1];
        c.number = std::atoi(last.c_str() + 8);
        c.line = m_iLine;
        for (size_t i = 2; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w.compare(0, 7, "number=") == 0) {
                c.number = ParseInt(w.substr(7), "cut-scene number");
                if (c.number < 0)
                    throw LineError{"a cut-scene's number is 0 or more"};
            } else if (w.compare(0, 2, "z=") == 0) {
                const std::vector<int> z = Numbers(w.substr(2), 4, "zOrders", "z=BACKDROP,PICTURES,TEXTS,BUTTONS");
                c.z = {z[0], z[1], z[2], z[3]};
            } else if (w.compare(0, 5, "skip=") == 0) {
                const std::vector<int> at = Numbers(w.substr(5), 2, "skip button place", "skip=X,Y");
                c.skipX = at[0];
                c.skipY = at[1];
            } else if (w.compare(0, 8, "without=") == 0) {
                std::istringstream left(w.substr(8));
                for (std::string part; std::getline(left, part, ',');) {
                    if (part == "backdrop")
                        c.backdrop = false;
                    else if (part == "continue")
                        c.continueMark = false;
                    else if (part == "window")
                        c.window = false;
                    else if (part == "fadeout")
                        c.fadeOut = false;
                    else
                        throw LineError{"a cut-scene has no part '" + part + "' (backdrop, continue, window, fadeout)"};
                }
            } else {
                throw LineError{"unknown option '" + w + "'"};
            }
        }
        m_pScene->cutScenes.push_back(c);
        m_pCutScene = &m_pScene->cutScenes.back();
    }

    void ReadPhrase(const std::string& line, const std::vector<std::string>& words) {
        if (m_pCutScene == nullptr)
            throw LineError{"a phrase belongs to a 'cutscene' line above it"};
        if (words.size() < 4)
            throw LineError{"expected 'phrase NAME VOICE [at=X,Y[,W,H]] TEXT...'"};
        CutScene& c = *m_pCutScene;
        CheckName(words[1]);
        if (words[2].find_first_of("\\/:") != std::string::npos || words[2].find("..") != std::string::npos)
            throw LineError{"a phrase's voice is a file name of its language's voice folder ('" + words[2] + "')"};
        for (const Phrase& p : c.phrases)
            if (p.name == words[1])
                throw LineError{"the phrase '" + words[1] + "' is named twice"};
        Phrase phrase{words[1], words[2] == "-" ? std::string() : words[2], ""};
        size_t textAt = 3;
        if (words[3].compare(0, 3, "at=") == 0) {
            const std::string at = words[3].substr(3);
            const std::vector<int> place =
                Numbers(at, std::count(at.begin(), at.end(), ',') == 1 ? 2 : 4, "phrase place", "at=X,Y or at=X,Y,W,H");
            phrase.x = place[0];
            phrase.y = place[1];
            if (place.size() == 4) {
                phrase.w = place[2];
                phrase.h = place[3];
            }
            if (phrase.w <= 0 || phrase.h <= 0 || phrase.w > 4096 || phrase.h > 4096)
                throw LineError{"the size of '" + phrase.name + "' must be 1..4096"};
            ++textAt;
        }
        phrase.text = TextAfter(line, textAt);
        if (phrase.text.empty())
            throw LineError{"the phrase '" + phrase.name + "' has no text"};
        c.phrases.push_back(phrase);
    }

    // A page's part, "task_NAME_p1" or "_p2", joins the page "task_NAME" made above it.
    void ReadJournal(const std::string& line, const std::vector<std::string>& words) {
        m_pCutScene = nullptr;
        if (words.size() < 3 || words[1].compare(0, 5, "task_") != 0 || words[1].size() < 6)
            throw LineError{"expected 'journal task_NAME TEXT...'"};
        CheckName(words[1]);
        const std::string& task = words[1];
        const std::string text = TextAfter(line, 2);
        const size_t n = task.size();
        if (n > 8 && task.compare(n - 3, 2, "_p") == 0 && (task[n - 1] == '1' || task[n - 1] == '2')) {
            const std::string page = task.substr(0, n - 3);
            for (JournalTask& t : m_pScene->journalTasks)
                if (t.task == page) {
                    for (const JournalPart& p : t.parts)
                        if (p.task == task)
                            throw LineError{"the journal part " + task + " is already made"};
                    t.parts.push_back({task, text});
                    return;
                }
            throw LineError{"the journal part " + task + " needs its page " + page + " above it"};
        }
        for (const JournalTask& t : m_pScene->journalTasks)
            if (Upper(t.task) == Upper(task))
                throw LineError{"the journal page of " + task + " is already made on line " + std::to_string(t.line)};
        m_pScene->journalTasks.push_back({task, text, {}, m_iLine});
    }

    void ReadItem(const std::vector<std::string>& words) {
        if (words.size() < 2 || words[1].compare(0, 10, "inventory_") != 0 || words[1].size() < 11)
            throw LineError{"expected 'item inventory_NAME [look OPTIONS...]'"};
        for (const Widget& i : m_pScene->items)
            if (i.name == words[1])
                throw LineError{"the item '" + words[1] + "' is named twice"};
        Widget item;
        item.name = words[1];
        CheckName(item.name);
        std::string look;
        for (size_t i = 2; i < words.size(); ++i) {
            if (i == 2 && words[i] != "look")
                throw LineError{"unknown option '" + words[i] + "'"};
            if (i > 2)
                look += (look.empty() ? "" : " ") + words[i];
        }
        if (words.size() > 2 && look.empty())
            throw LineError{"'look' needs vf_picgen options"};
        const std::string shortName = item.name.substr(10);
        item.image = "screen\\inventory\\" + shortName;
        item.x = 202;
        item.y = 687;
        item.w = 78;
        item.h = 73;
        item.z = 133;
        item.visible = false;
        PictureFolder& f = Folder("screen\\inventory");
        f.pictures.push_back({shortName + ".png", look.empty() ? kItemLook : look, 78, 73});
        m_pScene->items.push_back(item);
    }

public:
    std::vector<std::string> m_GatedWidgets;

private:
    Scene* m_pScene;
    CutScene* m_pCutScene = nullptr;   // the cut-scene the lines below its 'cutscene' line fill
    int m_iLine = 0;
    std::vector<std::pair<std::string, int>> m_SharedUses;   // pic= pictures (FOLDER\\NAME) with their lines
    std::set<std::string> m_Declared;
};

// ---- Writing ----

class Writer {
public:
    Writer(const std::string& manifest, const std::string& gameFolder, const CommittedContent* committed)
        : m_strManifest(manifest), m_strGameFolder(gameFolder), m_pCommitted(committed) {}

    // The OS path a game path is written to, its folders spelled as the committed content or
    // an earlier output spells them; fails (naming the manifest line) when a committed file
    // holds the path or the run already wrote it.
    std::string Claim(const std::string& gamePath, int line) {
        std::string canonical;
        for (const std::string& part : PathParts(gamePath))
            canonical += (canonical.empty() ? "" : "/") + Upper(part);
        if (m_pCommitted) {
            const std::string holder = m_pCommitted->Holder(gamePath);
            if (!holder.empty())
                Fail(line, "generates " + gamePath + ", which the committed " + holder + " holds already");
        }
        if (!m_Written.insert(canonical).second)
            Fail(line, "generates " + gamePath + " twice");
        return Spell(gamePath);
    }

    // The OS path of a game path, its folders spelled as on disk.
    std::string Spell(const std::string& gamePath) {
        const std::vector<std::string> parts = PathParts(gamePath);
        std::string rel, upperRel;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            upperRel += (upperRel.empty() ? "" : "/") + Upper(parts[i]);
            std::string spelled = m_pCommitted ? m_pCommitted->Spelling(upperRel) : std::string();
            if (spelled.empty()) {
                // The spelling of this run's outputs, else of what is on disk already.
                const auto it = m_Folders.find(upperRel);
                if (it != m_Folders.end()) {
                    spelled = it->second;
                } else {
                    spelled = (rel.empty() ? "" : rel + "/") + parts[i];
                    for (const std::string& entry : Entries(m_strGameFolder + (rel.empty() ? "" : "/" + rel)))
                        if (Upper(entry) == Upper(parts[i]) && IsFolder(m_strGameFolder + "/" + rel + "/" + entry))
                            spelled = (rel.empty() ? "" : rel + "/") + entry;
                }
            }
            m_Folders[upperRel] = spelled;
            rel = spelled;
        }
        return m_strGameFolder + "/" + (rel.empty() ? "" : rel + "/") + parts.back();
    }

    void Write(const std::string& osPath, const std::string& text, int line) {
        vftool::MakeFolders(osPath);
        std::ofstream out(osPath, std::ios::binary);
        out << text;
        if (!out)
            Fail(line, "cannot write " + osPath);
        ++m_iFiles;
    }

    void Fail(int line, const std::string& why) const {
        throw Failure{m_strManifest + ":" + std::to_string(line) + ": " + why};
    }

    struct Failure {
        std::string text;
    };

    int Files() const { return m_iFiles; }

private:
    std::string m_strManifest, m_strGameFolder;
    const CommittedContent* m_pCommitted;
    std::set<std::string> m_Written;                // canonical paths written by this run
    std::map<std::string, std::string> m_Folders;   // upper-cased folder -> spelling on disk
    int m_iFiles = 0;
};

const char* const kHeader = "<?xml version=\"1.0\" ?>\n";

std::string GeneratedNote(const std::string& manifest) {
    return "<!-- Made by tools/vf_scenegen from " + manifest + ": edit the manifest, not this file. -->\n";
}

void WriteProperty(std::ostringstream& x, const std::string& name, const std::string& value) {
    x << "    <" << name << " value=\"" << XmlEscape(value) << "\" />\n";
}

std::string WidgetXml(const Widget& w) {
    std::ostringstream x;
    x << "  <Widget class=\"" << w.cls << "\" name=\"" << w.name << "\">\n";
    if (!w.image.empty())
        WriteProperty(x, "Image", w.image);
    WriteProperty(x, "Left", std::to_string(w.x));
    WriteProperty(x, "Top", std::to_string(w.y));
    WriteProperty(x, "Width", std::to_string(w.w));
    WriteProperty(x, "Height", std::to_string(w.h));
    if (w.z >= 0)
        WriteProperty(x, "zOrder", std::to_string(w.z));
    if (!w.visible)
        WriteProperty(x, "Visible", "0");
    if (w.inert)
        WriteProperty(x, "IgnoreMouseClicks", "1");
    for (const auto& p : w.extra)
        WriteProperty(x, p.first, p.second);
    x << "  </Widget>\n";
    return x.str();
}

std::string LayoutXml(const std::string& note, const std::string& screenColor, const std::vector<Widget>& widgets) {
    std::ostringstream x;
    x << kHeader << note << "<WidgetLayout version=\"1\">\n";
    if (!screenColor.empty())
        x << "  <Widget class=\"Screen\" name=\"Screen\">\n    <Color value=\"0x" << screenColor
          << "\" />\n  </Widget>\n";
    for (const Widget& w : widgets)
        x << WidgetXml(w);
    x << "</WidgetLayout>\n";
    return x.str();
}

std::string AnimationXml(const std::string& note, const Animation& a) {
    std::ostringstream x;
    x << kHeader << note << "<AnimationContainer version=\"1\">\n";
    std::vector<Track> tracks = a.tracks;
    std::sort(tracks.begin(), tracks.end(), [](const Track& l, const Track& r) { return l.name < r.name; });
    for (const Track& t : tracks) {
        x << "  <Track name=\"" << t.name << "\" propertytype=\"" << t.type << "\" controllertype=\"1\">\n";
        for (const KeyValue& k : t.keys)
            x << "    <Key frame=\"" << k.frame << "\" value=\"" << k.value << "\" flags=\"" << (k.hold ? 1 : 0)
              << "\" />\n";
        x << "  </Track>\n";
    }
    x << "  <WorkingRange start=\"0\" end=\"" << a.frames << "\" />\n";
    x << "  <TotalRange start=\"0\" end=\"" << a.frames << "\" />\n";
    x << "</AnimationContainer>\n";
    return x.str();
}

Widget Label(const std::string& name, int x, int y, int w, int h, int z, const std::string& font,
             const std::string& text, const std::string& color) {
    Widget l;
    l.cls = "TextLabel";
    l.name = name;
    l.x = x;
    l.y = y;
    l.w = w;
    l.h = h;
    l.z = z;
    l.extra.push_back({"FontName", font});
    if (!text.empty())
        l.extra.push_back({"Text", text});
    if (!color.empty()) {
        l.extra.push_back({"Justification", "0"});
        l.extra.push_back({"VJustification", "0"});
        l.extra.push_back({"IgnoreMouseClicks", "1"});
        l.extra.push_back({"Color", color});
    }
    return l;
}

Widget PictureWidget(const std::string& name, const std::string& image, int x, int y, int w, int h, int z) {
    Widget p;
    p.name = name;
    p.image = image;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    p.z = z;
    return p;
}

// The journal page of a task: the page, its title and text, a label and a note picture per
// part ("journal_" + the page + "_p1"), which the journal hides until the part is found, the
// arrows, the page number and the close button, the pictures of screen\Journal.
std::vector<Widget> JournalPage(const JournalTask& task) {
    const std::string page = task.task.substr(5);
    const std::string ink = "0xff402010";
    std::vector<Widget> w;
    w.push_back(PictureWidget("journal_page", "screen\\Journal\\page", 262, 84, 500, 560, 20));
    w.push_back(Label("journal_title", 292, 110, 440, 50, 21, "fonts\\title.txt", "Journal", ink));
    w.push_back(Label("journal_text_" + page, 292, 180, 440, task.parts.empty() ? 380 : 60, 21, "fonts\\label.txt",
                      task.text, ink));
    int top = 260;
    for (const JournalPart& part : task.parts) {
        const std::string name = "journal_" + part.task.substr(5);
        w.push_back(Label(name, 292, top, 440, 60, 21, "fonts\\label.txt", part.text, ink));
        w.push_back(PictureWidget(name + "_picture", "screen\\Journal\\note", 472, top + 60, 80, 60, 21));
        top += 140;
    }
    Widget left = PictureWidget("journal_left", "screen\\Journal\\arrow_left", 282, 584, 60, 44, 21);
    left.extra.push_back({"OnClickCallback", "JOURNAL_LEFT"});
    w.push_back(left);
    Widget right = PictureWidget("journal_right", "screen\\Journal\\arrow_right", 682, 584, 60, 44, 21);
    right.extra.push_back({"OnClickCallback", "JOURNAL_RIGHT"});
    w.push_back(right);
    w.push_back(Label("journal_pagenumber", 462, 584, 100, 44, 21, "fonts\\label.txt", "1", ink));
    Widget close = PictureWidget("journal_close", "screen\\Journal\\close", 712, 94, 40, 40, 21);
    close.extra.push_back({"OnClickCallback", "OnMenuBookButtonCloseClick"});
    close.extra.push_back({"OnMouseEnterCallback", "OnMenuBookButtonEnter"});
    close.extra.push_back({"OnMouseLeaveCallback", "OnMenuBookButtonExit"});
    w.push_back(close);
    return w;
}

std::string PicturesTxt(const std::string& manifest, const PictureFolder& f) {
    std::ostringstream x;
    x << "# Made by tools/vf_scenegen from " << manifest << " for " << f.folder << ".\n";
    for (const Picture& p : f.pictures)
        x << p.file << " " << p.w << " " << p.h << (p.options.empty() ? "" : " ") << p.options << "\n";
    return x.str();
}

// Writes the file only when its bytes change, so that what depends on it is not rebuilt.
void WriteIfChanged(const std::string& osPath, const std::string& text) {
    if (ReadFile(osPath) == text && IsFolder(osPath.substr(0, osPath.find_last_of('/'))))
        return;
    vftool::MakeFolders(osPath);
    std::ofstream out(osPath, std::ios::binary);
    out << text;
}

int Generate(const std::string& manifest, const std::string& gameFolder, const std::string& workFolder,
             const char* stamp, const CommittedContent* committed) {
    Scene scene;
    SceneReader reader(&scene);
    int failed = vftool::ForEachManifestLine("vf_scenegen", manifest.c_str(),
                                             [&](const std::string& line, int number) { reader.Read(line, number); });
    if (failed < 0)
        return 1;
    for (const auto& undrawn : reader.UndrawnPictures()) {
        std::fprintf(stderr, "%s:%d: %s\n", manifest.c_str(), undrawn.first, undrawn.second.c_str());
        ++failed;
    }
    if (failed)
        return 1;

    Writer writer(manifest, gameFolder, committed);
    const std::string note = GeneratedNote(
        manifest.substr(manifest.rfind("content/") == std::string::npos ? 0 : manifest.rfind("content/")));
    try {
        for (const Layout& l : scene.layouts)
            writer.Write(writer.Claim(l.path, l.line), LayoutXml(note, l.closeUp ? "" : l.screenColor, l.widgets),
                         l.line);
        for (const Animation& a : scene.animations)
            writer.Write(writer.Claim(a.path, a.line), AnimationXml(note, a), a.line);
        for (const JournalTask& t : scene.journalTasks) {
            const std::string path = "screen\\Journal\\" + t.task.substr(5) + "\\layout.xml";
            writer.Write(writer.Claim(path, t.line), LayoutXml(note, "", JournalPage(t)), t.line);
        }
        for (const CutScene& c : scene.cutScenes) {
            const std::string id = "T" + std::to_string(c.number);
            const int backdropZ = c.z.backdrop != 0 ? c.z.backdrop : -1;
            std::vector<Widget> widgets;
            // Its pictures join those its own lines draw into the folder.
            PictureFolder* pictures = nullptr;
            for (PictureFolder& f : scene.folders)
                if (Upper(f.folder) == Upper(c.folder))
                    pictures = &f;
            if (pictures == nullptr) {
                scene.folders.push_back({c.folder, {}, c.line});
                pictures = &scene.folders.back();
            }
            if (c.backdrop) {
                widgets.push_back(PictureWidget(id + "_backdrop", c.folder + "\\backdrop", 0, 0, 1024, 768, backdropZ));
                pictures->pictures.push_back(
                    {"backdrop.jpg", "fill=ff202838 rect=0,520,1024,248:ff303848 name=24,40:a0e0e8ff", 1024, 768});
            }
            for (const Widget& w : c.widgets)
                widgets.push_back(w);
            int slot = 0;
            std::ostringstream text;
            for (const Phrase& p : c.phrases) {
                const int x = p.x >= 0 ? p.x : 120 + (slot % 2) * 464;
                const int y = p.x >= 0 ? p.y : 120 + (slot / 2 % 2) * 40;
                widgets.push_back(PictureWidget(p.name, c.folder + "\\" + p.name, x, y, p.w, p.h, c.z.pictures));
                widgets.push_back(
                    Label("Phrase" + p.name, x, y + 260, 320, 60, c.z.texts, "fonts\\caption.txt", "", ""));
                pictures->pictures.push_back({p.name + ".png", kPhraseLook, p.w, p.h});
                // Its loop while it is current, unless an animation line tunes it.
                Animation loop;
                loop.path = c.folder + "\\" + p.name + ".xml";
                loop.frames = 80;
                loop.tracks.push_back(
                    {p.name + "|Color",
                     2,
                     {{0, "0xffffffff", false}, {40, "0xffa0a0a0", false}, {80, "0xffffffff", false}}});
                const bool tuned = std::any_of(scene.animations.begin(), scene.animations.end(),
                                               [&](const Animation& a) { return Upper(a.path) == Upper(loop.path); });
                if (!tuned)
                    writer.Write(writer.Claim(loop.path, c.line), AnimationXml(note, loop), c.line);
                text << (slot ? "\n" : "") << p.name << "\n" << p.text << "\n" << p.voice << "\n";
                ++slot;
            }
            if (c.window)
                widgets.push_back(Label("PhraseWindow", 112, 560, 800, 120, c.z.texts, "fonts\\caption.txt", "", ""));
            if (c.continueMark) {
                widgets.push_back(
                    PictureWidget("TrailerContinue", c.folder + "\\continue", 880, 640, 32, 32, c.z.buttons));
                pictures->pictures.push_back({"continue.png", "circle=16,16,12:ffffffff", 32, 32});
            }
            Widget skip = PictureWidget(id + "_skip", c.folder + "\\skip", c.skipX, c.skipY, 140, 48, c.z.buttons);
            skip.extra.push_back({"OnClickCallback", "TrailerSkipBtn" + std::to_string(c.number)});
            widgets.push_back(skip);
            pictures->pictures.push_back({"skip.png", "fill=ff404040 border=2:ffc0c0c0 name=ffffffff", 140, 48});
            writer.Write(writer.Claim(c.folder + "\\layout.xml", c.line), LayoutXml(note, "", widgets), c.line);
            if (c.fadeOut) {
                Animation fade;
                fade.path = c.folder + "\\fadeout.xml";
                fade.frames = 15;
                const std::string faded =
                    c.backdrop ? id + "_backdrop" : (widgets.empty() ? skip.name : widgets.front().name);
                fade.tracks.push_back({faded + "|Color", 2, {{0, "0xffffffff", false}, {15, "0x00ffffff", false}}});
                writer.Write(writer.Claim(fade.path, c.line), AnimationXml(note, fade), c.line);
            }
            if (!c.phrases.empty())
                writer.Write(writer.Claim(c.folder + "\\text", c.line), text.str(), c.line);
        }
        // The pictures: one vf_picgen manifest per folder, drawn into the folder as spelled.
        std::ostringstream list;
        int n = 0;
        for (const PictureFolder& f : scene.folders) {
            for (const Picture& p : f.pictures)
                writer.Claim(f.folder + "\\" + p.file, f.line);
            const std::string spelled = writer.Spell(f.folder + "\\pictures.txt");
            const std::string rel = spelled.substr(gameFolder.size() + 1, spelled.size() - gameFolder.size() - 14);
            const std::string txt = workFolder + "/pictures/" + std::to_string(n++) + "/pictures.txt";
            WriteIfChanged(txt, PicturesTxt(manifest, f));
            list << txt << "\t" << rel << "\n";
        }
        WriteIfChanged(workFolder + "/pictures.list", list.str());
        // The inventory items, for the merged template.
        WriteIfChanged(workFolder + "/inventory.xml", LayoutXml(note, "", scene.items));
        // Every text the generated files show, for the glyph scan of vf_fontgen.
        std::vector<Widget> texts;
        for (const JournalTask& t : scene.journalTasks) {
            texts.push_back(
                Label("text" + std::to_string(texts.size()), 0, 0, 1, 1, -1, "fonts\\label.txt", t.text, ""));
            for (const JournalPart& part : t.parts)
                texts.push_back(
                    Label("text" + std::to_string(texts.size()), 0, 0, 1, 1, -1, "fonts\\label.txt", part.text, ""));
        }
        for (const CutScene& c : scene.cutScenes)
            for (const Phrase& p : c.phrases)
                texts.push_back(
                    Label("text" + std::to_string(texts.size()), 0, 0, 1, 1, -1, "fonts\\label.txt", p.text, ""));
        WriteIfChanged(workFolder + "/texts.xml", LayoutXml(note, "", texts));
    } catch (const Writer::Failure& f) {
        std::fprintf(stderr, "%s\n", f.text.c_str());
        return 1;
    }
    if (stamp) {
        std::ofstream out(stamp);
        out << writer.Files() << " files\n";
    }
    return 0;
}

// The "Widget" elements of a layout file, each with its name.
std::vector<std::pair<std::string, std::string>> WidgetElements(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> widgets;
    size_t at = 0;
    while ((at = text.find("<Widget ", at)) != std::string::npos) {
        size_t end = text.find("</Widget>", at);
        const size_t selfClose = text.find("/>", at), open = text.find('>', at);
        if (open != std::string::npos && selfClose + 1 == open)
            end = open + 1;
        else if (end != std::string::npos)
            end += 9;
        else
            break;
        const std::string element = text.substr(at, end - at);
        const size_t name = element.find("name=\"");
        const std::string widgetName = name == std::string::npos
                                           ? std::string()
                                           : element.substr(name + 6, element.find('"', name + 6) - name - 6);
        widgets.push_back({widgetName, element});
        at = end;
    }
    return widgets;
}

int MergeInventory(const std::string& base, const std::string& output, const std::vector<std::string>& fragments,
                   const CommittedContent* committed) {
    const std::string holder = committed ? committed->Holder("screen\\inventory\\layout.xml") : std::string();
    if (!holder.empty()) {
        std::fprintf(stderr, "vf_scenegen: %s is made from %s and the scenes' items, but the committed %s holds it\n",
                     output.c_str(), base.c_str(), holder.c_str());
        return 1;
    }
    std::ifstream check(base);
    if (!check) {
        std::fprintf(stderr, "vf_scenegen: cannot read %s\n", base.c_str());
        return 1;
    }
    std::map<std::string, std::string> from;
    std::ostringstream x;
    x << kHeader << "<!-- Made by tools/vf_scenegen --inventory from "
      << base.substr(base.rfind("content/") == std::string::npos ? 0 : base.rfind("content/"))
      << " and the items of every scene manifest: one definition per item name. -->\n<WidgetLayout version=\"1\">\n";
    std::vector<std::string> inputs = {base};
    inputs.insert(inputs.end(), fragments.begin(), fragments.end());
    for (const std::string& input : inputs) {
        for (const auto& w : WidgetElements(ReadFile(input))) {
            const auto it = from.find(w.first);
            if (it != from.end()) {
                std::fprintf(stderr,
                             "vf_scenegen: the item %s is made by both %s and %s (an item is made once, by the "
                             "manifest of the scene that gives it)\n",
                             w.first.c_str(), it->second.c_str(), input.c_str());
                return 1;
            }
            from[w.first] = input;
            x << "  " << w.second << "\n";
        }
    }
    x << "</WidgetLayout>\n";
    vftool::MakeFolders(output);
    std::ofstream out(output, std::ios::binary);
    out << x.str();
    return out ? 0 : 1;
}

}   // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommittedContent committed;
    bool haveCommitted = false;
    if (args.size() >= 2 && args[0] == "--content") {
        if (!IsFolder(args[1])) {
            std::fprintf(stderr, "vf_scenegen: no content folder %s\n", args[1].c_str());
            return 2;
        }
        committed.Scan(args[1]);
        haveCommitted = true;
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() >= 3 && args[0] == "--inventory")
        return MergeInventory(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()),
                              haveCommitted ? &committed : nullptr);
    if (args.size() < 3) {
        std::fprintf(
            stderr,
            "usage: vf_scenegen [--content CONTENT_FOLDER] MANIFEST GAME_FOLDER WORK_FOLDER [STAMP_FILE]\n"
            "       vf_scenegen [--content CONTENT_FOLDER] --inventory BASE_LAYOUT OUTPUT_LAYOUT [FRAGMENT ...]\n");
        return 2;
    }
    return Generate(args[0], args[1], args[2], args.size() > 3 ? args[3].c_str() : nullptr,
                    haveCommitted ? &committed : nullptr);
}
