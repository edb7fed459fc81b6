#pragma once
// The layout document cache (parsed layout files by lower-cased path) and the layout
// operations the engine manager's commands call. Only what the engine core needs is
// declared here; layout loading extends it.

class kvXmlCache {
public:
    kvXmlCache();
    ~kvXmlCache();
};

// Loads a layout into a group stored under its path; false when it cannot be loaded.
bool LoadLayout(const char* path, bool applyAll);
// Writes every registered widget to path; the file write's result.
bool SaveLayout(const char* path);
// Deletes every widget that is not of class "Screen" and forgets every group.
void UnloadAllLayouts();
