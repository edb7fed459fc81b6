/*
 * Keeps the registry of named animations, loading a file when its path is first asked for and
 * advancing the registered containers on each update. One more container, the editor's working
 * animation, is owned outside the registry and receives the editor messages after the manager has
 * taken its own settings from them. When a file cannot be loaded, the end callback of its playback
 * waits in a queue and runs at the next update, so game code waiting for it still continues.
 * Adding or removing an entry raises a version number, by which the update loop notices that a
 * callback has changed the registry under it.
 */
#include "engine/AnimationManager.h"

#include "engine/kvMath.h"
#include "engine/kvNamedCopy.h"
#include "platform/Debug.h"
#include "services/TextUtils.h"

#include <cstring>

namespace {

constexpr size_t kKeyTextLimit = 511;   // keys are compared for "mainmenu" within this

bool IsMainMenuKey(const std::string& key) {
    // Lower case on both sides makes "Anim/MainMenuIn.xml" match, wherever in the key the word
    // stands.
    return ToLowerAscii(key.substr(0, kKeyTextLimit)).find("mainmenu") != std::string::npos;
}

std::string PathFromMessage(const kvMessage* message) {
    return kvMessageText(static_cast<const kvMsgPath*>(message)->path);
}

} // namespace

void DeleteAnimationContainer(AnimationContainer* container) {
    delete container;
}

// The working animation exists from the start and is only ever replaced, so the message handlers
// use it without a null check.
AnimationManager::AnimationManager() : m_pEditContainer(new AnimationContainer()) {}

AnimationManager::~AnimationManager() {
    // Callbacks still waiting are freed without being run.
    DropPendingEnds(nullptr);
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
    // A failed load is not registered, so the next request for the same path tries the file again.
    if (!container->LoadFromFile(path)) {
        Sexy::OutputDebugFormat("Animation %s could not be loaded\n", path.c_str());
        DeleteAnimationContainer(container);
        return nullptr;
    }
    // The load announced itself on the bus; a listener may have registered the path since.
    const auto inserted = m_Containers.emplace(path, container);
    ++m_iVersion;
    // The container registered meanwhile wins and this one is freed: callers may already hold the
    // other, and a name must lead to a single container.
    if (!inserted.second) {
        DeleteAnimationContainer(container);
        return inserted.first->second;
    }
    // The name points into the map's own key and is therefore valid only as long as the entry.
    container->m_szAnimName = inserted.first->first.c_str();
    return container;
}

AnimationContainer* AnimationManager::PlayOnce(const std::string& path, TkvFunctorBase* endCallback, int start,
                                               int end) {
    AnimationContainer* animation = GetAnimation(path);
    if (animation == nullptr) {
        Sexy::OutputDebugFormat("Animation %s is missing; its end callback runs at the next update\n", path.c_str());
        // The queue takes over the callback, which later runs with a null argument because there
        // is no container to pass.
        if (endCallback != nullptr)
            m_PendingEnds.emplace_back(path, endCallback);
        return nullptr;
    }
    // A negative start asks for the total range, and `end` is then ignored.
    if (start < 0)
        animation->PlayTotalRange(endCallback, false);
    else
        animation->PlayRange(start, end, false, endCallback);
    return animation;
}

// Without a `keep` test everything goes. Dropped callbacks are deleted unrun, and kept ones stay
// in their order.
void AnimationManager::DropPendingEnds(bool (*keep)(const std::string& path)) {
    std::vector<std::pair<std::string, TkvFunctorBase*>> kept;
    for (auto& pending : m_PendingEnds) {
        if (keep != nullptr && keep(pending.first))
            kept.push_back(pending);
        else
            delete pending.second;
    }
    m_PendingEnds.swap(kept);
}

AnimationContainer* AnimationManager::CreateAnimation(const std::string& name) {
    // An existing animation comes back with its tracks and playback untouched, so a caller wanting
    // an empty one must clear it.
    if (AnimationContainer* found = FindAnimation(name)) {
        Sexy::OutputDebugFormat("CreateAnimation: %s is already registered, the existing one is used\n",
                                name.c_str());
        return found;
    }
    auto* container = new AnimationContainer();
    const auto inserted = m_Containers.emplace(name, container);
    ++m_iVersion;
    container->m_szAnimName = inserted.first->first.c_str();
    return container;
}

