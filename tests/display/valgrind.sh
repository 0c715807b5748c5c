#!/usr/bin/env bash
# Runs the real program under Valgrind's memcheck on a real X server through a whole session of
# mouse and keyboard picks and a close by the window manager; any error or leak of ours fails.
#   valgrind.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../xsession.sh"
exec </dev/null

# Leaks count when nothing, or only an interior pointer, still leads to the block. Blocks still
# reachable at exit are Qt's globals, which every Qt program keeps to the end. What belongs to
# the toolkit is in the suppression file, matched by the toolkit's frames alone; -v makes the
# log name the suppressions used, so one that no longer matches anything shows.
# shellcheck disable=SC2054 # the commas belong to the options
valgrind_options=(
    --tool=memcheck --error-exitcode=99 --num-callers=50 --track-origins=yes --vgdb=no
    --leak-check=full --show-leak-kinds=definite,indirect,possible
    --errors-for-leak-kinds=definite,indirect,possible
    --suppressions="$here/valgrind.supp" -v
)

start_session_bus
start_display

# The suppressions must leave our own faults standing: a few lines of ours that leak a Qt object
# (and with it what Qt allocated for it) and branch on an uninitialised value must fail under
# the very same options.
cat >"$work/faulty.cpp" <<'END'
#include <QApplication>
#include <QTranslator>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    new QTranslator;
    int *unset = new int[4];
    if (unset[2] > 0)
        std::puts("");
    return 0;
}
END
# shellcheck disable=SC2046 # pkg-config's flags are meant to be split
c++ -std=c++17 -O0 -g -fPIC -o "$work/faulty" "$work/faulty.cpp" \
    $(pkg-config --cflags --libs Qt6Widgets)
status=0
timeout 120 valgrind "${valgrind_options[@]}" --log-file="$work/faulty.log" "$work/faulty" \
    >/dev/null 2>&1 || status=$?
lost() { grep -qE "== +$1 lost: [1-9]" "$work/faulty.log"; }
check "memcheck fails a program of ours that leaks (status $status)" test "$status" = 99
check "a leak of ours is reported as definitely lost" lost definitely
check "what Qt allocated for the leaked object is reported as indirectly lost" lost indirectly
check "a branch of ours on an uninitialised value is reported" \
    grep -q 'Conditional jump or move depends on uninitialised value' "$work/faulty.log"

started=$SECONDS
valgrind "${valgrind_options[@]}" --log-file="$work/valgrind.log" "$program" \
    >"$work/program.log" 2>&1 &
app=$!
# Under memcheck the program takes many times as long to show its window as it does natively:
# twice the wait of a native one.
window=$(window_wait=120 find_window --onlyvisible --pid "$app" --name 'iucnredlist') || true
if [ -z "$window" ]; then
    cat "$work/program.log" "$work/valgrind.log"
    echo "FAIL: no window appeared within 120 s"
    exit 1
fi
echo "the window appeared after $((SECONDS - started)) s"
check "the window is placed" wait_until_placed 60


# Every code once with the mouse, on its round button.
options=("EX 8 112" "EW 8 136" "CR 160 112" "EN 160 136" "VU 160 160" "NT 296 112" "LC 296 136")
for row in "${options[@]}"; do
    read -r code x y <<<"$row"
    xdotool mousemove $((left + x + 8)) $((top + y + 9)) click 1
    check "a click on $code picks it" box_shows "$code"
done

# box_shows leaves the focus in the text box; two tabs pass the picture box and reach the group
# at its picked button, and the arrow keys pick as they move. Space on the picked button
# changes nothing.
key_picks() { # the keys, then the code they end on
    local keys=$1 code=$2 key
    xdotool key Tab
    sleep 0.5
    xdotool key Tab
    sleep 0.5
    for key in $keys; do
        xdotool key "$key"
        sleep 0.7
    done
    box_shows "$code"
}
check "from LC, Tab Tab Up picks NT" key_picks "Up" NT
check "from NT, Tab Tab Left picks CR" key_picks "Left" CR
check "from CR, Tab Tab Down Space picks EN" key_picks "Down space" EN

# Closed through the window manager; memcheck then looks for leaks before the process ends,
# which takes a while. Any error of memcheck's makes the exit code 99.
close_program 150
echo "the session took $((SECONDS - started)) s"

echo "--- memcheck summary"
sed -n '/HEAP SUMMARY/,$p' "$work/valgrind.log" | grep -E '^==[0-9]+== ' | sed 's/^==[0-9]*== //' \
    | grep -vE '^ *$|^(Reachable blocks|To see them)' | awk '!seen[$0]++' || true
echo "--- suppressions used"
sed -n 's/^.*used_suppression: *//p' "$work/valgrind.log"
check "memcheck reports ERROR SUMMARY: 0 errors" \
    grep -q 'ERROR SUMMARY: 0 errors' "$work/valgrind.log"
if [ "$failures" -ne 0 ]; then
    echo "--- memcheck log"
    grep -vE '^--[0-9]+-- ' "$work/valgrind.log"
fi
finish
