#!/usr/bin/env bash
# Builds Qt for WebAssembly from Debian's qt6-base source with Debian's emscripten, once per
# machine, into a cache folder named after the Qt version, the emscripten version and the
# configure options, and prints the folder (the Qt prefix). Only what the program uses is built:
# a static Core, Gui, Widgets and OpenGL (whose texture blitter the WebAssembly platform plugin
# draws with), without threads and without any image format: the program's images are built in
# as pixels.
#   packaging/qt/web.sh CACHE_DIR [JOBS]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=$(realpath -m -- "${1:?usage: $0 CACHE_DIR [JOBS]}")
jobs=${2:-$(nproc)}
patches=("$here/web-no-plugin-fonts.patch")
# The configure checks' results, known beforehand: running them takes minutes.
checks=$here/web-checks.cmake

configure_options=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
    -DBUILD_SHARED_LIBS=OFF
    -DFEATURE_rpath=OFF
    # No threads: the page then needs no cross-origin isolation headers and runs from any
    # static web server.
    -DFEATURE_thread=OFF
    -DFEATURE_optimize_size=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    # Modules the program does not use.
    -DFEATURE_concurrent=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_network=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_xml=OFF
    # Image formats and document formats the program never reads or writes: its images are
    # built in as pixels, so no image file is ever decoded, PNG included.
    -DFEATURE_gif=OFF
    -DFEATURE_png=OFF
    -DFEATURE_ico=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_imageformat_ppm=OFF
    -DFEATURE_imageformat_xbm=OFF
    -DFEATURE_movie=OFF
    -DFEATURE_picture=OFF
    -DFEATURE_pdf=OFF
    -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_textodfwriter=OFF
    -DFEATURE_vulkan=OFF
    # The built-in MIME database: no file name or content type is ever looked up.
    -DFEATURE_mimetype_database=OFF
    # Widgets and dialogs the window does not have, and style sheets, which it does not use.
    -DFEATURE_calendarwidget=OFF
    -DFEATURE_colordialog=OFF
    -DFEATURE_columnview=OFF
    -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_fontcombobox=OFF
    -DFEATURE_graphicsview=OFF
    -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_tableview=OFF
    -DFEATURE_tablewidget=OFF
    -DFEATURE_treeview=OFF
    -DFEATURE_treewidget=OFF
    -DFEATURE_undostack=OFF
    -DFEATURE_undoview=OFF
    -DFEATURE_datetimeedit=OFF
    -DFEATURE_dial=OFF
    -DFEATURE_dockwidget=OFF
    -DFEATURE_errormessage=OFF
    -DFEATURE_filedialog=OFF
    -DFEATURE_fontdialog=OFF
    -DFEATURE_inputdialog=OFF
    -DFEATURE_keysequenceedit=OFF
    -DFEATURE_lcdnumber=OFF
    -DFEATURE_mdiarea=OFF
    -DFEATURE_progressdialog=OFF
    -DFEATURE_splashscreen=OFF
    -DFEATURE_style_stylesheet=OFF
    # The page's style is Fusion.
    -DFEATURE_style_windows=OFF
    -DFEATURE_toolbox=OFF
    -DFEATURE_wizard=OFF
    # Parts of Core and Gui that a page cannot use or the program never reaches; SHA-3 (which
    # Qt's hashing needs) built small rather than fast.
    -DFEATURE_gestures=OFF
    -DFEATURE_settings=OFF
    -DFEATURE_sha3_fast=OFF
    -DFEATURE_hijricalendar=OFF
    -DFEATURE_jalalicalendar=OFF
    -DFEATURE_sessionmanager=OFF
    -DFEATURE_sharedmemory=OFF
    -DFEATURE_systemsemaphore=OFF
    -DFEATURE_systemtrayicon=OFF
    -DFEATURE_xmlstream=OFF
)

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
emscripten=$(cat /usr/share/emscripten/emscripten-version.txt)
key=$(printf '%s\n' "$version" "$emscripten" "${configure_options[@]}" | cat - "${patches[@]}" \
    "$checks" | sha256sum | cut -c1-12)
prefix="$cache/qt-web-${version//[:~]/_}-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

. "$here/staging.sh"
mkdir -p "$cache"
begin_staging web "$prefix"
source_dir=$("$here/source.sh" "$cache")
echo "Building Qt $version for WebAssembly in $staging (a first build takes a while)" >&2

# The source as hard links, so that the patches change a private copy of the files they touch
# and the shared source stays as Debian ships it.
cp -al "$source_dir" "$staging/source"
for patch in "${patches[@]}"; do
    while read -r file; do
        cp --remove-destination "$source_dir/$file" "$staging/source/$file"
    done < <(sed -n 's|^+++ [^/]*/\([^[:space:]]*\).*|\1|p' "$patch")
    patch -d "$staging/source" -p1 --quiet <"$patch"
done

# Qt's CMake files look for emscripten in an emsdk's layout: $EMSDK/.emscripten names the
# emscripten folder, which holds emcc and cmake/. Links to Debian's emscripten make one; the
# prefix gets one too, for the programs built with this Qt.
make_emsdk() {
    mkdir -p "$1/upstream/emscripten"
    ln -s /usr/share/emscripten/* "$1/upstream/emscripten/"
    for tool in emcc em++ emar emranlib; do
        ln -s "/usr/bin/$tool" "$1/upstream/emscripten/$tool"
    done
    echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$1/.emscripten"
}
make_emsdk "$staging/emsdk"
export EMSDK=$staging/emsdk
# emscripten's JavaScript optimizer needs acorn, which Debian keeps among its node modules; its
# Python scripts run on Debian's Python, which they are packaged for, not one earlier on PATH.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3

in_own_group cmake -S "$staging/source" -B "$staging/build" -C "$checks" "${configure_options[@]}" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$staging/configure.log" 2>&1 \
    || { tail -n 50 "$staging/configure.log" >&2; exit 1; }
in_own_group cmake --build "$staging/build" -j "$jobs" >&2
DESTDIR="$staging/root" cmake --install "$staging/build" >"$staging/install.log"
cp "$staging/configure.log" "$staging/root$prefix/configure.log"
make_emsdk "$staging/root$prefix/emsdk"
# The licences of what the program links: Qt's own and that of the third-party code in Core,
# Gui and Widgets.
mkdir -p "$staging/root$prefix/licences/3rdparty"
cp "$source_dir"/LICENSES/{LGPL-3.0-only,GPL-3.0-only}.txt "$staging/root$prefix/licences/"
for licence in double-conversion/LICENSE easing/LICENSE freetype/LICENSE.txt harfbuzz-ng/COPYING \
    icc/LICENSE.txt libjpeg/LICENSE libpng/LICENSE pcre2/LICENCE pixman/LICENSE \
    tinycbor/LICENSE zlib/LICENSE; do
    cp "$source_dir/src/3rdparty/$licence" \
        "$staging/root$prefix/licences/3rdparty/${licence%%/*}-$(basename "${licence%.*}")"
done
finish_staging
