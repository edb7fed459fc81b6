#pragma once
// The tables a scene is written in, beside its description (TSceneDescription): the
// attributes it saves, the animations it plays, saves and re-poses, and the targets its
// clicks lead to. The skeleton derives the save, the load, the click dispatch and the list of
// the scene's content from them, so a scene file states each once, in its walkthrough's
// order, and no scene writes its own attribute loop.
//
// Rows name members of the scene class (&TScreen_NN::m_bLeverUsed, &TScreen_NN::OnLeverUsed);
// the builders below turn them into members of the skeleton, which the scene object is. The
// digit readers at the end take the numbers out of widget names ("CELL_71", "z1_Target_2_3").

#include <string>
#include <vector>

class TSceneSkeleton;
class TiXmlElement;

// ---- Saved attributes ------------------------------------------------------------------------

// How an attribute is written into the scene's inner element (and read back).
enum TAttributeWriter {
    ATTR_INT01,       // a flag as the integer 0 or 1
    ATTR_TEXT01,      // a flag as the text "1" or "0"
    ATTR_INT,         // an integer
    ATTR_FLOAT_CUT,   // seconds by the integer writer: cut toward zero (37.9 is written "37")
    ATTR_REAL,        // seconds with their fraction (37.9 is written "37.9")
};

// One attribute of the inner element: its name, the member it keeps and its writer. Exactly
// one of the three members is set.
struct TSavedAttribute {
    std::string name;   // "m_bLeverUsed": the member's own name
    TAttributeWriter writer = ATTR_INT;
    bool TSceneSkeleton::*flag = nullptr;
    int TSceneSkeleton::*integer = nullptr;
    float TSceneSkeleton::*seconds = nullptr;
};

// A flag (integer 0/1 unless the writer says text), an integer, or seconds (cut toward zero
// unless the writer says real) of the scene class.
template <class TScene>
TSavedAttribute SavedAttribute(const char* name, bool TScene::*member, TAttributeWriter writer = ATTR_INT01) {
    TSavedAttribute row;
    row.name = name;
    row.writer = writer;
    row.flag = static_cast<bool TSceneSkeleton::*>(member);
    return row;
}
template <class TScene>
TSavedAttribute SavedAttribute(const char* name, int TScene::*member) {
    TSavedAttribute row;
    row.name = name;
    row.writer = ATTR_INT;
    row.integer = static_cast<int TSceneSkeleton::*>(member);
    return row;
}
template <class TScene>
TSavedAttribute SavedAttribute(const char* name, float TScene::*member, TAttributeWriter writer = ATTR_FLOAT_CUT) {
    TSavedAttribute row;
    row.name = name;
    row.writer = writer;
    row.seconds = static_cast<float TSceneSkeleton::*>(member);
    return row;
}

// Writes seconds as the writer has them: whole seconds cut toward zero, or with the fraction.
void WriteSavedSeconds(TiXmlElement* element, const char* name, float value, TAttributeWriter writer);
// Reads seconds written so; false (value unchanged) when the attribute is missing.
bool ReadSavedSeconds(const TiXmlElement* element, const char* name, float* value, TAttributeWriter writer);

// ---- Animations ----------------------------------------------------------------------------

// A member the scene runs when one of its animations ends (the animation, or null when its
// file was missing, comes as the argument, see AnimationFromCallbackArg).
using TSceneEndMember = void (TSceneSkeleton::*)(void* arg);

// One animation of the scene, by its exact path (the manager keys containers by the path's
// text: a scene keeps one spelling of it).
struct TSceneAnimation {
    std::string path;                      // "screen\screen_09\zoom_1\use_lever.xml"
    bool loop = false;                     // started as a loop on entry
    bool saved = false;                    // its playback is saved with the scene, under Key()
    bool gate = false;                     // its frame 0 keeps a widget inert, its last frees it
    TSceneEndMember endMember = nullptr;   // run at its end (re-attached when a load resumes it)
    // The re-pose rule: after a full load the animation shows its end while this flag is set,
    // or while this counter is at least endWhenAtLeast.
    bool TSceneSkeleton::*endWhenFlag = nullptr;
    int TSceneSkeleton::*endWhenCounter = nullptr;
    int endWhenAtLeast = 1;

    // The save key: the file name without folder and extension ("use_lever").
    std::string Key() const;
};

