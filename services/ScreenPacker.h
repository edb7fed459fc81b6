#pragma once
// The "-packscr" packer: turns the scene pictures under "screen\" into JPEG files (plus a
// grey PNG mask where a picture has transparency) and copies everything else, into the
// parallel tree "SCREEN_PACKED\" of the current folder (run it from the game folder).

// Packs every file; each source name is printed on stdout as it goes. False, with the
// reason on stderr, when any picture did not decode or any write failed; the packer still
// goes on with the other files.
bool PackScreens();
