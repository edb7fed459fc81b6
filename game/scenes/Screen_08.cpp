// Scene 08, the circus entrance with the tiger: the player knocks down the knife switch, frees
// the lever, calms and combs the tiger, and hands in the ticket, which opens the way to scene 13.

#include "game/scenes/Screen_08.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvCallback.h"
#include "engine/kvWidget.h"
#include "game/SoundEffectTable.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_09.h"
#include "game/scenes/Screen_13.h"
#include "services/LocTable.h"

namespace {

constexpr const char* kLayout = "screen\\Screen_08\\layout.xml";
constexpr const char* kZoom1Layout = "screen\\Screen_08\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\Screen_08\\zoom_2\\layout.xml";
constexpr const char* kZoom3Layout = "screen\\Screen_08\\zoom_3\\layout.xml";

// The animations played once keep the folder's small letter, the loops its capital, as their
// rows have always spelled them (the manager keys an animation by its path's text).
constexpr const char* kUseWaterPistol = "screen\\screen_08\\use_water_pistol.xml";
constexpr const char* kCircusOpening = "screen\\screen_08\\circus_opening.xml";
constexpr const char* kUseTentpeg = "screen\\screen_08\\zoom_1\\use_tentpeg.xml";
constexpr const char* kUseHammer = "screen\\screen_08\\zoom_1\\use_hammer.xml";
constexpr const char* kUsePaperPiece = "screen\\screen_08\\zoom_1\\use_paper_piece.xml";
constexpr const char* kUseRope = "screen\\screen_08\\zoom_1\\use_rope.xml";
constexpr const char* kUseTicket = "screen\\screen_08\\zoom_2\\use_ticket.xml";
constexpr const char* kUseDecoction = "screen\\screen_08\\zoom_3\\use_decoction_of_valerian.xml";
constexpr const char* kUseComb = "screen\\screen_08\\zoom_3\\use_comb.xml";

constexpr const char* kFogLoop = "screen\\Screen_08\\zoom_1\\fog_loop.xml";
// Both tiger loops are rows of the animation table, with no condition on the valerian. Which tiger
// is seen is decided in UpdateSceneWidgets, through the widgets z3_tiger_stay and z3_tiger_lay.
constexpr const char* kTigerLayLoop = "screen\\Screen_08\\zoom_3\\tiger_loop_lay.xml";
constexpr const char* kTigerStayLoop = "screen\\Screen_08\\zoom_3\\tiger_loop_stay.xml";
constexpr const char* kLightLoop1 = "screen\\Screen_08\\light_loop1.xml";
constexpr const char* kLightLoop2 = "screen\\Screen_08\\light_loop_2.xml";
constexpr const char* kBeeLoop = "screen\\Screen_08\\bee_loop.xml";
// The ferris wheel turning beyond the entrance, until scene 09 stops it: not a row of the
// loops, which start on every entry.
constexpr const char* kLoopAfterStart = "screen\\Screen_08\\loop_after_start.xml";

// Zooms are 0-based in the skeleton.
constexpr int kZoom1 = 0, kZoom2 = 1, kZoom3 = 2;

}   // namespace

