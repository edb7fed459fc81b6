// Scene 04, the broken stairway: the hen runs off, the nail puller frees the board that bridges
// the fracture down to scene 05; the lock of zoom 1 leads to scene 14, the kite of zoom 2 falls to 05.

#include "game/scenes/Screen_04.h"

#include "engine/AnimationContainer.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/SoundEffectTable.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_05.h"
#include "game/scenes/Screen_14.h"
#include "services/LocTable.h"

#include <string>

namespace {

// Runs one scene from tables and flags: Describe lists its animations, clicks and saved members,
// and the click handlers then set flags, play animations and add or remove click targets.
// UpdateSceneWidgets turns the flags into what is visible, while MakeHint and WorkLeftHere turn
// them into what is still to do. Order matters in three chains: nail puller, board, way down;
// dust, eagle statue, doll; kite, thread. Neighbouring scenes are found through FindScene, for
// their flags and for the work left in them.
constexpr const char* kLayout = "screen\\Screen_04\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\Screen_04\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_04\\zoom_2\\layout.xml";

constexpr const char* kLoopAfterStart = "screen\\screen_04\\loop_after_start.xml";
constexpr const char* kLoopAfterStart1 = "screen\\screen_04\\loop_after_start1.xml";
constexpr const char* kLoopAfterStart3 = "screen\\screen_04\\loop_after_start3.xml";
constexpr const char* kCockRun = "screen\\Screen_04\\cock_run.xml";
constexpr const char* kBoard = "screen\\screen_04\\board.xml";
constexpr const char* kUseNailPuller = "screen\\screen_04\\use_nail_puller.xml";
// Its last key shows the laid board and hides the one on the ground; a load re-poses it.
constexpr const char* kUseBoard = "screen\\screen_04\\use_board.xml";
constexpr const char* kVoodooDoll = "screen\\screen_04\\zoom_1\\z1_voodoo_doll.xml";
constexpr const char* kDust = "screen\\screen_04\\zoom_1\\z1_dust.xml";
// Frees "z1_u_voodoo_doll", inert until its last frame.
constexpr const char* kUseEagleStatue = "screen\\screen_04\\zoom_1\\z1_use_eaglestatue.xml";
// Frees "z2_Target_thread", inert until the kite has fallen.
constexpr const char* kKiteDown = "screen\\screen_04\\zoom_2\\z2_kite_down.xml";

// The point left of the zoom frames that a hint flies to when a close-up holds nothing more.
constexpr int kOutsideX = 112, kOutsideY = 273;

}   // namespace

TSceneDescription TScreen_04::Describe(const TSceneTableRow& row) {
    TSceneDescription d = DescribeSceneRow(row);
    d.layout = kLayout;
    // The order of these two entries fixes the indices used elsewhere: zoom 1 is index 0 and zoom
    // 2 is index 1 in SwitchZoom, IsZoomOpen and OnZoomSwitched.
    d.zooms.push_back({kZoom1Layout, true, 314, 575});
    d.zooms.push_back({kZoom2Layout, false, 575, 172});
    // The music is the fade-in's choice: the hen runs in silence.
    d.ambientTrack = AMB_WOOD_123;
    // The saved members, in the element's order after the zoom flags.
    d.attributes = {
        SavedAttribute("m_bNailPullerUsed", &TScreen_04::m_bNailPullerUsed),
        SavedAttribute("m_bBoardUsed", &TScreen_04::m_bBoardUsed),
        SavedAttribute("m_bVoodooDollClicked", &TScreen_04::m_bVoodooDollClicked),
        SavedAttribute("m_bEagleStatueUsed", &TScreen_04::m_bEagleStatueUsed),
        SavedAttribute("m_bKiteClicked", &TScreen_04::m_bKiteClicked),
        SavedAttribute("m_bThreadClicked", &TScreen_04::m_bThreadClicked),
        SavedAttribute("m_bEagleStatueOnceClicked", &TScreen_04::m_bEagleStatueOnceClicked),
    };
    // The saved animations in the element's order, then those that are not saved.
    TSceneAnimation useBoard = SavedAnimation(kUseBoard);
    // The field holds a pointer to a member of the base class, and C++ does not convert a derived
    // member pointer to that implicitly, hence the cast. It is valid only while the description
    // belongs to a TScreen_04.
    useBoard.endWhenFlag = static_cast<bool TSceneSkeleton::*>(&TScreen_04::m_bBoardUsed);
    d.animations = {
        SavedAnimation(kUseNailPuller),
        useBoard,
        UseAnimation(kCockRun, &TScreen_04::OnCockRun),
        UseAnimation(kVoodooDoll, &TScreen_04::OnVoodooDollCarried),
        SavedAnimation(kDust),
        GateAnimation(kUseEagleStatue),
        GateAnimation(kKiteDown),
        OnceAnimation(kBoard),
        LoopAnimation(kLoopAfterStart),
        LoopAnimation(kLoopAfterStart1),
        LoopAnimation(kLoopAfterStart3),
    };
    // The clicks in walkthrough order.
    d.clicks = {
        OnClick("Target_use_nail_puller", &TScreen_04::UseNailPuller),
        OnClick("u_board1", &TScreen_04::TakeBoard),
        OnClick("Target_use_board", &TScreen_04::LayBoard),
        OnClick("Target_zoom_2", &TScreen_04::OpenZoom2),
        OnClick("z2_kite", &TScreen_04::PullKite),
        OnClick("z2_Target_thread", &TScreen_04::TakeThread),
        OnClick("Target_zoom_1", &TScreen_04::OpenZoom1),
        OnClick("z1_Target_use_eaglestatue", &TScreen_04::UseLock),
        OnClick("z1_u_voodoo_doll", &TScreen_04::ClickVoodooDoll),
        OnClick("Target_Screen_05", &TScreen_04::WalkDown),
        OnClick("Target_Back", &TScreen_04::WalkBack),
        OnClick("padre", &TScreen_04::ClickPadre),
        OnClick("kite_on_flor", &TScreen_04::ClickFallenKite),
    };
    return d;
}

