/*
 * Holds one global hooks pointer that falls back to a static silent object.
 */
#include "platform/SoundHooks.h"

namespace Sexy {

namespace {
SilentSoundHooks gSilent;
SoundHooks* gHooks = &gSilent;
} // namespace

SoundHooks& GetSoundHooks() { return *gHooks; }

void SetSoundHooks(SoundHooks* hooks) { gHooks = hooks != nullptr ? hooks : &gSilent; }

} // namespace Sexy
