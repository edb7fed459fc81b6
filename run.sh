#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and starts it on the placeholder content.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)"
cd build/release/game
exec ./vesperfell "$@"
