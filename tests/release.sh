#!/usr/bin/env bash
# Checks the release folder of ./build.sh release: exactly the downloads of the version and
# SHA256SUMS; every checksum holds (sha256sum -c); each download is what it says: the Debian
# package of the version, the zip and MSI of the Windows build, the web folder, and the source
# of the commit as git archive makes it.
#   tests/release.sh DIST-DIRECTORY
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dist=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. tests/checks.sh
version=$(sed -n 's/^project(StatusCodes VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=statuscodes_${version}_$(dpkg --print-architecture).deb win=statuscodes-$version-win64
web=statuscodes-$version-web.zip source=statuscodes-$version.tar.gz
downloads=("$deb" "$win.zip" "$win.msi" "$web" "$source")

ls -l "$dist"
check "the folder holds the downloads and SHA256SUMS, nothing else" \
    test "$(ls "$dist")" = "$(printf '%s\n' "${downloads[@]}" SHA256SUMS | LC_ALL=C sort)"
check "SHA256SUMS names each download once" \
    test "$(awk '{ print $2 }' "$dist/SHA256SUMS")" = "$(printf '%s\n' "${downloads[@]}")"
(cd "$dist" && sha256sum -c SHA256SUMS) | sed 's/^/sha256sum -c: /'
check "every checksum holds (sha256sum -c)" bash -c "cd '$dist' && sha256sum --quiet -c SHA256SUMS"

check "the Debian package is statuscodes $version" \
    test "$(dpkg-deb -f "$dist/$deb" Package Version)" \
    = "$(printf 'Package: statuscodes\nVersion: %s' "$version")"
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
