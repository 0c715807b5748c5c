#!/usr/bin/env bash
# The Windows program as a Windows screen reader meets it, through UI Automation: a client of our
# own (uiaclient.cpp, built with MinGW) under Wine 10 beside the program, on Xvfb with openbox.
# It checks the window's elements as UI Automation's raw view shows them, and the events that a
# click, an arrow key and Tab raise, in order. Wine 10 gives a client no notifications (its
# IUIAutomation5 handler is a stub, as is UiaRaiseNotificationEvent): the notification of each
# pick is read from the program's own UI Automation calls instead (WINEDEBUG=+uiautomation), in
# order with the events it raised before it.
#   uia.sh PACKAGE.zip            where Wine has UI Automation's client side (Wine 10 and later)
#                                 here; on a Debian with an older Wine, in a Debian 13 chroot
#                                 (tools/fresh-debian.sh, reused between runs)
#   uia.sh --inside < PACKAGE.zip the same, in that chroot, with the package on standard input
set -euo pipefail
# The texts compared are Bulgarian, character by character.
export LC_ALL=C.UTF-8

here=$(dirname "${BASH_SOURCE[0]}")
# The packages the test needs in the chroot: Wine, MinGW for the client, the X session's tools.
chroot_packages=(wine wine64 g++-mingw-w64-x86-64-posix xvfb xauth openbox xdotool x11-utils
    wmctrl imagemagick dbus-daemon fonts-liberation unzip procps)

wine_major() {
    /usr/lib/wine/wine64 --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\).*/\1/p'
}
# UI Automation's client side came with Wine 10, and MinGW-w64 declares its interfaces from 11.
has_uia_client() {
    [ "$(wine_major)" -ge 10 ] 2>/dev/null \
        && grep -qs IUIAutomation5 /usr/share/mingw-w64/include/uiautomationclient.h
}

if [ "${1:-}" = --inside ]; then
    "$here/../../tools/install-missing.sh" "${chroot_packages[@]}" >/dev/null
    # The namespace's own /tmp, which ends with it.
    package=$(mktemp --suffix=.zip)
    cat >"$package"
    has_uia_client || { echo "FAIL: the chroot's Wine $(wine_major) has no UI Automation client"; exit 1; }
elif ! has_uia_client; then
    # A Debian with an older Wine (Debian 12's Wine 8 has no client side): Debian 13's, in a
    # chroot kept between runs. Wine runs x86-64 Windows code on amd64 alone.
    if [ "$(dpkg --print-architecture 2>/dev/null)" != amd64 ]; then
        echo "SKIP: this machine's Wine has no UI Automation client, and a Debian 13 chroot here would run no x86-64 Windows code"
        exit 77
    fi
    # The chroot is made as root, and holds a clone of the checkout's commit.
    if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
        echo "SKIP: this machine's Wine has no UI Automation client, and a Debian 13 chroot needs root, which sudo does not give without a password"
        exit 77
    fi
    if ! git -C "$here" rev-parse --git-dir >/dev/null 2>&1; then
        echo "SKIP: this machine's Wine has no UI Automation client, and a Debian 13 chroot is given a clone of a git checkout, which this is not"
        exit 77
    fi
    exec "$here/../../tools/fresh-debian.sh" --reuse trixie \
        bash tests/windows/uia.sh --inside <"$1"
else
    package=$(realpath "$1")
fi

. "$here/winesession.sh"
# Wine 10 tells the program a title bar up to 20 pixels off openbox's, which its centring follows;
# where the window sits is the other Wine tests' concern.
title_slack=20

client=$work/uiaclient.exe
x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -Wall -Wextra -Werror -municode -static \
    -o "$client" "$here/uiaclient.cpp" -lole32 -loleaut32 -luuid

start_display
start_wine
folder="$work/prefix/drive_c/statuscodes"
mkdir -p "$folder"
unzip -q "$package" -d "$folder"
# The program's own UI Automation calls, traced, as the client cannot hear its notifications.
WINEDEBUG=fixme-all,trace+uiautomation,fixme+uiautomation start_windows_program "$folder/statuscodes.exe"
program_log=$work/program.log

uia() { "${wine[@]}" "$client" "$@" iucnredlist 2>>"$wine_log"; }

