#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows against a Qt for Windows and makes its two
# packages: the portable zip and the MSI installer, each holding exactly what the program loads
# (stripped) and the licence texts.
#   packaging/windows/package.sh QT_PREFIX OUTPUT_DIR   (OUTPUT_DIR: build/windows)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
qt=${1:?usage: $0 QT_PREFIX OUTPUT_DIR}
out=$(mkdir -p "${2:?usage: $0 QT_PREFIX OUTPUT_DIR}" && cd "$2" && pwd)

# A tree configured with another Qt keeps that Qt's paths in its cache (Qt6_DIR and the rest),
# and would build against it: it starts afresh.
[ "$(cat "$out/program/qt-prefix" 2>/dev/null)" = "$qt" ] || rm -rf "$out/program"
mkdir -p "$out/program"
echo "$qt" >"$out/program/qt-prefix"
cmake -S "$source_dir" -B "$out/program" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DSTATUSCODES_RELEASE_FLAGS=ON \
    -DCMAKE_PREFIX_PATH="$qt" \
    -DCMAKE_FIND_ROOT_PATH="$qt" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DBUILD_TESTING=OFF >"$out/program-configure.log" \
    || { cat "$out/program-configure.log"; exit 1; }
cmake --build "$out/program"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/program/CMakeCache.txt")
name=statuscodes-$version-win64
stage=$out/$name
rm -rf "$stage"
mkdir -p "$stage"/{platforms,styles,translations,licences}

# The program and what it loads, in the layout Qt looks in beside a deployed executable: the
# plugins in folders of their kind, Qt's translations in translations/. No image plugin: the
# program is built with its images' pixels and decodes none.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
# Qt puts executables at the top of a Windows build tree, beside the DLLs they would load.
cp "$out/program/statuscodes.exe" "$stage/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$runtime"/{libstdc++-6.dll,libgcc_s_seh-1.dll} /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll \
    "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
# The Windows Vista style, a plugin of its own in Qt 6.4 and, in Qt 6.8, one of the modern
# Windows styles' plugin, beside the Windows 11 style.
style=qwindowsvistastyle.dll
[ -f "$qt/plugins/styles/qmodernwindowsstyle.dll" ] && style=qmodernwindowsstyle.dll
cp "$qt/plugins/styles/$style" "$stage/styles/"
cp /usr/share/qt6/translations/qtbase_bg.qm "$stage/translations/"
# strip stamps each file it writes with the time of SOURCE_DATE_EPOCH, or else with the current
# time: the commit's, as the build took it.
stamp=$(cat "$out/program/source-date-epoch")
find "$stage" \( -name '*.exe' -o -name '*.dll' \) \
    -exec env SOURCE_DATE_EPOCH="$stamp" x86_64-w64-mingw32-strip --strip-all {} +

# Licence texts, with Windows line breaks: the program's, Qt's with those of the third-party code
# built into what is shipped (libjpeg is in the JPEG plugin alone), and the MinGW runtime's
# (GCC's runtime libraries, winpthreads).
crlf() { sed 's/\r*$/\r/' "$1" >"$stage/licences/$2"; }
crlf "$source_dir/LICENSE" statuscodes-GPL-3.0-or-later.txt
crlf "$qt/licences/LGPL-3.0-only.txt" Qt-LGPL-3.0-only.txt
crlf "$qt/licences/GPL-3.0-only.txt" Qt-GPL-3.0-only.txt
for licence in "$qt"/licences/3rdparty/*; do
    [ "$(basename "$licence")" = libjpeg-LICENSE ] && continue
    crlf "$licence" "Qt-3rdparty-$(basename "$licence").txt"
done
crlf /usr/share/doc/gcc-mingw-w64-base/copyright MinGW-GCC-runtime.txt
crlf /usr/share/doc/mingw-w64-common/copyright MinGW-w64-winpthreads.txt

# The commit's time and the same modes whatever the umask on every file, so that the packages
# depend on their contents alone. zip stores local times: they are taken in UTC.
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$stamp" {} +

rm -f "$out/$name.zip"
(cd "$stage" && find . -type f | LC_ALL=C sort | sed 's|^\./||' \
    | TZ=UTC zip -X -9 -q "$out/$name.zip" -@)

"$here/msi.sh" "$stage" "$version" "$out/$name.msi" "$out/program/packaging/statuscodes.wxs"
ls -l "$out/$name.zip" "$out/$name.msi"
