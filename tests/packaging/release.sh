#!/usr/bin/env bash
# Checks the release folder of ./build.sh release: exactly the downloads of the version and
# SHA256SUMS; every checksum holds (sha256sum -c); each download is what it says: the Debian
# package of the version for each architecture, which installs and starts on a fresh Debian of
# that architecture (tests/packaging/debinstall.sh, in a chroot of tools/fresh-debian.sh, through
# qemu-user for another architecture than the machine's), the zip and MSI of the Windows build,
# the web folder, and the source of the commit as git archive makes it. The chroots need root:
# where this run may not make them (not root, and sudo asks for a password), the packages of the
# other architectures, which ./build.sh cross-compiles in a chroot, are not in the folder, and
# each check that needs a chroot is left out with a line (under CI, which runs as root, it fails).
#   tests/packaging/release.sh DIST-DIRECTORY ARCHITECTURE...
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
dist=$(realpath "$1")
mapfile -t architectures < <(printf '%s\n' "${@:2}" | LC_ALL=C sort -u)
work=$(mktemp -d)
# The chroots are made beside the release folder, on the build's disk: Debian 13 mounts /tmp as a
# tmpfs without device files (nodev), where a chroot's /dev/null cannot be opened.
chroots=$(mktemp -d -p "$(dirname "$dist")" release-chroots.XXXXXX)
trap 'rm -rf --one-file-system "$work" "$chroots"' EXIT
. tests/checks.sh
version=$(sed -n 's/^project(StatusCodes VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
win=statuscodes-$version-win64 web=statuscodes-$version-web.zip source=statuscodes-$version.tar.gz
native=$(dpkg --print-architecture)
no_chroots=
[ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null \
    || no_chroots="a chroot needs root, which sudo does not give without a password"
# left_out CHECK WHY: a check this run cannot make, with why.
left_out() {
    if [ -n "${CI:-}" ]; then fail "$1: $2 (CI is set)"; else echo "left out: $1: $2"; fi
}
debs=()
for architecture in "${architectures[@]}"; do
    [ "$architecture" = "$native" ] || [ -z "$no_chroots" ] || continue
    debs+=("statuscodes_${version}_$architecture.deb")
done
downloads=("${debs[@]}" "$win.zip" "$win.msi" "$web" "$source")

ls -l "$dist"
check "the folder holds the downloads and SHA256SUMS, nothing else" \
    test "$(ls "$dist")" = "$(printf '%s\n' "${downloads[@]}" SHA256SUMS | LC_ALL=C sort)"
check "SHA256SUMS names each download once" \
    test "$(awk '{ print $2 }' "$dist/SHA256SUMS")" = "$(printf '%s\n' "${downloads[@]}")"
(cd "$dist" && sha256sum -c SHA256SUMS) | sed 's/^/sha256sum -c: /'
check "every checksum holds (sha256sum -c)" bash -c "cd '$dist' && sha256sum --quiet -c SHA256SUMS"

# fresh_debian ARCHITECTURE ROOT: a fresh Debian of this machine's release for ARCHITECTURE in
# ROOT, through qemu-user where the kernel does not run its programs; says whether it was made,
# and fails where it was not.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
fresh_debian() {
    local status=0 through=""
    [ "$1" = "$(dpkg --print-architecture)" ] || through="; where the kernel does not run its \
programs, through qemu-user, whose binfmt handler is registered if it is not"
    echo "== a fresh Debian $codename for $1, a chroot in $2 (as root$through)"
    tools/fresh-debian.sh --arch "$1" --dir "$2" "$codename" true >"$2.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || tail -n 30 "$2.log"
    check "a fresh Debian $codename for $1 is made" test "$status" -eq 0
    return "$status"
}

# Each architecture's package: the version, lintian, two cross builds the same byte for byte
# as the release's where it is not the machine's own (the machine's is the reproducible test's),
# and its install and start on a fresh Debian of its architecture.
for architecture in "${architectures[@]}"; do
    deb=statuscodes_${version}_$architecture.deb
    named="the $architecture package is statuscodes $version"
    clean="lintian reports no tag on the $architecture package"
    same="two cross builds of the $architecture package are the same"
    release_same="and the same as the release's $architecture package"
    starts="the $architecture package installs and starts on a fresh Debian $codename"
    if [ -n "$no_chroots" ] && [ "$architecture" != "$native" ]; then
        for what in "$named" "$clean" "$same" "$release_same" "$starts"; do
            left_out "$what" "the package is cross-compiled in a chroot, and $no_chroots"
        done
        continue
    fi
    check "$named" test "$(dpkg-deb -f "$dist/$deb" Package Version)" \
        = "$(printf 'Package: statuscodes\nVersion: %s' "$version")"
    lintian --fail-on none --info --display-info "$dist/$deb" >"$work/lintian.log" 2>&1
    grep '^[EWIPXOC]: ' "$work/lintian.log" | sed 's/^/lintian: /' || true
    check "$clean" test -z "$(grep '^[EWIPXOC]: ' "$work/lintian.log")"

    if [ "$architecture" != "$native" ]; then
        root=$chroots/cross-$architecture
        if fresh_debian "$native" "$root"; then
            tools/fresh-debian.sh --dir "$root" --reuse "$codename" \
                packaging/deb/cross.sh --setup "$architecture" >>"$root.log" 2>&1 \
                || tail -n 30 "$root.log"
            # On the chroot's disk, as the release's own build: CPack counts the sizes of the
            # package's folders into its Installed-Size, and a tmpfs gives them other sizes.
            rebuilt=$(tools/fresh-debian.sh --dir "$root" --reuse "$codename" env TMPDIR=/var/tmp \
                bash tests/packaging/reproducible.sh --arch "$architecture" . 2>&1) || true
            echo "$rebuilt"
            check "$same" \
                grep -q '^PASS: the Debian package is the same in both builds' <<<"$rebuilt"
            check "$release_same" \
                grep -qF "$(sha256sum <"$dist/$deb" | cut -c1-64)" <<<"$rebuilt"
        fi
        rm -rf --one-file-system "$root"
    fi

    if [ -n "$no_chroots" ]; then
        left_out "$starts" "its fresh Debian is a chroot, and $no_chroots"
        continue
    fi
    root=$chroots/debian-$architecture
    if fresh_debian "$architecture" "$root"; then
        cp "$dist/$deb" "$root/root/"
        check "$starts" tools/fresh-debian.sh --arch "$architecture" --dir "$root" --reuse \
            "$codename" bash tests/packaging/debinstall.sh "/root/$deb" "$version"
    fi
    rm -rf --one-file-system "$root"
done
check "the Windows zip is the Windows build's" cmp -s "$dist/$win.zip" "build/windows/$win.zip"
check "the MSI is the Windows build's" cmp -s "$dist/$win.msi" "build/windows/$win.msi"

unzip -q "$dist/$web" -d "$work/web"
check "the web zip unpacks to the web folder, file for file" diff -r "$work/web" build/web

git archive --format=tar --prefix="statuscodes-$version/" HEAD >"$work/source.tar"
check "the source tarball is git archive of the commit" \
    cmp -s <(gzip -dc "$dist/$source") "$work/source.tar"
check "the tarball holds the commit's time for its builds" \
    test "$(tar -xOzf "$dist/$source" "statuscodes-$version/packaging/commit-time.txt")" \
    = "$(git log -1 --format=%ct)"
[ "$failures" -eq 0 ]