// A use animation: played once through the missing-animation rule, saved, and ending in the
// scene's member (also after a load resumed it, and at once when its file is missing).
template <class TScene>
TSceneAnimation UseAnimation(const char* path, void (TScene::*endMember)(void*)) {
    TSceneAnimation row;
    row.path = path;
    row.saved = true;
    row.endMember = static_cast<TSceneEndMember>(endMember);
    return row;
}
// An animation played once and saved, with no end member: a load shows it where it stood.
TSceneAnimation SavedAnimation(const char* path);
// An animation played once and not saved: a reaction that starts again from nothing.
TSceneAnimation OnceAnimation(const char* path);
// A gate: its track keeps a widget inert and unseen at frame 0 ("IgnoreMouseClicks" 1,
// "Color" alpha 0) and frees it at its last; saved, and shown at frame 0 until it has played.
TSceneAnimation GateAnimation(const char* path);
// A loop started on entry (not saved: it starts again on every entry).
TSceneAnimation LoopAnimation(const char* path);
// A loop saved with the scene: the load resumes it where it stood, or leaves it stopped once
// the scene has stopped it; the scene starts it (PlaySceneAnimation) while it should run.
TSceneAnimation SavedLoopAnimation(const char* path);
// An animation that shows a state: after a full load it stands at its end while the flag is set.
template <class TScene>
TSceneAnimation StateAnimation(const char* path, bool TScene::*endWhen) {
    TSceneAnimation row;
    row.path = path;
    row.endWhenFlag = static_cast<bool TSceneSkeleton::*>(endWhen);
    return row;
}
// The same with a counter: at its end while the counter is at least atLeast.
template <class TScene>
TSceneAnimation StateAnimation(const char* path, int TScene::*endWhen, int atLeast) {
    TSceneAnimation row;
    row.path = path;
    row.endWhenCounter = static_cast<int TSceneSkeleton::*>(endWhen);
    row.endWhenAtLeast = atLeast;
    return row;
}

// ---- Clicks --------------------------------------------------------------------------------

// One row of the click dispatch: the target's name (or the start of the names, for a prefix
// row such as "Target_Screen_") and the member its click runs. The first row that matches
// runs; a name no row matches does nothing.
struct TSceneClick {
    std::string name;
    bool prefix = false;
    void (TSceneSkeleton::*member)() = nullptr;
    void (TSceneSkeleton::*namedMember)(const std::string& name) = nullptr;   // prefix rows
};

// A target and the member its click runs.
template <class TScene>
TSceneClick OnClick(const char* name, void (TScene::*member)()) {
    TSceneClick row;
    row.name = name;
    row.member = static_cast<void (TSceneSkeleton::*)()>(member);
    return row;
}
// Every target whose name begins with the prefix, the member taking the clicked name.
template <class TScene>
TSceneClick OnClickPrefix(const char* prefix, void (TScene::*member)(const std::string& name)) {
    TSceneClick row;
    row.name = prefix;
    row.prefix = true;
    row.namedMember = static_cast<void (TSceneSkeleton::*)(const std::string&)>(member);
    return row;
}

// ---- Item use ------------------------------------------------------------------------------

// How the item on the cursor is matched against the item a target takes.
enum TItemMatch {
    ITEM_EXACT,      // the held item's name is the item's
    ITEM_CONTAINS,   // the held item's name contains it ("inventory_key" in "inventory_key_cnt2")
};

// ---- Digits from widget names ----------------------------------------------------------------

// The number that follows the prefix and ends the name, when it lies in lo..hi:
// IndexAfter("Target_use_3", "Target_use_", 1, 5) is 3. Any other name (no prefix, no
// digits, more after them, out of range) gives -1, so the click it came from does nothing.
int IndexAfter(const std::string& name, const std::string& prefix, int lo, int hi);
// Two numbers after the prefix, joined by "_" ("z1_Target_2_3": row 2, column 3), each in its
// range; false (outputs unchanged) for any other name.
bool IndexPairAfter(const std::string& name, const std::string& prefix, int firstLo, int firstHi, int secondLo,
                    int secondHi, int* first, int* second);
// Two single digits after the prefix ("CELL_71": column 7, row 1), each in its range; false
// (outputs unchanged) for any other name.
bool DigitPairAfter(const std::string& name, const std::string& prefix, int firstLo, int firstHi, int secondLo,
                    int secondHi, int* first, int* second);
