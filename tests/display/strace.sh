#!/usr/bin/env bash
# Traces the real program's file and network system calls through a short session on a real X
# server and checks that it reads only the toolkit's and the system's files, writes none, and
# talks to nothing but the X server and its session bus.
#   strace.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# strace needs the kernel's ptrace, which an emulator such as qemu-user does not give its
# programs: there the test is left out (CTest's skip code), with a line saying why.
if ! ptrace_error=$(strace -o /dev/null true 2>&1); then
    echo "SKIP: strace cannot trace a program on this machine (${ptrace_error%%$'\n'*})"
    exit 77
fi
. "$here/../xsession.sh"
exec </dev/null

start_session_bus
start_display
display_number=${DISPLAY#:}
traced=
stop_ours() {
    [ -z "$traced" ] || kill "$traced" 2>/dev/null || true
    cleanup
}
trap stop_ours EXIT

# The system's library directory, as the loader finds Qt there, whatever the architecture.
qtcore=$(ldd "$program" | sed -n 's/^.*libQt6Core[^ ]* => \([^ ]*\) .*$/\1/p')
libdir=$(dirname "$(realpath "$qtcore")")
# A desktop session always has HOME; without it the toolkit asks the user database instead
# (/etc/passwd, nscd), which is no part of what is checked here.
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
export HOME=$home
config_home=${XDG_CONFIG_HOME:-$home/.config}
cache_home=${XDG_CACHE_HOME:-$home/.cache}
data_home=${XDG_DATA_HOME:-$home/.local/share}

# Where the program may read. Everything here is the system's, the toolkit's or the desktop's;
# nothing is the program's own, whose texts and pictures are compiled in. Paths are compared
# as the kernel resolved them, so /lib is /usr/lib and /etc/localtime its zone file.
allowed_reads=(
    # the dynamic loader, the shared libraries and Qt's plugins, found by the loader and by Qt
    /etc/ld.so.cache "$libdir/qt6/plugins" "$libdir" /lib /lib64
    # the C library's locales and character set converters, and the time zone Qt looks up
    /usr/lib/locale /usr/share/locale /usr/share/zoneinfo
    # the kernel's own descriptions of the machine, such as which processors there are
    /proc /sys
    # Qt's translations: the program asks for Qt's Bulgarian strings
    /usr/share/qt6/translations
    # Qt's logging rules and settings, system-wide and the user's
    /etc/xdg/QtProject "$config_home/QtProject"
    # fontconfig: its configuration, the fonts and the font caches, system-wide and the user's
    /etc/fonts /usr/share/fontconfig /usr/share/fonts /usr/local/share/fonts /var/cache/fontconfig
    "$cache_home/fontconfig" "$config_home/fontconfig" "$data_home/fonts" "$home/.fonts"
    "$home/.fonts.conf" "$home/.fonts.conf.d" "$home/.fontconfig"
    # Xlib and xkbcommon: keyboard layouts, locales and compose tables, the user's compose file,
    # resources and X authority
    /usr/share/X11 "$home/.XCompose" "$config_home/XCompose" "$home/.Xdefaults"
    "$home/.Xdefaults-$(uname -n)"
    "${XAUTHORITY:-$home/.Xauthority}"
    # libXcursor: the mouse pointer themes
    /usr/share/icons "$home/.icons" "$data_home/icons"
    # Qt's runtime directory, where it looks whether it runs in a sandbox
    "$XDG_RUNTIME_DIR"
    # the program itself
    "$program"
)
# Where the program may create, change or remove anything: only Qt's runtime directory, Qt's
# to keep state in. A write-mode open of /dev/null stores nothing, so it is no file written.
allowed_changes=("$XDG_RUNTIME_DIR")
allowed_write_opens=(/dev/null)
# Whom the program may talk to: the X server, on the abstract or the file socket, and the
# session bus. The system bus is not among them: a lesson window has nothing to ask the system.
allowed_peers=("sun_path=@\"/tmp/.X11-unix/X$display_number\""
    "sun_path=\"/tmp/.X11-unix/X$display_number\"" "sun_path=\"$XDG_RUNTIME_DIR/bus\"")
# The program's own files, by name, which must never be looked for on disk.
own_files='(reading-text\.txt|quotation\.txt|banner(@2x)?\.jpg|statusicon\.ico)"'

change_calls='mkdir|mkdirat|mknod|mknodat|rename|renameat|renameat2|unlink|unlinkat|rmdir'
change_calls+='|link|linkat|symlink|symlinkat|chmod|fchmodat|chown|lchown|fchownat|truncate'
change_calls+='|utime|utimes|utimensat|futimesat|setxattr|lsetxattr|removexattr|lremovexattr'
data_calls='read|readv|pread64|preadv|preadv2|write|writev|pwrite64|pwritev|pwritev2'
data_calls+='|recvfrom|recvmsg|recvmmsg|sendto|sendmsg|sendmmsg'

# within PATH PREFIX...: the first PREFIX that is PATH or one of its parents.
within() {
    local path=$1 prefix
    shift
    for prefix in "$@"; do
        if [ "$path" = "$prefix" ] || [ "${path#"$prefix"/}" != "$path" ]; then
            echo "$prefix"
            return 0
        fi
    done
    return 1
}
# calls DIR NAMES: the calls named (a regular expression) in the trace of every thread in DIR.
calls() { cat "$1"/t.* | grep -E "^($2)\(" || true; }
succeeded() { grep -E '\) += [0-9]+(<.*>)?$' || true; }
# opened DIR: for every successful open, the file as the kernel resolved it, the path as asked
# for, and the call.
opened() {
    calls "$1" 'open|openat|openat2|creat' | succeeded \
        | sed -E 's/^([^"]*"(([^"\\]|\\.)*)".*\) += [0-9]+<(.*)>)$/\4\t\2\t\1/'
}
# readable RESOLVED ASKED: where the file lies among the allowed reads. A symbolic link in the
# system's places may lead elsewhere in the system (/usr/share/fonts/cmap into poppler's data),
# so the path asked for also counts, when it is absolute and climbs no "..".
readable() {
    within "$1" "${allowed_reads[@]}" && return 0
    case $2 in
    /*/../* | /*/.. | /../*) return 1 ;;
    /*) within "$2" "${allowed_reads[@]}" ;;
    *) return 1 ;;
    esac
}

reads_allowed() { # DIR: every file opened lies where the program may read
    local path asked line bad=0
    while IFS=$'\t' read -r path asked line; do
        readable "$path" "$asked" >/dev/null || { echo "  $line"; bad=1; }
    done < <(opened "$1")
    return "$bad"
}
own_files_untouched() { # DIR: no call names one of the program's own files
    local found
    # Calls that carry data are left out: their bytes are no path.
    found=$(calls "$1" '[a-z0-9_]+' | grep -vE "^($data_calls)\(" \
        | grep -E "/$own_files|\"$own_files" || true)
    [ -z "$found" ] || { sed 's/^/  /' <<<"$found"; return 1; }
}
nothing_written() { # DIR: no file opened for writing
    local path line bad=0
    while IFS=$'\t' read -r path _ line; do
        # The flags, without the strings, whose text could look like flags.
        sed -E 's/"([^"\\]|\\.)*"//g' <<<"$line" \
            | grep -qE 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND|^creat' || continue
        within "$path" "${allowed_write_opens[@]}" "${allowed_changes[@]}" >/dev/null \
            || { echo "  $line"; bad=1; }
    done < <(opened "$1")
    return "$bad"
}
nothing_changed() { # DIR: nothing made, renamed, removed or changed outside the runtime directory
    local line path bad=0
    while read -r line; do
        # Every path the call names, both of a rename; a path relative to a directory's
        # descriptor lies nowhere allowed, so it counts.
        while read -r path; do
            within "${path:1:-1}" "${allowed_changes[@]}" >/dev/null || { echo "  $line"; bad=1; }
        done < <(grep -oE '"([^"\\]|\\.)*"' <<<"$line")
    done < <(calls "$1" "$change_calls" | succeeded)
    return "$bad"
}
local_sockets_only() { # DIR: every socket is a Unix domain one
    local found
    found=$(calls "$1" 'socket|socketpair' | grep -vE '^socket(pair)?\(AF_(UNIX|LOCAL),' || true)
    found+=$(calls "$1" 'connect|bind|sendto|sendmsg|sendmmsg|accept|accept4|getpeername' \
        | grep -E 'AF_INET|AF_INET6|AF_PACKET|AF_NETLINK' || true)
    [ -z "$found" ] || { sed 's/^/  /' <<<"$found"; return 1; }
}
known_peers_only() { # DIR: every connection tried goes to the X server or the session bus
    local line peer ok bad=0
    while read -r line; do
        ok=0
        for peer in "${allowed_peers[@]}"; do
            grep -qF "{sa_family=AF_UNIX, $peer}" <<<"$line" && ok=1
        done
        [ "$ok" = 1 ] || { echo "  $line"; bad=1; }
    done < <(calls "$1" 'connect')
    # Datagrams sent to an address of their own, and listening, are no client's business.
    while read -r line; do
        echo "  $line"
        bad=1
    done < <(calls "$1" 'sendto|sendmsg|sendmmsg|bind|listen|accept|accept4' \
        | grep -E 'sa_family=|^(bind|listen|accept)' || true)
    return "$bad"
}
no_other_program() { # DIR: the program is the only program started
    local found
    found=$(calls "$1" 'execve|execveat' | grep -vF "execve(\"$program\", " || true)
    [ -z "$found" ] || { sed 's/^/  /' <<<"$found"; return 1; }
}
the_x_server_answered() { # DIR: the trace is of a real session: the program reached the X server
    calls "$1" 'connect' | succeeded | grep -qF "X11-unix/X$display_number"
}

# The checks must be able to fail: each one, on a line of a made-up trace that it is there to
# catch, written as strace writes it.
fake="$work/fake"
mkdir "$fake"
faults=(
    "reads_allowed|openat(AT_FDCWD</work>, \"assets/reading-text.txt\", O_RDONLY|O_CLOEXEC) = 7</work/main/assets/reading-text.txt>"
    "reads_allowed|openat(AT_FDCWD</root>, \"/etc/passwd\", O_RDONLY|O_CLOEXEC) = 7</etc/passwd>"
    "reads_allowed|openat(AT_FDCWD</root>, \"/usr/share/fonts/../../../work/main/assets/x.png\", O_RDONLY) = 7</work/main/assets/x.png>"
    "own_files_untouched|newfstatat(AT_FDCWD</root>, \"$(dirname "$program")/banner.jpg\", 0x7ffd0, 0) = -1 ENOENT (No such file or directory)"
    "nothing_written|openat(AT_FDCWD</root>, \"$config_home/QtProject/statuscodes.conf\", O_WRONLY|O_CREAT|O_TRUNC|O_CLOEXEC, 0666) = 9<$config_home/QtProject/statuscodes.conf>"
    "nothing_written|openat(AT_FDCWD</root>, \"/tmp/statuscodes.log\", O_RDWR|O_CLOEXEC) = 9</tmp/statuscodes.log>"
    "nothing_changed|mkdir(\"$cache_home/statuscodes\", 0700) = 0"
    "nothing_changed|renameat2(AT_FDCWD</root>, \"$config_home/a\", AT_FDCWD</root>, \"$config_home/b\", 0) = 0"
    "local_sockets_only|socket(AF_INET6, SOCK_STREAM|SOCK_CLOEXEC, IPPROTO_IP) = 11<socket:[4242]>"
    "local_sockets_only|socket(AF_NETLINK, SOCK_RAW|SOCK_CLOEXEC, NETLINK_ROUTE) = 11<socket:[4242]>"
    "known_peers_only|connect(11<socket:[4242]>, {sa_family=AF_INET, sin_port=htons(443), sin_addr=inet_addr(\"192.0.2.1\")}, 16) = -1 EINPROGRESS (Operation now in progress)"
    "known_peers_only|connect(11<socket:[4242]>, {sa_family=AF_UNIX, sun_path=\"/run/dbus/system_bus_socket\"}, 30) = 0"
    "known_peers_only|connect(11<socket:[4242]>, {sa_family=AF_UNIX, sun_path=@\"/tmp/.X11-unix/X$((display_number + 1))\"}, 20) = 0"
    "known_peers_only|sendto(11<socket:[4242]>, \"x\", 1, 0, {sa_family=AF_UNIX, sun_path=\"/dev/log\"}, 11) = 1"
    "no_other_program|execve(\"/usr/bin/xdg-open\", [\"xdg-open\", \"https://www.iucnredlist.org\"], 0x7ffd0 /* 40 vars */) = 0"
)
for row in "${faults[@]}"; do
    check_name=${row%%|*}
    printf '%s\n' "${row#*|}" >"$fake/t.1"
    check "$check_name catches: ${row#*|}" eval "! $check_name $fake >/dev/null"