# automation_ids: the table's rows (tab-separated, indented two spaces a level) with each
# element's own name in the third column, as Qt makes the automation id of it (Qt 6.8's where
# $ids_whole is true).
automation_ids() {
    awk -F "$tab" -v OFS="$tab" -v whole="$ids_whole" '{
        match($1, /^ */)
        depth = RLENGTH / 2
        own[depth] = $3
        named[depth] = $3 !~ /^\[/
        gsub(/^\[|\]$/, "", own[depth])
        id = ""
        if (whole == "true") {
            id = "QApplication"
            for (i = 0; i <= depth; i++) id = id "." own[i]
        } else {
            for (i = depth; i >= 0 && named[i]; i--) id = (id == "" ? own[i] : own[i] "." id)
        }
        $3 = id
        print
    }'
}

qt_version=$(x86_64-w64-mingw32-strings -el "$folder/Qt6Core.dll" | sed -n '/^FileVersion$/{n;p;q}')
echo "the package's Qt: $qt_version"

# The elements, as the raw view walks them: control type, name, automation id, description and
# heading level ("n/a" where the element gives none). The headings are Text elements of the
# page's levels, 1 for the window's and 2 for the groups', as the project's Qt for Windows serves
# them; each group of buttons is named by its heading; the text box holds Qt's viewport and scroll
# bar. The automation id is Qt's, made of the elements' object names, given here for each element
# alone: [Class] stands for an element without a name, of that class. Qt 6.4 joins the names of
# the element and of its named ancestors up to the first without one, and gives none to an
# element without a name; Qt 6.8 joins those of all its ancestors from the application's, with
# the class of each that has none.
tab=$'\t'
ids_whole=false
[ "$(printf '%s\n' 6.8 "$qt_version" | sort -V | head -n 1)" != 6.8 ] || ids_whole=true
expected_tree=$(sed "s/|/$tab/g" <<'EOF' | automation_ids
Window|www.iucnredlist.org  Биология: кодове на природозащитния статус|[StatusForm]||n/a
  Text|Кодове природозащитен статут|Label1(0)||1
  Image|Скала на природозащитния статус|Picture1|Седем кръга с кодовете EX, EW, CR, EN, VU, NT и LC, от изчезнал до незастрашен; кръгът EN е оцветен в оранжево.|n/a
  Text| Изчезнал|Label1(1)||2
  Group|Изчезнал|[OptionGroup]||n/a
    RadioButton|EX|Option1(0)|Изчезнал (EX/Extinct)|n/a
    RadioButton|EW|Option1(1)|Изчезнал в природата (EW/Extinct in the Wild)|n/a
  Text| Застрашен|Label1(2)||2
  Group|Застрашен|[OptionGroup]||n/a
    RadioButton|CR|Option1(2)|Критично застрашен (CR/Critically Endangered)|n/a
    RadioButton|EN|Option1(3)|Застрашен (EN/Endangered)|n/a
    RadioButton|VU|Option1(4)|Уязвим (VU/Vulnerable)|n/a
  Text| Незастрашен|Label1(3)||2
  Group|Незастрашен|[OptionGroup]||n/a
    RadioButton|NT|Option1(5)|Потенциално застрашен (NT/Near Threatened)|n/a
    RadioButton|LC|Option1(6)|Незастрашен (LC/Least Concern)|n/a
  Edit|Текст и резултат от избора|Text1(0)|Текст за четене; след избор на код – групата и пълното име на категорията му|n/a
    Group||qt_scrollarea_viewport||n/a
    Group||qt_scrollarea_vcontainer||n/a
      ScrollBar||[QScrollBar]||n/a
EOF
)
# automation_id NAME: the automation id of the element of that object name in the table.
automation_id() {
    awk -F "$tab" -v name="$1" '$3 == name || substr($3, length($3) - length(name)) == "." name {
        print $3
        exit
    }' <<<"$expected_tree"
}
tree=$(uia tree) || { cat "$wine_log"; fail "the client could not read the window's elements"; }
if [ "$tree" = "$expected_tree" ]; then
    echo "PASS: the window's elements as UI Automation's raw view shows them"
else
    fail "the window's elements differ from the table"
    diff <(echo "$expected_tree") <(echo "$tree") || true
fi

# The events. The client listens from "ready" until its standard input ends.
mkfifo "$work/client-input"
uia events <"$work/client-input" >"$work/events" &
client_job=$!
exec 4>"$work/client-input"
wait_for() { # FILE, a line the file must come to hold, in seconds
    local _
    for _ in $(seq $(($3 * 10))); do
        grep -qxF -- "$2" "$1" && return 0
        sleep 0.1
    done
    return 1
}
wait_for "$work/events" ready 60 || { cat "$work/events"; fail "the client did not start listening"; exit 1; }
echo "client: $(grep -v '^ready$' "$work/events" | tr '\n' ';')"

