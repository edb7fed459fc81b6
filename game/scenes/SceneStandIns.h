#pragma once
// The stand-in scene: what a row of the scene table makes until that scene's own file is
// written. It stands on the scene skeleton with its row's kind, element names, state and the
// fifteen keys of its hidden-object part, and records the input it was given. The player sees
// one shared layout ("screen\StandIn\layout.xml"): the class name ("StandIn_Name", shown as
// it is, never translated) and the way out, "StandIn_Exit". Leaving by it hands over the
// row's list (TStandInHandOver: what the real scene would give, take and set) and leads to the
// state the row names, by default the one the player came from.
//
// A stand-in keeps the members other scenes read of its scene: the class of that scene
// (game/scenes/Screen_NN.h) derives from TSceneStandIn, carries only those members and keeps
// each saved flag as a row of the kit's attribute table, handed to TSceneStandIn's constructor
// (SavedAttribute("m_bKiteTaken", &TScreen_05::m_bKiteTaken)) under the real scene's attribute
// name, so a restart keeps it.
// Its pending work is none: it appends its LocationId to the walk and answers false.

#include "game/gameplay/scene/SceneSkeleton.h"

#include <string>
#include <vector>

struct TSceneTableRow;

// An item a stand-in gives: its inventory widget and the name the bar shows, looked up where
// the row is written (LOC_GET_PICITEM, so that the text export finds it there).
struct TStandInItem {
    std::string item;          // "inventory_hammer"
    std::string displayName;   // "Hammer", in the game's language
};

// A saved flag of another stand-in, set by this one's hand-over.
struct TStandInFlag {
    int state;                 // the scene whose flag it is
    std::string attribute;     // its member and save attribute, "m_bCircusPuzzlePartTaken"
    bool value;
};

// A stage (m_iCurState) of another stand-in, set by this one's hand-over.
struct TStandInStage {
    int state;
    int stage;
};

// What leaving a stand-in by "StandIn_Exit" does in the story: the items the real scene gives
// and takes, the journal tasks it adds, the flags and stages of other stand-ins it moves on,
// and where it leads. Applied at every exit; each step is one the real scene takes once, and
// repeating it changes nothing (an item already held is not given twice, a task is found
// once), except that an item given, used up and met again comes back.
struct TStandInHandOver {
    int exitState = 0;   // where the exit leads; 0: the state the player came from
    int backState = 0;   // where it leads when that is not known (a restart, a "-screen" start);
                         // 0: a variant's parent scene
    std::vector<TStandInItem> itemsGiven;
    std::vector<std::string> itemsTaken;
    std::vector<std::string> journalTasks;
    std::vector<TStandInFlag> flags;
    std::vector<TStandInStage> stages;
};

// The hand-over of a state's stand-in (an empty one for a state the table has no row for).
TStandInHandOver FindStandInHandOver(int state);

class TSceneStandIn : public TSceneSkeleton {
public:
    static constexpr const char* LAYOUT = "screen\\StandIn\\layout.xml";
    static constexpr const char* NAME_LABEL = "StandIn_Name";
    static constexpr const char* EXIT = "StandIn_Exit";

    // keptFlags: the flags the real scene saves and other scenes read, rows of the attribute
    // table (written as the integer 0 or 1 in their order, read back in every load).
    explicit TSceneStandIn(const TSceneTableRow& row, std::vector<TSavedAttribute> keptFlags = {});

    // Notes the state the player came from, then enters as every scene does.
    void EnterScreen() override;
    // "StandIn_Exit" hands over and leaves; a variant's "Target_Back" goes back as usual.
    void OnTargetClick(kvWidget* widget) override;
    // No work is left in a stand-in: its LocationId joins the walk and the answer is false.
    bool HasPendingWork(std::vector<int>* visited) override;
    // Its layout with the name label and the way out.
    void ListContent(TSceneContentRefs* refs) const override;

    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool OnMouseUp(int x, int y, int button, int clickCount) override;
    void OnMouseMove(int x, int y) override;
    void DebugSkip() override;

    const std::string& GetSaveElementName() const { return m_Description.outerElement; }
    // The class it stands in for, "TScreen_05P1", as its layout shows it.
    const std::string& GetClassName() const { return m_strClassName; }
    // Where "StandIn_Exit" leads now (0: nowhere known).
    int GetExitState() const;

    // A kept flag by its attribute name: set (false for a name this class does not keep).
    // Sets only the member; SaveProgress writes it into the save document.
    bool SetKeptFlag(const std::string& attribute, bool value);
    bool GetKeptFlag(const std::string& attribute) const;
    // Writes this scene's own element (its inner element: stage, kept flags, objects) into
    // the save document while another scene is current, keeping the HUD elements its last
    // visit wrote: what a hand-over moved on here survives a restart.
    void SaveProgress();

    // The row's hand-over (FindStandInHandOver); a test may change it before the exit.
    TStandInHandOver m_HandOver;

    int m_iDebugSkips = 0;
    int m_iLastDownX = 0, m_iLastDownY = 0, m_iLastUpX = 0, m_iLastUpY = 0, m_iLastMoveX = 0, m_iLastMoveY = 0;

protected:
    void RegisterSceneObjects() override;
    // The class name on its label.
    void UpdateSceneWidgets() override;

private:
    // The kept flag's row of the attribute table, or null.
    const TSavedAttribute* FindKeptFlag(const std::string& attribute) const;
    // The hand-over's steps, then the way out.
    void LeaveByExit();
    void GoToExitState(void* arg);

    std::string m_strClassName;
    int m_iCameFromState = 0;   // the scene state the player entered from this run, 0 unknown
    int m_iLeavingTo = 0;       // the state a started exit leads to
};
