#!/usr/bin/env bash
# Measures the page that ./build.sh web writes to build/web/: its download, file by file, and its
# first frame in headless Chromium (bench/web.mjs) in one run with what it is held against: its
# floor (bench/floor.html, the same window in plain HTML with no script, served from a folder of
# its own with the page's own font and banner files) and the native program's first frame on
# Xvfb (bench/firstframe). Raw data goes to build/bench-web/results/.
#   bench/web.sh [RUNS]    RUNS rounds of every measurement (15)
# On two cores: taskset -c 0,1 bench/web.sh
# With STATUSCODES_BEFORE_DIR=DIR, another build of the page (the one before a change, e.g. main's,
# written by ./build.sh web and copied to DIR) takes its turn in the same rounds, and the page is
# held against it round by round.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
runs=${1:-15}
web=${STATUSCODES_WEB_DIR:-$root/build/web}
dir=$root/build/bench-web
results=$dir/results
rm -rf "$results"
mkdir -p "$results"

echo "== Machine"
echo "cores: $(nproc) of $(nproc --all) ($(taskset -pc $$ | sed 's/.*: //')), load average:" \
    "$(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "CPU: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "browser: $(chromium --version 2>/dev/null)"

echo
echo "== Download: every file of $web but the compressed copies, each gzip -9"
total=0
while IFS= read -r file; do
    bytes=$(gzip -9c "$web/$file" | wc -c)
    total=$((total + bytes))
    printf '%-40s %10d bytes %10d gzipped\n' "$file" "$(stat -c %s "$web/$file")" "$bytes"
done < <(cd "$web" && find . -type f ! -name '*.br' ! -name '*.gz' -printf '%P\n' | sort)
echo "total gzipped: $total bytes ($(awk -v t="$total" 'BEGIN { printf "%.1f", t / 1024 }') KiB)"

# The floor: the hand-written page with the page's own style sheet, as a style element, and the
# texts of the two boxes put in, beside the page's own files that it shows (the font, the banner
# at both sizes).
floor=$dir/floor
rm -rf "$floor"
mkdir -p "$floor"
while IFS= read -r file; do
    if grep -qF "$file" bench/floor.html; then cp "$web/$file" "$floor/$file"; fi
done < <(cd "$web" && find . -maxdepth 1 -type f -name '*.woff2' -o -maxdepth 1 -type f -name '*.jpg' \
    | sed 's|^\./||')
# as_content FILE: the text as a textarea's content, with the line breaks that its value holds.
as_content() { tr -d '\r' <"$1" | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }
as_content assets/reading-text.txt >"$dir/reading-text.html"
as_content assets/quotation.txt >"$dir/quotation.html"
{ echo '<style>'; cat "$web/statuscodes.css"; echo '</style>'; } >"$dir/style.html"
sed -e "/^@PAGE_STYLE@\$/{r $dir/style.html" -e 'd}' \
    -e "/^@READING_TEXT@\$/{r $dir/reading-text.html" -e 'd}' \
    -e "/^@QUOTATION@\$/{r $dir/quotation.html" -e 'd}' bench/floor.html >"$floor/index.html"
# Its compressed copies, made as the page's build makes them, for the visits over a school's link.
gzip -9nc "$floor/index.html" >"$floor/index.html.gz"
brotli -q 11 -c "$floor/index.html" >"$floor/index.html.br"

# The native program, Release, as bench/run.sh builds it.
native=$root/build/bench
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DSTATUSCODES_RELEASE_FLAGS=ON -DSTATUSCODES_BENCHMARKS=ON >/dev/null
cmake --build "$native" -j 4 --target statuscodes firstframe >/dev/null

cp tests/web/package.json tests/web/package-lock.json tests/web/harness.mjs bench/web.mjs \
    bench/webtrace.mjs "$dir/"
bash tests/web/setup.sh "$dir" >/dev/null

# The native starts need an X server; the browser is headless and does not use it.
. "$root/tests/xsession.sh"
start_session_bus
start_display
exec </dev/null
echo
echo "== First frame"
cd "$dir"
STATUSCODES_WEB_DIR=$web STATUSCODES_FLOOR_DIR=$floor STATUSCODES_RESULTS_DIR=$results \
    STATUSCODES_NATIVE="[\"$native/bench/firstframe\", \"statuscodes\", \"$native/desktop/statuscodes\"]" \
    node web.mjs "$runs"
echo "load average after the run: $(cut -d ' ' -f 1-3 /proc/loadavg)"
