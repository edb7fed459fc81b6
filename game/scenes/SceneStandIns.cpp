#include "game/scenes/SceneStandIns.h"

#include "game/scenes/SceneTable.h"

#include <cstring>

TSceneDescription DescribeSceneRow(const TSceneTableRow& row) {
    TSceneDescription description;
    description.kind = row.kind;
    description.state = row.state;
    description.locationId = row.locationId;
    const std::string className = row.className;   // "TScreen_05P1"
    description.keyNumber = className.substr(std::strlen("TScreen_"));
    description.outerElement = row.saveElement;
    description.innerElement = row.innerElement;
    // A variant returns to the main scene of its number.
    if (row.kind != SCENE_KIND_MAIN) {
        const std::string parentClass = className.substr(0, std::strlen("TScreen_") + 2);
        for (int index = 0; index < SCENE_COUNT; ++index)
            if (parentClass != className && parentClass == GetSceneTable()[index].className)
                description.parentState = GetSceneTable()[index].state;
    }
    return description;
}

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
