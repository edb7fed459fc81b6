// The game played as a player plays it, from a new game, in story order, at every difficulty:
// clicks, moves and waits only, no seed (the walk is in story mode and refuses one). What the
// scenes not built yet give is handed over by their stand-ins when the story visits them.
//
// Each stretch of the story is one helper below, named for what the player does there; the test
// runs them in order and, at the end of what stands, checks what a finished stretch leaves: no
// seed used, the inventory holding exactly what later scenes take, no consumed item over the
// bar, every text looked up exported, and the save's scene elements as the golden document has
// them. Each scene's first visit has a restart in the middle, at an idle moment; one restart
// comes while a cut-scene plays and one while a use animation runs towards its end member.
//
// The story stands up to the end of its first half: back in scene 04 from the stand-in 14,
// the circus piece noted. It goes on where the built scenes of the circus take over from
// their stand-ins.

#include "engine/AnimationContainer.h"
#include "engine/kvManager.h"
#include "game/GameApp.h"
#include "game/gameplay/scene/SceneSkeleton.h"
#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_01P1.h"
#include "game/scenes/Screen_02.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_03H1.h"
#include "game/scenes/Screen_03P1.h"
#include "game/scenes/Screen_04.h"
#include "game/scenes/Screen_05.h"
#include "game/scenes/Screen_05P1.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_06H1.h"
#include "game/scenes/Screen_07.h"
#include "game/scenes/Screen_07P1.h"
#include "game/scenes/Screen_08.h"
#include "tests/support/FileText.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Result = ::testing::AssertionResult;

// The use animation of scene 01 whose end member lines the crocodiles up.
constexpr const char* kUseFish = "screen\\screen_01\\use_fish.xml";

// The objects of scene 03H1's first list: those free from the start, and those that wait for
// the three interactions.
const std::vector<std::string> kGlassesFirstFree = {"i_ball",  "i_yo-yo", "i_cogwheel",    "i_curtain_truss", "i_two",
                                                    "i_shell", "i_clown", "i_chess_queen", "i_umbrella"};
const std::vector<std::string> kGlassesFirstWaiting = {"i_hat_with_bow", "i_toothbrush", "i_metalbutterfly"};
// Its second list, likewise (the waiting ones under the paper cup, the horse and the sail).
const std::vector<std::string> kGlassesSecondFree = {
    "i_butterfly", "i_chicken_feet", "i_mouse", "i_sundial", "i_flag", "i_moon", "i_rose", "i_chestnut", "i_tentpeg"};
// Scene 06H1's second list: every entry shows, the candies count five; the bucket last.
const std::vector<std::string> kTrunkSecondList = {
    "i_North_Amerika", "i_bottle", "i_harmonica", "i_pin",    "i_thimble", "i_wrench",           "i_weight",
    "i_candy1",        "i_candy2", "i_candy3",    "i_candy4", "i_candy5",  "Target_click_case2", "i_bucket"};
// The moves that slide scene 03P1's tiles home once the piece is in.
const std::vector<std::string> kTileMoves = {"CELL_44", "CELL_53", "CELL_52", "CELL_42", "CELL_41",
                                             "CELL_31", "CELL_21", "CELL_11", "CELL_12", "CELL_22",
                                             "CELL_23", "CELL_33", "CELL_34", "CELL_44"};
// The cells of scene 05P1's maze the chicken is sent to, in order, to its end.
const char* const kMazePath[] = {"CELL_71", "CELL_74", "CELL_44", "CELL_47", "CELL_67", "CELL_68", "CELL_78"};
const std::vector<std::string> kGlassesSecondWaiting = {"i_phone_toy", "i_toy_horse", "i_boat_with_sail"};
// The plain objects of scene 06H1's first list, one of which the list drops by chance: the save
// names the seven found, which differ from run to run.
const std::vector<std::string> kTrunkChanceObjects = {"i_bone",  "i_baseball",  "i_dice",  "i_glove",
                                                      "i_tiger", "i_lightbulb", "i_meter", "i_scorpion"};

// The text with each found chance object of 06H1 named alike, so that documents of two runs
// compare equal when they differ only by the object the list dropped.
std::string WithoutChanceObjects(std::string text) {
    for (const std::string& object : kTrunkChanceObjects) {
        const std::string found = "<HideObject Widget=\"" + object + "\" />";
        for (size_t at = text.find(found); at != std::string::npos; at = text.find(found, at))
            text.replace(at, found.size(), "<HideObject Widget=\"(found by chance)\" />");
    }
    return text;
}

class Playthrough {
public:
    explicit Playthrough(int difficulty) : m_iDifficulty(difficulty) { m_Game.SetDrawing(false); }

    // ---- The player's actions --------------------------------------------------------------
    Result ClickAndWait(const std::string& widget) {
        if (Result click = m_Game.Click(widget); !click)
            return click << " (" << widget << " in " << GetStateName(m_Game.State()) << ")";
        return m_Walk.WaitUntilIdle();
    }
    // The bar slid in as a player brings it: the mouse down over it (inside a close-up the
    // frame's closing margin lies over the bar's button).
    Result OpenBar() {
        m_Game.MoveTo(gKvManager->GetWidescreenOffset() + 512, 745);
        m_Game.Step();
        if (Result open = m_Game.RunUntil([&] { return Inventory().IsHudOpen(); }, "the bar"); !open)
            return open;
        return m_Walk.WaitUntilIdle();
    }
    // The item taken from the bar and used on the target, then idle.
    Result Use(const std::string& item, const std::string& target) {
        if (Result bar = OpenBar(); !bar)
            return bar;
        if (Result use = m_Walk.UseItemOn(item, target); !use)
            return use << " (" << item << " on " << target << ")";
        return m_Walk.WaitUntilIdle();
    }
    // Into a neighbour by its exit, up and idle there.
    Result GoTo(const std::string& exit, int state) {
        if (Result entered = m_Walk.Enter(exit, state); !entered)
            return entered << " (" << exit << " from " << GetStateName(m_Game.State()) << ")";
        return ::testing::AssertionSuccess();
    }
    // The scene a puzzle's end or a list's reward leads to: entered, up and idle.
    Result Arrive(int state) {
        if (Result entered = m_Game.RunUntilState(state, 400); !entered)
            return entered;
        if (Result up = m_Walk.SceneUp(); !up)
            return up;
        return m_Walk.WaitUntilIdle();
    }
    // A way through several scenes, each exit into the next, up and idle in each.
    Result Route(const std::vector<std::pair<const char*, int>>& ways) {
        for (const auto& [exit, state] : ways)
            if (Result way = GoTo(exit, state); !way)
                return way;
        return ::testing::AssertionSuccess();
    }
    // The first visit of a scene: the restart in its middle, once per scene.
    Result FirstVisitRestart() {
        const int state = m_Game.State();
        if (!m_Restarted.insert(state).second)
            return ::testing::AssertionSuccess();
        if (Result restart = m_Walk.RestartAndCompare(); !restart)
            return restart << " (in " << GetStateName(state) << ")";
        return ::testing::AssertionSuccess();
    }
    // The player quits while something plays out and comes back: the game resumes it.
    Result QuitAndResume() {
        const int state = m_Game.State();
        m_Game.RequestClose();
        return m_Game.RestartAndContinue(state);
    }

