#!/usr/bin/env bash
# Builds the program for the browser with Debian's emscripten and writes build/web/, a folder
# that any static web server serves as it is: the page, the program, its font and images, its
# manifest, icons and service worker, and licences.
#   packaging/web/build.sh [JOBS]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${1:-$(nproc)}
build="$root/build/web-program"
out="$root/build/web"

# Debian's emscripten finds its JavaScript tools' modules (acorn) in Debian's node folder, and
# runs on Debian's Python, whose fontTools (python3-fonttools) cut the window's font.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
mkdir -p "$build"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF \
    -DSTATUSCODES_RELEASE_FLAGS=ON -DSTATUSCODES_PYTHON=/usr/bin/python3 \
    >"$build.configure.log" 2>&1 || { tail -n 40 "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j "$jobs"

# The version, the program's title and the window's colour, as the program's build has them.
# shellcheck source=page.env.in
. "$build/web/page.env"
description="Урок по биология: кодовете на природозащитния статус от Червения списък на IUCN"

rm -rf "$out.new"
mkdir -p "$out.new"
cp "$build/web/statuscodes.wasm" "$build/web/statuscodes-serif.woff2" "$out.new/"
cp "$root/assets/banner.jpg" "$root/assets/banner@2x.jpg" "$here/offline.js" "$out.new/"
cp "$root/assets/statusicon.ico" "$out.new/favicon.ico"
cp "$root/assets/icons/statusicon-192.png" "$out.new/icon-192.png"
cp "$root/assets/icons/statusicon-512.png" "$out.new/icon-512.png"
cp "$root/LICENSE" "$out.new/LICENSE.txt"
cp "$root/assets/web/StatuscodesSerif-LICENSE.txt" "$out.new/"

fill() {
    sed -e "s|@TITLE@|$title|g" -e "s|@DESCRIPTION@|$description|g" \
        -e "s|@VERSION@|$version|g" -e "s|@BACKGROUND@|$background|g" "$@"
}
# The program's script and the page's own, and its style sheet, are files beside the page, as a
# site's security policy of the site's own files alone wants them. They are ASCII, so that a
# server that names another character set garbles nothing.
for file in "$build/web/statuscodes.js" "$here/page.js" "$here/statuscodes.css"; do
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$file"; then
        echo "$file holds a character beyond ASCII" >&2
        exit 1
    fi
done
cp "$build/web/statuscodes.js" "$here/page.js" "$out.new/"
fill "$here/statuscodes.css" >"$out.new/statuscodes.css"
# The page in ASCII alone, every other character a character reference: a server that sends it
# as another character set than UTF-8 changes none of its words.
fill "$here/index.html" | perl -CS -pe 's/([^\x00-\x7F])/sprintf("&#x%X;", ord($1))/ge' \
    >"$out.new/index.html"
fill "$here/manifest.webmanifest" >"$out.new/manifest.webmanifest"
# The worker, last: it names every other file of the folder with its digest.
"$here/worker.sh" "$out.new" "$version"

# Compressed copies beside each file that compresses well, for web servers that serve a file's
# .br or .gz copy to a browser that accepts it (docs/web.md says how); gzip -n keeps no name or
# time, so the same build gives the same bytes. The worker above caches the files themselves.
for file in "$out.new"/*; do
    gzip -9nc "$file" >"$file.gz"
    brotli -q 11 -c "$file" >"$file.br"
    # A copy that saves less than a tenth is not worth a server's choice.
    if [ $(($(stat -c %s "$file.gz") * 10)) -gt $(($(stat -c %s "$file") * 9)) ]; then
        rm "$file.gz" "$file.br"
    fi
done

rm -rf "$out"
mv "$out.new" "$out"
echo "$out"
