#!/bin/sh
# The layers include only downward: platform/ <- services/ <- engine/ <- game/. A file may
# include its own layer and those below it:
#   platform/  only platform/
#   services/  platform/ and services/
#   engine/    anything but game/
# and the scenes are leaves: outside game/scenes/ (and the tests), only the scene table's
# header is included; the HUD (game/gameplay/hud/) includes nothing of the scene base
# (game/gameplay/scene/) but the one include written below; and the scenes and the demo
# scenes reach the application only through the skeleton. Run with a folder to check another tree (the checks' own test).
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
status=0

# check FOLDER ALLOWED-PREFIXES...: every quoted project include must start with one of them.
check() {
    folder=$1
    shift
    [ -d "$folder" ] || return 0
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"(platform|services|engine|game)/' \
        --include='*.cpp' --include='*.h' "$folder" |
    while IFS= read -r hit; do
        target=$(printf '%s\n' "$hit" | sed -E 's/^[^"]*"([^"]*)".*/\1/')
        ok=0
        for allowed in "$@"; do
            case $target in "$allowed"*) ok=1 ;; esac
        done
        [ $ok -eq 1 ] || printf '%s\n' "$hit"
    done
}

report() {
    if [ -n "$2" ]; then
        echo "$1" >&2
        echo "$2" >&2
        status=1
    fi
}

report "platform/ includes only platform/:" "$(check platform platform/)"
report "services/ includes only platform/ and services/:" "$(check services platform/ services/)"
report "engine/ includes nothing of game/:" "$(check engine platform/ services/ engine/)"

scene_hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"game/scenes/' \
        --include='*.cpp' --include='*.h' platform services engine game tools bench 2>/dev/null |
    grep -v '^game/scenes/' | grep -v '"game/scenes/SceneTable\.h"')
report "Only the scene table names the scenes; include game/scenes/SceneTable.h instead:" "$scene_hits"

# The HUD objects know the scenes only through game/gameplay/hud/HudInterfaces.h. The one
# exception: the hidden-object list's Refresh takes the scene base itself and recounts its
# entries from the scene's records (CountFoundSubObjects), so HiddenObjectsList.cpp reads
# the scene base's header; no other HUD file includes game/gameplay/scene/.
hud_hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"game/gameplay/scene/' \
        --include='*.cpp' --include='*.h' game/gameplay/hud 2>/dev/null |
    grep -v '^game/gameplay/hud/HiddenObjectsList\.cpp:[0-9]*:#include "game/gameplay/scene/HiddenObjectGame\.h"$')
report "The HUD includes nothing of the scene base (game/gameplay/scene/); go through HudInterfaces.h:" "$hud_hits"

# A scene reaches the application only through its skeleton's accessors
# (game/gameplay/scene/SceneSkeleton.h): no scene file and no demo scene names gGameApp or
# includes the application's header.
app_hits=$(grep -rnE 'gGameApp|^[[:space:]]*#[[:space:]]*include[[:space:]]+"game/GameApp\.h"' \
        --include='*.cpp' --include='*.h' game/scenes game/gameplay/demo 2>/dev/null)
report "The scenes reach the application through the skeleton's accessors, never gGameApp or game/GameApp.h:" "$app_hits"

exit $status
