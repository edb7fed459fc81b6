#include "game/scenes/SceneStandIns.h"
#include "engine/kvEngine.h"

#include "engine/AnimationManager.h"
#include "engine/kvLayout.h"
#include "game/GameApp.h"
#include "engine/kvXml.h"
#include "platform/Debug.h"

#include <tinyxml.h>

// Every stand-in scene has the HUD's placeholder menu button, so that closing the window
// in a scene saves as it will with the real HUD.
constexpr const char* kGameMenuLayout = "screen\\GameMenu\\layout.xml";

void TSceneStandIn::EnterScreen() {
    ++m_iEnters;
    ++m_iVisits;
    UnloadAllLayouts();
    LoadLayout(kGameMenuLayout, true);
    PlayScreenFadeIn();
    Sexy::OutputDebugFormat("Scene %s entered (stand-in)\n", GetStateName(m_iState));
}

void TSceneStandIn::LeaveScreen() {
    ++m_iLeaves;
    gGameApp->m_SoundEffects.StopLoopingSounds();
    SaveScreenState();
    if (gAnimationManager != nullptr)
        gAnimationManager->StopAllAnimations();
}

bool TSceneStandIn::OnMouseDown(int x, int y, int button, int clickCount) {
    (void)button;
    (void)clickCount;
    m_iLastDownX = x;
    m_iLastDownY = y;
    return false;
}

bool TSceneStandIn::OnMouseUp(int x, int y, int button, int clickCount) {
    (void)button;
    (void)clickCount;
    m_iLastUpX = x;
    m_iLastUpY = y;
    return false;
}

void TSceneStandIn::SaveScreenState() {
    TiXmlElement* root = gGameApp->GetSaveRoot();
    if (root == nullptr)
        return;
    XmlRemoveChild(root, m_strSaveElement.c_str());
    auto* element = new TiXmlElement(m_strSaveElement);
    element->SetAttribute("version", 1);
    auto* own = new TiXmlElement("SceneStandIn");
    own->SetAttribute("visits", m_iVisits);
    auto* game = new TiXmlElement("HiddenObjectGame");
    game->SetAttribute("version", 1);
    own->LinkEndChild(game);
    element->LinkEndChild(own);
    SaveSceneHudElements(element);
    root->LinkEndChild(element);
}

void TSceneStandIn::LoadScreenState(bool fromSave) {
    (void)fromSave;
    m_bRestored = false;
    TiXmlElement* root = gGameApp->GetSaveRoot();
    TiXmlElement* element = root != nullptr ? root->FirstChildElement(m_strSaveElement) : nullptr;
    if (element == nullptr)
        return;
    if (TiXmlElement* own = element->FirstChildElement("SceneStandIn"))
        XmlGetIntAttribute(own, "visits", &m_iVisits);
    m_bRestored = true;
}
