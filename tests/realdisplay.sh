#!/usr/bin/env bash
# Starts the real program on a real X server (Xvfb) under a real window manager (openbox) and
# checks it as a user and the desktop see it: its frame, its colours on screen, a pick made with
# the mouse, and a close through the window manager.
#   realdisplay.sh PROGRAM [SCREENSHOT.png]   (with a second argument, also saves the window)
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:-}
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

start_display
start_program "$program"
info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
check "client area is 461 by 322" test "$(field Width)x$(field Height)" = 461x322
check "client area is centred on the 1024 by 768 screen" \
    test $(((2 * left + 461 - 1024) ** 2 <= 1 && (2 * top + 322 - 768) ** 2 <= 1)) = 1

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
check "minimum and maximum size are both 461 by 322" \
    grep -q 'minimum size: 461 by 322' <<<"$hints"
check "maximum size hint" grep -q 'maximum size: 461 by 322' <<<"$hints"

actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
check "the window manager offers closing" grep -q '_NET_WM_ACTION_CLOSE' <<<"$actions"
check "the window manager offers no resizing or maximising" \
    test -z "$(grep -oE '_NET_WM_ACTION_(RESIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)' <<<"$actions")"

# _MOTIF_WM_HINTS: flags, functions, decorations, ... Functions: 1 all, 8 minimise,
# 16 maximise, 32 close; decorations: 1 all, 32 minimise, 64 maximise.
read -r flags functions decorations _ <<<"$(xprop -id "$window" _MOTIF_WM_HINTS \
    | sed -n 's/.*= //p' | tr -d ',')"
flags=$((flags)) functions=$((functions)) decorations=$((decorations))
check "Motif hints list the functions" test $((flags & 1)) = 1
check "Motif hints ask for no minimise or maximise function, and for closing" \
    test $(((functions & (1 | 8 | 16)) == 0 && (functions & 32) != 0)) = 1
check "Motif hints ask for no minimise or maximise button" \
    test $(((flags & 2) == 0 || (decorations & (1 | 32 | 64)) == 0)) = 1

check "a normal window, shown in the task bar" \
    test "$(xprop -id "$window" _NET_WM_WINDOW_TYPE | sed -n 's/.*= //p')" = _NET_WM_WINDOW_TYPE_NORMAL
check "the window does not ask to stay out of the task bar" \
    test -z "$(xprop -id "$window" _NET_WM_STATE | grep -o '_NET_WM_STATE_SKIP_TASKBAR')"

icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
echo "window icons: $icons"
for size in 16 32 48; do
    check "the window carries its icon at $size by $size" grep -q "Icon ($size x $size)" <<<"$icons"
done

shot() { import -window root "$work/$1.png"; }
pixel() { # image, x, y relative to the client area
    convert "$work/$1.png" -format "%[hex:p{$((left + $2)),$((top + $3))}]" info:
}
colour_at() { # image, x, y, expected RRGGBB
    local seen
    seen=$(pixel "$1" "$2" "$3")
    [ "${seen:0:6}" = "$4" ] || { echo "  at $2,$3: $seen, expected $4"; return 1; }
}

shot before
check "window background is C0C0FF" colour_at before 10 60 C0C0FF
check "heading label is FFC080" colour_at before 65 1 FFC080
check "group label Label1(3) is FFC080" colour_at before 297 110 FFC080
# Option buttons, at the right end of each (clear of its round button and caption).
options=("8 112 57 C00000" "8 136 57 FF0000" "160 112 49 C0C000" "160 136 49 FFFF00"
    "160 160 49 FFFF80" "296 112 49 00C000" "296 136 49 80FF80")
for row in "${options[@]}"; do
    read -r x y w colour <<<"$row"
    check "option at $x,$y is $colour" colour_at before $((x + w - 2)) $((y + 9)) "$colour"
done

# Pick EN with the mouse on its round button. The two result lines leave the lower part of the
# box blank, where the reading text was: wait for that (a slow machine draws late).
xdotool mousemove $((left + 168)) $((top + 145)) click 1
lower_box="400x60+$((left + 16))+$((top + 250))"
for _ in $(seq 50); do
    shot picked
    [ "$(convert "$work/picked.png" -crop "$lower_box" -format '%[fx:minima]' info:)" = 1 ] && break
    sleep 0.1
done
check "EN keeps its colour once picked" colour_at picked 207 145 FFFF00
if [ -n "$screenshot" ]; then
    # The frame belongs in the picture: its extents are on the window's own property.
    read -r fl fr ft fb <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')"
    convert "$work/picked.png" -crop "$((461 + fl + fr))x$((322 + ft + fb))+$((left - fl))+$((top - ft))" \
        +repage "$screenshot"
    echo "saved $screenshot"
fi

# Read the result box as a user would: select all of it and copy it.
expected=$(printf ' Застрашен\nЗастрашен (EN/Endangered) \n' | od -An -c | tr -s ' ')
for _ in $(seq 10); do
    copied=$(box_text | od -An -c | tr -s ' ')
    [ "$copied" = "$expected" ] && break
done
check "the box shows the group and the category of EN" test "$copied" = "$expected"

close_program
finish
