#pragma once
// The rule for an end callback that drives progress (a scene's fade-in, the fade-out to the
// main menu) when its animation cannot be loaded: the callback still runs, on the next
// update step, with a null argument, and the miss is logged, so that no scene stalls on
// missing content. The owner runs what is due from its update and drops it when left.

#include <vector>

class TkvFunctorBase;

class TEndCallbackFallback {
public:
    TEndCallbackFallback() = default;
    ~TEndCallbackFallback();
    TEndCallbackFallback(const TEndCallbackFallback&) = delete;
    TEndCallbackFallback& operator=(const TEndCallbackFallback&) = delete;

    // Plays the animation's total range with the end callback (handed over); when the
    // animation cannot be loaded, keeps the callback for RunDue. False in that case.
    bool Play(const char* path, TkvFunctorBase* onEnd, bool loop);
    // Runs and frees every kept callback, with a null argument.
    void RunDue();
    // Frees every kept callback unrun.
    void Clear();
    bool HasPending() const { return !m_Pending.empty(); }

private:
    std::vector<TkvFunctorBase*> m_Pending;
};
