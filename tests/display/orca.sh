#!/usr/bin/env bash
# Listens to the real program through Debian's screen reader, Orca, as a blind pupil meets it:
# drives it with a screen reader user's keys and compares what Orca says with what it should,
# on an X server, buses, a speech server and an Orca of this run's own.
#   orca.sh desktop PROGRAM
#   orca.sh chromium|firefox PAGE-FOLDER    (the web build's folder, served from 127.0.0.1)
set -euo pipefail

view=$1
target=$(realpath "$2")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
. "$here/../xsession.sh"
. "$here/atspibus.sh"

orca=
speech=
server=
browser=
stop_all() {
    local process
    for process in "$browser" "$server" "$orca" "$speech" "$atspi_bus"; do
        [ -z "$process" ] || stop_process "$process"
    done
}
trap 'in_main_shell || exit; stop_all; cleanup' EXIT
trap 'exit 1' INT TERM HUP

# Everyone speaks Bulgarian, as on a school's computer: Orca's messages and role names, and the
# program's. The locale is built into the scratch folder, so that the machine needs none.
mkdir "$work/locale"
localedef -i bg_BG -f UTF-8 "$work/locale/bg_BG.UTF-8"
export LOCPATH="$work/locale"
# This shell's own messages stay as they were: it does not see the new folder of locales.
{ export LANG=bg_BG.UTF-8; } 2>/dev/null
unset LANGUAGE LC_ALL LC_MESSAGES
# Orca's settings, and whatever else a desktop keeps in the home folder, start afresh.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"

unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
start_session_bus
start_display
start_accessibility_bus

# A speech server whose only voice writes each text, with the language asked for, to a file, each
# ended by the record separator (a text may hold line breaks):
# a second record of what Orca said, and of the voice it chose. It takes a tenth of a second for
# each, as a voice takes its time to speak: speech that Orca stops while it is still queued is
# lost to the voice, as a listener would lose it. It starts no voice without a
# sound device; ALSA's null device is one.
mkdir -p "$work/speech/modules"
cat >"$work/speech/speechd.conf" <<EOF
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
AudioOutputMethod "alsa"
EOF
cat >"$work/speech/modules/file.conf" <<EOF
GenericExecuteSynth "sleep 0.1; printf '%s\\\\t%s\\\\036' '\$LANGUAGE' '\$DATA' >>$work/spoken.txt"
GenericLanguage "bg" "bg" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "bg" "MALE1" "bg"
AddVoice "en" "MALE1" "en"
EOF
echo 'pcm.!default { type null }' >"$HOME/.asoundrc"
: >"$work/spoken.txt"
export SPEECHD_ADDRESS="unix_socket:$XDG_RUNTIME_DIR/speechd.sock"
speech-dispatcher --run-single --timeout 0 --config-dir "$work/speech" --log-dir "$work" \
    --socket-path "$XDG_RUNTIME_DIR/speechd.sock" >"$work/speechd.out" 2>&1 &
speech=$!
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/speechd.sock" ] && break
    kill -0 "$speech" 2>/dev/null || break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/speechd.sock" ] \
    || { cat "$work/speechd.out"; echo "FAIL: the speech server did not start"; exit 1; }

# start_orca: Orca, once it has said that it is on, ready for a window to be made active (-B: the
# shared table's byte code is not written into the source tree).
start_orca() {
    GSETTINGS_BACKEND=memory /usr/bin/python3 -B "$here/orcareader.py" launch "$work/orca.log" \
        "$work/orca" >"$work/orca.out" 2>&1 &
    orca=$!
    local _
    for _ in $(seq 300); do
        grep -q "SPEECH OUTPUT" "$work/orca.log" 2>/dev/null && break
        kill -0 "$orca" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "SPEECH OUTPUT" "$work/orca.log" 2>/dev/null \
        || { cat "$work/orca.out"; echo "FAIL: Orca did not start"; exit 1; }
}