// Runs as the argument of the TMainScene constructor, before this object's own members exist.
// Saved flags and click handlers are therefore named through member pointers and must not be read
// or called here.
TSceneDescription TScreen_08::Describe(const TSceneTableRow& row) {
    TSceneDescription description = DescribeSceneRow(row);
    description.layout = kLayout;
    // The order of the three pushes has to match kZoom1, kZoom2 and kZoom3: this first entry is
    // index 0, the last is index 2. Every SwitchZoom, IsZoomOpen and OnZoomSwitched below relies
    // on that.
    description.zooms.push_back({kZoom1Layout, false, 418, 390});
    // The only entry with true, and the only zoom for which CompleteZoom turns to MiniZoomFrame()
    // instead of ZoomFrame(). Change the two together.
    description.zooms.push_back({kZoom2Layout, true, 79, 402});
    description.zooms.push_back({kZoom3Layout, false, 905, 347});
    description.musicTrack = MUSIC_EMPTY;
    description.ambientTrack = AMB_TOWN;
    description.loopsBeforeLoad = true;
    // The saved members, in the element's order after the zoom flags.
    description.attributes = {
        SavedAttribute("m_bDecoctionOfValerianUsed", &TScreen_08::m_bDecoctionOfValerianUsed),
        SavedAttribute("m_bCombUsed", &TScreen_08::m_bCombUsed),
        SavedAttribute("m_bPendantTaken", &TScreen_08::m_bPendantTaken),
        SavedAttribute("m_bTigerWoolTaken", &TScreen_08::m_bTigerWoolTaken),
        SavedAttribute("m_bTentpegUsed", &TScreen_08::m_bTentpegUsed),
        SavedAttribute("m_bHammerUsed", &TScreen_08::m_bHammerUsed),
        SavedAttribute("m_bPaperPieceUsed", &TScreen_08::m_bPaperPieceUsed),
        SavedAttribute("m_bControlSchemeTaken", &TScreen_08::m_bControlSchemeTaken),
        SavedAttribute("m_bRopeUsed", &TScreen_08::m_bRopeUsed),
        SavedAttribute("m_bLeverTaken", &TScreen_08::m_bLeverTaken),
        SavedAttribute("m_bWaterPistolUsed", &TScreen_08::m_bWaterPistolUsed),
        SavedAttribute("m_bKnifeSwitchTaken", &TScreen_08::m_bKnifeSwitchTaken),
        SavedAttribute("m_bTicketUsed", &TScreen_08::m_bTicketUsed),
        SavedAttribute("m_bRedJewelTaken", &TScreen_08::m_bRedJewelTaken),
        SavedAttribute("m_bPaperPieceTaken", &TScreen_08::m_bPaperPieceTaken),
    };
    // The saved animations in the element's order (none has an end member), then the loops.
    description.animations = {
        SavedAnimation(kUseWaterPistol),
        SavedAnimation(kCircusOpening),
        SavedAnimation(kUseTentpeg),
        SavedAnimation(kUseHammer),
        SavedAnimation(kUsePaperPiece),
        SavedAnimation(kUseRope),
        SavedAnimation(kUseTicket),
        SavedAnimation(kUseDecoction),
        SavedAnimation(kUseComb),
        LoopAnimation(kFogLoop),
        LoopAnimation(kTigerLayLoop),
        LoopAnimation(kTigerStayLoop),
        LoopAnimation(kLightLoop1),
        LoopAnimation(kLightLoop2),
        LoopAnimation(kBeeLoop),
    };
    // The clicks in walkthrough order.
    description.clicks = {
        OnClick("Target_use_water_pistol", &TScreen_08::UseWaterPistol),
        OnClick("Target_zoom_3", &TScreen_08::OpenZoom3),
        OnClick("z3_Target_use_decoction_of_valerian", &TScreen_08::UseDecoctionOfValerian),
        OnClick("z3_Target_info_tiger", &TScreen_08::ClickTiger),
        OnClick("z3_Target_use_comb", &TScreen_08::UseComb),
        OnClick("Target_zoom_1", &TScreen_08::OpenZoom1),
        OnClick("z1_Target_use_tentpeg", &TScreen_08::UseTentpeg),
        OnClick("z1_Target_use_hammer", &TScreen_08::UseHammer),
        OnClick("z1_rope_end", &TScreen_08::ClickRopeEnd),
        OnClick("z1_Target_use_rope", &TScreen_08::ClickRopeTarget),
        OnClick("z1_Target_use_paper_piece", &TScreen_08::UsePaperPiece),
        OnClick("Target_zoom_2", &TScreen_08::OpenZoom2),
        OnClick("z2_Target_use_ticket", &TScreen_08::UseTicket),
        OnClick("Target_info_entrance", &TScreen_08::ClickEntrance),
        OnClick("Target_Screen_13", &TScreen_08::GoToScreen13),
        OnClick("Target_Screen_09", &TScreen_08::GoToScreen09),
        OnClick("Target_Back", &TScreen_08::GoBackTo03),
    };
    return description;
}

TScreen_08::TScreen_08(const TSceneTableRow& row) : TMainScene(Describe(row)) {}