done

# And on the trace of a shell that does those things for real, as this strace records them:
# reads one of the program's texts from the source tree, writes a file, makes a directory and
# tries a TCP connection on the loopback interface.
mkdir "$work/misdeeds"
strace -ff -qq -y -s 256 -e trace=%file,%network,%desc -o "$work/misdeeds/t" bash -c "
    cat '$here/../../assets/reading-text.txt' >/dev/null; echo >'$work/written'; mkdir '$work/made'
    exec 3<>/dev/tcp/127.0.0.1/9" >/dev/null 2>&1 || true
for check_name in reads_allowed own_files_untouched nothing_written nothing_changed \
    local_sockets_only known_peers_only no_other_program; do
    check "$check_name catches a shell that misbehaves" \
        eval "! $check_name $work/misdeeds >/dev/null"
done

# The session: open, two picks with the mouse and one with the keyboard, read the text box,
# close through the window manager.
mkdir "$work/trace"
strace -ff -qq -y -s 256 -e trace=%file,%network,%desc -o "$work/trace/t" "$program" \
    >"$work/program.log" 2>&1 &
app=$!
window=$(find_window --onlyvisible --name 'iucnredlist') || true
[ -n "$window" ] || { cat "$work/program.log"; echo "FAIL: no window appeared"; exit 1; }
traced=$(xdotool getwindowpid "$window")
check "the window is placed" wait_until_placed 30
xdotool mousemove $((left + 16)) $((top + 121)) click 1
check "a click on EX picks it" box_shows EX
xdotool mousemove $((left + 168)) $((top + 145)) click 1
check "a click on EN picks it" box_shows EN
xdotool key Tab
sleep 0.3
xdotool key Tab Up
sleep 0.3
check "Tab Tab Up from EN picks CR" box_shows CR
close_program
traced=