void AnimationManager::UpdateAllAnimations() {
    // The callbacks of missing animations first, as those animations would have ended by
    // now; one that plays another missing animation queues it for the next update.
    if (!m_bUpdating && !m_PendingEnds.empty()) {
        // The queue is emptied before anything runs, because a callback may append to it through
        // PlayOnce, which could move the elements being walked.
        std::vector<std::pair<std::string, TkvFunctorBase*>> due;
        due.swap(m_PendingEnds);
        for (auto& pending : due) {
            pending.second->Invoke(nullptr);
            delete pending.second;
        }
    }
    // Read once, so that all animations of this pass advance to the same moment.
    const float now = GetGameTime();
    // A nested call (from an end callback) walks a list of its own; the outer one is still in use.
    UpdateList nested;
    UpdateList& list = m_bUpdating ? nested : m_UpdateList;
    const bool outer = !m_bUpdating;
    m_bUpdating = true;
    // The walk uses a copy, since callbacks may add or remove entries. A container added during
    // the pass is not in it and first advances at the next update.
    const size_t count = CopyNamedEntries(m_Containers, &list);
    // Until a callback changes the registry the listed containers are the registered ones;
    // after that each name is looked up again, so that a removed container is skipped (the
    // size catches code that edits m_Containers directly).
    const uint64_t version = m_iVersion;
    const size_t size = m_Containers.size();
    for (size_t i = 0; i < count; ++i) {
        // If the end callback of A removes B, the version no longer matches, B is looked up by
        // name, and the null result skips it instead of using its freed address.
        AnimationContainer* container = m_iVersion == version && m_Containers.size() == size
                                            ? list[i].second
                                            : FindAnimation(list[i].first);
        if (container)
            container->UpdateAnimation(now);
    }
    // Only the outermost call clears the flag. If a nested one did, the next nested call would
    // overwrite the list still being walked.
    if (outer)
        m_bUpdating = false;
}

void AnimationManager::StopAllAnimations() {
    DropPendingEnds(nullptr);
    for (auto it = m_Containers.begin(); it != m_Containers.end();) {
        // The iterator steps on before the entry may be erased, as erasing invalidates it.
        const auto entry = it++;
        AnimationContainer* container = entry->second;
        container->Stop();
        // Animations built at run time are destroyed; those loaded from files stay registered,
        // paused, and can play again without another read.
        if (container->bRealTime) {
            DeleteAnimationContainer(container);
            m_Containers.erase(entry);
            ++m_iVersion;
        }
    }
}

// Earlier pointers to the working animation become invalid, and its tracks, ranges and position
// return to their defaults.
void AnimationManager::ReplaceEditContainer() {
    DeleteAnimationContainer(m_pEditContainer);
    m_pEditContainer = new AnimationContainer();
}

// Main menu animations and their waiting callbacks survive and keep playing; every other container
// goes, with its end callback unrun.
void AnimationManager::ResetAnimations() {
    ReplaceEditContainer();
    DropPendingEnds(&IsMainMenuKey);
    for (auto it = m_Containers.begin(); it != m_Containers.end();) {
        if (IsMainMenuKey(it->first)) {
            ++it;
            continue;
        }
        DeleteAnimationContainer(it->second);
        it = m_Containers.erase(it);
        ++m_iVersion;
    }
}

void AnimationManager::RemoveAnimation(AnimationContainer* container) {
    if (!container)
        return;
    // The search is by address, so a container that is not registered, such as the working
    // animation, is neither found nor deleted.
    for (auto it = m_Containers.begin(); it != m_Containers.end(); ++it) {
        if (it->second == container) {
            m_Containers.erase(it);
            ++m_iVersion;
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
    ++m_iVersion;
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
        // Saving and loading answer with 1 for success or 2 for failure and end here; the
        // remaining messages also reach the working animation below.
        return m_pEditContainer->SaveToFile(PathFromMessage(message)) ? 1 : 2;
    case KVMSG_LOAD_ANIMATION:
        return m_pEditContainer->LoadFromFile(PathFromMessage(message)) ? 1 : 2;
    case KVMSG_NEW_ANIMATION:
        // The replacement comes first, so the two announcements describe the new, empty animation.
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
    // The switch stays set when editor mode ends, so the mode is checked on each call.
    return m_bShowPath && gKvManager && gKvManager->IsEditorMode();
}

void AnimationManager::GetMotionPath(const char* widgetName, std::vector<kvMotionPathPoint>* out) const {
    if (!out)
        return;
    // Cleared first, so points of an earlier call never mix with the new path, which comes from
    // the working animation and not from registered ones.
    out->clear();
    m_pEditContainer->ComputeMotionPath(widgetName, m_iPathStart, m_iPathEnd, out);
}
