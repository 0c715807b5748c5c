#!/usr/bin/env bash
# Started where no display can be opened, the program says so in one line and exits with a
# non-zero code of its own, not by a signal (an abort would give 134 and a core dump).
#   nodisplay.sh PROGRAM
set -euo pipefail
program=$1
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# try DESCRIPTION, then the environment changes to start the program with
try() {
    local what=$1 status=0
    shift
    (cd "$work" && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program") \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
    local lines
    lines=$(wc -l <"$work/err")
    if [ "$status" -ge 1 ] && [ "$status" -lt 128 ] && [ "$lines" -eq 1 ] \
        && grep -q 'cannot open a display' "$work/err" && [ ! -s "$work/out" ] \
        && [ -z "$(ls "$work" | grep -v '^out$\|^err$')" ]; then
        echo "PASS: $what: exit code $status, said: $(cat "$work/err")"
    else
        echo "FAIL: $what: exit code $status, $lines line(s) on stderr:"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}

try "no DISPLAY at all" -u DISPLAY
try "a display that is not there" DISPLAY=:4242
[ "$failures" -eq 0 ]
