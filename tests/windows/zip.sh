#!/usr/bin/env bash
# The portable zip as a Windows user meets it, under Wine on Xvfb with openbox: unpacked into a
# folder whose path has blanks and Cyrillic letters, the program started from there, its window,
# its colours on screen, a mouse pick and a keyboard pick read back through the clipboard, Qt's
# Bulgarian context menu, and a close through the window manager.
#   zip.sh PACKAGE.zip [SCREENSHOT.png]
set -euo pipefail

package=$(realpath "$1")
screenshot=${2:-}
. "$(dirname "${BASH_SOURCE[0]}")/winesession.sh"

start_display
start_wine
folder="$work/prefix/drive_c/Учебни програми/Кодове статут 1.0"
mkdir -p "$folder"
unzip -q "$package" -d "$folder"
start_windows_program "$folder/statuscodes.exe"

info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
check "client area is 461 by 322" test "$(field Width)x$(field Height)" = 461x322
echo "frame: ${frame_width}x${frame_height}+${frame_left}+${frame_top}"
# The program centres the frame as Windows reports it to it; Wine reports a title bar a few
# pixels off openbox's, and that difference is Wine's.
check "the frame is centred on the 1024 by 768 screen, to within Wine's title bar" \
    test $(((2 * frame_left + frame_width - 1024) ** 2 <= 1 \
        && (2 * frame_top + frame_height - 768) ** 2 <= 16 ** 2)) = 1
check "the window carries the program's caption" \
    test "$(LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME | sed 's/.*= //')" \
    = '"www.iucnredlist.org  Биология: кодове на природозащитния статус"'

# The same points as the Linux real-display test.
shot before
check_designed_colours before

# Wine hands the box's CR LF line breaks to the X clipboard as LF alone: the expected texts are
# written with LF for that reason.
box_is() { # expected text, as printf reads it
    local expected copied _
    expected=$(printf '%b' "$1" | od -An -c | tr -s ' ')
    for _ in $(seq 10); do
        copied=$(box_text | od -An -c | tr -s ' ')
        [ "$copied" = "$expected" ] && return 0
    done
    echo "  the box holds: $copied"
    echo "  expected:      $expected"
    return 1
}

# A mouse pick of EN on its round button.
xdotool mousemove $((left + 168)) $((top + 145)) click 1
sleep 1
shot picked
check "EN keeps its colour once picked" colour_at picked 207 145 FFFF00
[ -z "$screenshot" ] || convert "$work/picked.png" -crop "461x322+$left+$top" +repage "$screenshot"
check "a mouse pick of EN shows its group and category" \
    box_is ' Застрашен\nЗастрашен (EN/Endangered) \n'

# A keyboard pick: from the box, Shift+Tab goes back to the picked button, Down picks the next.
xdotool key shift+Tab
sleep 0.3
xdotool key Down
sleep 0.5
check "a keyboard pick of VU replaces the pick of EN" \
    box_is ' Застрашен\nУязвим (VU/Vulnerable) \n'

# Qt's strings in Bulgarian: the box's context menu is wider than the same menu in English,
# shown by a second start of the program without its translations folder.
menu_width() { # folder of the program: starts it, opens the box's menu, prints its width
    local before after
    before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
    xdotool mousemove $((left + 100)) $((top + 250)) click 3
    sleep 1
    after=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
    local menu width=0 id
    for id in $(comm -13 <(echo "$before") <(echo "$after")); do
        menu=$(xwininfo -id "$id" | sed -n 's/^ *Width: *//p')
        [ "$menu" -gt "$width" ] && width=$menu
    done
    import -window root "$work/menu-$1.png"
    xdotool key Escape
    sleep 0.3
    echo "$width"
}
bulgarian=$(menu_width bg)
close_program 20

english_folder="$work/prefix/drive_c/english"
mkdir -p "$english_folder"
unzip -q "$package" -d "$english_folder" -x 'translations/*'
start_windows_program "$english_folder/statuscodes.exe"
english=$(menu_width en)
echo "context menu: $bulgarian pixels wide in Bulgarian, $english in English"
check "the context menu opens" test "$bulgarian" -gt 0 -a "$english" -gt 0
check "the context menu speaks Bulgarian: wider than the English one" \
    test "$bulgarian" -gt $((english + 20))
close_program 20
finish
