#pragma once
// A callback that counts its runs and its deletion, for tests of who owns a callback and
// whether it ran (close, hide and scene-change callbacks alike).

#include "engine/kvCallback.h"

namespace vftest {

class CountingCallback : public TkvFunctorBase {
public:
    CountingCallback(int* runs, int* deletions) : m_pRuns(runs), m_pDeletions(deletions) {}
    ~CountingCallback() override { ++*m_pDeletions; }
    void Invoke(void* arg) override {
        (void)arg;
        ++*m_pRuns;
    }

private:
    int* m_pRuns;
    int* m_pDeletions;
};

} // namespace vftest
