#!/bin/sh
# Measures every test's time in the release and the sanitizer build and rewrites the table
# tests/test_times.txt from which ctest takes each test's limit (cmake/TestTimeouts.cmake).
# Run it after a test is added, renamed or made slower, on built trees:
#
#   tools/measure_test_times.sh            # ctest -j 4 in build/release, then in build/asan
#   tools/measure_test_times.sh 8 release  # another parallelism, one build only
#   tools/measure_test_times.sh 4 "release asan" 'SceneContent|TextCheck'   # only these tests
#   VF_MEASURE_REUSE=1 tools/measure_test_times.sh   # the figures of the last full ctest runs
#
# The machine should be as loaded as usual while it measures (the limits add room for a busy
# one, not for a quiet one measured under load). A test that ran in neither build keeps its row;
# a test that ran in one build keeps its old time in the other. Prints the ten slowest tests
# of each build measured.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${1:-4}
builds=${2:-"release asan"}
only=${3:-}
table=tests/test_times.txt
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
if [ -f tests/lsan.supp ]; then export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"; fi

for build in $builds; do
    [ -d "build/$build" ] || { echo "measure: build/$build is not built" >&2; exit 2; }
    [ "${VF_MEASURE_REUSE:-0}" = 1 ] && continue
    rm -f "build/$build/Testing/Temporary/CTestCostData.txt"
    # A failing test still gives its time; the run's own result is shown, not hidden.
    set -- --test-dir "build/$build" -j "$jobs"
    [ -n "$only" ] && set -- "$@" -R "$only"
    if [ "$build" = asan ]; then
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest "$@" >"build/$build/measure.log" 2>&1 || true
    else
        ctest "$@" >"build/$build/measure.log" 2>&1 || true
    fi
    tail -n 3 "build/$build/measure.log"
done

# CTestCostData.txt: "<name> <runs> <seconds>" per test until a line "---"; a parameterised
# test's name carries "  # GetParam() = ..." with bytes that change per build: cut off.
costs() {
    f="build/$1/Testing/Temporary/CTestCostData.txt"
    [ -f "$f" ] || return 0
    awk '/^---/ { exit } NF >= 3 { t = $NF; n = $0; sub(/ +[^ ]+ +[^ ]+$/, "", n); sub(/  # .*$/, "", n); printf "%.2f %s\n", t, n }' "$f"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
costs release >"$tmp/release"
costs asan >"$tmp/asan"
[ -f "$table" ] && grep -E '^[0-9]' "$table" >"$tmp/old" || : >"$tmp/old"

{
    cat <<'HEAD'
# Seconds each test took: the release build, the sanitizer build, the test's name (a
# parameterised test's without its "  # GetParam()" part). ctest limits each test to 4 times
# its build's figure, at least 30 s and at most 300 s (cmake/TestTimeouts.cmake); a test
# missing here keeps 300 s. Written by tools/measure_test_times.sh: measure again, never edit.
HEAD
    awk '
        FILENAME == ARGV[1] { n = $0; sub(/^[^ ]+ +[^ ]+ +/, "", n); rel[n] = $1; san[n] = $2; seen[n] = 1; next }
        FILENAME == ARGV[2] { n = $0; sub(/^[^ ]+ +/, "", n); rel[n] = $1; seen[n] = 1; if (!(n in san)) san[n] = $1; next }
        FILENAME == ARGV[3] { n = $0; sub(/^[^ ]+ +/, "", n); san[n] = $1; seen[n] = 1; if (!(n in rel)) rel[n] = $1; next }
        END { for (n in seen) printf "%s %s %s\n", rel[n], san[n], n }
    ' "$tmp/old" "$tmp/release" "$tmp/asan" | LC_ALL=C sort -k3
} >"$tmp/table"
mv "$tmp/table" "$table"

for build in $builds; do
    echo "measure: the ten slowest tests in build/$build (seconds):"
    LC_ALL=C sort -rn "$tmp/$build" | head -n 10 | sed 's/^/  /'
done