// Registers what can be reached from the start and looks at no progress flag. The later steps
// register their own objects as they succeed: the comb target after the valerian, the hammer
// target after the peg, the way to scene 13 after the ticket, and the finds that a use uncovers.
void TScreen_08::RegisterSceneObjects() {
    // Widget, cursor kind.
    AddTargetObject("Target_zoom_1", 13);
    AddTargetObject("Target_zoom_2", 13);
    AddTargetObject("Target_zoom_3", 13);
    AddTargetObject("Target_Screen_09", 6);
    AddTargetObject("Target_use_water_pistol", 2);
    AddTargetObject("Target_info_entrance", 1);
    AddTargetObject("z1_Target_use_tentpeg", 2);
    AddTargetObject("z1_Target_use_paper_piece", 2);
    // The rope's end begins as a plain target, so that a click only brings the remark in
    // ClickRopeEnd. UseHammer replaces this record with one that can be dragged.
    AddTargetObject("z1_rope_end", 1);
    AddTargetObject("z2_Target_use_ticket", 2);
    AddTargetObject("z3_Target_use_decoction_of_valerian", 2);
    AddTargetObject("z3_Target_info_tiger", 1);
    AddTargetObject("Target_Back", 5);
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_thread", "Thread"), "inventory_thread");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_decoction_of_valerian", "Decoction of Valerian"),
                           "inventory_decoction_of_valerian");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_comb", "Comb"), "inventory_comb");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_tentpeg", "Tentpeg"), "inventory_tentpeg");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_hammer", "Hammer"), "inventory_hammer");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_water_pistol", "Water Pistol"), "inventory_water_pistol");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_paper_piece", "Paper Piece"), "inventory_paper_piece");
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_ticket", "Ticket"), "inventory_ticket");
    // Widget, item, name, sparkle, visible, hidden. The yellow-looking jewel is the red one.
    AddPickableObject(TObjectWidget("z2_yellow_jewel"), TItemId("inventory_red_jewel"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_red_jewel", "Red Jewel")), TSparkleWidget(""), true,
                      false);
    AddPickableObject(TObjectWidget("z3_paper_piece"), TItemId("inventory_paper_piece"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_paper_piece", "Paper Piece")), TSparkleWidget(""),
                      true, false);
}

void TScreen_08::AfterSceneLoad() {
    DebugGiveInventoryItem(LOC_GET_PICITEM("inventory_scissors", "Scissors"), "inventory_scissors");
    // The wheel's state belongs to scene 09. If that scene cannot be found, the wheel counts as
    // still turning and the loop starts all the same.
    const TScreen_09* wheel = FindScene<TScreen_09>(App());
    if ((wheel == nullptr || !wheel->m_bWheepStopped) && gAnimationManager != nullptr)
        if (AnimationContainer* loop = gAnimationManager->GetAnimation(kLoopAfterStart))
            loop->PlayTotalRange(nullptr, true);
}

void TScreen_08::OnFadeInDone(AnimationContainer* ended) { StartScreenWithHook(ended); }

// The pattern shared by the item uses below: with nothing on the cursor the player hears a remark
// and the state stays as it was; with an item, UseHeldItem decides, and on false the handler stops
// before anything is unlocked. Only after a success are new objects registered, and RefreshScene
// comes last so that it meets both the flag and the new records.
void TScreen_08::UseWaterPistol() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("It's too high. I need to find a way to knock down this switch."));
        return;
    }
    if (!UseHeldItem("Target_use_water_pistol", "inventory_water_pistol", &m_bWaterPistolUsed, kUseWaterPistol))
        return;
    // The switch becomes a pickable only here, so it cannot be taken before it has been knocked
    // down. Until then UpdateSceneWidgets also keeps its widget out of view.
    AddPickableObject(TObjectWidget("knife_switch"), TItemId("inventory_knife_switch"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_knife_switch", "Knife Switch")), TSparkleWidget(""),
                      true, false);
    RefreshScene();
}

void TScreen_08::OpenZoom3() { SwitchZoom(kZoom3, true, true); }

// One success opens two things at once: the comb's target and the pendant. The remark target on
// the tiger stays registered, but UpdateSceneWidgets hides it from now on.
void TScreen_08::UseDecoctionOfValerian() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("It's empty bowl tiger. What would it treat?"));
        return;
    }
    if (!UseHeldItem("z3_Target_use_decoction_of_valerian", "inventory_decoction_of_valerian",
                     &m_bDecoctionOfValerianUsed, kUseDecoction))
        return;
    AddTargetObject("z3_Target_use_comb", 2);
    AddPickableObject(TObjectWidget("z3_pendant"), TItemId("inventory_pendant"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_pendant", "Pendant")), TSparkleWidget(""), true,
                      false);
    RefreshScene();
}

void TScreen_08::ClickTiger() {
    Sounds().PlaySound("SE_08TIGER", false);
    Comment(LOC_GET_STRING("It's too dangerous to touch waking tiger?"));
}

