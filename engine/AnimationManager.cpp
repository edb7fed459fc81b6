#include "engine/AnimationManager.h"

#include "engine/kvMath.h"
#include "platform/Debug.h"
#include "services/TextUtils.h"

#include <cstring>

namespace {

constexpr size_t kKeyTextLimit = 511;   // keys are compared for "mainmenu" within this

bool IsMainMenuKey(const std::string& key) {
    return ToLowerAscii(key.substr(0, kKeyTextLimit)).find("mainmenu") != std::string::npos;
}

std::string PathFromMessage(const kvMessage* message) {
    return kvMessageText(static_cast<const kvMsgPath*>(message)->path);
}

} // namespace

void DeleteAnimationContainer(AnimationContainer* container) {
    delete container;
}

AnimationManager::AnimationManager() : m_pEditContainer(new AnimationContainer()) {}

AnimationManager::~AnimationManager() {
    for (auto& entry : m_Containers)
        DeleteAnimationContainer(entry.second);
    m_Containers.clear();
    DeleteAnimationContainer(m_pEditContainer);
}

AnimationContainer* AnimationManager::FindAnimation(const std::string& name) const {
    const auto it = m_Containers.find(name);
    return it == m_Containers.end() ? nullptr : it->second;
}

AnimationContainer* AnimationManager::GetAnimation(const std::string& path) {
    if (AnimationContainer* found = FindAnimation(path))
        return found;
    auto* container = new AnimationContainer();
    if (!container->LoadFromFile(path)) {
        Sexy::OutputDebugFormat("Animation %s could not be loaded\n", path.c_str());
        DeleteAnimationContainer(container);
        return nullptr;
    }
    // The load announced itself on the bus; a listener may have registered the path since.
    const auto inserted = m_Containers.emplace(path, container);
    if (!inserted.second) {
        DeleteAnimationContainer(container);
        return inserted.first->second;
    }
    container->m_szAnimName = inserted.first->first.c_str();
    return container;
}

AnimationContainer* AnimationManager::CreateAnimation(const std::string& name) {
    if (AnimationContainer* found = FindAnimation(name)) {
        Sexy::OutputDebugFormat("CreateAnimation: %s is already registered, the existing one is used\n",
                                name.c_str());
        return found;
    }
    auto* container = new AnimationContainer();
    const auto inserted = m_Containers.emplace(name, container);
    container->m_szAnimName = inserted.first->first.c_str();
    return container;
}

void AnimationManager::UpdateAllAnimations() {
    const float now = GetGameTime();
    std::vector<std::string> names;
    names.reserve(m_Containers.size());
    for (const auto& entry : m_Containers)
        names.push_back(entry.first);
    for (const std::string& name : names)
        if (AnimationContainer* container = FindAnimation(name))
            container->UpdateAnimation(now);
}

void AnimationManager::StopAllAnimations() {
    for (auto it = m_Containers.begin(); it != m_Containers.end();) {
        const auto entry = it++;
        AnimationContainer* container = entry->second;
        container->Stop();
        if (container->bRealTime) {
            DeleteAnimationContainer(container);
            m_Containers.erase(entry);
        }
    }
}

void AnimationManager::ReplaceEditContainer() {
    DeleteAnimationContainer(m_pEditContainer);
    m_pEditContainer = new AnimationContainer();
}

void AnimationManager::ResetAnimations() {
    ReplaceEditContainer();
    for (auto it = m_Containers.begin(); it != m_Containers.end();) {
        if (IsMainMenuKey(it->first)) {
            ++it;
            continue;
        }
        DeleteAnimationContainer(it->second);
        it = m_Containers.erase(it);
    }
}

void AnimationManager::RemoveAnimation(AnimationContainer* container) {
    if (!container)
        return;
    for (auto it = m_Containers.begin(); it != m_Containers.end(); ++it) {
        if (it->second == container) {
            m_Containers.erase(it);
            DeleteAnimationContainer(container);
            return;
        }
    }
}

void AnimationManager::RemoveAnimationByName(const std::string& name) {
    const auto it = m_Containers.find(name);
    if (it == m_Containers.end())
        return;
    AnimationContainer* container = it->second;
    m_Containers.erase(it);
    DeleteAnimationContainer(container);
}

int AnimationManager::HandleMessage(kvMessage* message) {
    if (!message)
        return 0;
    switch (message->code) {
    case KVMSG_SET_RECORDING:
        m_bRecording = static_cast<const kvMsgBool*>(message)->value;
        break;
    case KVMSG_SAVE_ANIMATION:
        return m_pEditContainer->SaveToFile(PathFromMessage(message)) ? 1 : 2;
    case KVMSG_LOAD_ANIMATION:
        return m_pEditContainer->LoadFromFile(PathFromMessage(message)) ? 1 : 2;
    case KVMSG_NEW_ANIMATION:
        ReplaceEditContainer();
        m_pEditContainer->SendAnimationChanged();
        m_pEditContainer->SendRanges();
        break;
    case KVMSG_SHOW_PATH: {
        const auto* m = static_cast<const kvMsgShowPath*>(message);
        m_bShowPath = m->show;
        m_iPathStart = m->from;
        m_iPathEnd = m->to;
        break;
    }
    default:
        break;
    }
    return m_pEditContainer->HandleEditorMessage(message);
}

bool AnimationManager::IsShowingMotionPaths() const {
    return m_bShowPath && gKvManager && gKvManager->IsEditorMode();
}

void AnimationManager::GetMotionPath(const char* widgetName, std::vector<kvMotionPathPoint>* out) const {
    if (!out)
        return;
    out->clear();
    m_pEditContainer->ComputeMotionPath(widgetName, m_iPathStart, m_iPathEnd, out);
}
