#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's qt6-base source with MinGW-w64, once per machine,
# into a cache folder named after the Qt version and the configure options, and prints the
# folder (the Qt prefix). Only what the program loads is built: Core, Gui, Widgets, the Windows
# platform plugin and the Windows Vista style, and beside them Qt's JPEG and ICO image plugins,
# which the packages leave out (the program is built with its images' pixels).
#   packaging/qt/windows.sh CACHE_DIR [JOBS]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=$(realpath -m -- "${1:?usage: $0 CACHE_DIR [JOBS]}")
jobs=${2:-$(nproc)}
toolchain=$here/../windows/mingw-w64.cmake

configure_options=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DFEATURE_optimize_size=ON
    -DBUILD_SHARED_LIBS=ON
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
    # Plugins and engines the program does not load: Direct2D platform, FreeType font engine
    # (Windows draws with DirectWrite and GDI), GIF images, Vulkan.
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_freetype=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_vulkan=OFF
    # Debian's source has no wintab headers.
    -DFEATURE_tabletevent=OFF
    # Document formats no widget of the program reads or writes.
    -DFEATURE_pdf=OFF
    -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_textodfwriter=OFF
    # Widgets, dialogs and parts of Core and Gui that no window of the program has; the toolkit
    # of the text box, labels, option buttons, list box and context menu stays whole.
    -DFEATURE_calendarwidget=OFF
    -DFEATURE_colordialog=OFF
    -DFEATURE_columnview=OFF
    -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_datetimeedit=OFF
    -DFEATURE_dial=OFF
    -DFEATURE_dockwidget=OFF
    -DFEATURE_errormessage=OFF
    -DFEATURE_filedialog=OFF
    -DFEATURE_graphicsview=OFF
    -DFEATURE_fontcombobox=OFF
    -DFEATURE_fontdialog=OFF
    -DFEATURE_keysequenceedit=OFF
    -DFEATURE_lcdnumber=OFF
    -DFEATURE_mdiarea=OFF
    -DFEATURE_progressdialog=OFF
    -DFEATURE_splashscreen=OFF
    -DFEATURE_style_fusion=OFF
    -DFEATURE_style_stylesheet=OFF
    -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_tablewidget=OFF
    -DFEATURE_toolbox=OFF
    -DFEATURE_treewidget=OFF
    -DFEATURE_undoview=OFF
    -DFEATURE_wizard=OFF
    -DFEATURE_hijricalendar=OFF
    -DFEATURE_jalalicalendar=OFF
    -DFEATURE_mimetype=OFF
    -DFEATURE_process=OFF
    -DFEATURE_sharedmemory=OFF
    -DFEATURE_systemsemaphore=OFF
    -DFEATURE_xmlstream=OFF
    -DFEATURE_movie=OFF
    -DFEATURE_picture=OFF
    -DFEATURE_sessionmanager=OFF
    -DFEATURE_systemtrayicon=OFF
    -DFEATURE_undostack=OFF
    -DFEATURE_imageformat_ppm=OFF
    -DFEATURE_imageformat_xbm=OFF
    # Text shaping beyond one glyph per character, kerning included, is for scripts the program
    # does not show; HarfBuzz would cost a quarter of the build.
    -DFEATURE_harfbuzz=OFF
    # Qt's own copies of the third-party libraries; the MinGW tree has none.
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_zlib=OFF
)

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
upstream=${version#*:}
# Qt 6.8's plugin of the Windows Vista style, that of the modern Windows styles, uses
# QGraphicsView with its drop-shadow effect, QCommandLinkButton and the application's style
# sheet whatever the configuration: there the three stay.
if dpkg --compare-versions "$upstream" ge 6.8; then
    kept=()
    for option in "${configure_options[@]}"; do
        case $option in
        -DFEATURE_graphicsview=OFF | -DFEATURE_commandlinkbutton=OFF) ;;
        -DFEATURE_style_stylesheet=OFF) ;;
        *) kept+=("$option") ;;
        esac
    done
    configure_options=("${kept[@]}")
fi
# The project's fixes of Qt's source, for Qt's minor version (packaging/qt/patches/6.4/ for Qt 6.4,
# 6.8/ for Qt 6.8): each says what it fixes. A Qt that no longer needs one fails to take it, loudly.
patches=()
for patch in "$here/patches/$(cut -d. -f1,2 <<<"$upstream")"/*.patch; do
    [ -f "$patch" ] && patches+=("$patch")
done
key=$(printf '%s\n' "$version" "$compiler" "${configure_options[@]}" \
    | cat - "$toolchain" ${patches[@]+"${patches[@]}"} | sha256sum | cut -c1-12)
prefix="$cache/qt-windows-${version//[:~]/_}-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

. "$here/staging.sh"
mkdir -p "$cache"
begin_staging windows "$prefix"
source_dir=$("$here/source.sh" "$cache")
# The shared source stays Debian's own: a build with fixes builds a copy that has them.
if [ ${#patches[@]} -gt 0 ]; then
    cp -a "$source_dir" "$staging/source"
    source_dir=$staging/source
    for patch in "${patches[@]}"; do
        patch -d "$source_dir" -p1 --forward --quiet <"$patch" >&2
    done
fi
echo "Building Qt $version for Windows in $staging (a first build takes a while)" >&2
in_own_group cmake -S "$source_dir" -B "$staging/build" "${configure_options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    >"$staging/configure.log" 2>&1 \
    || { tail -n 50 "$staging/configure.log" >&2; exit 1; }
in_own_group cmake --build "$staging/build" -j "$jobs" >&2
DESTDIR="$staging/root" cmake --install "$staging/build" >"$staging/install.log"
cp "$staging/configure.log" "$staging/root$prefix/configure.log"
cp "$staging/build/.ninja_log" "$staging/root$prefix/ninja.log"
# The licences that come with what the packages ship: Qt's own, and those of the third-party code
# built into Core, Gui and Widgets.
mkdir -p "$staging/root$prefix/licences/3rdparty"
cp "$source_dir"/LICENSES/{LGPL-3.0-only,GPL-3.0-only}.txt "$staging/root$prefix/licences/"
for licence in blake2/COPYING double-conversion/LICENSE easing/LICENSE \
    icc/LICENSE.txt libjpeg/LICENSE libpng/LICENSE pcre2/LICENCE pcre2/LICENCE-SLJIT \
    pixman/LICENSE rfc6234/LICENSE tinycbor/LICENSE zlib/LICENSE; do
    cp "$source_dir/src/3rdparty/$licence" \
        "$staging/root$prefix/licences/3rdparty/${licence%%/*}-$(basename "${licence%.*}")"
done
finish_staging
