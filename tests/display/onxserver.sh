#!/usr/bin/env bash
# Runs a command on a real X server of its own (Xvfb with openbox), for widget tests that must
# meet the real xcb platform: a desktop theme, or the X resources' font resolution.
#   onxserver.sh [--xft-dpi DPI] COMMAND [ARGUMENT ...]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

dpi=
if [ "${1:-}" = --xft-dpi ]; then
    dpi=$2
    shift 2
fi
start_display
# Desktops tell their programs the font resolution through the Xft.dpi resource.
[ -z "$dpi" ] || echo "Xft.dpi: $dpi" | xrdb -merge
status=0
"$@" || status=$?
exit "$status"
