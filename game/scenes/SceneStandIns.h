#pragma once
// The stand-in scene: what every row of the scene table makes until that scene's own file
// is written. It stands on the scene skeleton with its row's kind, element names, state and
// the fifteen keys of its hidden-object part, loads no layout of its own (none exists
// yet), and records the input it was given.

#include "game/gameplay/scene/SceneSkeleton.h"

struct TSceneTableRow;

class TSceneStandIn : public TSceneSkeleton {
public:
    explicit TSceneStandIn(const TSceneTableRow& row);

    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool OnMouseUp(int x, int y, int button, int clickCount) override;
    void OnMouseMove(int x, int y) override;
    void DebugSkip() override;

    const std::string& GetSaveElementName() const { return m_Description.outerElement; }

    int m_iDebugSkips = 0;
    int m_iLastDownX = 0, m_iLastDownY = 0, m_iLastUpX = 0, m_iLastUpY = 0, m_iLastMoveX = 0, m_iLastMoveY = 0;
};
