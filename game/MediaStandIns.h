#pragma once
// Stand-ins for the game's media parts until their own work builds them: the cut-scene
// player, the voice holder, the video slot and the localisation table. Each remembers what was asked of it; nothing is
// heard or shown.

#include <string>
#include <vector>

class TkvFunctorBase;

class TTrailer {
public:
    TTrailer(int nextState, int number, const char* folder, bool standalone)
        : m_iNextState(nextState), m_iNumber(number), m_strFolder(folder), m_bStandalone(standalone) {}
    void Stop() {}
    void StartTrailer(TkvFunctorBase* endCallback);

    int m_iNextState, m_iNumber;
    std::string m_strFolder;
    bool m_bStandalone;
};

class TVoice {};
class VideoPlayerSlot {
public:
    void Update() {}
};
class WidgetRecord {};

// ---- Localisation ------------------------------------------------------------------------

struct LocTable {
    int m_Language = 0;
    bool m_bShowSourceText = false;
    int m_iFormatVersion = 0;
};

namespace Loc {
LocTable& Table();
// The English text itself until the workbook is read.
const char* GetC(const char* english);
} // namespace Loc
std::string GetInventoryString(const std::string& english);
// Stand-in workbook load: nothing to read, the table stays empty.
bool LoadLocTable(const std::string& path);
