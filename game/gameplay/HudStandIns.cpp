#include "game/gameplay/HudStandIns.h"
#include "game/GameApp.h"
#include "engine/kvEngine.h"

#include "engine/AnimationManager.h"
#include "engine/kvMath.h"
#include "engine/kvXml.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// A stand-in's element: the old one goes, an empty one of version 1 is appended at the end,
// as every real writer does.
void ReplaceElement(TiXmlElement* parent, const char* name) {
    if (parent == nullptr)
        return;
    XmlRemoveChild(parent, name);
    auto* element = new TiXmlElement(name);
    element->SetAttribute("version", 1);
    parent->LinkEndChild(element);
}

} // namespace

void TInventory::SaveState() { ReplaceElement(gGameApp->GetSaveRoot(), "Inventory"); }
void TGameCursor::SaveCursorState() { ReplaceElement(gGameApp->GetSaveRoot(), "Cursor"); }
void THintManager::SaveState() { ReplaceElement(gGameApp->GetSaveRoot(), "HintManager"); }
void TTutorialWindow::SaveState(TiXmlElement* root) { ReplaceElement(root, "TutorialWindow"); }

void SaveSceneHudElements(TiXmlElement* sceneElement) {
    for (const char* name : {"HiddenObjectsList", "HiddenObjectsListPic", "EffectsManager", "InGameMenu", "HintWindow"})
        ReplaceElement(sceneElement, name);
}

bool TInventory::HasItem(const std::string& widgetName) const {
    return std::find(m_Items.begin(), m_Items.end(), widgetName) != m_Items.end();
}

void TInventory::RemoveItem(const std::string& widgetName) {
    m_Items.erase(std::remove(m_Items.begin(), m_Items.end(), widgetName), m_Items.end());
}

void TInventory::AddItem(const std::string& displayName, const std::string& widgetName, bool closeInventory, int a,
                         int b) {
    (void)displayName;
    (void)closeInventory;
    (void)a;
    (void)b;
    if (!HasItem(widgetName))
        m_Items.push_back(widgetName);
}

void TGameCursor::ScheduleRelease() {
    if (m_pAttachment != nullptr)
        m_iReleaseFrame = GetFrameCount() + 3;
}

void TGameCursor::UpdateRelease() {
    if (m_iReleaseFrame >= 0 && GetFrameCount() >= m_iReleaseFrame) {
        m_pAttachment = nullptr;
        m_iReleaseFrame = -1;
    }
}

void InstallGameCursor(TGameCursor* cursor) { cursor->m_bInstalled = true; }

void PlayJournalBookAnimation() {
    if (gAnimationManager == nullptr)
        return;
    if (AnimationContainer* book = gAnimationManager->GetAnimation("screen\\GameMenu\\animations\\book.xml"))
        book->PlayTotalRange(nullptr, false);
}

void TZoomScreenFrame::SetEffectFiles(const char* hoverIn, const char* hoverOut, const char* frame,
                                      const char* completion) {
    m_strHoverIn = hoverIn != nullptr ? hoverIn : "";
    m_strHoverOut = hoverOut != nullptr ? hoverOut : "";
    m_strFrame = frame != nullptr ? frame : "";
    m_strCompletion = completion != nullptr ? completion : "";
}

void DrawObjectDebugOverlay(Sexy::Graphics* g, THiddenObjectGame* scene) {
    (void)g;
    (void)scene;
}
