// The demo cut-scenes played over the demo room by the scene's cut-scene protocol, as a scene
// plays its own: the HUD goes while they run, yet its widgets, drawn off screen, take none of
// the clicks meant for the cut-scene; shown again, they take clicks as before. The cut-scenes
// lie over everything the room and the HUD show, and take every click on the screen.

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/Trailer.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/Hud.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The demo room with two cut-scenes of its own, started on demand.
class TCutSceneRoom : public TDemoScene {
public:
    TCutSceneRoom()
        : m_pFirst(new TTrailer(0, 90, "screen\\Trailer_90_1", false)),
          m_pSecond(new TTrailer(0, 91, "screen\\Trailer_90_2", false)) {
        m_PhraseTrailers.push_back(m_pFirst.get());
        m_PhraseTrailers.push_back(m_pSecond.get());
    }
    void Play(TTrailer* trailer) {
        m_bPlayed = false;
        StartCutScene(trailer, &m_bPlaying, new TkvFunctor<TCutSceneRoom>(this, &TCutSceneRoom::OnCutSceneEnd));
    }
    void OnCutSceneEnd(void* arg) {
        (void)arg;
        m_bPlaying = false;
        EndCutScene(&m_bPlayed, true);
    }

    std::unique_ptr<TTrailer> m_pFirst, m_pSecond;
    bool m_bPlaying = false;
    bool m_bPlayed = false;
};

class DemoCutSceneTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        game.SetSceneFactory(vftest::PlainScenesBut([](const TSceneTableRow& row) -> THiddenObjectGame* {
            return row.state == STATE_SCREEN_01 ? new TCutSceneRoom() : nullptr;
        }));
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        app = game.App();
        ASSERT_TRUE(walk.NewGame(1, false));
        room = FindScene<TCutSceneRoom>(app, STATE_SCREEN_01);
        ASSERT_NE(room, nullptr);
    }
    // Every widget of the cut-scene's layout back at the zOrders the scene generator writes
    // for a scene's cut-scene: the backdrop at -1, the pictures at 2, the texts at 3, the
    // buttons at 4, under the room's widgets and the HUD's.
    void AtGeneratedZOrders(TTrailer* trailer) {
        kvLayoutGroup* group = GetLayoutGroup((trailer->GetFolder() + "\\layout.xml").c_str());
        ASSERT_NE(group, nullptr);
        for (kvWidget* widget : *group) {
            const std::string name = widget->GetName();
            const char* z = "2";
            if (name.find("backdrop") != std::string::npos)
                z = "-1";
            else if (name.find("skip") != std::string::npos || name == "TrailerContinue")
                z = "4";
            else if (std::string(widget->GetClassName()) == "TextLabel")
                z = "3";
            widget->SetPropertyTextByName("zOrder", z, 0);
        }
    }

    vftest::SceneWalk walk{game};
    TCutSceneRoom* room = nullptr;
};

TEST_F(DemoCutSceneTest, TheHiddenHudTakesNoClickMeantForTheCutSceneAndTakesItsOwnOnceBack) {
    const struct {
        const char* name;
        bool generatedZOrders;
    } cases[] = {
        {"as the demo lays it out", false},
        {"at the zOrders the scene generator writes, under the HUD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room->Play(room->m_pFirst.get());
        if (c.generatedZOrders)
            AtGeneratedZOrders(room->m_pFirst.get());
        game.Step();
        ASSERT_TRUE(app->m_Inventory.IsHudHidden());
        EXPECT_FALSE(game.Shown("GAMEMENU_menu_button"));
        // The skip button lies where the menu button stands, drawn off screen.
        ASSERT_TRUE(walk.SkipTrailer(90));
        EXPECT_TRUE(room->m_bPlayed);
        EXPECT_FALSE(game.HasWidget("T90_skip"));
        EXPECT_FALSE(app->m_InGameMenu.m_bFastMenuOpen) << "the click went to the cut-scene only";
        EXPECT_FALSE(app->m_Inventory.IsHudHidden());

        // Back, the HUD takes its clicks as before: the hint button under its meter (which
        // takes none), the menu button opening the fast menu.
        ASSERT_TRUE(game.Click("GAMEMENU_hint_button"));
        ASSERT_TRUE(walk.WaitUntilIdle());
        ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
        ASSERT_TRUE(game.RunUntil([&] { return app->m_InGameMenu.m_bFastMenuOpen != 0; }, "the fast menu", 200));
        ASSERT_TRUE(game.Click("fastmenu_resume"));
        ASSERT_TRUE(walk.WaitUntilIdle());
    }
}

TEST_F(DemoCutSceneTest, TheCutScenesCoverTheRoomAndItsCloseUpAndTakeTheirOwnClicks) {
    // The big close-up open over the room: its frame and its objects lie above the room's.
    ASSERT_TRUE(walk.OpenZoom(1));
    const std::vector<std::string> roomWidgets = {TDemoScene::ZOOM_CUP, "global_zoom_frame2"};
    for (const std::string& widget : roomWidgets)
        ASSERT_TRUE(game.Shown(widget)) << widget;

    // The first: its pictures and phrase window over the room; a click on the window turns
    // the phrase, one on the skip button ends it.
    room->Play(room->m_pFirst.get());
    game.Step(5);
    for (const char* widget : {"T90_backdrop", "t90_gate", "Phraset90_gate", "PhraseWindow", "T90_skip"})
        EXPECT_TRUE(game.Shown(widget)) << widget;
    for (const std::string& widget : roomWidgets)
        EXPECT_FALSE(game.Shown(widget)) << widget << " shows through the cut-scene";
    ASSERT_TRUE(game.Click("PhraseWindow"));
    EXPECT_EQ(room->m_pFirst->GetPhraseIndex(), 2);
    ASSERT_TRUE(walk.SkipTrailer(90));
    EXPECT_TRUE(room->m_bPlayed);

    // The second, a picture over the whole screen.
    room->Play(room->m_pSecond.get());
    game.Step(5);
    for (const char* widget : {"t91_gate", "PhraseWindow", "T91_skip"})
        EXPECT_TRUE(game.Shown(widget)) << widget;
    for (const std::string& widget : roomWidgets)
        EXPECT_FALSE(game.Shown(widget)) << widget << " shows through the cut-scene";
    ASSERT_TRUE(walk.SkipTrailer(91));
    EXPECT_TRUE(room->m_bPlayed);
    for (const std::string& widget : roomWidgets)
        EXPECT_TRUE(game.Shown(widget)) << widget;
}

}   // namespace
