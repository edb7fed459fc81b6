#pragma once
// Stand-ins for the game's media parts until their own work builds them: the cut-scene
// player, the voice holder, the video slot. Each remembers what was asked of it; nothing is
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