// Describe is static because its result is the base constructor's argument, needed before any
// member of this class exists.
TScreen_04::TScreen_04(const TSceneTableRow& row) : TMainScene(Describe(row)) {}

// Three rows of the click table get no target here: "u_board1" gets its own in UseNailPuller,
// "Target_Screen_05" in LayBoard and "z2_Target_thread" in PullKite.
void TScreen_04::RegisterSceneObjects() {
    // Widget, cursor kind; the board, the way down and the thread are added as they come.
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("Target_Back", 5);
    // Present from the start, before there is a board to lay, so that an empty-handed click can
    // bring up the remark about the broken stairway.
    AddTargetObject("Target_use_board", 2);
    AddTargetObject("Target_use_nail_puller", 2);
    AddTargetObject("z1_Target_use_eaglestatue", 2);
    AddTargetObject("z1_u_voodoo_doll", 14);
    AddTargetObject("z2_kite", 14);
    AddTargetObject("kite_on_flor", 1);
    AddTargetObject("padre", 1);
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_nail_puller", "Nail Puller"), "inventory_nail_puller");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_eaglestatue", "Eagle Statue"), "inventory_eaglestatue");
}

void TScreen_04::OnFadeInDone(AnimationContainer* ended) {
    // A run cut off by leaving or saving starts again, unless the load resumed it.
    if (m_iCurState == 0 && !IsAnimationRunning(kCockRun)) {
        // The silence and the hidden HUD last until OnCockRun, which brings back both; a new way
        // to end the run would have to do the same.
        PlayMusic(MUSIC_EMPTY);
        Inventory().HideHud();
        Sounds().PlaySound("SE_04HEN", false);
        PlaySceneAnimation(kCockRun);
    } else {
        // Reached in state 1, but also in state 0 when the load has already resumed the run; the
        // run is then not started a second time.
        PlayMusic(MUSIC_SEARCH4);
    }
    const TScreen_14* shelter = FindScene<TScreen_14>(App());
    if (shelter != nullptr && shelter->m_bCircusPuzzlePartTaken)
        AddJournalTask("task_loc_1_28");
    TMainScene::OnFadeInDone(ended);
}

void TScreen_04::OnCockRun(void* arg) {
    (void)arg;
    PlayMusic(MUSIC_SEARCH4);
    // The state changes before the refresh because UpdateSceneWidgets holds the sparkles back
    // while it is 0.
    m_iCurState = 1;
    Inventory().ShowHud();
    RefreshScene();
}

void TScreen_04::UpdateScreen() {
    TMainScene::UpdateScreen();
    // Once the board is laid the colours are left alone, so this update cannot undo the pose that
    // the laying animation ends on. Before that, both widgets must exist, or nothing is touched.
    if (m_bBoardUsed || FindWidget("u_board1") == nullptr || FindWidget("u_board2") == nullptr)
        return;
    kvWidget* held = Cursor().GetAttachment();
    // The swap depends on the name of the held widget. With "u_board2" on the cursor, "u_board1"
    // gets colour 0 and "u_board2" 0xFFFFFFFF; with the nail puller or nothing held, it is the
    // other way round.
    const bool carried = held != nullptr && std::string(held->GetName()) == "u_board2";
    SetWidgetText("u_board1", "Color", carried ? "0" : "0xFFFFFFFF");
    SetWidgetText("u_board2", "Color", carried ? "0xFFFFFFFF" : "0");
}