// Can follow only the valerian, because the comb's target is registered there and nowhere else in
// this scene.
void TScreen_08::UseComb() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("I think the tiger will not mind if I am going to clean it fur. How can I do this?"));
        return;
    }
    if (!UseHeldItem("z3_Target_use_comb", "inventory_comb", &m_bCombUsed, kUseComb))
        return;
    AddPickableObject(TObjectWidget("z3_tiger_wool"), TItemId("inventory_tiger_wool"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_tiger_wool", "Tiger Wool")), TSparkleWidget(""),
                      true, false);
    RefreshScene();
}

void TScreen_08::OpenZoom1() { SwitchZoom(kZoom1, true, true); }

// First step of the lever's chain: peg, hammer, rope, lever. Each step registers what the next one
// needs, so the chain cannot be played out of order.
void TScreen_08::UseTentpeg() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("I need a lever but it's tied with tope. Is there any solution to release it?"));
        return;
    }
    if (!UseHeldItem("z1_Target_use_tentpeg", "inventory_tentpeg", &m_bTentpegUsed, kUseTentpeg))
        return;
    AddTargetObject("z1_Target_use_hammer", 2);
    RefreshScene();
}

void TScreen_08::UseHammer() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Peg needs to be driven into the ground carefully..."));
        return;
    }
    if (!UseHeldItem("z1_Target_use_hammer", "inventory_hammer", &m_bHammerUsed, kUseHammer))
        return;
    // The rope's end stops being a plain target: the player can take it now.
    RemoveTargetObject("z1_rope_end");
    // Pairs the rope's end with the place it must be dropped on. OnUsableObjectUsed compares the
    // same two widget names, so a renaming here has to be made there as well, or the drop falls
    // through to the default handling.
    AddUsableObject(TObjectWidget("z1_rope_end"), TTargetWidget("z1_Target_use_rope"), true, 14, false, false);
    RefreshScene();
}

void TScreen_08::ClickRopeEnd() {
    Comment(LOC_GET_STRING("If I had a tent peg, I could use that and release the lever."));
}

// The rope is used by dragging, not by clicking, so a click on its destination only gives advice
// and moves nothing forward.
void TScreen_08::ClickRopeTarget() {
    Comment(LOC_GET_STRING("I can drag rope here that is wrapped around the lever..."));
}

// Independent of the lever's chain: the piece comes from the third close-up and may be used here
// before or after the peg. It does count towards finishing this close-up, through the control
// scheme it uncovers.
void TScreen_08::UsePaperPiece() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Looks like a part of some instruction..."));
        return;
    }
    if (!UseHeldItem("z1_Target_use_paper_piece", "inventory_paper_piece", &m_bPaperPieceUsed, kUsePaperPiece))
        return;
    AddPickableObject(TObjectWidget("z1_control_scheme"), TItemId("inventory_control_scheme"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_control_scheme", "Control Scheme")),
                      TSparkleWidget(""), true, false);
    RefreshScene();
}

void TScreen_08::OpenZoom2() { SwitchZoom(kZoom2, true, true); }

// Opens the way to scene 13. The close-up itself is finished only when the red jewel has been
// taken too, and the two may happen in either order.
void TScreen_08::UseTicket() {
    if (Cursor().GetAttachment() == nullptr) {
        Comment(LOC_GET_STRING("Looks like cash desk where I can get the ticket..."));
        return;
    }
    if (!UseHeldItem("z2_Target_use_ticket", "inventory_ticket", &m_bTicketUsed, kUseTicket))
        return;
    PlaySceneAnimation(kCircusOpening);
    // The jewel was taken first, so the ticket is the last thing missing and the close-up
    // completes here. In the other order this test fails, and the matching test in
    // OnPickableObjectTaken completes it when the jewel is picked up.
    if (m_bRedJewelTaken)
        CompleteZoom(kZoom2);
    // Registered only on success: before the ticket is handed in, scene 13 has no target here, and
    // UpdateSceneWidgets hides the widget as well.
    AddTargetObject("Target_Screen_13", 6);
    RefreshScene();
}

void TScreen_08::ClickEntrance() {
    Comment(LOC_GET_STRING("There's no way to get to the circus without a ticket..."));
}

// Two methods share this name: this one answers the click, while the one of THiddenObjectGame is
// wrapped in the functor for ChangeScreen. The functor is handed over and neither kept nor deleted
// here. The next two ways out work alike.
void TScreen_08::GoToScreen13() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen13), "", false);
}

void TScreen_08::GoToScreen09() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen09), "", false);
}

void TScreen_08::GoBackTo03() {
    ChangeScreen(new TkvFunctor<THiddenObjectGame>(this, &THiddenObjectGame::GoToScreen03), "", false);
}

