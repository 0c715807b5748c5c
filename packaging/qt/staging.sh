# shellcheck shell=bash
# Shared by the Qt builds (windows.sh): sourced, not run. A build takes the cache's lock for its
# kind of Qt, builds and installs under a temporary name and renames the result once
# complete, so that a second build waits and then takes the first one's Qt, a build that stops
# half way leaves no folder that is taken for a Qt, and one killed outright (SIGKILL, the OOM
# killer, a power cut) leaves a staging folder that the next build removes.

# begin_staging KIND PREFIX: waits for the lock of Qt for KIND in the prefix's cache folder;
# prints PREFIX and ends the script if another build completed it meanwhile. Otherwise removes
# the staging folders of earlier builds of KIND, which no build holding the lock can still be
# using, and makes $staging. The lock is held until the script ends.
begin_staging() {
    local kind=$1 cache
    prefix=$2
    cache=$(dirname "$prefix")
    exec 9>"$cache/qt-$kind.lock"
    flock 9
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        exit 0
    fi
    local stale
    for stale in "$cache/qt-$kind-building."*; do
        [ -d "$stale" ] || continue
        echo "Removing $stale, left by a build that did not end" >&2
        rm -rf "$stale"
    done
    staging=$(mktemp -d "$cache/qt-$kind-building.XXXXXX")
    build_group=
    trap end_staging EXIT
    trap 'exit 1' INT TERM HUP
}

# in_own_group COMMAND [ARGUMENT ...]: runs the command as a process group of its own and waits
# for it, so that a build that is stopped ends every compiler it started, not only the script.
# A script killed outright cannot end them; they keep the lock, which they inherit, until they
# are done, and the next build then removes what they leave.
in_own_group() {
    setsid "$@" &
    build_group=$!
    local status=0
    wait "$build_group" || status=$?
    # A signal ends the wait, and its trap runs after this function returns: the group must
    # still be known then.
    [ "$status" -gt 128 ] || build_group=
    return "$status"
}

end_staging() {
    if [ -n "$build_group" ]; then
        kill -TERM -- "-$build_group" 2>/dev/null || true
        local _ state
        for _ in $(seq 100); do
            kill -0 -- "-$build_group" 2>/dev/null || break
            # The group's first process is this script's child: once it has ended it stays
            # until waited for.
            read -r _ _ state _ <"/proc/$build_group/stat" 2>/dev/null || state=
            [ "$state" != Z ] || wait "$build_group" 2>/dev/null || true
            sleep 0.1
        done
        kill -KILL -- "-$build_group" 2>/dev/null || true
    fi
    rm -rf "$staging"
}

# finish_staging: marks the installed Qt complete, puts it in place of any unfinished one and
# prints its prefix.
finish_staging() {
    touch "$staging/root$prefix/.complete"
    rm -rf "$prefix"
    mv "$staging/root$prefix" "$prefix"
    echo "$prefix"
}