# Wine's debugstr_w of a text: printable ASCII as it is, CR and LF as \r and \n, the rest as
# \ and four hex digits.
wine_string() {
    local text=$1 out='' c i
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        case $c in
        $'\r') out+='\r' ;;
        $'\n') out+='\n' ;;
        [\ -~]) out+=$c ;;
        *) out+=$(printf '\\%04x' "'$c") ;;
        esac
    done
    printf '%s' "$out"
}
notification() { # the result's two lines
    printf 'notification\t2\t2\tL"%s", L"statuscodes.pick"' "$(wine_string "$1"$'\r\n'"$2")"
}
# The program's UI Automation events, in order, since line $1 of its log: each event's kind, and
# for a notification its kind, processing, text and activity.
program_events() {
    tail -n +"$(($1 + 1))" "$program_log" | sed -n \
        -e 's/.*trace:uiautomation:UiaRaiseAutomationEvent ([0-9A-F]*, 20005)$/focus/p' \
        -e 's/.*trace:uiautomation:UiaRaiseAutomationEvent ([0-9A-F]*, 20012)$/selected/p' \
        -e 's/.*trace:uiautomation:UiaRaiseAutomationEvent ([0-9A-F]*, 20015)$/textchanged/p' \
        -e 's/.*:uiautomation:UiaRaiseNotificationEvent ([0-9A-F]*, \([0-9]*\), \([0-9]*\), \(.*\)): stub$/notification\t\1\t\2\t\3/p'
}

# step NAME, the events the client hears, the program's own, then the keys or click (a
# command).
step() {
    local name=$1 heard=$2 raised=$3 from_event from_log
    shift 3
    from_event=$(wc -l <"$work/events")
    from_log=$(wc -l <"$program_log")
    "$@"
    local last=${raised##*$'\n'} _
    for _ in $(seq 100); do
        [ "$(program_events "$from_log" | tail -n 1)" = "$last" ] \
            && [ "$(tail -n +"$((from_event + 1))" "$work/events" | tail -n 1)" = "${heard##*$'\n'}" ] \
            && break
        sleep 0.1
    done
    local got_heard got_raised
    got_heard=$(tail -n +"$((from_event + 1))" "$work/events")
    got_raised=$(program_events "$from_log")
    if [ "$got_heard" = "$heard" ] && [ "$got_raised" = "$raised" ]; then
        echo "PASS: $name"
    else
        fail "$name"
        echo "  the client heard:"; sed 's/^/    /' <<<"$got_heard"
        echo "  expected:"; sed 's/^/    /' <<<"$heard"
        echo "  the program raised:"; sed 's/^/    /' <<<"$got_raised"
        echo "  expected:"; sed 's/^/    /' <<<"$raised"
    fi
}

step "a click on VU: its focus, the box's text, its selection, then the result's notification" \
    "focus${tab}RadioButton${tab}$(automation_id 'Option1(4)')
textchanged${tab}Edit${tab}$(automation_id 'Text1(0)')
selected${tab}RadioButton${tab}$(automation_id 'Option1(4)')" \
    "focus
textchanged
selected
$(notification ' Застрашен' 'Уязвим (VU/Vulnerable) ')" \
    xdotool mousemove $((left + 168)) $((top + 169)) click 1

step "Up from VU picks EN: the box's text, EN's focus and selection, then the notification" \
    "textchanged${tab}Edit${tab}$(automation_id 'Text1(0)')
focus${tab}RadioButton${tab}$(automation_id 'Option1(3)')
selected${tab}RadioButton${tab}$(automation_id 'Option1(3)')" \
    "textchanged
focus
selected
$(notification ' Застрашен' 'Застрашен (EN/Endangered) ')" \
    xdotool key Up

step "Tab from EN goes to the box, and picks nothing" \
    "focus${tab}Edit${tab}$(automation_id 'Text1(0)')" "focus" xdotool key Tab

exec 4>&-
wait "$client_job" || fail "the client ended with an error"
echo "NOTE: only a real Windows shows a client the notifications (Wine 10 stubs them, and the" \
    "program's calls are read instead)"
close_program
finish