// Handles one pair only, the rope's end on its target. Every other use goes to the default
// unchanged.
void TScreen_08::OnUsableObjectUsed(UsableObject& object) {
    if (object.widgetName != "z1_rope_end" || object.onWidgetName != "z1_Target_use_rope") {
        TMainScene::OnUsableObjectUsed(object);
        return;
    }
    // The removal erases the record the click handed over: nothing below reads it again, and the
    // default, whose other steps concern that record, does not run.
    m_bRopeUsed = true;
    // The name is written out instead of being passed as object.widgetName, which lives inside the
    // very record being erased.
    RemoveUsableObject("z1_rope_end");
    PlaySceneAnimation(kUseRope);
    AddPickableObject(TObjectWidget("z1_lever"), TItemId("inventory_lever"),
                      TItemDisplayName(LOC_GET_PICITEM("inventory_lever", "Lever")), TSparkleWidget(""), true, false);
    // Since the default is skipped on this path, the cursor has to be released here by hand;
    // otherwise the rope's end would be left hanging on it after its record is gone.
    Cursor().CancelRelease();
    Cursor().Detach();
    RefreshScene();
}

// Sets the flag that belongs to the find, completes a close-up if this was its last open item,
// refreshes, and then lets the base do its part. A null widget gives an empty name, which matches
// no branch and goes straight to the base.
void TScreen_08::OnPickableObjectTaken(kvWidget* widget, PickableObject& object) {
    const std::string name = widget != nullptr ? widget->GetName() : "";
    if (name == "z3_pendant") {
        m_bPendantTaken = true;
        RefreshScene();
    } else if (name == "z3_tiger_wool") {
        m_bTigerWoolTaken = true;
        RefreshScene();
    } else if (name == "z3_paper_piece") {
        m_bPaperPieceTaken = true;
        RefreshScene();
    } else if (name == "z2_yellow_jewel") {
        m_bRedJewelTaken = true;
        // Counterpart of the test in UseTicket: whichever of ticket and jewel comes second
        // completes the close-up, so the completion is played once.
        if (m_bTicketUsed)
            CompleteZoom(kZoom2);
        RefreshScene();
    } else if (name == "z1_control_scheme" || name == "z1_lever") {
        (name == "z1_lever" ? m_bLeverTaken : m_bControlSchemeTaken) = true;
        // The lever and the control scheme end separate chains and can be taken in either order.
        // With the lever taken and the scheme still missing the test fails; taking the scheme then
        // makes both flags true and completes the close-up.
        if (m_bLeverTaken && m_bControlSchemeTaken)
            CompleteZoom(kZoom1);
        RefreshScene();
    } else if (name == "knife_switch") {
        m_bKnifeSwitchTaken = true;
        RefreshScene();
    }
    // Reached for every pickable, including those with a branch above, unlike the rope's path in
    // OnUsableObjectUsed, which returns before the base.
    TMainScene::OnPickableObjectTaken(widget, object);
}

// Finds inside a close-up must be seen only while it is open, so each is shown on opening and
// hidden on closing. The names are passed even when a find is not registered yet, such as z1_lever
// before the rope is used.
void TScreen_08::OnZoomSwitched(int zoom, bool open) {
    const char* const zoom1[] = {"z1_control_scheme", "z1_lever"};
    const char* const zoom3[] = {"z3_pendant", "z3_tiger_wool", "z3_paper_piece"};
    if (zoom == kZoom1) {
        for (const char* name : zoom1)
            open ? ShowPickableObject(name) : HidePickableObject(name);
        open ? ShowUsableObject("z1_rope_end") : HideUsableObject("z1_rope_end");
        // Asked for on every opening, not just the first; closing adds nothing.
        if (open)
            AddJournalTask("task_loc_1_17");
    } else if (zoom == kZoom2) {
        open ? ShowPickableObject("z2_yellow_jewel") : HidePickableObject("z2_yellow_jewel");
    } else if (zoom == kZoom3) {
        for (const char* name : zoom3)
            open ? ShowPickableObject(name) : HidePickableObject(name);
        if (open)
            AddJournalTask("task_loc_1_18");
    }
}

