#!/usr/bin/env bash
# Starts the real program on a real X server (Xvfb) under a real window manager (openbox) and
# checks it as a user and the desktop see it: its frame, where it is placed on a normal and on a
# short screen, its icon (also when it starts minimised), its colours on screen, picks made with
# the mouse at every edge of the option buttons, and a close through the window manager.
#   realdisplay.sh PROGRAM [SCREENSHOT.png]   (with a second argument, also saves the window)
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:-}
. "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

icon_sizes() {
    xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' '
}

echo "== on a 1024 by 768 screen"
start_display
start_program "$program"
info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
check "client area is 461 by 322" test "$(field Width)x$(field Height)" = 461x322
frame_geometry
echo "frame: ${frame_width}x${frame_height}+${frame_left}+${frame_top}"
check "the frame is centred on the screen" \
    test $(((2 * frame_left + frame_width - 1024) ** 2 <= 1 \
        && (2 * frame_top + frame_height - 768) ** 2 <= 1)) = 1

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

icons=$(icon_sizes)
echo "window icons: $icons"
check "the window carries its icon at 16, 32 and 48 pixels, and no other size" \
    test "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) "

shot before
check_designed_colours before

# Every pixel of a button picks it: its four corners (the top ones lie over its group label) and
# the strip at its right edge, each clicked after a pick of another button. A picked button shows
# the dot in its round button, whose centre lies 8 pixels from its left edge.
picked_dot() { # x, y of the button's top-left corner: whether its round button shows the dot
    local seen
    seen=$(import -window root -depth 8 -crop "1x1+$((left + $1 + 8))+$((top + $2 + 9))" \
        -format '%[fx:int(255*luminance)]' info:)
    [ "$seen" -lt 128 ]
}
click_until_picked() { # x, y of the button, x, y of the click, relative to the client area
    local _
    xdotool mousemove $((left + $3)) $((top + $4)) click 1
    for _ in $(seq 30); do
        picked_dot "$1" "$2" && return 0
        sleep 0.05
    done
    return 1
}
for index in "${!option_buttons[@]}"; do
    read -r x y w _ <<<"${option_buttons[$index]}"
    read -r ox oy _ <<<"${option_buttons[$(((index + 3) % 7))]}"
    for point in "top-left $x $y" "top-right $((x + w - 1)) $y" \
        "bottom-left $x $((y + 18))" "bottom-right $((x + w - 1)) $((y + 18))" \
        "right-edge $((x + w - 1)) $((y + 9))" "3-px-inside-the-right-edge $((x + w - 3)) $((y + 9))"; do
        read -r where px py <<<"$point"
        click_until_picked "$ox" "$oy" $((ox + 8)) $((oy + 9)) || fail "no pick on the round button at $ox,$oy"
        check "a click at the $where corner or edge of the button at $x,$y ($px,$py) picks it" \
            click_until_picked "$x" "$y" "$px" "$py"
    done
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
    # The frame belongs in the picture.
    convert "$work/picked.png" -crop "${frame_width}x${frame_height}+${frame_left}+${frame_top}" \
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
stop_display

# A screen lower than the window with its frame: the frame's top-left corner stays on the
# screen, so the title bar can be taken with the mouse and the window moved.
echo "== on an 800 by 330 screen"
screen_size=800x330 start_display
start_program "$program"
frame_geometry
echo "frame: ${frame_width}x${frame_height}+${frame_left}+${frame_top}"
check "the frame's top edge is the screen's" test "$frame_top" = 0
check "the frame is centred across the screen" \
    test $(((2 * frame_left + frame_width - 800) ** 2 <= 1)) = 1
moved_from=$frame_left
# The window manager takes a drag in steps, as a hand makes it.
xdotool mousemove $((frame_left + 100)) $((frame_top + title_height / 2)) sleep 0.2 mousedown 1 \
    sleep 0.2 mousemove_relative -- -20 0 sleep 0.1 mousemove_relative -- -40 0 sleep 0.2 mouseup 1