    // ---- The stretches of the story ---------------------------------------------------------
    // A new game; scene 01: the broom of five twigs, the horn and the fish; the crocodile search
    // (01P1); the fish to the crocodiles, cut off by a restart while it is eaten; over to 02.
    Result Prologue() {
        if (Result menu = m_Game.BootToMenu(); !menu)
            return menu;
        if (Result started = m_Walk.NewGame(m_iDifficulty, m_iDifficulty == 1); !started)
            return started;
        if (m_Game.State() != STATE_SCREEN_01)
            return ::testing::AssertionFailure() << "the story began in " << GetStateName(m_Game.State());
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        for (int n = 1; n <= 5; ++n) {
            const std::string twig = "z1_u_twig" + std::to_string(n);
            if (Result take = m_Game.Click(twig); !take)
                return take << " (" << twig << ")";
            if (Result put = ClickAndWait("z1_Target_use_twigs"); !put)
                return put;
        }
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        for (const char* item : {"z1_i_stone", "z1_i_panicle"})
            if (Result take = ClickAndWait(item); !take)
                return take;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result horn = Use("inventory_horn", "z2_Target_use_stone"); !horn)
            return horn;
        if (Result fish = ClickAndWait("z2_i_fish"); !fish)
            return fish;
        if (Result search = GoTo("Target_Screen_01_p1", STATE_SCREEN_01P1); !search)
            return search;
        for (int n : {1, 12, 2}) {
            if (Result found = ClickAndWait("alligator_hide" + std::to_string(n)); !found)
                return found;
        }
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        for (int n : {4, 5}) {
            if (Result found = ClickAndWait("alligator_hide" + std::to_string(n)); !found)
                return found;
        }
        if (Result last = m_Game.Click("alligator_hide6"); !last)
            return last;
        if (Result back = Arrive(STATE_SCREEN_01); !back)
            return back;
        // The fish thrown to the crocodiles: the player quits while they eat.
        if (Result bar = OpenBar(); !bar)
            return bar;
        if (Result fish = m_Walk.UseItemOn("inventory_fish", "Target_use_fish"); !fish)
            return fish;
        m_Game.Step(3);
        if (!TSceneSkeleton::IsAnimationRunning(kUseFish))
            return ::testing::AssertionFailure() << "the crocodiles are not eating";
        if (Result resumed = QuitAndResume(); !resumed)
            return resumed;
        if (Result idle = m_Walk.WaitUntilIdle(); !idle)
            return idle;
        if (!FindScene<TScreen_01>(m_Game.App())->m_bFishUsed)
            return ::testing::AssertionFailure() << "the fish's end did not run after the restart";
        return GoTo("Target_Screen_02", STATE_SCREEN_02);
    }

    // Scene 02's rope ladder and the word with the friend (zoom 4); scene 03's leaves swept with
    // the panicle, the pruner under them (zoom 1); 03H1's first list, paid with the umbrella.
    Result GardenFirstRound() {
        if (Result zoom = m_Walk.OpenZoom(4); !zoom)
            return zoom;
        for (const char* click : {"z4_i_ropeladder", "z4_Target_info_friend"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result gate = GoTo("Target_Screen_03", STATE_SCREEN_03); !gate)
            return gate;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        if (Result sweep = Use("inventory_panicle", "z1_Target_use_panicle"); !sweep)
            return sweep;
        if (Result pruner = ClickAndWait("z1_i_gardenpruner"); !pruner)
            return pruner;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        // 03H1, the first list: the cover lifted, the bow on the hat, the butterfly's halves.
        if (Result glasses = GoTo("Target_Screen_03_h1", STATE_SCREEN_03H1); !glasses)
            return glasses;
        if (Result found = FindAll(kGlassesFirstFree); !found)
            return found;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result cover = ClickAndWait("u_cover2"); !cover)
            return cover;
        if (Result bow = UseFromScene("u_bow", "hat"); !bow)
            return bow;
        if (Result butterfly = UseFromScene("u_metalbutterfly_left", "Target_use_metalbutterfly_right"); !butterfly)
            return butterfly;
        if (Result found = FindAll(kGlassesFirstWaiting); !found)
            return found;
        if (Result ok = m_Walk.ClickKey("SOF_OK"); !ok)
            return ok;
        return Arrive(STATE_SCREEN_03);
    }

    // Back in 02: the umbrella over the well and the key (zoom 1), the pruner on the ivy
    // (zoom 2), the ladder hung with the ivy (zoom 3; at difficulty 1 the diary step it shows is
    // ended by the journal opened and closed); 03's trunk opened with the key, the handle and the
    // rag taken (zoom 2); the handle on 02's nail puller (zoom 4).
    Result HouseAndTrunk() {
        if (Result house = GoTo("Target_Back", STATE_SCREEN_02); !house)
            return house;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        if (Result umbrella = Use("inventory_umbrella", "z1_Target_use_umbrella"); !umbrella)
            return umbrella;
        if (Result key = ClickAndWait("z1_i_key"); !key)
            return key;
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result pruner = Use("inventory_gardenpruner", "z2_Target_use_gardenpruner"); !pruner)
            return pruner;
        for (const char* item : {"z2_i_ivy_bush", "z2_i_carnivalgate_part1"})
            if (Result take = ClickAndWait(item); !take)
                return take;
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result zoom = m_Walk.OpenZoom(3); !zoom)
            return zoom;
        if (m_iDifficulty == 1) {
            // The diary opened and closed, as the step asks (the step itself shows only while
            // this run has the tutorial accepted; a continued game has not).
            if (Result diary = ClickAndWait("GAMEMENU_book_button"); !diary)
                return diary;
            if (!App()->m_InGameMenu.IsJournalOpen())
                return ::testing::AssertionFailure() << "the diary did not open";
            if (Result close = m_Walk.ClickKey("OnMenuBookButtonCloseClick"); !close)
                return close;
            if (Result idle = m_Walk.WaitUntilIdle(); !idle)
                return idle;
            if (App()->m_InGameMenu.IsJournalOpen() || App()->m_TutorialWindow.m_bTutorialVisible)
                return ::testing::AssertionFailure() << "the diary or its step stays on screen";
        }
        for (const char* item : {"inventory_ropeladder", "inventory_ivy_bush"})
            if (Result use = Use(item, "z3_Target_use_ropeladder"); !use)
                return use;
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result gate = GoTo("Target_Screen_03", STATE_SCREEN_03); !gate)
            return gate;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result key = Use("inventory_key", "z2_Target_use_key"); !key)
            return key;
        for (const char* click : {"z2_Target_wardrobetrunk", "z2_i_handle", "z2_i_rag"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result house = GoTo("Target_Back", STATE_SCREEN_02); !house)
            return house;
        if (Result zoom = m_Walk.OpenZoom(4); !zoom)
            return zoom;
        if (Result handle = Use("inventory_handle", "z4_Target_use_handle"); !handle)
            return handle;
        return ClickAndWait("z4_nail_puller2");
    }

    // Scene 06's first visit: its cut-scene, cut off by a restart and played again, then skipped;
    // the leaves moved and the scissors part taken (zoom 3); the part on the stake and the gate
    // part behind it (zoom 2); back in 02 the scissors mended, the seine cut (zoom 2); the trunk
    // of 06 cut open with the scissors.
    Result LandroverFirstVisit() {
        if (Result gate = GoTo("Target_Screen_03", STATE_SCREEN_03); !gate)
            return gate;
        if (Result way = m_Game.Click("Target_Screen_06"); !way)
            return way;
        if (Result entered = m_Game.RunUntilState(STATE_SCREEN_06, 400); !entered)
            return entered;
        if (Result up = m_Walk.SceneUp(); !up)
            return up;
        const std::string skip = "T" + std::to_string(TScreen_06::TRAILER_NUMBER) + "_skip";
        if (Result shown = m_Game.RunUntil([&] { return m_Game.HasWidget(skip); }, "06's cut-scene", 400); !shown)
            return shown;
        m_Game.Step(30);
        if (Result resumed = QuitAndResume(); !resumed)
            return resumed;
        if (Result again = m_Game.RunUntil([&] { return m_Game.HasWidget(skip); }, "06's cut-scene again", 400); !again)
            return again;
        if (Result skipped = m_Walk.SkipTrailer(TScreen_06::TRAILER_NUMBER); !skipped)
            return skipped;
        if (Result zoom = m_Walk.OpenZoom(3); !zoom)
            return zoom;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        for (const char* click : {"z3_Target_click_leaves", "z3_scissors_part_2"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result stake = Use("inventory_scissors_part2", "z2_Target_use_stake"); !stake)
            return stake;
        if (Result part = ClickAndWait("z2_carnivalgate_part3"); !part)
            return part;
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result gate = GoTo("Target_Back", STATE_SCREEN_03); !gate)
            return gate;
        if (Result house = GoTo("Target_Back", STATE_SCREEN_02); !house)
            return house;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result mend = Use("inventory_scissors_part2", "z2_Target_use_scissors_part2"); !mend)
            return mend;
        if (Result scissors = ClickAndWait("z2_i_scissors"); !scissors)
            return scissors;
        if (Result cut = Use("inventory_scissors", "z2_Target_use_scissors"); !cut)
            return cut;
        if (Result seine = ClickAndWait("z2_i_seine"); !seine)
            return seine;
        if (Result gate = GoTo("Target_Screen_03", STATE_SCREEN_03); !gate)
            return gate;
        if (Result landrover = GoTo("Target_Screen_06", STATE_SCREEN_06); !landrover)
            return landrover;
        return Use("inventory_scissors", "Target_use_scissors");
    }

    // 06H1's first list, paid with the screwdriver; 03's mirror unscrewed with it (zoom 2); 06's
    // door: the rag, then the mirror (zoom 1), the seller's door open.
    Result TrunkAndMirror() {
        if (Result trunk = GoTo("Target_Screen_06_h1", STATE_SCREEN_06H1); !trunk)
            return trunk;
        if (Result found = FindListed({"Screw Driver", "Lampshade"}); !found)
            return found;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result lid = ClickAndWait("Target_click_case1"); !lid)
            return lid;
        if (Result screwdriver = ClickAndWait("i_screwdriver"); !screwdriver)
            return screwdriver;
        if (Result thread = UseFromScene("u_thread", "Target_use_thread"); !thread)
            return thread;
        if (Result lampshade = m_Game.Click("i_lampshade"); !lampshade)
            return lampshade;
        if (Result window =
                m_Game.RunUntil([&] { return App()->m_HOFoundWindow.IsVisible(); }, "the found window", 600);
            !window)
            return window;
        if (Result idle = m_Walk.WaitUntilIdle(); !idle)
            return idle;
        if (Result ok = m_Walk.ClickKey("SOF_OK"); !ok)
            return ok;
        if (Result back = Arrive(STATE_SCREEN_06); !back)
            return back;
        if (Result gate = GoTo("Target_Back", STATE_SCREEN_03); !gate)
            return gate;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result unscrew = Use("inventory_screwdriver", "z2_Target_use_screwdriver"); !unscrew)
            return unscrew;
        if (Result mirror = ClickAndWait("z2_i_mirror"); !mirror)
            return mirror;
        if (Result landrover = GoTo("Target_Screen_06", STATE_SCREEN_06); !landrover)
            return landrover;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        if (Result rag = Use("inventory_rag", "z1_Target_use_rag"); !rag)
            return rag;
        return Use("inventory_mirror", "z1_Target_use_mirror");
    }

    // Through the seller's door into scene 07: her first talk, skipped, and the gate part she
    // holds out; back through 06 to 03, 03H1's second list, paid with the tent peg; the three
    // gate parts in 03's lock (zoom 3), and through the open gate into scene 08.
    Result SellerAndGate() {
        if (Result stall = GoTo("Target_Screen_07", STATE_SCREEN_07); !stall)
            return stall;
        if (Result seller = m_Game.Click("Seller"); !seller)
            return seller;
        const std::string skip = "T" + std::to_string(TScreen_07::kTrailer1Number) + "_skip";
        if (Result shown = m_Game.RunUntil([&] { return m_Game.HasWidget(skip); }, "07's first cut-scene", 400); !shown)
            return shown;
        if (Result skipped = m_Walk.SkipTrailer(TScreen_07::kTrailer1Number); !skipped)
            return skipped;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result part = ClickAndWait("carnivalgate_part2"); !part)
            return part;
        if (Result landrover = GoTo("Target_Back", STATE_SCREEN_06); !landrover)
            return landrover;
        if (Result gate = GoTo("Target_Back", STATE_SCREEN_03); !gate)
            return gate;
        // (At difficulty 1 the booth's sparkle lies over it.)
        if (m_Game.Property("Target_Screen_03_h1", "Visible") != "1")
            return ::testing::AssertionFailure() << "the booth shows no second list";
        if (Result glasses = GoTo("Target_Screen_03_h1", STATE_SCREEN_03H1); !glasses)
            return glasses;
        if (FindScene<TScreen_03H1>(App())->m_iCurState != TScreen_03H1::STAGE_SECOND_LIST)
            return ::testing::AssertionFailure() << "03H1 is not at its second list";
        if (Result found = FindAll(kGlassesSecondFree); !found)
            return found;
        for (const auto& [usable, target] : std::vector<std::pair<const char*, const char*>>{
                 {"u_paper_cup", "paper_cup"}, {"u_horse", "horse1"}, {"u_sail", "boat"}})
            if (Result used = UseFromScene(usable, target); !used)
                return used;
        if (Result phone = ClickAndWait("Target_use_phone_toy"); !phone)
            return phone;
        if (Result found = FindAll(kGlassesSecondWaiting); !found)
            return found;
        if (Result window =
                m_Game.RunUntil([&] { return App()->m_HOFoundWindow.IsVisible(); }, "the found window", 600);
            !window)
            return window;
        if (Result idle = m_Walk.WaitUntilIdle(); !idle)
            return idle;
        if (Result ok = m_Walk.ClickKey("SOF_OK"); !ok)
            return ok;
        if (Result back = Arrive(STATE_SCREEN_03); !back)
            return back;
        if (Result zoom = m_Walk.OpenZoom(3); !zoom)
            return zoom;
        for (const char* n : {"1", "2", "3"})
            if (Result part = Use(std::string("inventory_carnivalgate_part") + n,
                                  std::string("z3_Target_use_carnivalgate_part") + n);
                !part)
                return part;
        if (m_Game.Shown("Target_zoom_3"))
            return ::testing::AssertionFailure() << "the gate's lock stays to be opened";
        return GoTo("Tagret_Screen_08", STATE_SCREEN_08);
    }

    // Scene 08's first visit: nothing to do there yet but the way to the ferris wheel, whose
    // stand-in hands over the net, the hammer, the green jewel and the chicken food; back through
    // 03 and 02 and up the mended ladder (zoom 3) to 04, where the hen runs off: the nail puller on the
    // loose board, the board over the fracture, the kite pulled down by its thread (zoom 2).
    Result WheelAndStairway() {
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result wheel = GoTo("Target_Screen_09", STATE_SCREEN_09); !wheel)
            return wheel;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result back = GoTo("StandIn_Exit", STATE_SCREEN_08); !back)
            return back;
        if (Result gate = GoTo("Target_Back", STATE_SCREEN_03); !gate)
            return gate;
        if (Result house = GoTo("Target_Back", STATE_SCREEN_02); !house)
            return house;
        // The first time up, the way is the mended ladder in its close-up.
        if (Result zoom = m_Walk.OpenZoom(3); !zoom)
            return zoom;
        if (Result stairway = GoTo("z3_Target_Screen_04", STATE_SCREEN_04); !stairway)
            return stairway;
        if (Result nails = Use("inventory_nail_puller", "Target_use_nail_puller"); !nails)
            return nails;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result board = UseFromScene("u_board1", "Target_use_board"); !board)
            return board;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        for (const char* click : {"z2_kite", "z2_Target_thread"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        return ::testing::AssertionSuccess();
    }

    // Down to scene 05: the way back plays the balloon's cut-scene, skipped; the chicken chased
    // and caught with the net and the food; the maze (05P1) walked to its end, the black
    // chicken paid; the gift in zoom 1 opened, its music box wound, the thread on the magnet.
    Result PondAndMaze() {
        if (Result pond = GoTo("Target_Screen_05", STATE_SCREEN_05); !pond)
            return pond;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result back = m_Game.Click("Target_Back"); !back)
            return back;
        if (Result skipped = m_Walk.SkipTrailer(TScreen_05::kTrailerNumber); !skipped)
            return skipped;
        if (m_Game.State() != STATE_SCREEN_05)
            return ::testing::AssertionFailure() << "the cut-scene left scene 05";
        if (Result chicken = ClickAndWait("chicken"); !chicken)
            return chicken;
        for (const char* item : {"inventory_scoop_net", "inventory_chicken_food"})
            if (Result use = Use(item, "Target_use_net_seed"); !use)
                return use;
        if (Result maze = GoTo("Target_Screen_05_p1", STATE_SCREEN_05P1); !maze)
            return maze;
        for (size_t i = 0; i < std::size(kMazePath); ++i) {
            if (Result click = m_Game.Click(kMazePath[i]); !click)
                return click;
            const TScreen_05P1* walker = FindScene<TScreen_05P1>(App());
            if (Result walked = m_Game.RunUntil([walker] { return !walker->Maze().m_bMoving; }, "the chicken's walk");
                !walked)
                return walked;
            if (Result idle = m_Walk.WaitUntilIdle(); !idle)
                return idle;
            if (i == 3)
                if (Result restart = FirstVisitRestart(); !restart)
                    return restart;
        }
        if (Result ok = m_Walk.ClickKey("SOF_OK"); !ok)
            return ok;
        if (Result back = Arrive(STATE_SCREEN_05); !back)
            return back;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        for (const char* click : {"z1_Target_gift_open", "z1_Target_use_handle"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        if (Result thread = Use("inventory_thread", "z1_Target_use_thread"); !thread)
            return thread;
        return ClickAndWait("z1_i_magnet_on_line");
    }

    // Up through 02, 03 and 06 to the seller: the black chicken buys the vial in her second
    // cut-scene, ended by clicks on its two phrases; back down through 02 and 04 to 05, where the
    // kite lies in zoom 2: the kite taken, the medicine given, the doll's pin pulled, and the doll
    // teleports the player to scene 10, whose stand-in takes the kite and leads to 02.
    Result ChickenVialAndTeleport() {
        if (Result way = Route({{"Target_Screen_02", STATE_SCREEN_02},
                                {"Target_Screen_03", STATE_SCREEN_03},
                                {"Target_Screen_06", STATE_SCREEN_06},
                                {"Target_Screen_07", STATE_SCREEN_07}});
            !way)
            return way;
        if (Result bar = OpenBar(); !bar)
            return bar;
        if (Result give = m_Walk.UseItemOn("inventory_black_chicken", "Seller"); !give)
            return give;
        const std::string skip = "T" + std::to_string(TScreen_07::kTrailer2Number) + "_skip";
        if (Result shown = m_Game.RunUntil([&] { return m_Game.HasWidget(skip); }, "07's second cut-scene", 400);
            !shown)
            return shown;
        for (const char* phrase : {"t07_chicken", "t07_remedy"})
            if (Result said = m_Game.RunUntil([&] { return bool(m_Game.Click(phrase)); }, phrase, 300); !said)
                return said;
        if (Result idle = m_Walk.WaitUntilIdle(); !idle)
            return idle;
        if (Result vial = ClickAndWait("vial_with_medicine"); !vial)
            return vial;
        if (Result way = Route({{"Target_Back", STATE_SCREEN_06},
                                {"Target_Back", STATE_SCREEN_03},
                                {"Target_Back", STATE_SCREEN_02},
                                {"Target_Screen_04", STATE_SCREEN_04},
                                {"Target_Screen_05", STATE_SCREEN_05}});
            !way)
            return way;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result kite = ClickAndWait("z2_i_kite"); !kite)
            return kite;
        if (Result vial = Use("inventory_vial_with_medicine", "z2_Target_use_medicine"); !vial)
            return vial;
        if (Result teleported = GoTo("z2_vodoo_doll", STATE_SCREEN_10); !teleported)
            return teleported;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        return GoTo("StandIn_Exit", STATE_SCREEN_02);
    }

    // Back in 02 the priest escapes from the house; his cut-scene, skipped, leaves the trapeze
    // bar; the magnet on its line fishes the puzzle piece out of the well (zoom 1).
    Result PriestAndWell() {
        if (!FindScene<TScreen_02>(App())->m_bPriestAvailable)
            return ::testing::AssertionFailure() << "the priest has not escaped";
        if (Result priest = m_Game.Click("priest"); !priest)
            return priest;
        const std::string skip = "T" + std::to_string(TScreen_02::TRAILER1_NUMBER) + "_skip";
        if (Result shown = m_Game.RunUntil([&] { return m_Game.HasWidget(skip); }, "the priest's cut-scene", 400);
            !shown)
            return shown;
        if (Result skipped = m_Walk.SkipTrailer(TScreen_02::TRAILER1_NUMBER); !skipped)
            return skipped;
        if (Result bar = ClickAndWait("trapeze_bar"); !bar)
            return bar;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        if (Result magnet = Use("inventory_magnet_on_line", "z1_Target_use_magnet_on_line"); !magnet)
            return magnet;
        if (Result piece = ClickAndWait("z1_Target_pazzle"); !piece)
            return piece;
        // The well waits for the bucket: the close-up stays to be closed.
        return m_Walk.CloseZoom();
    }

    // Up to the seller again: the voodoo doll drives her away (her third cut-scene, skipped);
    // her shelf (zoom 1): the jewel, package 1 and its scoop, the catmint scooped into the bowl,
    // package 2 and the dried valerian, the catmint. Then 06H1's second list, opened by the
    // seller's leaving, paid with the bucket.
    Result SellerGoneAndCandies() {
        if (Result way = Route({{"Target_Screen_03", STATE_SCREEN_03},
                                {"Target_Screen_06", STATE_SCREEN_06},
                                {"Target_Screen_07", STATE_SCREEN_07}});
            !way)
            return way;
        if (Result bar = OpenBar(); !bar)
            return bar;
        if (Result give = m_Walk.UseItemOn("inventory_vodoo_doll", "Seller"); !give)
            return give;
        const std::string skip = "T" + std::to_string(TScreen_07::kTrailer3Number) + "_skip";
        if (Result shown = m_Game.RunUntil([&] { return m_Game.HasWidget(skip); }, "07's third cut-scene", 400); !shown)
            return shown;
        if (Result skipped = m_Walk.SkipTrailer(TScreen_07::kTrailer3Number); !skipped)
            return skipped;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        for (const char* click : {"z1_i_jewel1", "z1_Target_click_package1"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        if (Result scoop = UseFromScene("z1_u_scoop", "z1_Target_catmint"); !scoop)
            return scoop;
        if (Result full = UseFromScene("z1_u_scoop2", "z1_Target_use_full_scoop"); !full)
            return full;
        for (const char* click : {"z1_Target_click_package2", "z1_i_catmint"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        if (FindScene<TScreen_07>(App())->IsZoomOpen(0))
            return ::testing::AssertionFailure() << "07's zoom 1 stays open";
        if (Result landrover = GoTo("Target_Back", STATE_SCREEN_06); !landrover)
            return landrover;
        if (Result trunk = GoTo("Target_Screen_06_h1", STATE_SCREEN_06H1); !trunk)
            return trunk;
        if (FindScene<TScreen_06H1>(App())->m_iCurState != TScreen_06H1::STAGE_SECOND_LIST)
            return ::testing::AssertionFailure() << "06H1 is not at its second list";
        if (Result found = FindAll(kTrunkSecondList); !found)
            return found;
        if (Result window =
                m_Game.RunUntil([&] { return App()->m_HOFoundWindow.IsVisible(); }, "the found window", 600);
            !window)
            return window;
        if (Result idle = m_Walk.WaitUntilIdle(); !idle)
            return idle;
        if (Result ok = m_Walk.ClickKey("SOF_OK"); !ok)
            return ok;
        return Arrive(STATE_SCREEN_06);
    }

    // Down to 02: the bucket filled at the well (zoom 1); 03's puzzle (03P1): the piece put in
    // and the tiles slid home, the left gate swinging open back in 03.
    Result WellWaterAndTiles() {
        if (Result way = Route({{"Target_Back", STATE_SCREEN_03}, {"Target_Back", STATE_SCREEN_02}}); !way)
            return way;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        if (Result bucket = Use("inventory_bucket", "z1_Target_use_bucket"); !bucket)
            return bucket;
        if (Result water = ClickAndWait("z1_bucket_with_water"); !water)
            return water;
        if (Result gate = GoTo("Target_Screen_03", STATE_SCREEN_03); !gate)
            return gate;
        if (Result tiles = GoTo("Target_Screen_03_p1", STATE_SCREEN_03P1); !tiles)
            return tiles;
        if (Result piece = Use("inventory_pazzle", "Target_use_pazzle"); !piece)
            return piece;
        // The player looks at the board a while before each next move (the skip meter runs on).
        for (size_t i = 0; i + 1 < kTileMoves.size(); ++i) {
            if (Result move = m_Game.Click(kTileMoves[i]); !move)
                return move << " (" << kTileMoves[i] << ")";
            m_Game.Step(50);
            if (Result idle = m_Walk.WaitUntilIdle(); !idle)
                return idle;
            if (i + 1 == 7)
                if (Result restart = FirstVisitRestart(); !restart)
                    return restart;
        }
        if (Result last = m_Game.Click(kTileMoves.back()); !last)
            return last;
        if (Result back = Arrive(STATE_SCREEN_03); !back)
            return back;
        if (!FindScene<TScreen_03>(App())->m_bGameLeftOpenPlayed)
            return ::testing::AssertionFailure() << "the left gate did not open";
        return ::testing::AssertionSuccess();
    }

    // Scene 06's wall washed with the bucket of water: the way to 11, whose stand-in hands over
    // the crampon; the crampon on the bumper cars (zoom 2), the ticket behind them and the
    // yellow stone.
    Result WallAndBumperCars() {
        if (Result landrover = GoTo("Target_Screen_06", STATE_SCREEN_06); !landrover)
            return landrover;
        if (Result wash = Use("inventory_bucket_with_water", "Target_use_bucket_with_water"); !wash)
            return wash;
        if (Result hatch = GoTo("Target_Screen_11", STATE_SCREEN_11); !hatch)
            return hatch;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result back = GoTo("StandIn_Exit", STATE_SCREEN_06); !back)
            return back;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result crampon = Use("inventory_crampon", "z2_Target_use_crampon"); !crampon)
            return crampon;
        for (const char* item : {"z2_ticket", "z2_colored_stone_1"})
            if (Result take = ClickAndWait(item); !take)
                return take;
        if (FindScene<TScreen_06>(App())->IsZoomOpen(1))
            return ::testing::AssertionFailure() << "06's zoom 2 stays open";
        return ::testing::AssertionSuccess();
    }

    // Back to the circus entrance (08): the paper piece in zoom 3, the ticket and the jewel in
    // zoom 2, and the way into the circus, whose stand-in (13) hands over the decoction, the
    // comb, the water pistol and the rear sight. Then 08's main view: the pistol on the
    // generator, the knife switch; zoom 3: the tiger calmed with the decoction, the pendant, the
    // comb, the tiger's wool; zoom 1: the tent peg driven in, the rope tied on, the lever, the
    // paper piece and the control scheme.
    Result CircusEntrance() {
        if (Result gate = GoTo("Target_Back", STATE_SCREEN_03); !gate)
            return gate;
        if (Result entrance = GoTo("Tagret_Screen_08", STATE_SCREEN_08); !entrance)
            return entrance;
        if (Result zoom = m_Walk.OpenZoom(3); !zoom)
            return zoom;
        if (Result paper = ClickAndWait("z3_paper_piece"); !paper)
            return paper;
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result ticket = m_Walk.CarryIntoZoom("inventory_ticket", 2); !ticket)
            return ticket;
        for (const char* click : {"z2_Target_use_ticket", "z2_yellow_jewel"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        if (Result circus = GoTo("Target_Screen_13", STATE_SCREEN_13); !circus)
            return circus;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result back = GoTo("StandIn_Exit", STATE_SCREEN_08); !back)
            return back;
        if (Result pistol = Use("inventory_water_pistol", "Target_use_water_pistol"); !pistol)
            return pistol;
        if (Result knife = ClickAndWait("knife_switch"); !knife)
            return knife;
        if (Result zoom = m_Walk.OpenZoom(3); !zoom)
            return zoom;
        if (Result decoction = Use("inventory_decoction_of_valerian", "z3_Target_use_decoction_of_valerian");
            !decoction)
            return decoction;
        if (Result pendant = ClickAndWait("z3_pendant"); !pendant)
            return pendant;
        if (Result comb = Use("inventory_comb", "z3_Target_use_comb"); !comb)
            return comb;
        if (Result wool = ClickAndWait("z3_tiger_wool"); !wool)
            return wool;
        // Zoom 3 never completes: it is closed by hand.
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        if (Result peg = Use("inventory_tentpeg", "z1_Target_use_tentpeg"); !peg)
            return peg;
        if (Result hammer = Use("inventory_hammer", "z1_Target_use_hammer"); !hammer)
            return hammer;
        if (Result rope = UseFromScene("z1_rope_end", "z1_Target_use_rope"); !rope)
            return rope;
        if (Result lever = ClickAndWait("z1_lever"); !lever)
            return lever;
        if (Result paper = Use("inventory_paper_piece", "z1_Target_use_paper_piece"); !paper)
            return paper;
        if (Result scheme = ClickAndWait("z1_control_scheme"); !scheme)
            return scheme;
        if (FindScene<TScreen_08>(App())->IsZoomOpen(0))
            return ::testing::AssertionFailure() << "08's zoom 1 stays open";
        return ::testing::AssertionSuccess();
    }

    // Up to the seller's stall: the crossbow (zoom 2) mended with the rear sight and fired, the
    // chest open, the booze; the mask door (07P1): the four jewels, the masks dragged into order,
    // and back in 07 the door to 12, whose stand-in hands over the eagle statue; down to 04's
    // lock (zoom 1): the dust blown off, the statue put in, the doll that teleports the player
    // to 14, whose stand-in gives up the circus piece and leads back to 04.
    Result MasksAndShelter() {
        if (Result way = Route({{"Target_Back", STATE_SCREEN_03},
                                {"Target_Screen_06", STATE_SCREEN_06},
                                {"Target_Screen_07", STATE_SCREEN_07}});
            !way)
            return way;
        if (Result zoom = m_Walk.OpenZoom(2); !zoom)
            return zoom;
        if (Result sight = Use("inventory_rear_sight", "z2_Target_use_bolt"); !sight)
            return sight;
        for (const char* click : {"z2_Target_click_crossbow", "z2_Target_click_chest", "z2_cream"})
            if (Result clicked = ClickAndWait(click); !clicked)
                return clicked;
        // Zoom 2 never completes: it is closed by hand.
        if (Result close = m_Walk.CloseZoom(); !close)
            return close;
        if (Result masks = GoTo("Target_Screen_07_p1", STATE_SCREEN_07P1); !masks)
            return masks;
        for (const char* colour : {"blue", "yellow", "red", "green"}) {
            // Before the last jewel: entered in the masks' phase the puzzle shows another task
            // text than the phase began with, so the restart comes while the jewels go in.
            if (std::string(colour) == "green")
                if (Result restart = FirstVisitRestart(); !restart)
                    return restart;
            if (Result jewel =
                    Use(std::string("inventory_") + colour + "_jewel", std::string("Target_use_") + colour + "_jewel");
                !jewel)
                return jewel;
        }
        const TScreen_07P1* puzzle = FindScene<TScreen_07P1>(App());
        if (puzzle->m_iCurState != TScreen_07P1::STATE_MASKS)
            return ::testing::AssertionFailure() << "the masks are not up: stage " << puzzle->m_iCurState;
        const auto settled = [&] {
            return m_Game.RunUntil(
                [&] {
                    for (int k = 0; k < 5; ++k)
                        if (puzzle->Row().Slot(k).spring.GetValue() != puzzle->Row().Slot(k).spring.m_fTarget)
                            return false;
                    return true;
                },
                "the masks at rest", 2000);
        };
        for (const auto& [mask, x] : std::vector<std::pair<const char*, int>>{{"maska5", 921}, {"maska3", 315}}) {
            if (Result dragged = m_Walk.Drag(mask, x); !dragged)
                return dragged << " (" << mask << ")";
            if (Result rest = settled(); !rest)
                return rest;
        }
        if (Result last = m_Walk.Drag("maska4", 747); !last)
            return last;
        if (Result back = Arrive(STATE_SCREEN_07); !back)
            return back;
        if (Result seller = GoTo("Target_Screen_12", STATE_SCREEN_12); !seller)
            return seller;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result way = Route({{"StandIn_Exit", STATE_SCREEN_07},
                                {"Target_Back", STATE_SCREEN_06},
                                {"Target_Back", STATE_SCREEN_03},
                                {"Target_Back", STATE_SCREEN_02},
                                {"Target_Screen_04", STATE_SCREEN_04}});
            !way)
            return way;
        if (Result zoom = m_Walk.OpenZoom(1); !zoom)
            return zoom;
        if (Result dust = ClickAndWait("z1_Target_use_eaglestatue"); !dust)
            return dust;
        if (Result statue = Use("inventory_eaglestatue", "z1_Target_use_eaglestatue"); !statue)
            return statue;
        if (Result shelter = GoTo("z1_u_voodoo_doll", STATE_SCREEN_14); !shelter)
            return shelter;
        if (Result restart = FirstVisitRestart(); !restart)
            return restart;
        if (Result back = GoTo("StandIn_Exit", STATE_SCREEN_04); !back)
            return back;
        if (!App()->HasFoundTask("task_loc_1_28"))
            return ::testing::AssertionFailure() << "back in 04 the circus piece is not noted";
        return ::testing::AssertionSuccess();
    }

    // ---- The end checks of what stands -------------------------------------------------------
    // The walk never seeded: it stayed in story mode from the new game.
    Result NoSeedUsed() const {
        if (!m_Walk.StoryMode())
            return ::testing::AssertionFailure() << "the walk left story mode";
        return ::testing::AssertionSuccess();
    }
    // The inventory holds exactly these items (in any order).
    Result InventoryHolds(const std::set<std::string>& expected) const {
        std::set<std::string> held;
        for (const TInventoryItem& item : Inventory().GetItems())
            held.insert(item.inventoryWidgetName);
        if (held == expected)
            return ::testing::AssertionSuccess();
        std::ostringstream text;
        for (const std::string& item : held)
            text << " " << item;
        return ::testing::AssertionFailure() << "the inventory holds" << text.str();
    }
    // Nothing hangs on the cursor and the bar is back.
    Result NoItemOverTheBar() const {
        if (App()->m_Cursor.GetAttachment() != nullptr)
            return ::testing::AssertionFailure() << "an item hangs on the cursor";
        if (Inventory().IsHudHidden())
            return ::testing::AssertionFailure() << "the HUD stays hidden";
        if (Inventory().IsFlyInRunning())
            return ::testing::AssertionFailure() << "an item still flies";
        return ::testing::AssertionSuccess();
    }
    // The save's elements of these scenes as written now, in that order, in one document
    // (frame fractions aside); an element not saved is an empty one of its name.
    std::string SceneElements(const std::vector<std::string>& outers) const {
        std::ostringstream text;
        text << "<?xml version=\"1.0\" ?>\n<GameApp>\n";
        const std::map<std::string, std::string> saved = m_Walk.AllSavedElements();
        for (const std::string& outer : outers) {
            const auto found = saved.find(outer);
            text << (found == saved.end() ? "<" + outer + " />\n" : vftest::WithoutFrameFractions(found->second));
        }
        text << "</GameApp>\n";
        return text.str();
    }

    vftest::GameHarness& Game() { return m_Game; }
    vftest::SceneWalk& Walk() { return m_Walk; }

private:
    GameApp* App() const { return m_Game.App(); }
    TInventory& Inventory() const { return m_Game.App()->m_Inventory; }

    Result FindAll(const std::vector<std::string>& objects) {
        for (const std::string& object : objects)
            if (Result found = ClickAndWait(object); !found)
                return found;
        return ::testing::AssertionSuccess();
    }
    // A usable of the scene picked up and clicked on its target.
    Result UseFromScene(const std::string& usable, const std::string& target) {
        if (Result take = m_Game.Click(usable); !take)
            return take << " (" << usable << ")";
        m_Game.Step();
        return ClickAndWait(target);
    }
    // Every object of the entries the list shows, but the ones named, found by their pictures:
    // the list's entries come by chance, and the player reads them off the list.
    Result FindListed(const std::vector<std::string>& except) {
        auto* scene = dynamic_cast<THiddenObjectGame*>(App()->m_pCurScreen);
        if (scene == nullptr)
            return ::testing::AssertionFailure() << "no scene is current";
        const THiddenObjectsList& list = App()->m_HOList;
        std::vector<std::string> entries;
        for (int i = 1; i <= list.GetUsedCount(); ++i)
            entries.push_back(list.GetSlot(i).displayName);
        for (const std::string& entry : entries) {
            if (std::find(except.begin(), except.end(), entry) != except.end())
                continue;
            std::vector<std::string> widgets;
            for (const HiddenObject& object : scene->GetHiddenObjects())
                if (object.displayName == entry)
                    for (const HiddenObjectInstance& instance : object.instances)
                        if (!instance.bFound)
                            widgets.push_back(instance.widget);
            if (widgets.empty())
                return ::testing::AssertionFailure() << "the list shows \"" << entry << "\", which no object answers";
            for (const std::string& widget : widgets)
                if (Result found = ClickAndWait(widget); !found)
                    return found;
        }
        return ::testing::AssertionSuccess();
    }

    int m_iDifficulty;
    vftest::GameHarness m_Game;
    vftest::SceneWalk m_Walk{m_Game};
    std::set<int> m_Restarted;
};

// The scenes with their own code on the story's path so far, by their save elements.
std::vector<std::string> BuiltSceneElements() {
    std::vector<std::string> outers;
    for (int state : {STATE_SCREEN_01, STATE_SCREEN_01P1, STATE_SCREEN_02, STATE_SCREEN_03, STATE_SCREEN_03H1,
                      STATE_SCREEN_03P1, STATE_SCREEN_04, STATE_SCREEN_05, STATE_SCREEN_05P1, STATE_SCREEN_06,
                      STATE_SCREEN_06H1, STATE_SCREEN_07, STATE_SCREEN_07P1, STATE_SCREEN_08})
        outers.push_back(FindSceneRow(state)->saveElement);
    return outers;
}

// What the story holds at the end of what stands: what later scenes take, each by the scene
// that takes it.
const std::set<std::string> kHeldAtTheEnd = {
    "inventory_booze",            // scene 19's fireplace
    "inventory_control_scheme",   // scene 09's ferris wheel
    "inventory_dried_valerian",   // scene 13's circus
    "inventory_knife_switch",     // scene 16's wires
    "inventory_lever",            // scene 09's ferris wheel
    "inventory_pendant",          // scene 09's ferris wheel
    "inventory_seine",            // scene 09's ferris wheel
    "inventory_screwdriver",      // scene 15's cannon
    "inventory_tiger_wool",       // scene 12P1's alchemy table
    "inventory_trapeze_bar",      // scene 13's circus
};

class PlaythroughTest : public ::testing::TestWithParam<int> {};

TEST_P(PlaythroughTest, FromANewGameInStoryOrder) {
    const int difficulty = GetParam();
    const auto started = std::chrono::steady_clock::now();
    vftest::TextLookupRecord texts;
    Playthrough play(difficulty);
    ASSERT_TRUE(play.Prologue());
    ASSERT_TRUE(play.GardenFirstRound());
    ASSERT_TRUE(play.HouseAndTrunk());
    ASSERT_TRUE(play.LandroverFirstVisit());
    ASSERT_TRUE(play.TrunkAndMirror());
    ASSERT_TRUE(play.SellerAndGate());
    ASSERT_TRUE(play.WheelAndStairway());
    ASSERT_TRUE(play.PondAndMaze());
    ASSERT_TRUE(play.ChickenVialAndTeleport());
    ASSERT_TRUE(play.PriestAndWell());
    ASSERT_TRUE(play.SellerGoneAndCandies());
    ASSERT_TRUE(play.WellWaterAndTiles());
    ASSERT_TRUE(play.WallAndBumperCars());
    ASSERT_TRUE(play.CircusEntrance());
    ASSERT_TRUE(play.MasksAndShelter());
    EXPECT_EQ(play.Game().State(), STATE_SCREEN_04);

    EXPECT_TRUE(play.NoSeedUsed());
    EXPECT_TRUE(play.InventoryHolds(kHeldAtTheEnd));
    EXPECT_TRUE(play.NoItemOverTheBar());
    EXPECT_TRUE(vftest::ExportCoversTexts());
    // The scene elements pin their attributes' order and what writes them; the tutorial
    // accepted at difficulty 1 leaves scene 01's message counter where its last step stood.
    const std::string goldenName =
        difficulty == 1 ? "playthrough_save_golden_tutorial.xml" : "playthrough_save_golden.xml";
    const std::string golden = vftest::ReadFile(VF_SOURCE_DIR "/tests/game/data/" + goldenName);
    ASSERT_FALSE(golden.empty()) << goldenName;
    const std::string saved = WithoutChanceObjects(play.SceneElements(BuiltSceneElements()));
    if (golden != saved) {
        const std::string written = "playthrough_saved_" + std::to_string(difficulty) + ".xml";
        std::ofstream(written) << saved;
        ADD_FAILURE() << "the save's scene elements differ from " << goldenName << "; this run's are in " << written;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("Playthrough at difficulty %d: %.1f s of wall time\n", difficulty, seconds);
}

INSTANTIATE_TEST_SUITE_P(Difficulty, PlaythroughTest, ::testing::Values(1, 2, 3));

}   // namespace