// ---- The clicks ----------------------------------------------------------------------------

void TScreen_04::UseNailPuller() {
    // An empty hand only gets the remark, the board's animation and its sound. No flag changes, so
    // this can be repeated until the nail puller is used.
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("I should use nail puller here..."));
        PlaySceneAnimation(kBoard);
        Sounds().PlaySound("SE_04PULLBOARD", false);
        return;
    }
    // A wrong item leaves here, before the sound is played and the board becomes clickable; the
    // use call below comes too late to hold those back.
    if (HeldItem("inventory_nail_puller", ITEM_EXACT).empty())
        return;
    Sounds().PlaySound("SE_04NAILPULLER", false);
    AddTargetObject("u_board1", 14);
    UseItemOnTarget("Target_use_nail_puller", "inventory_nail_puller", ITEM_EXACT, &m_bNailPullerUsed, kUseNailPuller);
}

// The click lands on "u_board1" but the cursor receives "u_board2", the name that UpdateScreen and
// LayBoard test for.
void TScreen_04::TakeBoard() { Cursor().Attach(FindWidget("u_board2"), 2, false); }

void TScreen_04::LayBoard() {
    kvWidget* held = Cursor().GetAttachment();
    if (held == nullptr) {
        Comment(LOC_GET_STRING("This stairway is partially destroyed. It's not so easy to get down with such fracture in it."));
        return;
    }
    if (std::string(held->GetName()) != "u_board2")
        return;
    // The board stays on the cursor: the press's release flies it home, and its home is its
    // place over the fracture, where it stays.
    Sounds().PlaySound("SE_04PUTBOARD", false);
    // Set ahead of the animation and the refresh; from here on UpdateScreen leaves the colours
    // alone, and the hints stop asking for the board.
    m_bBoardUsed = true;
    PlaySceneAnimation(kUseBoard);
    // Both ends of the board's path are closed, so it can neither be picked up again nor laid
    // twice; the way down opens in their place.
    RemoveTargetObject("u_board1");
    RemoveTargetObject("Target_use_board");
    AddTargetObject("Target_Screen_05", 6);
    RefreshScene();
}

void TScreen_04::OpenZoom2() { SwitchZoom(1, true, true); }

void TScreen_04::PullKite() {
    m_bKiteClicked = true;
    PlaySceneAnimation(kKiteDown);
    // The click passes from the kite to the thread, so the kite cannot be pulled twice and the
    // thread cannot be taken before the kite is down.
    RemoveTargetObject("z2_kite");
    AddTargetObject("z2_Target_thread", 14);
    RefreshScene();
}

void TScreen_04::TakeThread() {
    // Must come before the pickable is taken: while this flag is false, UpdateSceneWidgets hides
    // "z2_i_thread", and the flight would not be seen.
    m_bThreadClicked = true;
    // Widget, item, name, sparkle (none), visible, hidden.
    AddPickableObject(TObjectWidget("z2_i_thread"), TItemId("inventory_thread"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_thread", "Thread")), TSparkleWidget(""), true, false);
    // The pickable was registered by the call just above and is taken at once, so the player's
    // single click on the thread is enough.
    TakePickableObject("z2_i_thread");
    RemoveTargetObject("z2_Target_thread");
    ZoomFrame().PlayCompletion();
    // The thread is the last thing to do in zoom 2, so its entrance stops taking clicks.
    RemoveTargetObject("Target_zoom_2");
}

void TScreen_04::OpenZoom1() { SwitchZoom(0, true, true); }

void TScreen_04::UseLock() {
    if (Cursor().GetAttachment() == nullptr) {
        // The first empty-handed click clears the dust and adds the journal task, and later ones
        // only bring the remark. A player who arrives with the statue in hand must therefore click
        // once without it first.
        if (!m_bEagleStatueOnceClicked) {
            PlaySceneAnimation(kDust);
            m_bEagleStatueOnceClicked = true;
            AddJournalTask("task_loc_1_7");
        } else {
            Comment(LOC_GET_STRING("Snake bites its its own tail... So strange lock. I see a bird's feet prints. Something is missing here obviously."));
        }
        return;
    }
    // The statue fits only once the dust is off; until then the lock takes nothing.
    if (!m_bEagleStatueOnceClicked)
        return;
    UseItemOnTarget("z1_Target_use_eaglestatue", "inventory_eaglestatue", ITEM_EXACT, &m_bEagleStatueUsed,
                    kUseEagleStatue);
}

void TScreen_04::ClickVoodooDoll() {
    m_bVoodooDollClicked = true;
    PlaySceneAnimation(kVoodooDoll);
    // The doll and the entrance to zoom 1 both lose their targets, so no second click can start
    // the carrying animation again while it plays.
    RemoveTargetObject("z1_u_voodoo_doll");
    RemoveTargetObject("Target_zoom_1");
    // Its completion runs "S04_ZOOM1_CLOSE".
    MiniZoomFrame().PlayCompletion();
}

void TScreen_04::OnVoodooDollCarried(void* arg) {
    // No fade-out: the doll carries the player off as its animation ends.
    GoToScreen14(arg);
}

void TScreen_04::WalkDown() {
    // The scene change is handed to ChangeScreen as a callback, whereas OnVoodooDollCarried calls
    // its own directly.
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen05), "", false);
}

