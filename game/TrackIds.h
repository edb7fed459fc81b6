#pragma once
// The music and ambience track ids the scenes and the start-up states play: positions in
// the two lists GameApp::InitGame fills (game/GameApp.cpp), from 1. A scene names its
// tracks here without the application's header.

// Music track ids: positions in the music list, from 1.
enum MusicTrackId {
    MUSIC_EMPTY = 1, MUSIC_MENU, MUSIC_INTRO1, MUSIC_INTRO2,
    MUSIC_SEARCH1, MUSIC_SEARCH2, MUSIC_SEARCH3, MUSIC_SEARCH4, MUSIC_SEARCH5, MUSIC_SEARCH6,
    MUSIC_DIALOG1, MUSIC_DIALOG2, MUSIC_CAVE, MUSIC_AMERICA,
};

// Ambience track ids: positions in the ambience list, from 1.
enum AmbientTrackId {
    AMB_EMPTY = 1, AMB_SEA, AMB_SHIP, AMB_TOWN, AMB_IN_SHIP, AMB_IN_WOOD_BARN, AMB_HOUSE1, AMB_HOUSE2, AMB_TOWN2,
    AMB_WOOD_120_127, AMB_WOOD_122, AMB_WOOD_123, AMB_124_125_128, AMB_SEWER_134, AMB_WOOD_121,
};
