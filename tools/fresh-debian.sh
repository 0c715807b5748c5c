#!/usr/bin/env bash
# A fresh Debian machine to try the README's commands on: a debootstrap chroot of a Debian release
# with nothing but the base system (udev left out), git and the CA certificates this machine
# trusts, and in it a clone of this checkout's commit, where a command runs (a login shell when
# none is given).
#   tools/fresh-debian.sh [--arch amd64|arm64] [--reuse] [--dir DIR] [--cpus N] RELEASE [COMMAND...]
#     --arch   the chroot's architecture (the machine's own by default); one the kernel does not
#              run runs through qemu-user-static, whose binfmt handler is registered where it is not
#     --reuse  keep the chroot of an earlier run, with what it installed and cached, in place of
#              a new one
#     --dir    where the chroot is (default: ~/.cache/statuscodes/chroots/RELEASE-ARCH, in
#              STATUSCODES_CACHE where that is set, beside the cross builds' Qt and the release's
#              cross chroot)
#     --cpus   the number of cores the command may use (nproc, and so the builds' jobs, follow)
# Packages come from this machine's own apt mirror. The command runs as root in namespaces of its
# own: its /proc, /tmp, /dev/shm and mounts end with it, and so does every process it started.
# Only the checkout's commit is cloned; uncommitted changes stay behind.
set -euo pipefail

usage() {
    sed -n 's/^#   //p' "$0" >&2
    exit 2
}

# The inside of the namespaces: the mounts a running system has, then the command in the chroot.
if [ "${FRESH_DEBIAN_INSIDE:-}" = 1 ]; then
    root=$1
    shift
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
    status=0
    chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c 'cd /root/statuscodes && exec "$@"' bash "$@" || status=$?
    exit "$status"
fi

[ "$(id -u)" -eq 0 ] || exec sudo -- "$0" "$@"
arch=$(dpkg --print-architecture)
reuse=0
dir=
cpus=
while [ $# -gt 0 ]; do
    case $1 in
    --arch) arch=${2:-}; shift 2 || usage ;;
    --reuse) reuse=1; shift ;;
    --dir) dir=${2:-}; shift 2 || usage ;;
    --cpus) cpus=${2:-}; shift 2 || usage ;;
    -h | --help) usage ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || usage
release=$1
shift
[ $# -gt 0 ] || set -- bash -l
case $arch in
amd64) qemu_arch=x86_64 ;;
arm64) qemu_arch=aarch64 ;;
*) echo "fresh-debian: the architecture $arch is not one of amd64 and arm64" >&2; exit 2 ;;
esac
[ -z "$cpus" ] || [ "$cpus" -ge 1 ] 2>/dev/null || usage

top=$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)
commit=$(git -C "$top" rev-parse HEAD)
[ -z "$(git -C "$top" status --porcelain)" ] \
    || echo "fresh-debian: uncommitted changes are not cloned; the clone is of $commit" >&2
cache=${STATUSCODES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/statuscodes}
root=$(realpath -m -- "${dir:-$cache/chroots/$release-$arch}")
[ "$root" != / ] || usage

"$top/tools/install-missing.sh" debootstrap

# run_programs: the chroot's programs run, where the kernel does not run them itself, through
# qemu's binfmt handler, registered once for the machine; without the fix-binary flag the kernel
# opens its interpreter inside the chroot, where it is copied. Whether the kernel runs them is
# what the chroot's own true says, not the architectures' names: under an emulated Debian (an
# arm64 chroot through qemu-user on an amd64 kernel), amd64 is foreign to dpkg and native to the
# kernel, and a handler for it would take every amd64 program on the machine.
run_programs() {
    chroot "$root" /bin/true 2>/dev/null && return 0
    local handler=/proc/sys/fs/binfmt_misc/qemu-$qemu_arch interpreter
    echo "fresh-debian: registering qemu-user's binfmt handler for $arch (as root, for the machine)"
    "$top/tools/install-missing.sh" qemu-user-static binfmt-support
    [ -e /proc/sys/fs/binfmt_misc/register ] \
        || mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    [ -e "$handler" ] || update-binfmts --enable "qemu-$qemu_arch"
    grep -qx enabled "$handler" || { echo "fresh-debian: $handler is disabled" >&2; exit 1; }
    if ! grep -q '^flags:.*F' "$handler"; then
        interpreter=$(sed -n 's/^interpreter //p' "$handler")
        install -D -m 755 "$(readlink -f "$interpreter")" "$root$interpreter"
    fi
    chroot "$root" /bin/true \
        || { echo "fresh-debian: the $arch chroot's programs do not run" >&2; exit 1; }
}

