#!/usr/bin/env bash
# The Windows side of the strace test: a session of the program (start, a mouse pick, a
# keyboard pick, close) writes nothing of its own, no registry key or value and no file. Wine
# rewrites some keys and files at every start of a program (time stamps, device links; the
# display adapter's and monitor's device classes once a program opens a window), so the session
# is compared with control runs made the same way before and after it: Wine's own cmd, and Wine's
# own About box (winver) opened, clicked and closed through the window manager. What the session
# changes must be what a control run changes too.
#   footprint.sh PACKAGE.zip
set -euo pipefail

package=$(realpath "$1")
. "$(dirname "${BASH_SOURCE[0]}")/winesession.sh"

start_display
start_wine
folder="$work/prefix/drive_c/statuscodes"
mkdir -p "$folder"
unzip -q "$package" -d "$folder"

# snapshot NAME: every registry key and value of the prefix, and every file and folder of the
# prefix and the home folder with its size and time of change, one per line.
snapshot() {
    settle_wine
    local hive
    for hive in system user userdef; do
        # A key's header carries a time stamp, and long values continue over lines.
        awk -v hive="$hive" '
            /^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print hive " " key; next }
            /^#/ || /^$/ || /^WINE REGISTRY/ { next }
            {
                line = $0
                while (line ~ /\\$/ && (getline more) > 0) {
                    sub(/\\$/, "", line); sub(/^ +/, "", more); line = line more
                }
                print hive " " key " " line
            }' "$WINEPREFIX/$hive.reg"
    done >"$work/$1.registry"
    find "$WINEPREFIX" "$HOME" ! -name '*.reg' -printf 'file %p %y %s %T@\n' >"$work/$1.files"
}
# changes BEFORE AFTER: what differs, each as the name of what changed (a key, a value or a
# file), without the data.
changes() {
    local kind
    for kind in registry files; do
        LC_ALL=C comm -3 <(LC_ALL=C sort "$work/$1.$kind") <(LC_ALL=C sort "$work/$2.$kind")
    done | sed -E 's/^\t//;
        s/^(file [^ ]+( [^ ]+)*) [a-z] [0-9]+ [0-9.]+$/\1/;
        s/^([a-z]+ \[.*\] ("([^"\\]|\\.)*"|@))=.*/\1/' | LC_ALL=C sort -u
}
control_run() {
    "${wine[@]}" cmd /c exit
    "${wine[@]}" start /wait winver.exe &
    local notepad=$! id
    id=$(find_window --onlyvisible --name 'Wine') || true
    [ -n "$id" ] || { echo "FAIL: winver did not open"; exit 1; }
    xdotool mousemove --window "$id" 100 100 click 1
    sleep 0.5
    wmctrl -i -c "$id"
    wait "$notepad"
}

snapshot start
control_run
snapshot control1

start_windows_program "$folder/statuscodes.exe"
xdotool mousemove $((left + 168)) $((top + 145)) click 1
sleep 0.5
xdotool mousemove $((left + 100)) $((top + 250)) click 1 key shift+Tab Down
sleep 0.5
check "the session picks and shows VU" box_shows VU
close_program 20
snapshot session

control_run
snapshot control2

changes start control1 >"$work/control.changes"
changes control1 session >"$work/session.changes"
changes session control2 >>"$work/control.changes"
LC_ALL=C sort -u -o "$work/control.changes" "$work/control.changes"
own=$(LC_ALL=C comm -23 "$work/session.changes" "$work/control.changes")
echo "control runs change $(wc -l <"$work/control.changes") entries, the session" \
    "$(wc -l <"$work/session.changes")"
sed 's/^/  changed by a control run: /' "$work/control.changes"
sed 's/^/  changed by the session: /' "$work/session.changes"
check "the session writes no key, value or file that a control run does not" test -z "$own"
[ -z "$own" ] || echo "$own" | sed 's/^/  written by the session: /'
finish