void TScreen_04::WalkBack() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen02), "", false);
}

void TScreen_04::ClickPadre() {
    // A draw of 0.3 gives the first remark; 0.5 or 0.8 gives the second.
    if (RandomFloat() < 0.5f)
        Comment(LOC_GET_STRING("Jose? Hold on Jose! I'm going down for you."));
    else
        Comment(LOC_GET_STRING("Why does he not moving and is silent?"));
}

void TScreen_04::ClickFallenKite() {
    Comment(LOC_GET_STRING("It fell... Such a pity. I must come down for this kite certainly."));
}

void TScreen_04::OnZoomSwitched(int zoom, bool open) {
    if (zoom == 1)
        open ? ShowPickableObject("z2_i_thread") : HidePickableObject("z2_i_thread");
}

// ---- The hints -----------------------------------------------------------------------------

bool TScreen_04::MakeHint() {
    if (HintPickableObject())
        return true;
    // From here on, true means the hint points at something to click or use on the spot. False
    // means it only points out of a close-up, to a zoom or to the way down, or that nothing was
    // found.
    THintManager& hints = Hints();
    const bool hasStatue = Inventory().HasItem("inventory_eaglestatue");
    // An open zoom answers for itself and never falls through to the rules of the main view. With
    // zoom 1 open and no statue in the inventory, the hint flies to the outside point.
    if (IsZoomOpen(0)) {
        if (!m_bEagleStatueUsed && hasStatue) {
            hints.HintAtWidgetName("z1_Target_use_eaglestatue");
            return true;
        }
        if (m_bEagleStatueUsed && !m_bVoodooDollClicked) {
            hints.HintAtWidgetName("z1_u_voodoo_doll");
            return true;
        }
        hints.HintAtPoint(kOutsideX, kOutsideY, 0);
        return false;
    }
    if (IsZoomOpen(1)) {
        if (!m_bKiteClicked) {
            hints.HintAtWidgetName("z2_kite");
            return true;
        }
        if (!m_bThreadClicked) {
            hints.HintAtWidgetName("z2_Target_thread");
            return true;
        }
        hints.HintAtPoint(kOutsideX, kOutsideY, 0);
        return false;
    }
    if (!m_bNailPullerUsed && Inventory().HasItem("inventory_nail_puller")) {
        hints.HintAtWidgetName("Target_use_nail_puller");
        return true;
    }
    if (m_bNailPullerUsed && !m_bBoardUsed) {
        // Two hints are given because the step has two ends: where the board is picked up and
        // where it is laid.
        hints.HintAtWidgetName("u_board1");
        hints.SecondHintAtWidgetName("Target_use_board");
        return true;
    }
    // These are the two conditions checked inside zoom 1 above, joined. Keep them in step, or the
    // hint would lead into a close-up that has nothing to show.
    if ((!m_bEagleStatueUsed && hasStatue) || (m_bEagleStatueUsed && !m_bVoodooDollClicked)) {
        hints.HintAtWidgetName("Target_zoom_1");
        return false;
    }
    if (!m_bKiteClicked || !m_bThreadClicked) {
        hints.HintAtWidgetName("Target_zoom_2");
        return false;
    }
    // The way down is hinted only if it is open, the late task has not been added and there is
    // work below; UpdateSceneWidgets hides that way once the task exists.
    if (m_bBoardUsed && !HasJournalTask("task_loc_1_22") &&
        SceneHasPendingWork(GetLocationId(), FindScene<TScreen_05>(App()))) {
        hints.HintAtWidgetName("Target_Screen_05");
        return false;
    }
    hints.ShowNothingToDo();
    return false;
}