sleep 0.3
frame_geometry
check "the title bar drags the window 60 pixels to the left (from $moved_from to $frame_left)" \
    test "$frame_left" = $((moved_from - 60))
close_program
stop_display

# Two monitors side by side, as a classroom's screen with a projector beside it, the left one
# primary: the window opens centred on the one the pointer is on, the right one.
echo "== on two monitors, the pointer on the right one"
screen_size=2048x768 start_display
xrandr --setmonitor left 1024/271x768/203+0+0 screen
xrandr --setmonitor right 1024/271x768/203+1024+0 none
xrandr --output screen --primary
xrandr --listactivemonitors
xdotool mousemove 1536 700
monitor=1024x768+1024+0
start_program "$program"
frame_geometry
shot monitors
[ -z "${STATUSCODES_MONITORS_SHOT:-}" ] || cp "$work/monitors.png" "$STATUSCODES_MONITORS_SHOT"
check "the frame is centred on the right monitor (${frame_width}x${frame_height}+${frame_left}+${frame_top})" \
    frame_centred
monitor=
close_program
stop_display

# Started minimised, as from a shortcut set to start so: the window manager keeps it iconic,
# and the window, never painted, carries its icon all the same.
echo "== started minimised"
sed 's#</applications>#<application class="statuscodes"><iconic>yes</iconic></application>&#' \
    /etc/xdg/openbox/rc.xml >"$work/openbox-iconic.xml"
openbox_config=$work/openbox-iconic.xml start_display
"$program" >"$work/program.log" 2>&1 &
app=$!
window=$(find_window --pid "$app" --name 'iucnredlist') || true
[ -n "$window" ] || { cat "$work/program.log"; echo "FAIL: no window appeared"; exit 1; }
# The window manager says what it made of the window in its WM_STATE, once it manages it, however
# long a loaded machine takes to get there; a fixed wait of 10 s for its _NET_WM_STATE has once
# run out in a full test run. The wait is the same $window_wait seconds as for a window to
# appear, on the clock rather than in rounds of xprop, which a loaded machine makes slower. Where
# it runs out, the line says whether the window manager has taken the window at all (its frame's
# extents, its client list), how the window stands on the server, and what openbox said.
waited_from=$SECONDS
managed_by=$((SECONDS + window_wait))
until xprop -id "$window" WM_STATE | grep -q 'window state:' || [ "$SECONDS" -ge "$managed_by" ]; do
    sleep 0.1
done
managed=$(xprop -id "$window" WM_STATE _NET_WM_STATE _NET_FRAME_EXTENTS | tr -s '\n\t' '  ')
managed+="; $(xwininfo -id "$window" | sed -n 's/^ *Map State: *//p')"
managed+="; $(xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$window")\b" \
    && echo 'in' || echo 'not in') the client list; after $((SECONDS - waited_from)) s"
check "the window manager keeps the window minimised ($managed)" \
    grep -q 'window state: Iconic' <<<"$managed"
grep -q 'window state: Iconic' <<<"$managed" || show_log "$work/openbox.log"
sleep 1 # time enough for any icon set late
icons=$(icon_sizes)
echo "window icons: ${icons:-none}"
check "the minimised window carries its icon at 16, 32 and 48 pixels" \
    test "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) "
# Restored, it shows centred, as when it starts shown.
wmctrl -i -a "$window"
for _ in $(seq 50); do
    xwininfo -id "$window" | grep -q IsViewable && break
    sleep 0.1
done
wait_until_placed || true # the check below says where the frame is
frame_geometry
check "restored, the frame is centred on the screen (${frame_width}x${frame_height}+${frame_left}+${frame_top})" \
    test $(((2 * frame_left + frame_width - 1024) ** 2 <= 1 \
        && (2 * frame_top + frame_height - 768) ** 2 <= 1)) = 1
close_program

finish