echo "--- opened, by where it lies"
opened "$work/trace" | while IFS=$'\t' read -r path asked _; do
    readable "$path" "$asked" || echo "(not allowed) $path"
done | sort | uniq -c | sort -rn
echo "--- connections"
calls "$work/trace" connect | sed -E 's/^connect\([0-9]+(<[^>]*>)?, //' | sort | uniq -c
echo "--- looked for in the program's directory but not there (Qt's search for qt.conf and plugins)"
calls "$work/trace" '[a-z0-9_]+' | grep -E '= -1 ENOENT' \
    | grep -oE "\"$(dirname "$program")/[^\"]*\"" | sort -u | tr '\n' ' '
echo

check "the trace is of a real session: the program reached the X server" \
    the_x_server_answered "$work/trace"
check "every file opened is the toolkit's or the system's" reads_allowed "$work/trace"
check "none of the program's own files is looked for on disk" own_files_untouched "$work/trace"
check "no file is opened for writing" nothing_written "$work/trace"
check "nothing is made, renamed or removed outside Qt's runtime directory" \
    nothing_changed "$work/trace"
check "every socket is a Unix domain socket" local_sockets_only "$work/trace"
check "every connection goes to the X server or the session bus" known_peers_only "$work/trace"
check "the program starts no other program" no_other_program "$work/trace"
finish
