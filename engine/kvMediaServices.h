#pragma once
// The one start-up call that joins the engine to the media services beneath it. The seams
// (the image cache's font loader, the video opener) are declared below the engine, the
// services implement them without including the engine, and this call installs them. The
// game's entry point and the tools that draw layouts (vf_render) both call it, before the
// first picture or font is asked for.

void InstallMediaServices();
