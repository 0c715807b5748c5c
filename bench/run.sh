#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench) and runs them all on an X server of their own,
# printing the figures that docs/benchmarks.md records. `./build.sh bench` installs what it needs
# first and runs it.
#   bench/run.sh [RUNS]    RUNS timed starts of each program (40)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
runs=${1:-40}

build=$root/build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DSTATUSCODES_RELEASE_FLAGS=ON -DSTATUSCODES_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
    --target statuscodes baseline firstframe pickbench >/dev/null
program=$build/desktop/statuscodes
baseline=$build/bench/baseline
out=$build/results
rm -rf "$out"
mkdir -p "$out"

section() { printf '\n== %s\n' "$*"; }

section "Machine"
echo "cores: $(nproc)"
echo "CPU: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "memory: $(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "system: $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r)"
echo "Qt: $(dpkg-query -W -f='${Version}' libqt6widgets6 2>/dev/null || echo unknown)," \
    "compiler: $(c++ --version | head -n 1), build type: Release"

# The display: Xvfb at 1024x768x24 and 96 dpi with openbox, from the real-display tests.
. "$root/tests/xsession.sh"
# A desktop has a session bus; without one, libdbus tries to start one through dbus-launch,
# forking the program, which no desktop user pays.
start_session_bus
start_display
exec </dev/null

section "Start to first frame (xcb on Xvfb with openbox)"
# The empty baseline is the yardstick; the baseline with one line of text is measured beside it
# to tell what any window that shows text pays.
"$build/bench/firstframe" --runs "$runs" --warmup 1 --csv "$out/firstframe.csv" \
    --log "$out/firstframe.log" --smaps "$out" -- baseline "$baseline" \
    -- baseline+text "$baseline" --text -- statuscodes "$program"
echo "every run: $out/firstframe.csv"

echo
echo "Resident memory by mapping at the end of the last run (KiB), by difference from the baseline:"
# rss LABEL: resident KiB of each mapped file in that program's memory map, "name KiB" lines,
# anonymous memory counted together.
rss() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { n = split($6, part, "/"); name = NF >= 6 ? part[n] : "[anonymous]" }
         /^Rss:/ { rss[name] += $2 }
         END { for (name in rss) print name, rss[name] }' "$out/$1.smaps"
}
rss baseline >"$out/baseline.rss"
rss baseline+text >"$out/baseline+text.rss"
rss statuscodes >"$out/statuscodes.rss"
awk 'FILENAME ~ /\/baseline\.rss$/ { b[$1] = $2; all[$1] = 1; next }
     FILENAME ~ /\+text\.rss$/ { t[$1] = $2; all[$1] = 1; next }
     { p[$1] = $2; all[$1] = 1 }
     END { for (n in all) printf "%8d %8d %8d %+8d  %s\n", b[n], t[n], p[n], p[n] - b[n], n }' \
    "$out/baseline.rss" "$out/baseline+text.rss" "$out/statuscodes.rss" \
    | sort -k4,4gr >"$out/rss-difference.txt"
printf '%8s %8s %8s %8s  %s\n' baseline +text program diff mapping
head -n 18 "$out/rss-difference.txt"
awk '{ b += $1; t += $2; p += $3 } END { printf "%8d %8d %8d %+8d  all\n", b, t, p, p - b }' \
    "$out/rss-difference.txt"

section "A pick"
# A radio button repaints the whole window when the click is released, so the text box is
# painted, and the frame flushed, before the click returns.
# Three runs on the X server, whose times wander from run to run on a shared machine, and one
# on the offscreen platform, which leaves out the X server.
for round in 1 2 3; do
    "$build/bench/pickbench" 2000 100000 "$out/picks-xcb-$round.csv"
done
QT_QPA_PLATFORM=offscreen "$build/bench/pickbench" 2000 1000 "$out/picks-offscreen.csv" \
    | sed -n '1,7p'
echo "every pick: $out/picks-*.csv"

section "Executable"
for target in "$program" "$baseline"; do
    name=$(basename "$target")
    strip -o "$out/$name.stripped" "$target"
    echo "$name: $(stat -c %s "$target") bytes as built, $(stat -c %s "$out/$name.stripped")" \
        "bytes stripped; $(ldd "$target" | wc -l) libraries in ldd's list"
    echo "  NEEDED: $(readelf -d "$target" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' \
        | paste -sd ' ')"
