#!/usr/bin/env bash
# Builds the committed sources twice, from two fresh clones in folders of different names and
# depths, with file times, time zones and locales of their own, each with nothing but plain
# cmake, cmake --build and cpack -G DEB, and the Windows zip with packaging/windows/package.sh;
# the Debian packages and the zips must be the same byte for byte. Where they differ, diffoscope
# says where. The Windows build reuses the Qt for Windows that the named Windows build was made
# with; without one, the zip is not compared. With --arch, the Debian package is that of another
# architecture, cross-compiled as packaging/deb/cross.sh does (whose --setup installs what it
# needs).
#   reproducible.sh [--arch ARCHITECTURE] SOURCE-DIRECTORY [WINDOWS-BUILD-DIRECTORY]
set -euo pipefail
cross=()
if [ "${1:-}" = --arch ]; then
    cross=(-DCMAKE_TOOLCHAIN_FILE=packaging/deb/cross.cmake -DSTATUSCODES_DEB_ARCH="$2")
    shift 2
fi
source_dir=$(realpath "$1")
windows_dir=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
commit=$(git -C "$source_dir" rev-parse HEAD)
version=$(sed -n 's/^project(StatusCodes VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
qt=
if [ -n "$windows_dir" ]; then
    qt=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$windows_dir/program/CMakeCache.txt")
fi
echo "commit $commit, version $version${qt:+, Qt for Windows in $qt}"

# build FOLDER [FILE-TIME]: a clone of the commit in FOLDER, its files given FILE-TIME if named,
# built and packed there. The environment names no time: the build must take the commit's itself.
build() {
    local clone=$1 file_time=${2:-}
    git clone --quiet --no-checkout "$source_dir" "$clone"
    git -C "$clone" -c advice.detachedHead=false checkout --quiet "$commit"
    [ -z "$file_time" ] \
        || find "$clone" -path "$clone/.git" -prune -o -exec touch -h -d "$file_time" {} +
    (
        cd "$clone"
        unset SOURCE_DATE_EPOCH
        cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
            -DSTATUSCODES_RELEASE_FLAGS=ON "${cross[@]}" >configure.log
        cmake --build build/release -j 4 >build.log
        cpack --config build/release/CPackConfig.cmake -G DEB -B build/packages >cpack.log 2>&1
        if [ -n "$qt" ]; then
            packaging/windows/package.sh "$qt" build/windows >windows.log 2>&1 \
                || { cat windows.log; exit 1; }
        fi
    ) || { echo "FAIL: the build in $clone failed"; exit 1; }
}

# CPack gives the three members of the package the modes of the files it wrote them from, which
# follow the umask: both builds have the umask of Debian's own package builds.
umask 022
first=$work/one/statuscodes
second=$work/second-build/a/deeper/folder/statuscodes
# The first clone's files years older than the second's: a build that stamps file times differs.
TZ=UTC LC_ALL=C.UTF-8 build "$first" '2001-02-03 04:05:06'
TZ=Asia/Tokyo LC_ALL=C build "$second"

# same DESCRIPTION RELATIVE-PATH: the file of both builds is the same.
same() {
    local what=$1 path=$2
    if cmp -s "$first/$path" "$second/$path"; then
        echo "PASS: $what is the same in both builds: $(sha256sum <"$first/$path" | cut -c1-64)"
        return
    fi
    echo "FAIL: $what differs between the builds:"
    sha256sum "$first/$path" "$second/$path"
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$first/$path" "$second/$path" 2>&1 | head -n 200
    fi
    failures=$((failures + 1))
}
same "the Debian package" "build/packages/$(basename "$(echo "$first"/build/packages/*.deb)")"
if [ -n "$qt" ]; then
    same "the Windows zip" "build/windows/statuscodes-$version-win64.zip"
else
    echo "No Windows build named: the zip is not compared."
fi
[ "$failures" -eq 0 ]
