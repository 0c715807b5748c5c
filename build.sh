#!/usr/bin/env bash
# Sets up, builds and starts the program, or builds it and runs every test, on Debian or Ubuntu.
#   ./build.sh run    install what is missing, build (Release) and start the program
#   ./build.sh test   install what is missing, build and run every test
#   ./build.sh bench  install what is missing, build (Release) and run the benchmarks
#   ./build.sh windows  install what is missing, build Qt for Windows (once) and the program, and
#                     write its zip and MSI to build/windows/
#   ./build.sh web    install what is missing, build the program for the browser with Debian's
#                     emscripten, and write the page to build/web/
#   ./build.sh release [ARCHITECTURE...]  install what is missing, build everything from the
#                     committed tree and write every download of the version, with SHA256SUMS,
#                     to build/dist/: the Debian packages of the architectures named, of all
#                     of release_architectures where none is
set -euo pipefail
# The cache of the cross builds' Qt, where given, as the caller meant it before the change of
# folder: the Qt builds hand it to CMake, which would make a relative path absolute elsewhere.
[ -z "${STATUSCODES_CACHE:-}" ] || STATUSCODES_CACHE=$(realpath -m -- "$STATUSCODES_CACHE")
cd "$(dirname "${BASH_SOURCE[0]}")"

# The system packages, in one place: what building and running the program needs, and what the
# tests need on top (a real X server with a window manager, a Wayland compositor with Xwayland,
# a screen reader with a speech server, the C library's locale sources for localedef, and tools to
# drive and look at them). Every build is on Ninja; dpkg-dev gives the release's build Debian's
# hardening flags (dpkg-buildflags).
run_packages=(cmake ninja-build g++ qt6-base-dev icoutils fonts-liberation2 qt6-translations-l10n
    dpkg-dev)
test_packages=(xvfb xauth openbox xdotool x11-utils wmctrl xclip imagemagick
    hunspell hunspell-bg locales binutils-mingw-w64-x86-64
    dpkg-dev file desktop-file-utils appstream fonts-dejavu-core
    x11-xserver-utils qt6-gtk-platformtheme at-spi2-core dbus-daemon python3-pyatspi
    valgrind strace pkgconf weston xwayland qt6-wayland
    lintian groff-base man-db mandoc diffoscope-minimal git orca speech-dispatcher shellcheck)
# The Windows packages: MinGW-w64, Debian's Qt source (dpkg-dev unpacks it), wixl with msitools
# and python3 for the MSI; their tests run the program under Wine.
windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev ninja-build zip unzip wixl msitools python3
    wine wine64 binutils-mingw-w64-x86-64 qt6-translations-l10n)
bench_packages=(libxcb1-dev xvfb openbox x11-utils dbus-daemon valgrind perl linux-perf binutils)
# The web build (Debian's emscripten, with the node modules it runs on; fontTools and woff2 cut
# the window's font; brotli and gzip compress the files) and its tests in Debian's Chromium,
# Firefox ESR and WebKitGTK (through its WebDriver), driven from node, the last two on an X server
# of the tests' own, where xdotool presses WebKit's keys to enlarge the text; poppler's tools read
# the pages it prints.
web_packages=(cmake ninja-build emscripten binaryen node-acorn python3-fonttools woff2 brotli)
web_test_packages=(chromium firefox-esr webkit2gtk-driver xvfb xauth xdotool poppler-utils)
# The release: git for the source tarball, dpkg-dev for the Debian package's flags and
# dependencies, file for CPack's search of the executables whose libraries it depends on.
release_packages=(git zip dpkg-dev file)
# The architectures of a release's Debian packages: the machine's own is built here, each other
# one cross-compiled (foreign_package); the release's checks install and start each.
release_architectures=(amd64 arm64)
command -v npm >/dev/null 2>&1 || web_test_packages+=(npm)

jobs=$(nproc 2>/dev/null || echo 2)

# Every build folder is on Ninja, and CMake keeps one generator for a folder: one that an older
# ./build.sh made with Makefiles is made afresh, with a line that says so.
for folder in build/release build/test build/sanitize build/web-program build/bench; do
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$folder/CMakeCache.txt" 2>/dev/null) \
        || true
    if [ -n "$generator" ] && [ "$generator" != Ninja ]; then
        echo "$folder was made with $generator: making it afresh with Ninja"
        rm -rf --one-file-system "$folder"
    fi