done

section "Profile of the start (callgrind, until the first frame and 0.5 s after)"
if ! perf stat -e instructions true >/dev/null 2>"$out/perf.log"; then
    echo "perf: perf stat does not run here ($(head -n 1 "$out/perf.log"))"
elif grep -q 'not supported' "$out/perf.log"; then
    echo "perf: this machine has no hardware instruction counter (perf stat -e instructions" \
        "says <not supported>); the instruction counts are callgrind's"
else
    echo "perf: hardware instruction counts available; the first-frame table counts them"
fi
# Collected functions: what the findings in docs/benchmarks.md break the start into.
parts=(
    "PROGRAM TOTALS"
    "_dl_start" "_dl_init"
    "main"
    "QApplication::QApplication(int&, char**, int)"
    "QGuiApplicationPrivate::createPlatformIntegration()"
    "QPlatformThemeFactory::create(QString const&, QString const&)"
    "QFactoryLoader::instance(int) const"
    "installToolkitTranslation(QCoreApplication&)"
    "StatusForm::StatusForm(QWidget*)"
    "StatusForm::createTextBox(int)"
    "QPlainTextEdit::QPlainTextEdit(QWidget*)"
    "TextBox::setText(QString const&)"
    "StatusForm::createPictureBox()"
    "StatusForm::createOptionButton(int)"
    "StatusForm::createLabel(int)"
    "StatusForm::createListBox()"
    "StatusForm::fitCaptions()"
    "StatusForm::applyCaptionColours()"
    "QIcon::addFile(QString const&, QSize const&, QIcon::Mode, QIcon::State)"
    "QXcbWindow::setWindowIcon(QIcon const&)"
    "QImageReader::read(QImage*)"
    "png_read_image"
    "jpeg_read_scanlines"
    "QAccessible::installFactory(QAccessibleInterface* (*)(QString const&, QObject*))"
    "QSpiAccessibleBridge::QSpiAccessibleBridge()"
    "QFontDatabasePrivate::findFont(QFontDef const&, int, bool)"
    "QFontDatabasePrivate::ensureFontDatabase()"
    "FcInit"
    "QFontconfigDatabase::fallbacksForFamily(QString const&, QFont::Style, QFont::StyleHint, QChar::Script) const"
    "QFontDatabasePrivate::loadSingleEngine(int, QFontDef const&, QtFontFamily*, QtFontFoundry*, QtFontStyle*, QtFontSize*)"
    "QTextLine::layout_helper(int)"
    "QTextEngine::shapeText(int) const"
    "QWidget::setVisible(bool)"
    "QCoreApplication::exec()"
    "QWidgetPrivate::syncBackingStore(QRegion const&)"
    "QPlainTextEdit::paintEvent(QPaintEvent*)"
    "QRadioButton::paintEvent(QPaintEvent*)"
    "QFontEngineFT::loadGlyph(QFontEngineFT::QGlyphSet*, unsigned int, QFixedPoint const&, QFontEngine::GlyphFormat, bool, bool) const"
)
profile() { # LABEL PROGRAM [ARGUMENT]
    local label=$1
    shift
    "$build/bench/firstframe" --runs 1 --warmup 0 --timeout 300 --settle 500 \
        --log "$out/callgrind.$label.log" -- "$label" \
        valgrind --tool=callgrind --trace-children=no \
        --callgrind-out-file="$out/callgrind.$label.out" "$@" >/dev/null
    callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.$label.out" \
        >"$out/callgrind.$label.inclusive.txt"
    callgrind_annotate --inclusive=yes --tree=calling --threshold=100 \
        "$out/callgrind.$label.out" >"$out/callgrind.$label.tree.txt"
    callgrind_annotate --inclusive=no --threshold=100 "$out/callgrind.$label.out" \
        >"$out/callgrind.$label.self.txt"
}
profile baseline "$baseline"
profile baseline+text "$baseline" --text
profile statuscodes "$program"
# cost LABEL FUNCTION: the function's inclusive instruction count in that program's profile.
cost() {
    if [ "$2" = "PROGRAM TOTALS" ]; then
        grep -F -m 1 'PROGRAM TOTALS' "$out/callgrind.$1.inclusive.txt"
    else
        grep -F -m 1 -- ":$2 [" "$out/callgrind.$1.inclusive.txt" || echo -
    fi | awk '{ print $1 }'
}
printf '%14s %14s %14s   %s\n' "baseline Ir" "+text Ir" "statuscodes Ir" "inclusive cost of"
for part in "${parts[@]}"; do
    printf '%14s %14s %14s   %s\n' "$(cost baseline "$part")" "$(cost baseline+text "$part")" \
        "$(cost statuscodes "$part")" "$part"
