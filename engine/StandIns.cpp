// Stand-ins for the parts of the engine that are not built yet. Each is replaced by the
// code that builds it, which deletes its share of this file.

#include "engine/AnimationContainer.h"

// Stand-in for the editor's animation editing (recording, key and frame edits): until it
// is built the working animation ignores the editor's messages and lets them go on.
int AnimationContainer::HandleEditorMessage(kvMessage*) { return 0; }
