#!/usr/bin/env bash
# The cross builds' shared cache and the set-up around them, with stand-ins for apt and CMake (a
# real fetch takes minutes, a real Qt build half an hour): two fetches at once, two Qt builds at
# once, a relative cache folder, a build stopped and one killed outright, the Windows program
# re-configured against another Qt, and apt-get update while another apt holds its lock.
#   qtcache.sh SOURCE_DIR
set -euo pipefail

root=$(realpath "$1")
work=$(mktemp -d)
# A stand-in compiler that a failed check leaves running is ended with the test.
trap '[ ! -s "$work/calls.compiler" ] || kill -KILL "$(cat "$work/calls.compiler")" 2>/dev/null || true
    rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

# The stand-ins, first on the path. Each records what it was asked in $work/calls.
bin=$work/bin
mkdir -p "$bin"
export PATH="$bin:$PATH" STANDIN_CALLS=$work/calls
# apt-get: update takes a while and fails as apt does when its lists folder goes away meanwhile;
# source writes the source package into the current folder.
cat >"$bin/apt-get" <<'EOF'
#!/usr/bin/env bash
lists=
for argument; do
    case $argument in Dir::State::Lists=*) lists=${argument#*=} ;; esac
done
case " $* " in
*" update "*)
    echo "apt-get update" >>"$STANDIN_CALLS"
    sleep "${STANDIN_APT_SECONDS:-0}"
    [ -d "$lists" ] || { echo "E: Directory nonexistent: $lists" >&2; exit 100; } ;;
*" source "*)
    echo "apt-get source" >>"$STANDIN_CALLS"
    touch qt6-base.dsc || exit 100 ;;
esac
EOF
# dpkg-source -x: the unpacked source, with the licence files the Qt builds copy.
licences=$(sed -n '/^for licence in/,/; do$/p' "$root/packaging/qt/windows.sh" \
    | sed 's/for licence in//; s/; do$//; s/\\$//' | tr -s ' \n' ' ')