done
echo
echo "statuscodes, the 30 highest inclusive costs:"
grep -E '^ *[0-9,]+ \(' "$out/callgrind.statuscodes.inclusive.txt" | sed -n '2,31p' \
    | sed -E 's/ \[[^]]*\]$//' | cut -c 1-140
echo
echo "statuscodes, the 15 highest self costs:"
grep -E '^ *[0-9,]+ \(' "$out/callgrind.statuscodes.self.txt" | sed -n '2,16p' | cut -c 1-140

section "Profile of a pick (callgrind, inside the button's press and release handlers)"
# The pick's work, repaint included, happens inside the release handler: the button repaints
# the window before the click returns.
picks=200
valgrind --tool=callgrind --collect-atstart=no \
    --toggle-collect='QAbstractButton::mousePressEvent(QMouseEvent*)' \
    --toggle-collect='QAbstractButton::mouseReleaseEvent(QMouseEvent*)' \
    --callgrind-out-file="$out/callgrind.pick.out" "$build/bench/pickbench" "$picks" 1000 \
    >/dev/null 2>"$out/callgrind.pick.log"
callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.pick.out" \
    >"$out/callgrind.pick.inclusive.txt"
callgrind_annotate --inclusive=yes --tree=caller --threshold=100 "$out/callgrind.pick.out" \
    >"$out/callgrind.pick.caller.txt"
total=$(grep -F -m 1 'PROGRAM TOTALS' "$out/callgrind.pick.inclusive.txt" | awk '{ print $1 }')
total=${total//,/}
count=$((picks + 20))
echo "$total instructions over $count picks (the 20 untimed ones included)," \
    "$((total / count)) a pick"
pick_parts=(
    "QAbstractButton::mousePressEvent(QMouseEvent*)"
    "QAbstractButton::mouseReleaseEvent(QMouseEvent*)"
    "StatusForm::pick(int)"
    "Status::Option1_Click(Status::SelectionView&, short)"
    "QPlainTextEdit::setPlainText(QString const&)"
    "QWidgetRepaintManager::paintAndFlush()"
    "QRadioButton::paintEvent(QPaintEvent*)"
    "QScrollBar::paintEvent(QPaintEvent*)"
    "QPlainTextEdit::paintEvent(QPaintEvent*)"
    "QFrame::paintEvent(QPaintEvent*)"
    "QBackingStore::flush(QRegion const&, QWindow*, QPoint const&)"
    "QAccessible::updateAccessibility(QAccessibleEvent*)"
)
printf '%12s %7s %9s   %s\n' "Ir a pick" "share" "calls" "inclusive cost of"
for part in "${pick_parts[@]}"; do
    ir=$(cost pick "$part" | tr -d ,)
    # The calls: the sum over the function's callers, in its paragraph of the caller tree.
    calls=$(awk -v RS= -v want="*  ???:$part [" 'index($0, want) {
                n = split($0, line, "\n")
                for (i = 1; i <= n; i++)
                    if (line[i] ~ /\)  < / && match(line[i], /\([0-9]+x\)/))
                        total += substr(line[i], RSTART + 1, RLENGTH - 3)
                print total; exit }' "$out/callgrind.pick.caller.txt")
    [ "$ir" = - ] && { printf '%12s %7s %9s   %s\n' - - - "$part"; continue; }
    printf '%12d %6.1f%% %9s   %s\n' $((ir / count)) "$(awk -v a="$ir" -v b="$total" \
        'BEGIN { print 100 * a / b }')" "${calls:-?}" "$part"
done
echo "full listings: $out/callgrind.*.txt (callgrind_annotate), $out/callgrind.*.out"
