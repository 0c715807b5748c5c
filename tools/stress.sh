#!/usr/bin/env bash
# The test suite on a machine whose every core is busy, to bring out faults that show only now
# and then: the whole suite twice (the normal and the sanitizer tree, as ./build.sh test runs
# them) and, at the same time, the Wine tests in three rounds at once, each in a folder of its
# own. Prints every failure it saw, and ends with exit code 1 if there was one. Not part of
# ./build.sh test, whose trees it runs: run that first.
#   tools/stress.sh [LOG_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
logs=$(mkdir -p "${1:-build/stress}" && cd "${1:-build/stress}" && pwd)
rm -rf "${logs:?}"/*
for tree in build/test build/sanitize; do
    [ -f "$tree/CTestTestfile.cmake" ] || { echo "no $tree: run ./build.sh test first" >&2; exit 2; }
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/test/CMakeCache.txt)
# The short version as CMakeLists.txt makes it: the minor number in two digits.
IFS=. read -r major minor _ <<<"$version"
short=$major.$(printf %02d "$minor")
package=$root/build/windows/statuscodes-$version-win64
if [ ! -f "$package.zip" ] || [ ! -f "$package.msi" ]; then
    echo "no Windows packages in build/windows: run ./build.sh test first" >&2
    exit 2
fi
jobs=$(nproc)

# One busy loop per core, for the whole run; the tests compete with them as with a build.
burners=()
for _ in $(seq "$jobs"); do
    bash -c 'while :; do :; done' &
    burners+=($!)
done
trap 'kill "${burners[@]}" 2>/dev/null || true' EXIT
echo "$(date -u +%T) $jobs cores busy; load: $(cut -d' ' -f1-3 /proc/loadavg)"

# suite PASS: both trees, one after the other, as ./build.sh test runs them.
suite() {
    local tree status=0
    for tree in test sanitize; do
        ctest --test-dir "build/$tree" --output-on-failure -j "$jobs" \
            >"$logs/suite-$1-$tree.log" 2>&1 || status=1
    done
    return "$status"
}

# wine_round ROUND: the Wine tests as tests/windows/CMakeLists.txt runs them, all at once.
wine_round() {
    local folder=$logs/wine-$1 here=$root/tests/windows
    mkdir -p "$folder"
    cd "$folder"
    # run NAME SCRIPT ARGUMENT ...: NAME.log, and its exit code in NAME.status.
    run() {
        local name=$1 status=0
        shift
        bash "$here/$1" "${@:2}" >"$name.log" 2>&1 || status=$?
        echo "$status" >"$name.status"
    }
    run zip zip.sh "$package.zip" &
    run msi msi.sh "$package.msi" "$package.zip" "$version" &
    run pefiles pefiles.sh "$package.zip" "$version" "$short" &
    run scaled scaled.sh "$package.zip" "$root/assets" &
    run footprint footprint.sh "$package.zip" &
    wait
}

pids=()
(suite 1 || true; suite 2 || true) >/dev/null 2>&1 &
pids+=($!)
for round in 1 2 3; do
    wine_round "$round" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || true
done
echo "$(date -u +%T) done; load: $(cut -d' ' -f1-3 /proc/loadavg)"

# What failed: the tests ctest lists as failed, and the Wine tests that ended with another code
# than 0.
failures=0
for log in "$logs"/suite-*.log; do
    name=$(basename "$log" .log)
    passed=$(sed -n 's/^.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 run, \1 failed/p' "$log")
    echo "$name: ${passed:-no summary}"
    while read -r line; do
        echo "  FAILED: $line"
        failures=$((failures + 1))
    done < <(grep -E '^[[:space:]]*[0-9]+ - .+ \((Failed|Timeout|Not Run|Exception|SEGFAULT|Subprocess aborted)\)$' \
        "$log" | sed 's/^[[:space:]]*//')
done
for status in "$logs"/wine-*/*.status; do
    name="$(basename "$(dirname "$status")")/$(basename "$status" .status)"
    if [ "$(cat "$status")" = 0 ]; then
        echo "$name: passed"
    else
        echo "$name: FAILED (exit code $(cat "$status"))"
        grep -E '^FAIL|:err:' "${status%.status}.log" | head -n 20 | sed 's/^/    /'
        failures=$((failures + 1))
    fi
done
echo "failures seen: $failures (logs in $logs)"
[ "$failures" -eq 0 ]
