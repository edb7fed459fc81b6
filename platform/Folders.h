#pragma once
// The two roots that the game's files live in, as OS paths ending without a separator:
// the program folder (the game folder: program and data) and the per-user data folder
// ($XDG_DATA_HOME, else ~/.local/share, plus "Larkspire/Vesperfell").

#include <string>

namespace Sexy {

// The folder of the running program (or the override).
std::string GetProgramFolder();
// The per-user data folder; created on first use.
std::string GetUserDataFolder();
// Overrides for tests and tools; an empty text restores the default.
void SetProgramFolder(const std::string& fullPath);
void SetUserDataFolder(const std::string& fullPath);

} // namespace Sexy
