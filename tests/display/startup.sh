#!/usr/bin/env bash
# The real program started on a real X server (Xvfb, under openbox) where its start has something
# to say. Each case of the table gives an environment or command line, the exit code, the window
# shown (its client area, or none) and the exact text on standard error: Qt's messages held
# while the platform starts come out as Qt prints them, a warning made fatal is printed before
# the abort and counted once, bad scale settings are set aside with their line, Qt's window
# options are taken or ignored as the manual page says, a display of too few colours is refused,
# and the window runs under a CP1251 locale (in the sanitizer tree, with LeakSanitizer watching
# its end).
#   startup.sh PROGRAM QT-VERSION
set -euo pipefail
program=$(realpath "$1")
qt_version=$2
. "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
# A UTF-8 locale, as a desktop session has, whatever the test was started under: under the C
# locale of a fresh machine's root, Qt 6.8 says on every start that it switches to C.UTF-8.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES

caption="www.iucnredlist.org  Биология: кодове на природозащитния статус"
mkdir "$work/locale"
: >"$work/program.log"
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# diagnose [--stacks]: what the case was doing as the wait for its window ended, shown for a case
# that fails: how long it waited, the X server's windows, and the program's state, what its
# threads wait in, its child processes and, with --stacks where gdb is installed, its threads'
# stacks.
diagnose() {
    echo "  waited $(($(date +%s%N) / 1000000 - started_ms)) ms for the window"
    echo "  the X server's windows:"
    xwininfo -root -tree 2>&1 | sed 's/^/    /'
    if kill -0 "$app" 2>/dev/null; then
        echo "  the program and its children:"
        ps -o pid,ppid,stat,wchan:24,etime,time,args --pid "$app" --ppid "$app" | sed 's/^/    /'
        grep -H . /proc/"$app"/task/*/wchan 2>/dev/null | sed 's/^/    /'
        if [ "${1:-}" = --stacks ] && command -v gdb >/dev/null; then
            timeout 30 gdb -batch -nx -p "$app" -ex 'thread apply all bt' 2>/dev/null \
                | grep -E '^(Thread|#)' | sed 's/^/    /'
        fi
    else
        echo "  the program had ended"
    fi
}

# outcome ENVIRONMENT-CHANGE... -- ARGUMENT...: starts the program and closes its window, if one
# shows, through the window manager; sets $status (or "hang"), $shown (the client area, WxH, or
# "none"), $title, $centred (yes or no) and $err, and leaves in $work/diagnosis what diagnose
# saw once the window came, or the wait for it ended (and, where no window or another than
# $expected_size came, the program's stacks).
outcome() {
    local changes=() _
    while [ "$1" != -- ]; do
        changes+=("$1")
        shift
    done
    shift
    env "${changes[@]}" "$program" "$@" >"$work/out" 2>"$work/err" </dev/null &
    app=$!
    started_ms=$(($(date +%s%N) / 1000000))
    window=
    for _ in $(seq $((window_wait * 5))); do
        window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        kill -0 "$app" 2>/dev/null || break
        sleep 0.2
    done
    shown=none title='' centred=no
    [ -z "$window" ] \
        || shown=$(xwininfo -id "$window" | sed -n 's/^ *\(Width\|Height\): *//p' | paste -sd x)
    if [ "$shown" = "${expected_size:-none}" ]; then
        diagnose >"$work/diagnosis"
    else
        diagnose --stacks >"$work/diagnosis"
    fi
    if [ -n "$window" ]; then
        # The check of the case says where the frame is.
        [ "${expected_size:-}" != 461x322 ] || wait_until_placed || true
        frame_geometry && frame_centred && centred=yes
        title=$(LC_ALL=C.UTF-8 xprop -id "$window" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')
        if [ -n "${shot_name:-}" ]; then
            for _ in $(seq 200); do
                [ "$(import -window "$window" -depth 8 -crop 1x1+455+180 -format '%[hex:p{0,0}]' \
                    info: 2>/dev/null)" = C0C0FF ] && break
                sleep 0.1
            done
            shot "$shot_name"
        fi
        wmctrl -i -c "$window"
    fi
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    status=0
    if kill -0 "$app" 2>/dev/null; then
        status=hang
        kill -9 "$app"
        wait "$app" 2>/dev/null || true
    else
        wait "$app" || status=$?
    fi
    app=
    err=$(cat "$work/err")
}

# expect DESCRIPTION EXIT-CODE WINDOW STDERR ENVIRONMENT-CHANGE... -- ARGUMENT...: the case
# ends with EXIT-CODE, shows WINDOW (WxH, or none) centred on the screen, and prints STDERR, all
# of it; where STDERR ends in "...", its first line, and the rest is Qt's.
expect() {
    local what=$1 code=$2 size=$3 text=$4 seen before=$failures
    shift 4
    expected_size=$size outcome "$@"
    seen=$err
    [ "${text%...}" = "$text" ] || { text=${text%...} && seen=$(head -n 1 <<<"$err"); }
    echo "case: $what: exit code $status, window $shown, stderr: ${err:-nothing}"
    check "$what: exit code $code" test "$status" = "$code"
    check "$what: window $size" test "$shown" = "$size"
    # Scaled, the frame's extents are fractions of a pixel in Qt's units, and the centre may lie
    # a pixel off.
    [ "$size" != 461x322 ] || check "$what: the window is centred" test "$centred" = yes
    check "$what: says ${text:-nothing}" test "$seen" = "$text"
    [ "$failures" = "$before" ] || cat "$work/diagnosis"
}

factor_rule="a scale factor is a number from 0.25 to 8"
dpi_rule="a font resolution is a whole number from 24 to 960 dots per inch"

echo "== on a 1024 by 768 screen of 24 bits"
start_display

expect "a message Qt gave while the platform started, as Qt prints it" 0 461x322 \
    "QApplication: invalid style override 'nonexistent' passed, ignoring it...." -- -style nonexistent
expect "QT_FATAL_WARNINGS=1: the warning that aborts is printed first" 134 none \
    "QApplication: invalid style override 'nonexistent' passed, ignoring it...." \
    QT_FATAL_WARNINGS=1 -- -style nonexistent
expect "QT_FATAL_WARNINGS=2: a held warning counts once, and the second never comes" 0 461x322 \
    "QApplication: invalid style override 'nonexistent' passed, ignoring it...." \
    QT_FATAL_WARNINGS=2 -- -style nonexistent

for factor in -1 0 nan inf 1e308 100 0.2; do
    expect "QT_SCALE_FACTOR=$factor set aside" 0 461x322 \
        "statuscodes: ignoring QT_SCALE_FACTOR=\"$factor\": $factor_rule" QT_SCALE_FACTOR="$factor" --
done
expect "QT_SCALE_FACTOR=2 taken" 0 922x644 "" QT_SCALE_FACTOR=2 --
expect "QT_SCREEN_SCALE_FACTORS=screen=100 set aside" 0 461x322 \
    "statuscodes: ignoring \"screen=100\" in QT_SCREEN_SCALE_FACTORS: $factor_rule" \
    "QT_SCREEN_SCALE_FACTORS=screen=100" --
expect "QT_SCREEN_SCALE_FACTORS=screen=2;other=inf: the screen's factor kept" 0 922x644 \
    "statuscodes: ignoring \"other=inf\" in QT_SCREEN_SCALE_FACTORS: $factor_rule" \
    "QT_SCREEN_SCALE_FACTORS=screen=2;other=inf" --
expect "QT_SCREEN_SCALE_FACTORS=2;100: the first screen's factor kept" 0 922x644 \
    "statuscodes: ignoring \"100\" in QT_SCREEN_SCALE_FACTORS: $factor_rule" \
    "QT_SCREEN_SCALE_FACTORS=2;100" --
expect "QT_FONT_DPI=10000 set aside" 0 461x322 \
    "statuscodes: ignoring QT_FONT_DPI=\"10000\": $dpi_rule" QT_FONT_DPI=10000 --
expect "QT_FONT_DPI=192 taken" 0 922x644 "" QT_FONT_DPI=192 --

expect "-qwindowgeometry ignored: the window keeps its size and centres itself" 0 461x322 "" \
    -- -qwindowgeometry 200x100+0+0
expect "-geometry ignored" 0 461x322 "" -- -geometry 300x200+10+10
expect "-qwindowtitle taken" 0 461x322 "" -- -qwindowtitle "Урок по биология"
check "-qwindowtitle gives the caption ($title)" test "$title" = "Урок по биология"

# Under a locale of Windows' Cyrillic code page, which libX11 builds tables of its own for.
localedef -i bg_BG -f CP1251 "$work/locale/bg_BG.CP1251" 2>"$work/localedef.log" \
    || { cat "$work/localedef.log"; fail "localedef could not make bg_BG.CP1251"; }
# Qt 6.5 and later switch the character type to UTF-8 and say so, as Qt prints it; Qt 6.4 kept
# the locale's own.
switched=
if dpkg --compare-versions "$qt_version" ge 6.5; then
    switched="Detected locale \"bg_BG.CP1251\" with character encoding \"CP1251\", which is not UTF-8...."
fi
shot_name=cp1251 expect "LC_ALL=bg_BG.CP1251" 0 461x322 "$switched" LOCPATH="$work/locale" \
    LC_ALL=bg_BG.CP1251 --
check "under CP1251 the caption is the program's own ($title)" test "$title" = "$caption"
check_designed_colours cp1251
[ -z "${STATUSCODES_CP1251_SHOT:-}" ] || cp "$work/cp1251.png" "$STATUSCODES_CP1251_SHOT"
stop_display

# Qt has no image to paint into on an X display of 256 colours; from 15 bits on it paints.
for depth in 8 15 16; do
    echo "== on a screen of $depth bits"
    start_display -screen 0 "1024x768x$depth"
    if [ "$depth" = 8 ]; then
        expect "a display of 8 bits refused" 1 none \
            "statuscodes: cannot use the display (a colour depth of 8 bits, below 15)" --
    else
        expect "a display of $depth bits taken" 0 461x322 "" --
    fi
    stop_display
done

finish
