#include "platform/SoundHooks.h"

namespace Sexy {

namespace {
NullSoundHooksStandIn gStandIn;
SoundHooks* gHooks = &gStandIn;
} // namespace

SoundHooks& GetSoundHooks() { return *gHooks; }

void SetSoundHooks(SoundHooks* hooks) { gHooks = hooks != nullptr ? hooks : &gStandIn; }

} // namespace Sexy