// Looks in three stages: objects that can be taken or dragged now, then the open close-up, then
// the main view with its ways on. It returns true when it has pointed at a concrete action. It
// returns false when it only shows a way, points at the fixed spot, says there is nothing to do,
// or finds a step it leaves without an item hint.
bool TScreen_08::MakeHint() {
    if (HintPickableObject() || HintUsableObject())
        return true;
    THintManager& hints = Hints();
    if (IsZoomOpen(kZoom1)) {
        if (!m_bTentpegUsed && Has("inventory_tentpeg")) {
            hints.HintAtWidgetName("z1_Target_use_tentpeg");
            return true;
        }
        if (m_bTentpegUsed && !m_bHammerUsed && Has("inventory_hammer")) {
            hints.HintAtWidgetName("z1_Target_use_hammer");
            return true;
        }
        // The next step here is a drag or a pick-up, not an item from the inventory. The two calls
        // at the top have already had their chance at it, so no other item is suggested in its
        // place.
        if ((m_bHammerUsed && !m_bRopeUsed) || (m_bRopeUsed && !m_bLeverTaken))
            return false;
        if (!m_bPaperPieceUsed && Has("inventory_paper_piece")) {
            hints.HintAtWidgetName("z1_Target_use_paper_piece");
            return true;
        }
        if (m_bPaperPieceUsed && !m_bControlSchemeTaken)
            return false;
        // Reached when this close-up offers nothing with the items now held. For example, with the
        // peg used, no hammer and no paper piece in the inventory, every test above fails and the
        // hint goes to this fixed point instead of a widget.
        hints.HintAtPoint(112, 273, 0);
        return false;
    }
    if (IsZoomOpen(kZoom2)) {
        if (!m_bTicketUsed && Has("inventory_ticket")) {
            hints.HintAtWidgetName("z2_Target_use_ticket");
            return true;
        }
        if (!m_bRedJewelTaken)
            return false;
        hints.HintAtPoint(112, 273, 0);
        return false;
    }
    if (IsZoomOpen(kZoom3)) {
        // The paper piece lies here from the start, so while it is untaken no item is suggested,
        // even if the valerian is already in the inventory.
        if (!m_bPaperPieceTaken)
            return false;
        if (!m_bDecoctionOfValerianUsed && Has("inventory_decoction_of_valerian")) {
            hints.HintAtWidgetName("z3_Target_use_decoction_of_valerian");
            return true;
        }
        if (m_bDecoctionOfValerianUsed && !m_bPendantTaken)
            return false;
        // Asked after the pendant's test, so the comb is suggested only once the pendant has been
        // taken, though the player may use it earlier.
        if (m_bDecoctionOfValerianUsed && !m_bCombUsed && Has("inventory_comb")) {
            hints.HintAtWidgetName("z3_Target_use_comb");
            return true;
        }
        if (m_bCombUsed && !m_bTigerWoolTaken)
            return false;
        hints.HintAtPoint(112, 273, 0);
        return false;
    }
    if (!m_bWaterPistolUsed && Has("inventory_water_pistol")) {
        hints.HintAtWidgetName("Target_use_water_pistol");
        return true;
    }
    if (m_bWaterPistolUsed && !m_bKnifeSwitchTaken)
        return false;
    // The first match wins, nearest work first. On a fresh scene with an empty inventory
    // Zoom1HasWork is false, but Zoom2HasWork is true because the red jewel is untaken, so the
    // hint falls on Target_zoom_2. Scenes 09 and 13 get their turn only when all three close-ups
    // are idle.
    const char* way = nullptr;
    if (Zoom1HasWork())
        way = "Target_zoom_1";
    else if (Zoom2HasWork())
        way = "Target_zoom_2";
    else if (Zoom3HasWork())
        way = "Target_zoom_3";
    else if (HasWorkIn(FindScene<TScreen_09>(App())))
        way = "Target_Screen_09";
    else if (m_bTicketUsed && HasWorkIn(FindScene<TScreen_13>(App())))
        way = "Target_Screen_13";
    if (way != nullptr)
        hints.HintAtWidgetName(way);
    else
        hints.ShowNothingToDo();
    // False even after a way was shown: the hint led towards the work but did not point at the
    // step itself.
    return false;
}

// Answers for this scene first and then asks its neighbours with the same visited list, so that a
// walk which comes back to this location ends at the VisitLocation test instead of going round in
// circles.
bool TScreen_08::HasPendingWork(std::vector<int>* visited) {
    if (!VisitLocation(visited, GetLocationId()))
        return false;
    if ((!m_bWaterPistolUsed && Has("inventory_water_pistol")) || (m_bWaterPistolUsed && !m_bKnifeSwitchTaken) ||
        Zoom1HasWork() || Zoom2HasWork() || Zoom3HasWork())
        return true;
    // The same walk goes on behind the ways on.
    TScreen_09* wheel = FindScene<TScreen_09>(App());
    if (wheel != nullptr && wheel->HasPendingWork(visited))
        return true;
    TScreen_13* circus = FindScene<TScreen_13>(App());
    // Scene 13 is asked only once the ticket is used. Work behind an entrance that is still closed
    // must not count, as the player cannot get to it.
    if (m_bTicketUsed && circus != nullptr && circus->HasPendingWork(visited))
        return true;
    TScreen_03* square = FindScene<TScreen_03>(App());
    return square != nullptr && square->HasPendingWork(visited);
}

