# shellcheck shell=bash
# Shared by the scripts that run the real program on a real X server: sourced, not run.
# Gives a scratch folder ($work), check and fail helpers that count failures, an Xvfb server
# with openbox on a free display, starting the program and closing it as the window manager does.
set -euo pipefail

work=$(mktemp -d)
app=
wm=
xserver=
session_bus=

cleanup() {
    local process
    for process in "$app" "$session_bus" "$wm" "$xserver"; do
        if [ -n "$process" ]; then kill "$process" 2>/dev/null || true; fi
    done
    rm -rf "$work"
}
# A background job killed before its command has started is still a copy of this shell, and runs
# the EXIT trap as it ends: only the script itself cleans up, or the job would remove the scratch
# folder and stop the servers under the script's feet.
in_main_shell() { [ "$BASHPID" = "$$" ]; }
trap 'in_main_shell && cleanup' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# The longest any test waits for the real program's window to come, in seconds: a machine with
# every core busy has taken more than 20 s to show it, and a program starved on a shared core
# 26 s. Every script waits this long, so that none fails where another passes.
window_wait=60

# show_log FILE...: the last lines of each log, for a server that did not come up.
show_log() {
    local log
    for log in "$@"; do
        echo "--- the last lines of $log"
        tail -n 30 "$log" 2>/dev/null || echo "(no log)"
    done
}

