// Stand-ins for the parts of the engine that are not built yet: the image cache, the
// animation manager and layout loading. Each is replaced by the code that builds it, which
// deletes its share of this file.

#include "engine/AnimationManager.h"
#include "engine/kvImageCache.h"
#include "engine/kvXmlCache.h"

kvImageCache::kvImageCache() = default;
kvImageCache::~kvImageCache() = default;

AnimationManager::AnimationManager() = default;
AnimationManager::~AnimationManager() = default;
int AnimationManager::HandleMessage(kvMessage*) { return 0; }
bool AnimationManager::IsShowingMotionPaths() const { return false; }
void AnimationManager::GetMotionPath(const char*, std::vector<kvMotionPathPoint>* out) const { out->clear(); }

kvXmlCache::kvXmlCache() = default;
kvXmlCache::~kvXmlCache() = default;

bool LoadLayout(const char*, bool) { return false; }
bool SaveLayout(const char*) { return false; }
void UnloadAllLayouts() {}