// Derives visibility from the progress flags alone, so it can be run again after any change and
// gives the same picture for the same flags.
void TScreen_08::UpdateSceneWidgets() {
    // The targets used and the close-ups completed are gone from view; the circus shows its way
    // in once it is open.
    SetWidgetVisible("Target_zoom_1", !(m_bLeverTaken && m_bControlSchemeTaken));
    // Stays in view until both halves are done: with the ticket used and the jewel still there,
    // !(true && false) is true and the close-up can still be opened.
    SetWidgetVisible("Target_zoom_2", !(m_bTicketUsed && m_bRedJewelTaken));
    SetWidgetVisible("Target_use_water_pistol", !m_bWaterPistolUsed);
    SetWidgetVisible("Target_info_entrance", !m_bTicketUsed);
    SetWidgetVisible("Target_Screen_13", m_bTicketUsed);
    // Only ever hides. Passing m_bWaterPistolUsed as the visibility would bring the switch back
    // after it had been taken. The finds in the close-ups below follow the same rule.
    if (!m_bWaterPistolUsed)
        SetWidgetVisible("knife_switch", false);
    // A close-up shows its whole layout as it opens: while it is open, the targets that do not
    // take their item yet or any more and the finds not made yet are taken out of view.
    // What the uses left behind shows from then on: the peg, the instruction made whole, the
    // ticket on the counter, the drink in the bowl and the tiger lying down.
    if (IsZoomOpen(kZoom1)) {
        SetWidgetVisible("z1_peg", m_bTentpegUsed);
        SetWidgetVisible("z1_paper", m_bPaperPieceUsed);
        SetWidgetVisible("z1_Target_use_tentpeg", !m_bTentpegUsed);
        // In view only between two steps: hidden before the peg is in place, shown while it waits
        // for the hammer, hidden again once it is driven in. The rope's and the comb's targets
        // have the same kind of window.
        SetWidgetVisible("z1_Target_use_hammer", m_bTentpegUsed && !m_bHammerUsed);
        SetWidgetVisible("z1_Target_use_rope", m_bHammerUsed && !m_bRopeUsed);
        SetWidgetVisible("z1_Target_use_paper_piece", !m_bPaperPieceUsed);
        if (m_bRopeUsed)
            SetWidgetVisible("z1_rope_end", false);
        if (!m_bRopeUsed)
            SetWidgetVisible("z1_lever", false);
        if (!m_bPaperPieceUsed)
            SetWidgetVisible("z1_control_scheme", false);
    }
    if (IsZoomOpen(kZoom2)) {
        SetWidgetVisible("z2_ticket_in", m_bTicketUsed);
        SetWidgetVisible("z2_Target_use_ticket", !m_bTicketUsed);
    }
    if (IsZoomOpen(kZoom3)) {
        SetWidgetVisible("z3_drink", m_bDecoctionOfValerianUsed);
        // The two tiger widgets always get opposite values, so exactly one of them is asked to
        // show while this close-up is open.
        SetWidgetVisible("z3_tiger_stay", !m_bDecoctionOfValerianUsed);
        SetWidgetVisible("z3_tiger_lay", m_bDecoctionOfValerianUsed);
        SetWidgetVisible("z3_Target_info_tiger", !m_bDecoctionOfValerianUsed);
        SetWidgetVisible("z3_Target_use_decoction_of_valerian", !m_bDecoctionOfValerianUsed);
        SetWidgetVisible("z3_Target_use_comb", m_bDecoctionOfValerianUsed && !m_bCombUsed);
        if (!m_bDecoctionOfValerianUsed)
            SetWidgetVisible("z3_pendant", false);
        if (!m_bCombUsed)
            SetWidgetVisible("z3_tiger_wool", false);
    }
}

