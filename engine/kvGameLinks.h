#pragma once
// Two values the engine reads from layers above it: the game state the application is in
// (the image cache records it with every use and keeps the pictures of the current state)
// and the running language index (language-dependent picture names). The game application
// and the localisation table install their queries at start-up; until then, and in tests,
// the held values answer (state 0, language 0).

using kvIntQuery = int (*)();

// The current game state: the installed query's answer, else the held value.
int GetCurrentGameState();
void SetCurrentGameState(int state);
// A null query restores the held value.
void SetCurrentGameStateQuery(kvIntQuery query);

// The running language index (0 is the game's first language).
int GetLanguageIndex();
void SetLanguageIndex(int language);
void SetLanguageIndexQuery(kvIntQuery query);