# The machine's own Debian mirror, for the release and its security updates, from its deb822
# sources where it has them.
mirror=http://deb.debian.org/debian
security=http://deb.debian.org/debian-security
sources=/etc/apt/sources.list.d/debian.sources
if [ -r "$sources" ]; then
    read -r main_uri security_uri < <(awk '
        /^URIs:/ { uri = $2 } /^Suites:/ { suites = $0 }
        /^$/ { if (uri != "") { if (suites ~ /-security/) s = uri; else if (m == "") m = uri }
               uri = ""; suites = "" }
        END { if (uri != "") { if (suites ~ /-security/) s = uri; else if (m == "") m = uri }
              print (m == "" ? "-" : m), (s == "" ? "-" : s) }' "$sources")
    [ "$main_uri" = - ] || mirror=$main_uri
    [ "$security_uri" = - ] || security=$security_uri
fi

# The namespaces' mounts reach no other namespace. Inside a chroot (this script run in one of its
# own chroots), whose root is no mount point, the propagation of / cannot be changed; there the
# outer run's private namespace already keeps them in.
propagation=private
mountpoint -q / || propagation=unchanged

# One run at a time on a chroot.
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9

# A new chroot unless a whole one made before is asked for. Only a folder this script made is
# removed, and never across a mount point.
ours=$root/.fresh-debian
complete=$root/.fresh-debian-complete
if [ -e "$root" ] && { [ "$reuse" = 0 ] || [ ! -e "$complete" ]; }; then
    if [ ! -e "$ours" ] && [ -n "$(ls -A "$root")" ]; then
        echo "fresh-debian: $root is not a chroot this script made; it is left alone" >&2
        exit 1
    fi
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "fresh-debian: something is mounted under $root; it is left alone" >&2
        exit 1
    fi
    rm -rf --one-file-system "$root"
fi
if [ ! -e "$complete" ]; then
    mkdir -p "$root"
    touch "$ours"
    echo "fresh-debian: making a $release chroot for $arch in $root from $mirror"
    # Without udev, which no package of the base system needs: in a chroot it would manage the
    # machine's own /dev.
    debootstrap --arch="$arch" --foreign --include=git,ca-certificates --exclude=udev \
        "$release" "$root" "$mirror"
    run_programs
    # The second stage runs this machine's shell on the chroot, and only the chroot's dpkg and
    # package scripts in it: run inside, under qemu, its search of the release's package list for
    # each package another one needs unpacked first takes minutes (seven times, eight minutes each,
    # for Debian 13 on arm64). debootstrap mounts /proc and /sys in the chroot: in a namespace of
    # their own, they end with it even where it is stopped.
    DEBOOTSTRAP_DIR=$root/debootstrap unshare --mount --propagation "$propagation" -- \
        "$root/debootstrap/debootstrap" --second-stage --second-stage-target="$root"
    rm -f "$root/etc/apt/sources.list"
    cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    # The mirror as this machine's apt reaches it: a snapshot's expired Release files taken, and
    # its proxy, where it has these.
    eval "$(apt-config shell valid Acquire::Check-Valid-Until date Acquire::Check-Date \
        http_proxy Acquire::http::Proxy https_proxy Acquire::https::Proxy)"
    {
        [ -z "${valid:-}" ] || echo "Acquire::Check-Valid-Until \"$valid\";"
        [ -z "${date:-}" ] || echo "Acquire::Check-Date \"$date\";"
        [ -z "${http_proxy:-}" ] || echo "Acquire::http::Proxy \"$http_proxy\";"
        [ -z "${https_proxy:-}" ] || echo "Acquire::https::Proxy \"$https_proxy\";"
    } >"$root/etc/apt/apt.conf.d/50fresh-debian-mirror"
    touch "$complete"
fi
# A chroot made before the machine last started needs the handler again.
run_programs

# Each run: the name service and the certificates as this machine has them, and a new clone.
cp -L /etc/resolv.conf /etc/hosts "$root/etc/"
if [ -n "$(ls -A /usr/local/share/ca-certificates 2>/dev/null)" ]; then
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
chroot "$root" update-ca-certificates >/dev/null
rm -rf --one-file-system "$root/root/statuscodes"
git clone -q --no-hardlinks "$top" "$root/root/statuscodes"
git -C "$root/root/statuscodes" checkout -q --detach "$commit"

pin=()
[ -z "$cpus" ] || pin=(taskset -c "$(seq -s, 0 $((cpus - 1)))")
exec "${pin[@]}" env FRESH_DEBIAN_INSIDE=1 \
    unshare --mount --propagation "$propagation" --pid --fork --kill-child -- "$0" "$root" "$@"