# start_browser: the page from a server of this run's own, in a browser window filling the
# screen, as a pupil opens it; sets $window.
start_browser() {
    # The log is there before the server's own shell opens it, for the wait below to read.
    : >"$work/server.log"
    /usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$target" 0 >"$work/server.log" 2>&1 &
    server=$!
    local port _
    for _ in $(seq 100); do
        port=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "$work/server.log")
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || { cat "$work/server.log"; echo "FAIL: the page's server did not start"; exit 1; }
    local url="http://127.0.0.1:$port/" sandbox=()
    [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
    case "$view" in
    chromium)
        # Chromium gives screen readers its tree only when told to, and reaches no network. It
        # offers to translate a page in another language than its own, unless told not to.
        mkdir -p "$work/chromium/Default"
        echo '{"translate": {"enabled": false}}' >"$work/chromium/Default/Preferences"
        chromium --force-renderer-accessibility --user-data-dir="$work/chromium" --no-first-run \
            --no-default-browser-check --disable-background-networking --disable-component-update \
            --disable-sync --disable-gpu --disable-quic --password-store=basic "${sandbox[@]}" \
            --start-maximized --lang=bg "$url" >"$work/program.log" 2>&1 &
        ;;
    firefox)
        # A profile of the run's own, with no first-run pages; Firefox otherwise loads a new
        # tab's page in the background, ahead of its being opened, and Orca announced that load.
        mkdir "$work/firefox"
        printf 'user_pref("%s", %s);\n' browser.shell.checkDefaultBrowser false \
            browser.startup.homepage_override.mstone '"ignore"' browser.aboutwelcome.enabled false \
            datareporting.policy.dataSubmissionEnabled false \
            toolkit.telemetry.reportingpolicy.firstRun false app.update.disabledForTesting true \
            browser.newtab.preload false \
            intl.accept_languages '"bg"' >"$work/firefox/user.js"
        firefox-esr --no-remote --new-instance --profile "$work/firefox" "$url" \
            >"$work/program.log" 2>&1 &
        ;;
    esac
    browser=$!
    # The page's title, which names the browser's window once the page has it.
    window=$(find_window --onlyvisible --pid "$browser" --name 'Биология: кодове') || true
    [ -n "$window" ] || { cat "$work/program.log"; echo "FAIL: no browser window appeared"; exit 1; }
    # The page is loaded and its window built, as screen readers see it, before Orca starts: a
    # browser names its window and finishes its page on its own time, and an Orca that met them
    # half-way kept the browser's first name for the window ("Chromium", "Mozilla Firefox") and
    # presented the page's loading in the midst of the keys.
    /usr/bin/python3 -B "$here/orcareader.py" ready "$view" \
        || { cat "$work/program.log"; echo "FAIL: the page's window never reached the accessibility tree"; exit 1; }
}

if [ "$view" = desktop ]; then
    # Orca comes to the program's window as a screen reader started on an open window does, once
    # the window is in the accessibility tree, active, with the box focused: Orca reads that
    # window and its focus as it starts. An Orca started first met the program as it joined the
    # bus; on one busy core it heard nothing of the window, which was made active before Qt's
    # accessibility bridge passed its events on, and stayed silent until the next key.
    start_program "$target"
    /usr/bin/python3 -B "$here/orcareader.py" ready desktop \
        || { cat "$work/program.log"; echo "FAIL: the window never reached the accessibility tree active, with its focus"; exit 1; }
    start_orca
else
    start_browser
    start_orca
    # A browser takes keys only once its window has been made active.
    xdotool windowactivate --sync "$window"
    left=0 top=0
fi
set +e
timeout 300 /usr/bin/python3 -B "$here/orcareader.py" "$view" "$work/orca.log" "$work/spoken.txt" \
    "$left" "$top" 2>&1 | tee "$work/listener.log"
status=${PIPESTATUS[0]}
set -e
failures=$((failures + $(grep -c '^FAIL' "$work/listener.log" || true)))
if [ "$status" -ne 0 ] && ! grep -q '^FAIL' "$work/listener.log"; then
    fail "the listening side ended with status $status"
fi

# Orca ends when asked, while the window it reads is there, and then the program.
kill -USR1 "$orca"
for _ in $(seq 100); do
    kill -0 "$orca" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$orca" 2>/dev/null; then
    fail "Orca did not end within 10 s of being asked"
else
    orca_status=0
    wait "$orca" || orca_status=$?
    check "Orca ends with exit code 0 (status $orca_status)" test "$orca_status" = 0
    orca=
fi
if [ "$view" = desktop ]; then
    close_program
fi
stop_all
orca='' speech='' atspi_bus='' server='' browser=''
if [ "$failures" -ne 0 ]; then
    echo "--- Orca's output, the speech server's and the buses'"
    cat "$work/orca.out" "$work/speechd.out" "$work/bus.log" "$work/atspi-bus.log"
fi
finish
