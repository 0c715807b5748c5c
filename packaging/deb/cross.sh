#!/usr/bin/env bash
# The Debian package of another architecture, cross-compiled: adds the architecture to dpkg,
# installs Debian's cross compilers for it and its Qt, then configures, builds and packs the
# program into build/cross-ARCHITECTURE/packages/. Meant for a Debian of its own, as root (the
# release runs it in a chroot of tools/fresh-debian.sh): it changes the machine's dpkg.
#   packaging/deb/cross.sh [--setup] ARCHITECTURE   (--setup: the packages alone, no build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
setup_only=0
[ "${1:-}" != --setup ] || { setup_only=1; shift; }
arch=${1:?usage: $0 [--setup] ARCHITECTURE}

# The machine's own cmake, compilers' driver, Qt tools and the packaging tools; the other
# architecture's Qt, whose headers and libraries the program is built against.
packages=(cmake ninja-build dpkg-dev file icoutils qt6-base-dev-tools "crossbuild-essential-$arch"
    "qt6-base-dev:$arch")
dpkg --add-architecture "$arch"
tools/install-missing.sh "${packages[@]}" >/dev/null
[ "$setup_only" = 0 ] || exit 0

build=build/cross-$arch
umask 022
cmake -S . -B "$build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DSTATUSCODES_RELEASE_FLAGS=ON -DCMAKE_TOOLCHAIN_FILE=packaging/deb/cross.cmake -DSTATUSCODES_DEB_ARCH="$arch"
cmake --build "$build/release" -j "$(nproc)"
cpack --config "$build/release/CPackConfig.cmake" -G DEB -B "$build/packages"
