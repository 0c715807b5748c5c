#!/usr/bin/env bash
# Reads the real program as a screen reader does, over AT-SPI, on an X server, a D-Bus session
# and an accessibility bus of this run's own:   atspi.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
. "$here/xsession.sh"

bus=''
stop() { # process id: asks it to end, then makes it
    kill "$1" 2>/dev/null || return 0
    local _
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null || true
}
trap 'in_main_shell || exit; [ -z "$bus" ] || stop "$bus"; cleanup' EXIT
trap 'exit 1' INT TERM HUP

# Buses of our own, their sockets in $work: nothing here may reach, or be reached from, another
# session on the machine. An accessibility bus inherited from elsewhere would lead the program
# and the reader there.
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
start_session_bus

start_display

# Accessibility switched on the way a desktop does it while a screen reader runs: Qt asks the
# launcher whether it is on when it starts, and exposes its tree only then. Settings in memory,
# so the machine's settings neither decide it nor get written.
GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 \
    --screen-reader=1 >"$work/atspi-bus.log" 2>&1 &
bus=$!
has_bus() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
for _ in $(seq 100); do
    has_bus && break
    kill -0 "$bus" 2>/dev/null || break
    sleep 0.1
done
has_bus || { cat "$work/atspi-bus.log"; echo "FAIL: the accessibility bus did not start"; exit 1; }

start_program "$program"

# Debian's Python, where python3-pyatspi lives, whatever python3 comes first on the path.
set +e
timeout 90 /usr/bin/python3 "$here/atspi.py" "$app" 2>&1 | tee "$work/reader.log"
status=${PIPESTATUS[0]}
set -e
failures=$((failures + $(grep -c '^FAIL' "$work/reader.log" || true)))
if [ "$status" -ne 0 ] && ! grep -q '^FAIL' "$work/reader.log"; then
    fail "the screen reader side ended with status $status"
fi

close_program
if [ "$failures" -ne 0 ]; then
    echo "--- session bus and accessibility bus output"
    cat "$work/bus.log" "$work/atspi-bus.log"
fi
finish
