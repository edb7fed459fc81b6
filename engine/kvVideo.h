#pragma once
// The engine's video seam: the image cache opens every ".ogg" picture name through the
// installed opener; without one every video counts as missing. The interfaces themselves
// live below the engine (services/VideoInterface.h), where the video service sees them.

#include "services/VideoInterface.h"

void SetVideoOpener(kvVideoOpener opener);
kvVideoOpener GetVideoOpener();
