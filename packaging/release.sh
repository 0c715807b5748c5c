#!/usr/bin/env bash
# Writes every download of a release into one folder, from the builds of the commit: the Debian
# package of this machine's architecture (made here from the Linux build) and those of the other
# architectures, as named, the Windows zip and MSI, the web folder as a zip, the source of the
# commit from git, and SHA256SUMS over them.
#   packaging/release.sh LINUX-BUILD WINDOWS-BUILD WEB-FOLDER OUTPUT-DIR [OTHER-DEB...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/.." && pwd)
usage="usage: $0 LINUX-BUILD WINDOWS-BUILD WEB-FOLDER OUTPUT-DIR [OTHER-DEB...]"
linux=$(realpath "${1:?$usage}") windows=$(realpath "${2:?$usage}") web=$(realpath "${3:?$usage}")
out=${4:?$usage}
others=("${@:5}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux/CMakeCache.txt")
stamp=$(cat "$linux/source-date-epoch")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

win=statuscodes-$version-win64
webzip=statuscodes-$version-web.zip
source=statuscodes-$version.tar.gz

rm -rf "$out"
mkdir -p "$out"
cpack --config "$linux/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; exit 1; }
# The package's name as CPack gave it, with the architecture of the build.
deb=$(basename "$(echo "$work"/deb/*.deb)")
cp "$work/deb/$deb" "${others[@]}" "$out/"
# The packages in the order of their names, as the architectures sort.
mapfile -t debs < <(for other in "$deb" "${others[@]}"; do basename "$other"; done | LC_ALL=C sort)
cp "$windows/$win.zip" "$windows/$win.msi" "$out/"

# The web folder's files at the top of the zip, with the commit's time and the same modes
# whatever the umask, in the order of their names; zip stores local times, taken in UTC.
cp -r "$web" "$work/web"
chmod -R u=rwX,go=rX "$work/web"
find "$work/web" -exec touch -h -d "@$stamp" {} +
(cd "$work/web" && find . -type f | LC_ALL=C sort | sed 's|^\./||' \
    | TZ=UTC zip -X -9 -q "$work/$webzip" -@)
cp "$work/$webzip" "$out/"

# The source as git holds it, under a folder named after the version; git archive writes the
# commit's time into packaging/commit-time.txt for the builds of the tarball.
git -C "$source_dir" archive --format=tar.gz --prefix="statuscodes-$version/" \
    -o "$(realpath "$out")/$source" HEAD

(cd "$out" && sha256sum "${debs[@]}" "$win.zip" "$win.msi" "$webzip" "$source" >SHA256SUMS)
ls -l "$out"
