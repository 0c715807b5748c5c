#!/usr/bin/env bash
# The Debian package as a user installs it, on a fresh Debian of its architecture
# (tests/packaging/release.sh runs this as root in one, made by tools/fresh-debian.sh): apt
# installs it with what it depends on and recommends, and the installed program tells its
# version, starts on Qt's offscreen platform and stays up, and shows its window on an X server.
#   debinstall.sh PACKAGE.deb VERSION
set -euo pipefail
package=$(realpath "$1")
version=$2
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
work=$(mktemp -d)
xserver='' program_pid=''
cleanup() {
    local process
    for process in "$program_pid" "$xserver"; do
        [ -z "$process" ] || kill "$process" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
# The runtime folder a desktop session gives its programs.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

apt-get update -qq
# The package as its user installs it (sudo apt install ./statuscodes_…deb), and an X server with
# a tool to find its window, which are no part of it.
status=0
apt-get install -y -q "$package" >apt.log 2>&1 || status=$?
check "apt installs the package with what it depends on" test "$status" -eq 0
[ "$status" -eq 0 ] || { tail -n 30 apt.log; exit 1; }
apt-get install -y -q --no-install-recommends xvfb xauth xdotool >>apt.log 2>&1
program=$(command -v statuscodes) || true
check "the program is installed as /usr/bin/statuscodes" test "$program" = /usr/bin/statuscodes

answer=$(statuscodes --version 2>&1) || true
echo "$(uname -m): statuscodes --version: $answer"
check "the installed program tells its version" test "$answer" = "statuscodes $version"

# Offscreen: no window to look at, so the start is seen in the program staying up, quiet, until
# the bound ends it (timeout's status 124); a start that fails ends it before that.
status=0
QT_QPA_PLATFORM=offscreen timeout 10 statuscodes >offscreen.log 2>&1 || status=$?
sed 's/^/offscreen: /' offscreen.log
check "on the offscreen platform the program starts and stays up, saying nothing" \
    test "$status" -eq 124 -a ! -s offscreen.log

# An X server of its own, and the program's window on it, found by its caption's address.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.log &
xserver=$!
for _ in $(seq 300); do
    [ -s display ] && break
    sleep 0.1
done
[ -s display ] || { cat xvfb.log; echo "FAIL: Xvfb did not start"; exit 1; }
DISPLAY=":$(cat display)"
export DISPLAY
statuscodes >xcb.log 2>&1 &
program_pid=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --pid "$program_pid" --name iucnredlist \
    2>/dev/null | head -n 1) || true
sed 's/^/xcb: /' xcb.log
check "on an X server the installed program shows its window" test -n "$window"
[ "$failures" -eq 0 ]