bool TScreen_04::HasPendingWork(std::vector<int>* visited) {
    // Scenes ask each other in turn, and the shared list of visited locations ends the chain: a
    // scene reached a second time answers false instead of recursing for ever.
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    if (WorkLeftHere())
        return true;
    // A scene below with nothing left does not settle the answer; the question then goes on to
    // scene 03, whose reply is final.
    if (m_bBoardUsed && !HasJournalTask("task_loc_1_22"))
        if (TScreen_05* below = FindScene<TScreen_05>(App()); below != nullptr && below->HasPendingWork(visited))
            return true;
    TScreen_03* above = FindScene<TScreen_03>(App());
    return above != nullptr && above->HasPendingWork(visited);
}

bool TScreen_04::WorkLeftHere() const {
    const bool hasPuller = Inventory().HasItem("inventory_nail_puller");
    const bool hasStatue = Inventory().HasItem("inventory_eaglestatue");
    // Item steps count only while the item is held, but the kite and the thread need none. A fresh
    // scene with an empty inventory therefore reports work, because the kite is still up. A new
    // step must be added both here and in MakeHint.
    return (!m_bNailPullerUsed && hasPuller) || (m_bNailPullerUsed && !m_bBoardUsed) ||
           (!m_bEagleStatueUsed && hasStatue) || (m_bEagleStatueUsed && !m_bVoodooDollClicked) || !m_bKiteClicked ||
           !m_bThreadClicked;
}

// ---- The scene's own helpers ---------------------------------------------------------------

void TScreen_04::UpdateSceneWidgets() {
    // On difficulty 1 after the hen's run, the nail puller's sparkle shows until that tool is
    // used, and zoom 2's sparkle takes over from then on. On other difficulties all three stay
    // hidden.
    const bool sparkles = Difficulty() == 1 && m_iCurState != 0;
    SetWidgetVisible("Particle_zoom_1", sparkles);
    SetWidgetVisible("Particle_zoom_2", sparkles && m_bNailPullerUsed);
    SetWidgetVisible("Particle_use_nail_puller", sparkles && !m_bNailPullerUsed);
    if (m_bKiteClicked) {
        // The fallen kite is seen from here only until scene 05 reports it taken, so the two
        // scenes agree on where it is.
        SetWidgetVisible("kite_on_flor", !KiteTakenBelow());
        SetWidgetVisible("kite", false);
    } else {
        SetWidgetVisible("kite_on_flor", false);
    }
    if (m_bThreadClicked) {
        SetWidgetVisible("rope", false);
        SetWidgetVisible("rope1", false);
    }
    // The nails are out once the puller was used; the loose board lies there to be taken.
    SetWidgetVisible("Target_use_nail_puller", !m_bNailPullerUsed);
    // Zoom 2's thread shows as a pickable only once it is taken (its flight).
    if (!m_bThreadClicked)
        SetWidgetVisible("z2_i_thread", false);
    // Placed last so that it has the final word on these widgets, whatever the board's progress.
    if (HasJournalTask("task_loc_1_22")) {
        SetWidgetVisible("padre", false);
        SetWidgetVisible("u_board2", false);
        SetWidgetVisible("Target_Screen_05", false);
    }
}

void TScreen_04::ListContent(TSceneContentRefs* refs) const {
    TMainScene::ListContent(refs);
    // The names are spelled out again here, so a widget newly shown or hidden in
    // UpdateSceneWidgets has to be added to this list too.
    const char* const widgets[] = {"Particle_zoom_1", "Particle_zoom_2", "Particle_use_nail_puller", "kite",
                                   "kite_on_flor",    "rope",            "rope1",                    "padre",
                                   "u_board1",        "u_board2",        "Target_Screen_05",         "z2_i_thread",
                                   "z2_Target_thread"};
    for (const char* name : widgets)
        refs->widgets.push_back({name, ""});
    refs->journalPages.push_back("task_loc_1_7");
    refs->journalPages.push_back("task_loc_1_28");
    // Scene 10 adds this task and the stairway reads it: while scene 10 is a stand-in, its page
    // is made here.
    refs->journalPages.push_back("task_loc_1_22");
    // The first two items are used up on targets of this scene; the thread is the one TakeThread
    // hands out.
    for (const char* item : {"inventory_nail_puller", "inventory_eaglestatue", "inventory_thread"})
        refs->inventoryItems.push_back(item);
}

bool TScreen_04::KiteTakenBelow() const {
    const TScreen_05* below = FindScene<TScreen_05>(App());
    // If scene 05 is not found, the kite counts as not taken and stays visible on the ground.
    return below != nullptr && below->m_bKiteTaken;
}

void TScreen_04::Comment(const std::string& text) { HintWindow().ShowMessage(text); }
