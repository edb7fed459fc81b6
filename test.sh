#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds every configuration and runs all tests:
# the normal build (warnings as errors), the sanitized build, the bounded fuzz runs, a
# short pass of each benchmark and a shuffled run of each test program. Ends with ctest's
# own summary.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
JOBS=$(nproc)
# Leaks inside system libraries (SDL, X, drivers) are theirs; our own code is never suppressed.
if [ -f tests/lsan.supp ]; then export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"; fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Static checks of the source tree.
for check in tools/check_*.sh; do
  if [ -f "$check" ]; then bash "$check"; fi
done

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVF_WERROR=ON
cmake --build build/release -j "$JOBS"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVF_WERROR=ON -DVF_SANITIZE=ON -DVF_BENCH=OFF
cmake --build build/asan -j "$JOBS"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVF_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build/fuzz -j "$JOBS"

# Fuzz: every target for a bounded time, all of them together well within two minutes.
shopt -s nullglob
fuzzers=(build/fuzz/fuzz/fuzz_*)
if [ ${#fuzzers[@]} -gt 0 ]; then
  per=$(( 100 / ${#fuzzers[@]} )); [ "$per" -gt 20 ] && per=20; [ "$per" -lt 3 ] && per=3
  for f in "${fuzzers[@]}"; do
    name=$(basename "$f")
    corpus="build/fuzz/corpus/$name"; mkdir -p "$corpus"
    seeds="tests/fuzz/corpus/$name"; [ -d "$seeds" ] || seeds=""
    # No sound file lives in git: the audio target starts from the generated ones.
    if [ "$name" = fuzz_audio_file ]; then seeds="build/release/game/sounds/click"; fi
    echo "fuzz: $name for ${per}s"
    "$f" -max_total_time="$per" -print_final_stats=0 "$corpus" $seeds > "build/fuzz/$name.log" 2>&1 \
      || { tail -n 60 "build/fuzz/$name.log"; echo "fuzz: $name FAILED"; exit 1; }
  done
fi

# Benchmarks: a short pass so that each builds, runs and prints its figures.
# Each program's closing figure carries its goal ("name: value (goal <= N)").
for b in build/release/bench/bench_*; do
  echo "bench: $(basename "$b")"
  out=$("$b" --benchmark_min_time=0.05 2>&1) || { printf '%s\n' "$out" | tail -n 25; echo "bench: $(basename "$b") FAILED"; exit 1; }
  printf '%s\n' "$out" | tail -n 25
  printf '%s\n' "$out" | tail -n 1 | grep -q '(goal ' || { echo "bench: $(basename "$b"): its last figure names no goal"; exit 1; }
done

# Every test program once in shuffled order, each split into shards that run at the same time
# (a shard's own tests shuffled), with a fixed seed (printed, so that a failure can be run
# again in the same order): no test may rely on those before it.
seed=${VF_SHUFFLE_SEED:-20261227}
shards=$(( JOBS > 4 ? JOBS / 2 : 2 ))
echo "shuffle: every test program in $shards shards with --gtest_random_seed=$seed"
pids=()
for t in build/release/test_*; do
  [ -x "$t" ] || continue
  for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
      "$t" --gtest_shuffle --gtest_random_seed="$seed" > "$t.shuffled.$i.log" 2>&1 &
    pids+=("$!:$t:$i")
  done
done
failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; rest=${entry#*:}; prog=${rest%:*}; shard=${rest##*:}
  if ! wait "$pid"; then
    tail -n 60 "$prog.shuffled.$shard.log"
    echo "shuffle: $(basename "$prog") shard $shard of $shards FAILED with --gtest_random_seed=$seed"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$JOBS" --output-on-failure
ctest --test-dir build/release -j "$JOBS" --output-on-failure