// Adds what the base cannot gather from the description: names that occur only as literals in this
// scene's methods. A widget, item or journal page newly used there has to be added here by hand.
void TScreen_08::ListContent(TSceneContentRefs* refs) const {
    TMainScene::ListContent(refs);
    // The wheel's loop is started by AfterSceneLoad and has no row in the description's
    // animations, so it needs its own entry.
    TSceneAnimationRef wheel;
    wheel.path = kLoopAfterStart;
    wheel.looping = true;
    refs->animations.push_back(wheel);
    const char* const widgets[] = {"z1_peg", "z1_paper", "z2_ticket_in", "z3_drink", "z3_tiger_stay", "z3_tiger_lay",
                                   "knife_switch", "Target_Screen_13",    "z1_lever",           "z1_control_scheme",
                                   "z1_rope_end",  "z1_Target_use_rope",  "z1_Target_use_hammer", "z2_yellow_jewel",
                                   "z3_pendant",   "z3_tiger_wool",       "z3_paper_piece",     "z3_Target_use_comb"};
    for (const char* name : widgets)
        refs->widgets.push_back({name, ""});
    for (const char* page : {"task_loc_1_17", "task_loc_1_18"})
        refs->journalPages.push_back(page);
    for (const char* item :
         {"inventory_thread", "inventory_decoction_of_valerian", "inventory_comb", "inventory_tentpeg",
          "inventory_hammer", "inventory_water_pistol", "inventory_paper_piece", "inventory_ticket",
          "inventory_scissors", "inventory_red_jewel", "inventory_pendant", "inventory_tiger_wool",
          "inventory_lever", "inventory_control_scheme", "inventory_knife_switch"})
        refs->inventoryItems.push_back(item);
}

// Fixes the match mode to ITEM_EXACT for every use in this scene. The flag goes along by address
// because no handler here sets it itself; the rope, which does not come from the inventory, is the
// exception and sets its flag directly.
bool TScreen_08::UseHeldItem(const char* target, const char* item, bool* used, const char* animation) {
    return UseItemOnTarget(target, item, ITEM_EXACT, used, animation);
}

// Expects kZoom1 or kZoom2 only: any value other than kZoom2 is treated as the first close-up. The
// third is never completed, so its target stays. Call it after the flags are set and before
// RefreshScene, as the callers do.
void TScreen_08::CompleteZoom(int zoom) {
    (zoom == kZoom2 ? MiniZoomFrame() : ZoomFrame()).PlayCompletion();
    RemoveTargetObject(zoom == kZoom2 ? "Target_zoom_2" : "Target_zoom_1");
}

// A step counts as work only if it can be done now. With the peg in place and no hammer held, that
// step is no work; with the hammer used and the rope still loose, it is, even with an empty
// inventory. Keep the conditions in line with the first close-up's branch in MakeHint, or the hint
// may send the player into a close-up where it has nothing to show.
bool TScreen_08::Zoom1HasWork() const {
    return (!m_bTentpegUsed && Has("inventory_tentpeg")) || (m_bTentpegUsed && !m_bHammerUsed && Has("inventory_hammer")) ||
           (m_bHammerUsed && !m_bRopeUsed) || (m_bRopeUsed && !m_bLeverTaken) ||
           (!m_bPaperPieceUsed && Has("inventory_paper_piece")) || (m_bPaperPieceUsed && !m_bControlSchemeTaken);
}

// True from the first visit until the jewel is taken, whether or not the ticket is held, since the
// jewel needs no item.
bool TScreen_08::Zoom2HasWork() const { return (!m_bTicketUsed && Has("inventory_ticket")) || !m_bRedJewelTaken; }

// The paper piece alone keeps this true at first. Later, with the tiger lying down and the pendant
// taken but no comb held, all five parts are false and the hint looks elsewhere.
bool TScreen_08::Zoom3HasWork() const {
    return !m_bPaperPieceTaken || (!m_bDecoctionOfValerianUsed && Has("inventory_decoction_of_valerian")) ||
           (m_bDecoctionOfValerianUsed && !m_bPendantTaken) ||
           (m_bDecoctionOfValerianUsed && !m_bCombUsed && Has("inventory_comb")) || (m_bCombUsed && !m_bTigerWoolTaken);
}

// Passes this location's id along with the scene to be asked; the scene comes straight from
// FindScene and is not tested for null here.
bool TScreen_08::HasWorkIn(THiddenObjectGame* scene) const { return SceneHasPendingWork(GetLocationId(), scene); }

bool TScreen_08::Has(const char* item) const { return Inventory().HasItem(item); }

void TScreen_08::Comment(const std::string& text) { HintWindow().ShowMessage(text); }
