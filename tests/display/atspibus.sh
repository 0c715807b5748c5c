# shellcheck shell=bash
# Shared by the scripts that read the real program as a screen reader does: sourced, not run,
# after xsession.sh. Starts the accessibility bus of this run's own session bus.
# shellcheck disable=SC2154 # $work is xsession.sh's scratch folder
set -euo pipefail

atspi_bus=

# stop_process ID: asks it to end, then makes it.
stop_process() {
    kill "$1" 2>/dev/null || return 0
    local _
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null || true
}

# start_accessibility_bus: accessibility switched on the way a desktop does it while a screen
# reader runs: Qt asks the launcher whether it is on when it starts, and exposes its tree only
# then. Settings in memory, so the machine's settings neither decide it nor get written. The
# launcher starts the registry daemon, which needs the display: start that first.
start_accessibility_bus() {
    GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 \
        --screen-reader=1 >"$work/atspi-bus.log" 2>&1 &
    atspi_bus=$!
    local _
    for _ in $(seq 100); do
        has_accessibility_bus && return 0
        kill -0 "$atspi_bus" 2>/dev/null || break
        sleep 0.1
    done
    has_accessibility_bus \
        || { cat "$work/atspi-bus.log"; echo "FAIL: the accessibility bus did not start"; exit 1; }
}

has_accessibility_bus() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
