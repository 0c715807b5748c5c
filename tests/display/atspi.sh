#!/usr/bin/env bash
# Reads the real program as a screen reader does, over AT-SPI, on an X server, a D-Bus session
# and an accessibility bus of this run's own:   atspi.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
. "$here/../xsession.sh"
. "$here/atspibus.sh"
trap 'in_main_shell || exit; [ -z "$atspi_bus" ] || stop_process "$atspi_bus"; cleanup' EXIT
trap 'exit 1' INT TERM HUP

# Buses of our own, their sockets in $work: nothing here may reach, or be reached from, another
# session on the machine. An accessibility bus inherited from elsewhere would lead the program
# and the reader there.
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
start_session_bus

start_display
start_accessibility_bus

start_program "$program"

# Debian's Python, where python3-pyatspi lives, whatever python3 comes first on the path; -B
# keeps it from writing the byte code of the shared table beside it in the source tree.
set +e
timeout 90 /usr/bin/python3 -B "$here/atspi.py" "$app" 2>&1 | tee "$work/reader.log"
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