# start_display [Xvfb option ...]: a server of our own on whatever display number is free, at
# 96 dots per inch unless told otherwise, with openbox managing its windows, and a session bus of
# our own (start_session_bus) unless there is one already. The screen is
# $screen_size (1024x768) and openbox reads $openbox_config where that is set. An X server starts
# afresh whenever its last client leaves, and turns clients away meanwhile; with -noreset it
# stays as it is, so that a client that comes just as the one before it leaves is taken.
start_display() {
    [ -n "$session_bus" ] || start_session_bus
    rm -f "$work/display"
    Xvfb -displayfd 3 -noreset -screen 0 "${screen_size:-1024x768}x24" -dpi 96 -nolisten tcp "$@" \
        3>"$work/display" 2>"$work/xvfb.log" &
    xserver=$!
    local _
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { show_log "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    # A server that never takes clients is named here, with its log, rather than by the first
    # client that fails.
    for _ in $(seq 300); do
        xprop -root >/dev/null 2>&1 && break
        kill -0 "$xserver" 2>/dev/null || break
        sleep 0.1
    done
    xprop -root >/dev/null 2>&1 \
        || { show_log "$work/xvfb.log"; echo "FAIL: Xvfb on $DISPLAY takes no client"; exit 1; }

    openbox --sm-disable ${openbox_config:+--config-file "$openbox_config"} \
        >"$work/openbox.log" 2>&1 &
    wm=$!
    # A window shown before the window manager is up is never made active: wait for it, as long
    # as a loaded machine takes, and say so if it never comes.
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.1
    done
    show_log "$work/openbox.log" "$work/xvfb.log"
    echo "FAIL: the window manager did not start"
    exit 1
}

# stop_display: ends the window manager and the server, so that another can be started.
stop_display() {
    local process
    for process in "$wm" "$xserver"; do
        [ -n "$process" ] || continue
        kill "$process" 2>/dev/null || true
        wait "$process" 2>/dev/null || true
    done
    wm=
    xserver=
}

# start_session_bus: a private runtime directory and a D-Bus session bus of our own in it, where
# a desktop keeps them. Without a bus libdbus would start one through dbus-launch, which grabs
# the X server while it registers, once for each program on each new server; the caller's bus is
# no business of a test, and a shared one would mix runs made in parallel. The bus lasts until
# the script ends, across the X servers it starts.
start_session_bus() {
    export XDG_RUNTIME_DIR="$work/runtime"
    [ -d "$XDG_RUNTIME_DIR" ] || mkdir -m 0700 "$XDG_RUNTIME_DIR"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --print-address=3 3>"$work/bus-address" 2>"$work/bus.log" &
    session_bus=$!
    local _
    for _ in $(seq 100); do
        [ -s "$work/bus-address" ] && break
        sleep 0.1
    done
    [ -s "$work/bus-address" ] || { show_log "$work/bus.log"; echo "FAIL: no session bus"; exit 1; }
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
}

# find_window SEARCH-OPTION ...: the first window that xdotool search finds with these options,
# waiting up to $window_wait seconds for one to appear. xdotool ends with BadWindow when a window
# it looks at vanishes meanwhile (Wine makes and destroys short-lived ones while a program
# starts): the search then starts over.
find_window() {
    local id _
    for _ in $(seq $((window_wait * 5))); do
        id=$(xdotool search "$@" 2>/dev/null | head -n 1) || true
        [ -z "$id" ] || { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

# start_program PROGRAM: starts it, waits for its window ($window_wait) and its first frame (the
# background showing at a point no control covers), and until it is placed, and sets $window,
# and $left and $top of its client area.
start_program() {
    "$1" >"$work/program.log" 2>&1 &
    app=$!
    window=$(find_window --onlyvisible --pid "$app" --name 'iucnredlist') || true
    [ -n "$window" ] || { cat "$work/program.log"; echo "FAIL: no window appeared"; exit 1; }
    local _
    for _ in $(seq 200); do
        [ "$(import -window "$window" -depth 8 -crop 1x1+455+180 -format '%[hex:p{0,0}]' info: \
            2>/dev/null)" = C0C0FF ] && break
        sleep 0.1
    done
    wait_until_placed \
        || { cat "$work/program.log"; echo "FAIL: the window was not placed"; exit 1; }
}

# frame_geometry: $left and $top of the window's client area, and $frame_left, $frame_top,
# $frame_width, $frame_height and $title_height of its window manager's frame, from the client
# area and the frame's extents; fails while the window manager has not framed it yet.
frame_geometry() {
    local info fl fr ft fb
    info=$(xwininfo -id "$window")
    left=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    top=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    read -r fl fr ft fb <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')"
    [ -n "$fb" ] || return 1
    frame_left=$((left - fl)) frame_top=$((top - ft))
    frame_width=$(($(sed -n 's/^ *Width: *//p' <<<"$info") + fl + fr))
    frame_height=$(($(sed -n 's/^ *Height: *//p' <<<"$info") + ft + fb))
    # shellcheck disable=SC2034 # for the scripts that click on the title bar
    title_height=$ft
}

# frame_centred: whether the frame is centred on the screen, or, where the screen is too low for
# it, centred across the screen with its top edge at the screen's. With $monitor set (WxH+X+Y),
# on that monitor of the screen. Twice the frame's offset from the centre may be $side_slack (1)
# pixels across and $title_slack (1) up or down, where a program is told other frame sizes than
# the window manager's.
frame_centred() {
    local screen_width screen_height screen_left=0 screen_top=0
    if [ -n "${monitor:-}" ]; then
        IFS='x+' read -r screen_width screen_height screen_left screen_top <<<"$monitor"
    else
        read -r screen_width screen_height \
            <<<"$(xwininfo -root | sed -n 's/^ *\(Width\|Height\): *//p' | paste -sd ' ')"
    fi
    (((2 * (frame_left - screen_left) + frame_width - screen_width) ** 2 <= ${side_slack:-1} ** 2 \
        && ((2 * (frame_top - screen_top) + frame_height - screen_height) ** 2 \
            <= ${title_slack:-1} ** 2 \
            || (frame_height > screen_height && frame_top == screen_top))))
}

# wait_until_placed [SECONDS]: the program places its window again once the window manager has
# framed it. Waits until its frame is centred on the screen, for at most SECONDS (10), and sets
# what frame_geometry sets; fails, with a line saying where the frame is, when it never gets there.
wait_until_placed() {
    local _ seconds=${1:-10}
    for _ in $(seq $((seconds * 10))); do
        frame_geometry && frame_centred && return 0
        sleep 0.1
    done
    if frame_geometry; then
        echo "  the window was not placed within $seconds s: its frame is at" \
            "${frame_width}x${frame_height}+${frame_left}+${frame_top}," \
            "not centred${monitor:+ on $monitor}"
    else
        echo "  the window was not placed within $seconds s: the window manager has not framed it"
    fi
    return 1
}

# shot NAME: a screenshot of the whole screen, $work/NAME.png. pixel and colour_at read it at a
# point of the client area, whose top-left corner is at $left,$top, given in design pixels and
# scaled by $scale_percent (100) of a window drawn at another density.
shot() { import -window root "$work/$1.png"; }
pixel() { # image, x, y relative to the client area
    local scale=${scale_percent:-100}
    convert "$work/$1.png" \
        -format "%[hex:p{$((left + $2 * scale / 100)),$((top + $3 * scale / 100))}]" info:
}
colour_at() { # image, x, y, expected RRGGBB
    local seen
    seen=$(pixel "$1" "$2" "$3")
    [ "${seen:0:6}" = "$4" ] || { echo "  at $2,$3: $seen, expected $4"; return 1; }
}

# The option buttons, EX to LC: left, top and width in the client area, in pixels of the
# designed twips, and their colour.
option_colours=(C00000 FF0000 C0C000 FFFF00 FFFF80 00C000 80FF80)
read_option_buttons() {
    local name left top width _ index
    while read -r name left top width _; do
        case $name in
        Option1\(*\))
            index=${name#Option1(}
            index=${index%)}
            option_buttons[index]="$((left / 15)) $((top / 15)) $((width / 15))"
            option_buttons[index]+=" ${option_colours[index]}"
            ;;
        esac
    done <"$1"
    [ "${#option_buttons[@]}" -eq 7 ] || { echo "FAIL: $1 holds no 7 option buttons"; exit 1; }
}
option_buttons=()
read_option_buttons "$(dirname "${BASH_SOURCE[0]}")/designed-rectangles.txt"

# check_designed_colours NAME: the designed colours at their points on screenshot NAME: the
# window's background, the heading, a group label, and each option button at its right end
# (clear of its round button and caption).
check_designed_colours() {
    local row x y w colour
    check "window background is C0C0FF" colour_at "$1" 10 60 C0C0FF
    check "heading label is FFC080" colour_at "$1" 65 1 FFC080
    check "group label Label1(3) is FFC080" colour_at "$1" 297 110 FFC080
    for row in "${option_buttons[@]}"; do
        read -r x y w colour <<<"$row"
        check "option at $x,$y is $colour" colour_at "$1" $((x + w - 2)) $((y + 9)) "$colour"
    done
}

# box_text: what the result box holds, read as a user would: click into it, select all, copy.
box_text() {
    xdotool mousemove $((left + 100)) $((top + 250)) click 1
    sleep 0.3
    xdotool key ctrl+a ctrl+c
    sleep 0.5
    timeout 10 xclip -o -selection clipboard 2>/dev/null || true
}

# box_shows CODE: the box comes to name the category of CODE; a slow program (under valgrind or
# strace) is asked again until then.
box_shows() {
    local copied _
    for _ in $(seq 20); do
        copied=$(box_text)
        grep -qF "($1/" <<<"$copied" && return 0
    done
    echo "  the box shows: ${copied:-nothing}"
    return 1
}

# close_program [SECONDS]: closes the window through the window manager, as its close button
# does, and checks that the program then ends, within SECONDS (10), with exit code 0.
close_program() {
    wmctrl -i -c "$window"
    local _ status=0
    for _ in $(seq $((${1:-10} * 10))); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app" 2>/dev/null; then
        fail "the program did not end within ${1:-10} s of its window being closed"
    else
        wait "$app" || status=$?
        check "closing the window ends the program with exit code 0 (status $status)" \
            test "$status" = 0
    fi
    app=
}

# finish: the verdict, with the program's output when anything failed.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "--- program output"
        cat "$work/program.log"
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
