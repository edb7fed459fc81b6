/*
 * Plays animations and keeps the end callbacks of those that cannot be loaded. Play hands a
 * callback to the animation or queues it, RunDue runs and frees the queue, and Clear or the
 * destructor frees it unrun.
 */
#include "game/gameplay/MissingAnimationRule.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "platform/Debug.h"

TEndCallbackFallback::~TEndCallbackFallback() { Clear(); }

bool TEndCallbackFallback::Play(const char* path, TkvFunctorBase* onEnd, bool loop) {
    AnimationContainer* animation = gAnimationManager != nullptr ? gAnimationManager->GetAnimation(path) : nullptr;
    if (animation != nullptr) {
        animation->PlayTotalRange(onEnd, loop);
        return true;
    }
    Sexy::OutputDebugFormat("Animation %s is missing; its end runs on the next update\n", path);
    if (onEnd != nullptr)
        m_Pending.push_back(onEnd);
    return false;
}

void TEndCallbackFallback::RunDue() {
    // A callback may change the state, which clears this list: run from a copy.
    std::vector<TkvFunctorBase*> due;
    // A callback queued while these run lands in the emptied member list and waits for the next
    // RunDue, so a chain of missing animations cannot loop here.
    due.swap(m_Pending);
    for (TkvFunctorBase* callback : due) {
        callback->Invoke(nullptr);
        delete callback;
    }
}

void TEndCallbackFallback::Clear() {
    for (TkvFunctorBase* callback : m_Pending)
        delete callback;
    m_Pending.clear();
}
