/*
 * Answers each value from an installed query if there is one, else from a held number, so a held
 * number set meanwhile shows only once the query is null again.
 */
#include "engine/kvGameLinks.h"

namespace {
int gHeldState = 0;
kvIntQuery gStateQuery = nullptr;
int gHeldLanguage = 0;
kvIntQuery gLanguageQuery = nullptr;
} // namespace

int GetCurrentGameState() { return gStateQuery ? gStateQuery() : gHeldState; }
void SetCurrentGameState(int state) { gHeldState = state; }
void SetCurrentGameStateQuery(kvIntQuery query) { gStateQuery = query; }

int GetLanguageIndex() { return gLanguageQuery ? gLanguageQuery() : gHeldLanguage; }
void SetLanguageIndex(int language) { gHeldLanguage = language; }
void SetLanguageIndexQuery(kvIntQuery query) { gLanguageQuery = query; }
