#pragma once
// Plain scenes for the tests of the application around the scenes (states, saves, menus,
// dialogs, input hooks): a scene on the skeleton alone, built from its table row, with no
// layout, no objects and no story, that records the input it was given. The scenes of the
// table are built one by one and each brings its own layout, objects and saved attributes;
// a test that only needs "a scene in state N" installs plain scenes so that no scene's
// arrival changes what it pins.
//
//   vftest::GameHarness game;
//   game.SetSceneFactory(vftest::PlainScenes);               // every row a plain scene
//   game.SetSceneFactory(vftest::PlainScenesBut(MakeDemoScenes));   // the demo's slots, plain elsewhere
//   ASSERT_TRUE(game.Boot());
//   auto* scene = FindScene<vftest::TPlainScene>(game.App(), STATE_SCREEN_05P1);

#include "game/gameplay/scene/HintTargeting.h"
#include "game/gameplay/scene/SceneSkeleton.h"
#include "game/scenes/SceneTable.h"

#include <string>
#include <utility>
#include <vector>

namespace vftest {

// A built scene whose answer to the pending-work walk the test sets (m_bWork), in place of what
// its own progress would answer; the walk still asks it once.
//   game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
//       return row.state == STATE_SCREEN_06H1 ? new vftest::TSceneWithWork<TScreen_06H1>(row) : nullptr;
//   });
template <class TScene>
class TSceneWithWork : public TScene {
public:
    using TScene::TScene;
    bool HasPendingWork(std::vector<int>* visited) override {
        return VisitLocation(visited, this->GetLocationId()) && m_bWork;
    }
    bool m_bWork = false;
};

class TPlainScene : public TSceneSkeleton {
public:
    explicit TPlainScene(const TSceneTableRow& row) : TSceneSkeleton(DescribeSceneRow(row)) {}

    bool OnMouseDown(int x, int y, int button, int clickCount) override {
        m_iLastDownX = x;
        m_iLastDownY = y;
        return TSceneSkeleton::OnMouseDown(x, y, button, clickCount);
    }
    bool OnMouseUp(int x, int y, int button, int clickCount) override {
        m_iLastUpX = x;
        m_iLastUpY = y;
        return TSceneSkeleton::OnMouseUp(x, y, button, clickCount);
    }
    void OnMouseMove(int x, int y) override {
        m_iLastMoveX = x;
        m_iLastMoveY = y;
    }
    void DebugSkip() override {
        ++m_iDebugSkips;
        TSceneSkeleton::DebugSkip();
    }

    const std::string& GetSaveElementName() const { return m_Description.outerElement; }

    int m_iDebugSkips = 0;
    int m_iLastDownX = 0, m_iLastDownY = 0, m_iLastUpX = 0, m_iLastUpY = 0, m_iLastMoveX = 0, m_iLastMoveY = 0;
};

// The factory that makes every row a plain scene.
inline THiddenObjectGame* PlainScenes(const TSceneTableRow& row) { return new TPlainScene(row); }

// A factory that asks the one given first and makes a plain scene of every row it leaves.
inline TSceneFactoryOverride PlainScenesBut(TSceneFactoryOverride first) {
    return [first = std::move(first)](const TSceneTableRow& row) -> THiddenObjectGame* {
        if (first)
            if (THiddenObjectGame* scene = first(row))
                return scene;
        return new TPlainScene(row);
    };
}

} // namespace vftest