cat >"$bin/dpkg-source" <<EOF
#!/usr/bin/env bash
target=\${!#}
mkdir -p "\$target/LICENSES" || exit 1
touch "\$target"/LICENSES/{LGPL-3.0-only,GPL-3.0-only}.txt
for licence in $licences; do
    mkdir -p "\$target/src/3rdparty/\$(dirname "\$licence")"
    touch "\$target/src/3rdparty/\$licence"
done
EOF
# patch: the project's fixes of the Qt version (Qt 6.4's, Qt 6.8's), taken by the stand-in
# source, which has none of Qt's files.
cat >"$bin/patch" <<'EOF'
#!/usr/bin/env bash
echo "patch" >>"$STANDIN_CALLS"
EOF
# cmake: configuring keeps a Qt6_DIR it has cached, as CMake does, and takes the install prefix
# relative to the current folder; building writes the program naming the Qt it was built against,
# or, for a Qt build, runs a compiler for $STANDIN_BUILD_SECONDS; installing makes the prefix.
cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
if [ "$1" = --build ]; then
    build=$2
    echo "cmake --build" >>"$STANDIN_CALLS"
    if [ -f "$build/install-prefix" ]; then
        touch "$build/.ninja_log"
        bash -c 'exec -a standin-compiler sleep "$0"' "${STANDIN_BUILD_SECONDS:-0}" &
        echo $! >"$STANDIN_CALLS.compiler"
        wait $!
    else
        sed -n 's/^Qt6_DIR:PATH=//p' "$build/CMakeCache.txt" >"$build/statuscodes.exe"
    fi
elif [ "$1" = --install ]; then
    mkdir -p "$DESTDIR$(cat "$2/install-prefix")/bin"
else
    source= build= prefix= qt=
    while [ $# -gt 0 ]; do
        case $1 in
        -S) source=$2; shift ;;
        -B) build=$2; shift ;;
        -DCMAKE_INSTALL_PREFIX=*) prefix=${1#*=} ;;
        -DCMAKE_PREFIX_PATH=*) qt=${1#*=} ;;
        esac
        shift
    done
    echo "cmake configure" >>"$STANDIN_CALLS"
    mkdir -p "$build"
    [ -z "$prefix" ] || realpath -m "$prefix" >"$build/install-prefix"
    if [ -n "$qt" ] && ! grep -q '^Qt6_DIR:' "$build/CMakeCache.txt" 2>/dev/null; then
        printf 'CMAKE_PROJECT_VERSION:STATIC=1.0.0.0\nQt6_DIR:PATH=%s\n' "$qt/lib/cmake/Qt6" \
            >"$build/CMakeCache.txt"
    fi
    # What the program's configuration writes for the packages.
    if [ -n "$qt" ]; then
        echo 1700000000 >"$build/source-date-epoch"
        mkdir -p "$build/packaging"
        sed -e 's/@STATUSCODES_TITLE@/Кодове/' -e 's/@STATUSCODES_NAME@/Кодове/' \
            "$source/packaging/windows/statuscodes.wxs" \
            >"$build/packaging/statuscodes.wxs"
    fi
fi
EOF
printf '#!/bin/sh\n' >"$bin/x86_64-w64-mingw32-strip"
chmod +x "$bin"/*
windows() { exec "$root/packaging/qt/windows.sh" "$@" 2>>"$work/builds.log"; }
calls() { grep -c "^$1" "$work/calls" 2>/dev/null || true; }
staging_left() { ls -d "$cache"/qt-windows-building.* 2>/dev/null || true; }
# start_slow_build: a Qt build in the background whose compiler runs for ten minutes; sets
# $builder and, once it compiles, $compiler.
start_slow_build() {
    rm -f "$work/calls.compiler"
    STANDIN_BUILD_SECONDS=600 windows "$cache" 2 >/dev/null &
    builder=$!
    local _
    for _ in $(seq 100); do
        [ -s "$work/calls.compiler" ] && break
        sleep 0.1
    done
    compiler=$(cat "$work/calls.compiler")
}

# Two fetches into one cache at once: the second waits for the first and takes its source.
rm -f "$work/calls"
cache=$work/fetch
STANDIN_APT_SECONDS=2 "$root/packaging/qt/source.sh" "$cache" >"$work/first" 2>"$work/first.log" &
first=$!
sleep 0.5
status=0
STANDIN_APT_SECONDS=2 "$root/packaging/qt/source.sh" "$cache" >"$work/second" \
    2>"$work/second.log" || status=$?
wait "$first" && first=0 || first=$?
check "two fetches at once both succeed (exit codes $first and $status)" \
    test "$first$status" = 00
check "both name the same unpacked source" \
    test -f "$(cat "$work/first")/.unpacked" -a "$(cat "$work/first")" = "$(cat "$work/second")"
check "the source is fetched once ($(calls 'apt-get source') times)" test "$(calls 'apt-get source')" = 1

# A cache folder given relative to the current folder.
status=0
prefix=$(cd "$work" && windows relative/cache 2) || status=$?
check "a relative cache folder gives a Qt for Windows (exit code $status)" test "$status" = 0
check "its prefix is absolute and complete: $prefix" \
    test "${prefix:0:1}" = / -a -f "$prefix/.complete"

# Two Qt builds at once: one builds, the other waits for it and takes its Qt.
rm -f "$work/calls"
cache=$work/parallel
STANDIN_BUILD_SECONDS=3 windows "$cache" 2 >"$work/first" &
first=$!
sleep 1
(STANDIN_BUILD_SECONDS=3 windows "$cache" 2 >"$work/second") && status=0 || status=$?
wait "$first" && first=0 || first=$?
check "two Qt builds at once both succeed (exit codes $first and $status)" test "$first$status" = 00
check "both name the same complete Qt" \
    test -f "$(cat "$work/first")/.complete" -a "$(cat "$work/first")" = "$(cat "$work/second")"
check "Qt is built once ($(calls 'cmake --build') times)" test "$(calls 'cmake --build')" = 1

# A build stopped while it compiles ends its compilers and removes its staging folder.
cache=$work/stopped
start_slow_build
kill -TERM "$builder"
wait "$builder" || true
for _ in $(seq 50); do
    kill -0 "$compiler" 2>/dev/null || break
    sleep 0.1
done
compiler_ended() { ! kill -0 "$compiler" 2>/dev/null; }
check "a stopped build ends its compiler" compiler_ended
kill -KILL "$compiler" 2>/dev/null || true
check "a stopped build leaves no staging folder" \
    test -z "$(staging_left)"

# A build killed outright, compilers and all, as by a power cut: the next build removes what it
# left and builds.
start_slow_build
kill -KILL "$builder" "$compiler"
wait "$builder" 2>/dev/null || true
echo "left by the killed build: $(staging_left)"
prefix=$(windows "$cache" 2) && status=0 || status=$?
check "the next build succeeds (exit code $status)" test "$status" = 0 -a -f "$prefix/.complete"
check "and removes the killed build's staging folder" \
    test -z "$(staging_left)"

# The Windows program configured against one Qt, then against another: it is built against the
# second, whose DLLs it is packed with.
for qt in first second; do
    mkdir -p "$work/$qt-qt"/{bin,plugins/platforms,plugins/styles,licences/3rdparty}
    touch "$work/$qt-qt"/bin/Qt6{Core,Gui,Widgets}.dll "$work/$qt-qt/plugins/platforms/qwindows.dll" \
        "$work/$qt-qt/plugins/styles/qwindowsvistastyle.dll" \
        "$work/$qt-qt"/licences/{LGPL-3.0-only,GPL-3.0-only}.txt "$work/$qt-qt/licences/3rdparty/zlib"
    "$root/packaging/windows/package.sh" "$work/$qt-qt" "$work/windows" >"$work/package.log" 2>&1 \
        || { cat "$work/package.log"; echo "FAIL: packaging against the $qt Qt"; exit 1; }
    built=$(unzip -p "$work/windows/statuscodes-1.0.0.0-win64.zip" statuscodes.exe)
    check "the program packed with the $qt Qt is built against it ($built)" \
        test "$built" = "$work/$qt-qt/lib/cmake/Qt6"
done

# apt-get update while another apt holds the lists lock for a few seconds: the set-up waits for
# it, then installs. dpkg-query reports every package missing; the stand-in install ends the run.
mkdir -p "$work/apt-bin"
cat >"$work/apt-bin/apt-get" <<'EOF'
#!/usr/bin/env bash
case " $* " in
*" update "*)
    if [ -e "$STANDIN_APT_LOCK" ]; then
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
        echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
        exit 100
    fi
    echo "apt-get update" >>"$STANDIN_CALLS" ;;
*" install "*)
    echo "apt-get install" >>"$STANDIN_CALLS"
    exit 1 ;;
esac
EOF
printf '#!/bin/sh\nexit 1\n' >"$work/apt-bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/apt-bin/sudo"
chmod +x "$work/apt-bin"/*
rm -f "$work/calls"
export STANDIN_APT_LOCK=$work/apt-lock
touch "$STANDIN_APT_LOCK"
(sleep 3 && rm "$STANDIN_APT_LOCK") &
PATH="$work/apt-bin:$PATH" "$root/build.sh" bench >"$work/apt.log" 2>&1 || true
check "apt-get update waits for the lock, then succeeds" grep -qx 'apt-get update' "$work/calls"
check "the packages are then installed" grep -qx 'apt-get install' "$work/calls"
[ "$failures" -eq 0 ] || { echo "--- set-up output"; cat "$work/apt.log"; echo "--- build output"; cat "$work/builds.log"; }

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