done

# Whether the tree is a git clone with nothing uncommitted, as a release needs.
committed() {
    git rev-parse --is-inside-work-tree >/dev/null 2>&1 && [ -z "$(git status --porcelain)" ]
}

# source_files: every file of the tree outside build/ and .git/, with its type, size and time of
# change, in a fixed order; the tests must leave it as they found it, in a git clone or not, and
# whatever .gitignore would hide.
source_files() {
    find . \( -path ./build -o -path ./.git \) -prune \
        -o -type d -printf '%p/\n' -o -printf '%p %y %s %T@\n' | LC_ALL=C sort
}

# foreign_package ARCHITECTURE FOLDER: the Debian package of the commit for another
# architecture, written into FOLDER, cross-compiled by packaging/deb/cross.sh against that
# architecture's Qt in a Debian of this machine's architecture and release, which
# tools/fresh-debian.sh makes (a chroot, as root, through sudo when not run as root), so that the
# other architecture is added to its dpkg and not to this machine's. The chroot is kept in the
# cache, with what it installed, for the next release.
foreign_package() {
    local root codename cache=${STATUSCODES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/statuscodes}
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    root=$cache/chroots/$codename-cross
    echo "== the $1 package, cross-compiled in a Debian chroot in $root (as root)"
    tools/fresh-debian.sh --reuse --dir "$root" "$codename" packaging/deb/cross.sh "$1"
    cp "$root/root/statuscodes/build/cross-$1/packages/statuscodes_"*"_$1.deb" "$2/"
}

# build_web: the program for the browser, built with Debian's emscripten, and its site installed
# into build/web/, a folder that any static web server serves as it is (web/CMakeLists.txt).
# Debian's emscripten finds its JavaScript tools' modules (acorn) in Debian's node folder, and
# runs on Debian's Python, whose fontTools (python3-fonttools) cut the window's font.
build_web() {
    local build=build/web-program
    mkdir -p build
    NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 emcmake cmake -S . -B "$build" \
        -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF -DSTATUSCODES_RELEASE_FLAGS=ON \
        -DSTATUSCODES_PYTHON=/usr/bin/python3 >"$build.configure.log" 2>&1 \
        || { tail -n 40 "$build.configure.log" >&2; return 1; }
    NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 cmake --build "$build" -j "$jobs"
    rm -rf build/web.new
    cmake --install "$build" --prefix build/web.new >/dev/null
    rm -rf build/web
    mv build/web.new build/web
    echo "$PWD/build/web"
}

# chroots_allowed: whether this run may make the chroots of tools/fresh-debian.sh: as root, or
# where sudo gives root without asking for a password (which a long test run cannot wait for).
chroots_allowed() {
    [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null
}

build_windows() {
    local qt cache=${STATUSCODES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/statuscodes}
    qt=$(packaging/qt/windows.sh "$cache" "$jobs")
    packaging/windows/package.sh "$qt" build/windows
}

case "${1:-}" in
run)
    tools/install-missing.sh "${run_packages[@]}"
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DSTATUSCODES_RELEASE_FLAGS=ON
    cmake --build build/release -j "$jobs"
    exec build/release/desktop/statuscodes
    ;;
