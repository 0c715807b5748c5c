#!/usr/bin/env bash
# Runs the web build's benchmarks (bench/web.mjs) in headless Chromium against build/web/, with
# the browser tests' harness and node modules in a folder of their own, in one run with what they
# are compared with: the floor (bench/baseline.cpp with one line of text, built with the same Qt
# for WebAssembly) and the native program's first frame on Xvfb. Prints the folder's size too.
#   bench/web.sh [RUNS]    RUNS first visits of each page, and native starts (15)
# STATUSCODES_WEB_BEFORE_DIR, where set, names another build of the page, which the first visits
# over a school's link measure in turn with this one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
runs=${1:-15}
web=${STATUSCODES_WEB_DIR:-$root/build/web}
dir=$root/build/bench-web
mkdir -p "$dir"

echo "== Size: every file of $web but the compressed copies, each gzip -9"
total=0
for path in "$web"/*; do
    file=${path##*/}
    case $file in *.br | *.gz) continue ;; esac
    bytes=$(gzip -9c "$web/$file" | wc -c)
    total=$((total + bytes))
    printf '%-30s %10d bytes %10d gzipped\n' "$file" "$(stat -c %s "$web/$file")" "$bytes"
done
echo "total gzipped: $total bytes ($(awk -v t="$total" 'BEGIN { printf "%.3f", t / 1048576 }') MiB)"

# The floor, built with the Qt the web build was made with.
qt=$(cat "$root/build/web-program/qt-prefix")
floor=$root/build/bench-web-floor
export EMSDK="$qt/emsdk" NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
[ "$(cat "$floor/qt-prefix" 2>/dev/null)" = "$qt" ] || rm -rf "$floor"
mkdir -p "$floor"
echo "$qt" >"$floor/qt-prefix"
"$qt/bin/qt-cmake" -S "$root" -B "$floor" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DBUILD_TESTING=OFF -DSTATUSCODES_BENCHMARKS=ON >"$floor.configure.log" 2>&1 \
    || { tail -n 40 "$floor.configure.log" >&2; exit 1; }
cmake --build "$floor" --target baseline >/dev/null
echo "floor: baseline.wasm $(stat -c %s "$floor/bench/baseline.wasm") bytes," \
    "$(gzip -9c "$floor/bench/baseline.wasm" | wc -c) gzipped"

# The native program, Release, on an X server of its own, as bench/run.sh measures it.
native=$root/build/bench
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DSTATUSCODES_BENCHMARKS=ON >/dev/null
cmake --build "$native" --target statuscodes firstframe >/dev/null
(
    . "$root/tests/xsession.sh"
    start_session_bus
    start_display
    exec </dev/null
    echo
    echo "== The native program (xcb on Xvfb with openbox)"
    "$native/bench/firstframe" --runs "$runs" --warmup 1 -- statuscodes "$native/desktop/statuscodes" \
        | sed -n '/^program/,/^statuscodes/p'
)

echo
echo "== In headless Chromium"
cp tests/web/package.json tests/web/package-lock.json tests/web/harness.mjs bench/web.mjs \
    bench/webtrace.mjs "$dir/"
bash tests/web/setup.sh "$dir" >/dev/null
cd "$dir"
STATUSCODES_WEB_DIR=$web STATUSCODES_FLOOR_DIR=$floor/bench STATUSCODES_TRACE_FILE=$dir/trace.json \
    node web.mjs "$runs"
echo "trace of the last first visit: $dir/trace.json (chrome://tracing, or Chromium's Performance panel)"
