#include "game/scenes/SceneStandIns.h"

#include "game/scenes/SceneTable.h"

TSceneStandIn::TSceneStandIn(const TSceneTableRow& row) : TSceneSkeleton(DescribeSceneRow(row)) {}

bool TSceneStandIn::OnMouseDown(int x, int y, int button, int clickCount) {
    m_iLastDownX = x;
    m_iLastDownY = y;
    return TSceneSkeleton::OnMouseDown(x, y, button, clickCount);
}

bool TSceneStandIn::OnMouseUp(int x, int y, int button, int clickCount) {
    m_iLastUpX = x;
    m_iLastUpY = y;
    return TSceneSkeleton::OnMouseUp(x, y, button, clickCount);
}

void TSceneStandIn::OnMouseMove(int x, int y) {
    m_iLastMoveX = x;
    m_iLastMoveY = y;
}

void TSceneStandIn::DebugSkip() {
    ++m_iDebugSkips;
    TSceneSkeleton::DebugSkip();
}
