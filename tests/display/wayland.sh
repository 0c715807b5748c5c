#!/usr/bin/env bash
# Starts the real program on a Wayland session: weston, headless, with Xwayland, on a runtime
# folder and session bus of its own. Where an X server is there, the window is an X11 client of
# Xwayland; without one, a native Wayland window with the desktop entry's app id, a fixed size and
# the caption as its title, drawn in the designed colours; a platform the user names is obeyed.
#   wayland.sh PROGRAM DESKTOP-ENTRY [SCREENSHOT.png]   (saves the native window's screenshot)
set -euo pipefail

program=$(realpath "$1")
app_id=$(basename "$2" .desktop)
window_class=$(sed -n 's/^StartupWMClass=//p' "$2")
screenshot=${3:-}
caption='www.iucnredlist.org  Биология: кодове на природозащитния статус'
. "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

# The compositor, as a desktop session has it: its socket in the session's runtime folder, and
# the variables Plasma's Wayland session sets. The screenshooter needs weston's --debug.
start_session_bus
unset DISPLAY QT_QPA_PLATFORM
export WAYLAND_DISPLAY=statuscodes-test XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
# weston binds Xwayland's socket in /tmp/.X11-unix itself, and crashes where that folder is
# missing: on a machine where no X server has run yet and no systemd made it at boot (a
# container, a chroot, a CI runner). It is made here as systemd makes it, for every X server.
if [ ! -d /tmp/.X11-unix ]; then
    mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || [ -d /tmp/.X11-unix ] \
        || { echo "FAIL: no /tmp/.X11-unix, and it cannot be made"; exit 1; }
    echo "made /tmp/.X11-unix"
fi
# Without the shell's animations, a screenshot shows each window as it is, and no closing one.
printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n' >"$work/weston.ini"
weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman --xwayland --debug \
    --idle-time=0 --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 \
    --log="$work/weston.log" >"$work/weston.out" 2>&1 &
xserver=$! # the compositor serves both displays, and ends Xwayland when it ends
for _ in $(seq $((window_wait * 10))); do
    grep -q 'xserver listening on display' "$work/weston.log" 2>/dev/null \
        && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    kill -0 "$xserver" 2>/dev/null || break
    sleep 0.1
done
xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" \
    2>/dev/null)
if [ -z "$xdisplay" ]; then
    show_log "$work/weston.out" "$work/weston.log"
    if kill -0 "$xserver" 2>/dev/null; then
        echo "FAIL: weston did not start within $window_wait s"
    else
        status=0
        wait "$xserver" || status=$?
        xserver=
        echo "FAIL: weston did not start: it ended with status $status"
    fi
    exit 1
fi
echo "weston on $WAYLAND_DISPLAY, Xwayland on $xdisplay"

# run [VARIABLE=VALUE ...] [-- ARGUMENT ...]: starts the program with Wayland's request log.
run() {
    local variables=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        variables+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    # Emptied first: until the new program has opened it, the log must not show the last one's
    # requests.
    : >"$work/program.log"
    env WAYLAND_DEBUG=1 "${variables[@]}" "$program" "$@" >"$work/program.log" 2>&1 &
    app=$!
}
stop() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
}

# toplevel_request NAME: the arguments of the last such request on the window's xdg_toplevel.
# libwayland's debug log writes an object as xdg_toplevel@12 up to 1.22 (Debian 12) and as
# xdg_toplevel#12 from 1.23 (Debian 13).
toplevel_request() {
    sed -n "s/.*-> xdg_toplevel[@#][0-9]*\.$1(\(.*\))\$/\1/p" "$work/program.log" | tail -n 1
}
# The window's size as its xdg_surface last gave it, "width, height", with the frame that Qt
# draws itself where it does.
window_geometry_size() {
    sed -n 's/.*-> xdg_surface[@#][0-9]*\.set_window_geometry([-0-9]*, [-0-9]*, \(.*\))$/\1/p' \
        "$work/program.log" | tail -n 1
}
wait_for_toplevel() {
    for _ in $(seq 200); do
        [ -n "$(toplevel_request set_app_id)" ] && return 0
        sleep 0.1
    done
    echo "  no xdg_toplevel appeared"
    return 1
}
x11_windows() { DISPLAY=$xdisplay xdotool search --pid "$app" 2>/dev/null || true; }