test)
    tools/install-missing.sh "${run_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" \
        "${web_packages[@]}" "${web_test_packages[@]}"
    # A tree that is committed now must still be at the end, and then makes the release; so must
    # CI's clone, whatever it holds.
    clean_before=false
    committed && clean_before=true
    mkdir -p build
    source_files >build/source-files-before
    # The Windows packages and the web build once; their tests run in the normal tree only.
    build_windows
    build_web >/dev/null
    # Every test twice: on a normal build, and on one with AddressSanitizer and
    # UndefinedBehaviorSanitizer, where any memory error or undefined behaviour fails the run.
    failed=0
    # The normal tree has the release's flags, which lintian checks in its Debian package.
    for variant in test sanitize; do
        sanitize=OFF release_flags=ON
        [ "$variant" = sanitize ] && sanitize=ON release_flags=OFF
        cross=()
        [ "$variant" = test ] && cross=(-DSTATUSCODES_WINDOWS_DIR="$PWD/build/windows"
            -DSTATUSCODES_WEB_DIR="$PWD/build/web")
        cmake -S . -B "build/$variant" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DBUILD_TESTING=ON -DSTATUSCODES_SANITIZE="$sanitize" \
            -DSTATUSCODES_RELEASE_FLAGS="$release_flags" "${cross[@]}"
        cmake --build "build/$variant" -j "$jobs"
        echo "== tests of the $variant build"
        ctest --test-dir "build/$variant" --output-on-failure -j "$jobs" || failed=1
        # Each test left out on this machine says why in its output's SKIP: line.
        awk '/^[0-9]+\/[0-9]+ Test: / { test = $3 }
            sub(/^SKIP: /, "") { print "left out: " test ": " $0 }' \
            "build/$variant/Testing/Temporary/LastTest.log"
    done
    # The tests write into the build tree only.
    source_files >build/source-files-after
    if ! cmp -s build/source-files-before build/source-files-after; then
        echo "== FAIL: the tests changed the source tree (< before, > after):"
        diff build/source-files-before build/source-files-after || true
        failed=1
    fi
    # The release once, from the builds above, where the tree is committed, as CI's clone is. A
    # tree that was committed before the tests, or CI's, must make it: a release that cannot be
    # made there is a failure, not a step passed over.
    # The other architectures' packages are cross-compiled in a chroot; where this run may make
    # none, the release has the machine's own, and its checks say what they leave out.
    if committed; then
        echo "== release"
        native=$(dpkg --print-architecture)
        built=("$native")
        chroots_allowed && built=("${release_architectures[@]}")
        { "$0" release "${built[@]}" \
            && tests/packaging/release.sh build/dist "$native" "${release_architectures[@]}"; } \
            || failed=1
    else
        if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
            why="the tree is not a git clone"
        elif $clean_before; then
            why="the tree was committed before the tests and is not now"
        else
            why="the tree has uncommitted changes"
        fi
        if $clean_before || [ -n "${CI:-}" ]; then
            echo "== FAIL: no release: $why${CI:+ (CI is set)}"
            git status --short 2>/dev/null || true
            failed=1
        else
            echo "== no release: $why"
        fi
    fi
    exit "$failed"
    ;;
bench)
    tools/install-missing.sh "${run_packages[@]}" "${bench_packages[@]}"
    exec bench/run.sh "${@:2}"
    ;;
windows)
    tools/install-missing.sh "${run_packages[@]}" "${windows_packages[@]}"
    build_windows
    ;;
web)
    tools/install-missing.sh "${web_packages[@]}"
    build_web
    ;;
release)
    tools/install-missing.sh "${release_packages[@]}"
    if ! committed; then
        git status --short >&2 || true
        echo "A release is made of a commit of a git clone: commit or remove the changes." >&2
        exit 1
    fi
    architectures=("${@:2}")
    [ ${#architectures[@]} -gt 0 ] || architectures=("${release_architectures[@]}")
    for architecture in "${architectures[@]}"; do
        [[ " ${release_architectures[*]} " = *" $architecture "* ]] \
            || { echo "$0 release: no package for $architecture (${release_architectures[*]})" >&2
                exit 2; }
    done
    tools/install-missing.sh "${run_packages[@]}" "${windows_packages[@]}" "${web_packages[@]}"
    # The umask of Debian's own package builds: CPack gives the package's members its modes.
    umask 022
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DSTATUSCODES_RELEASE_FLAGS=ON
    cmake --build build/release -j "$jobs"
    build_windows
    build_web >/dev/null
    rm -rf build/foreign
    mkdir -p build/foreign
    for architecture in "${architectures[@]}"; do
        [ "$architecture" = "$(dpkg --print-architecture)" ] \
            || foreign_package "$architecture" build/foreign
    done
    mapfile -t others < <(find build/foreign -name '*.deb' | LC_ALL=C sort)
    packaging/release.sh build/release build/windows build/web build/dist "${others[@]}"
    ;;
*)
    echo "usage: $0 run|test|bench|windows|web|release" >&2
    exit 2
    ;;
esac
