# shellcheck shell=bash
# Shared by the tests that run the Windows program under Wine: sourced, not run. On top of
# xsession.sh (scratch folder, checks, Xvfb with openbox) it gives a private Wine prefix made
# for the run, starting the program under Wine and closing it through the window manager.

# The program is x86-64 Windows code, which Wine runs only where it has its x86-64 Windows DLLs:
# Debian's Wine on arm64 runs aarch64 Windows code alone. There the test is left out (CTest's
# skip code), with a line saying why.
if ! compgen -G '/usr/lib/*/wine/x86_64-windows/ntdll.dll' >/dev/null; then
    echo "SKIP: the program is x86-64 Windows code, and this machine's Wine ($(uname -m)) runs none"
    exit 77
fi
. "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
# Wine maps the Cyrillic of the program's folder through the locale's encoding: a UTF-8 locale,
# as a desktop session has, whatever the test was started under (a fresh machine's root has the
# C locale, where Wine cannot name the folder).
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE

# Nothing of the caller's Qt settings reaches the Windows program: Wine hands the environment on.
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR QT_FONT_DPI QT_STYLE_OVERRIDE
# Wine's start menu and desktop integration (winemenubuilder) would write menu entries and icons
# into the home folder; Mono and Gecko would be offered for download. None of them is wanted.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# Wine's err: lines name the cause when a start fails: they are kept, in wine.log of the scratch
# folder, and shown when the test fails. Its fixme: lines, one for every unimplemented corner
# the toolkit touches, are not.
export WINEDEBUG=fixme-all
# Qt's Windows platform asks Direct3D 9 for the graphics adapter as it makes a window, and Wine's
# Direct3D runs on this machine's OpenGL: the shader cache that Mesa then writes into the home
# folder (Debian 13's does) is the graphics driver's, as a Windows driver's cache is, not the
# program's. It is not kept.
export MESA_SHADER_CACHE_DISABLE=true
export WINEARCH=win64
export WINEPREFIX=$work/prefix
# Wine links the prefix's user folders to the home folder's: a scratch one keeps them in $work.
export HOME=$work/home
mkdir -p "$HOME"
# Debian's wine script looks for the 32-bit loader first; the 64-bit one is all the program needs.
# Debian's Wine comes without the preloader that keeps the addresses Windows reserves free of
# anything the kernel places at random: once in a while a process then cannot map them ("failed
# to map the shared user data: c0000018") and never starts. Without address randomisation, which
# every process Wine starts inherits, nothing lands there.
wine=(setarch "$(uname -m)" --addr-no-randomize /usr/lib/wine/wine64)

# The program centres the frame as Windows reports it to it; Wine reports a title bar a few
# pixels off openbox's, and that difference is Wine's: the frame counts as placed, and centred,
# to within it (frame_centred), scaled with the display, where a frame's sides also land half a
# pixel off.
title_slack=16
side_slack=1
# Wine 10 tells a title bar's height less the frame's bottom edge 6 pixels over Wine 8's at 96
# dots per inch (30 against 24; openbox's is 15) and 12 over at 144 (45 against 33).
wine_major=$(/usr/lib/wine/wine64 --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\).*/\1/p')
[ "${wine_major:-0}" -lt 10 ] || title_slack=20

wine_log=$work/wine.log
: >"$wine_log"

# stop_wine STATUS: ends the prefix's server and keeps Wine's messages as NAME-wine.log in the
# folder STATUSCODES_LOG_DIR names (CTest names the test's build folder; a run by hand keeps
# none); shows the err: lines when the test failed.
stop_wine() {
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -n "${STATUSCODES_LOG_DIR:-}" ]; then
        cat "$wine_log" "$work/program.log" >"$STATUSCODES_LOG_DIR/$(basename "$0" .sh)-wine.log" \
            2>/dev/null || true
    fi
    if [ "$1" -ne 0 ] && grep -q ':err:' "$wine_log"; then
        echo "--- Wine's err: lines"
        grep ':err:' "$wine_log"
    fi
}
trap 'status=$?; in_main_shell || exit; stop_wine "$status"; cleanup' EXIT

# start_wine_server: a server for the prefix that stays until it is ended. Debian's wineserver,
# started by the first Windows process, begins to end as soon as the last one has ended; a
# process started then lands on the dying server or starts a new one, which boots the prefix
# again while the process waits.
start_wine_server() {
    wineserver -p 2>>"$wine_log"
}

# settle_wine: ends every Windows process and the server, which writes the registry files, then
# starts the server again.
settle_wine() {
    wineserver -k 2>>"$wine_log" || true
    wineserver -w
    start_wine_server
}

# reg_add KEY NAME TYPE DATA: a value in the prefix's registry.
reg_add() {
    "${wine[@]}" reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>>"$wine_log"
}

# start_wine [--log-pixels DPI]: makes the prefix (the display must be up: wineboot opens
# windows), with Times New Roman drawn in Liberation Serif, its metric-compatible stand-in, as
# Wine has no Times New Roman of its own. With --log-pixels, the display scaling a Windows user
# sets in the control panel (144: 150 %), taken as Windows takes a new scale, after signing out:
# Wine 10 gives the monitors the scale the server had when it registered them, at the prefix's
# boot, so the server starts again once the values are set.
start_wine() {
    mkdir -p "$WINEPREFIX"
    start_wine_server
    timeout 300 "${wine[@]}" wineboot --init >>"$wine_log" 2>&1 \
        || { cat "$wine_log"; echo "FAIL: wineboot did not make the prefix"; exit 1; }
    # The prefix is made once its system folder holds the DLLs every program loads.
    local dll
    for dll in ntdll kernel32 kernelbase user32 gdi32 ucrtbase msvcrt; do
        [ -f "$WINEPREFIX/drive_c/windows/system32/$dll.dll" ] \
            || { cat "$wine_log"; echo "FAIL: the prefix has no $dll.dll"; exit 1; }
    done
    reg_add 'HKCU\Software\Wine\Fonts\Replacements' 'Times New Roman' REG_SZ 'Liberation Serif'
    if [ "${1:-}" = --log-pixels ]; then
        reg_add 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$2"
        reg_add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
            LogPixels REG_DWORD "$2"
        title_slack=$((title_slack * $2 / 96)) side_slack=2
        settle_wine
    fi
}

# start_windows_program PROGRAM.exe [EXPECTED_WIDTH]: starts it under Wine from its own folder,
# waits for its window and its first frame, and sets $window, $left and $top of its client area.
# Wine's start /wait ends with the program's exit code as Windows reports it; the Unix process of
# the program itself is at times ended by wineserver with SIGKILL once it has exited.
start_windows_program() {
    (cd "$(dirname "$1")" && exec "${wine[@]}" start /wait /unix "$1") >"$work/program.log" 2>&1 &
    app=$!
    window=$(find_window --onlyvisible --name 'iucnredlist') || true
    if [ -z "$window" ]; then
        cat "$work/program.log"
        xwininfo -root -tree | grep -v '(has no name)' | head -n 20
        echo "FAIL: no window appeared"
        exit 1
    fi
    local _ width=${2:-461}
    for _ in $(seq 300); do
        [ "$(import -window "$window" -depth 8 -crop "1x1+$((width - 6))+$((width * 180 / 461))" \
            -format '%[hex:p{0,0}]' info: 2>/dev/null)" = C0C0FF ] && break
        sleep 0.1
    done
    wait_until_placed \
        || { cat "$work/program.log"; echo "FAIL: the window was not placed"; exit 1; }
}