# The window in the compositor's screenshot: the bounds of its background colour, which the
# compositor's own surfaces do not use, and the colours at the points the design puts them.
shoot() {
    rm -rf "$work/shot"
    mkdir "$work/shot"
    (cd "$work/shot" && weston-screenshooter >/dev/null 2>&1) || true
    local shots=("$work"/shot/*.png)
    shot=${shots[0]}
    [ -f "$shot" ] || return 1
    read -r size left top <<<"$(convert "$shot" -fill black +opaque '#C0C0FF' -fill white \
        -opaque '#C0C0FF' -format '%@' info: 2>/dev/null | tr 'x+' '  ' \
        | awk '{ print $1 "x" $2, $3, $4 }')"
}
shoot_window() {
    for _ in $(seq 100); do
        shoot && [ "$size" = 461x322 ] && return 0
        sleep 0.2
    done
    echo "  the window's background covers ${size:-nothing} in the screenshot"
    return 1
}
colour_at() { # x, y relative to the client area, expected RRGGBB
    local seen
    seen=$(convert "$shot" -format "%[hex:p{$((left + $1)),$((top + $2))}]" info:)
    [ "${seen:0:6}" = "$3" ] || { echo "  at $1,$2: $seen, expected $3"; return 1; }
}
check_colours() {
    check "$1: window background is C0C0FF" colour_at 10 60 C0C0FF
    check "$1: heading label is FFC080" colour_at 65 1 FFC080
    check "$1: group label Label1(3) is FFC080" colour_at 297 110 FFC080
    local row x y w colour
    for row in "8 112 57 C00000" "8 136 57 FF0000" "160 112 49 C0C000" "160 136 49 FFFF00" \
        "160 160 49 FFFF80" "296 112 49 00C000" "296 136 49 80FF80"; do
        read -r x y w colour <<<"$row"
        check "$1: option at $x,$y is $colour" colour_at $((x + w - 2)) $((y + 9)) "$colour"
    done
}

echo "== a Wayland session with Xwayland"
run DISPLAY="$xdisplay"
window=$(DISPLAY=$xdisplay find_window --onlyvisible --pid "$app" --name 'iucnredlist') || true
check "the window is an X11 client of Xwayland" test -n "$window"
if [ -n "$window" ]; then
    export DISPLAY=$xdisplay
    info=$(xwininfo -id "$window")
    width=$(sed -n 's/^ *Width: *//p' <<<"$info")
    height=$(sed -n 's/^ *Height: *//p' <<<"$info")
    check "client area is 461 by 322" test "${width}x$height" = 461x322
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    check "minimum and maximum size are both 461 by 322" \
        test "$(grep -cE '(minimum|maximum) size: 461 by 322' <<<"$hints")" = 2
    # _MOTIF_WM_HINTS: flags, functions, decorations. Functions: 1 all, 8 minimise, 16 maximise,
    # 32 close; decorations: 1 all, 32 minimise, 64 maximise.
    read -r flags functions decorations _ <<<"$(xprop -id "$window" _MOTIF_WM_HINTS \
        | sed -n 's/.*= //p' | tr -d ',')"
    check "Motif hints ask for no minimise or maximise function, and for closing" \
        test $(((flags & 1) && (functions & (1 | 8 | 16)) == 0 && (functions & 32) != 0)) = 1
    check "Motif hints ask for no minimise or maximise button" \
        test $(((flags & 2) == 0 || (decorations & (1 | 32 | 64)) == 0)) = 1
    wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
    echo "WM_CLASS class: $wm_class, StartupWMClass: $window_class"
    check "the window class is the desktop entry's StartupWMClass" \
        test "$wm_class" = "$window_class"
    unset DISPLAY
fi
check "the program opened no Wayland connection" test -z "$(grep 'wl_display' "$work/program.log")"
check "on Xwayland: the compositor shows the window at 461 by 322" shoot_window
[ "${size:-}" != 461x322 ] || check_colours "on Xwayland"
stop

echo "== a Wayland session without an X server"
run
check "the window is a native Wayland toplevel" wait_for_toplevel
if [ -n "$(toplevel_request set_app_id)" ]; then
    echo "xdg_toplevel: app id $(toplevel_request set_app_id), title $(toplevel_request set_title)"
    check "its app id is the desktop entry's id" \
        test "$(toplevel_request set_app_id)" = "\"$app_id\""
    # A window that cannot be resized: its minimum and maximum size are one, its size, whose
    # contents the compositor's screenshot below shows at 461 by 322. Where Qt draws the frame
    # itself, Qt 6.8 (Debian 13) gives the size with that frame, as xdg-shell counts it, and
    # Qt 6.4 (Debian 12) without it.
    minimum=$(toplevel_request set_min_size)
    echo "window geometry: $(window_geometry_size), minimum $minimum"
    check "its maximum size is its minimum size" test "$(toplevel_request set_max_size)" = "$minimum"
    check "its minimum size is 461 by 322, or its window geometry with Qt's frame" \
        test "$minimum" = "461, 322" -o "$minimum" = "$(window_geometry_size)"
    check "its title is the caption" test "$(toplevel_request set_title)" = "\"$caption\""
    check "it has no X11 window" test -z "$(x11_windows)"
    size=
    check "the compositor shows the window at 461 by 322" shoot_window
    if [ "$size" = 461x322 ]; then
        check_colours "native"
        [ -z "$screenshot" ] || { cp "$shot" "$screenshot" && echo "saved $screenshot"; }
    fi
fi
stop

# A DISPLAY left over from elsewhere, with no X server behind it: the fallback still comes.
echo "== a Wayland session whose DISPLAY names no X server"
run DISPLAY=:4242
check "DISPLAY=:4242: a native Wayland toplevel" wait_for_toplevel
stop

# A platform the user names wins over the program's preference, though an X server is there.
echo "== the user's choice: QT_QPA_PLATFORM=wayland"
run DISPLAY="$xdisplay" QT_QPA_PLATFORM=wayland
check "QT_QPA_PLATFORM=wayland: a native Wayland toplevel" wait_for_toplevel
check "QT_QPA_PLATFORM=wayland: no X11 window" test -z "$(x11_windows)"
stop
echo "== the user's choice: -platform wayland"
run DISPLAY="$xdisplay" -- -platform wayland
check "-platform wayland: a native Wayland toplevel" wait_for_toplevel
check "-platform wayland: no X11 window" test -z "$(x11_windows)"
stop

finish
