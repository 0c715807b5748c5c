#!/bin/sh
# Rebuilds the asset generators in a scratch directory and rewrites the committed images in
# assets/. Only needed when the artwork changes; the program's own build never runs this.
# Needs Qt Gui's headers, and Debian's python3-fonttools and fonts-liberation2 for the web font.
set -eu

tools=$(cd "$(dirname "$0")" && pwd)
assets=$(dirname "$tools")/assets
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

cmake -S "$tools" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel >/dev/null

mkdir -p "$assets/icons"
# The generators only paint into images; they need no display.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$build}"
"$build/makebanner" "$assets"
"$build/makeicon" "$assets/statusicon.ico"
for size in 16 22 24 48 64 128 192 256 512; do
    "$build/makeicon" "$assets/icons/statusicon-$size.png" "$size"
done
# The program is built with the images' pixels, decoded here from the files just written.
"$build/decodeimages" "$assets"
# The web build's font, from Debian's Liberation Serif, and its licence.
/usr/bin/python3 "$tools/subsetfont.py" /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf \
    "$assets/web/StatuscodesSerif-Regular.ttf" "Statuscodes Serif"
cp /usr/share/doc/fonts-liberation2/copyright "$assets/web/StatuscodesSerif-LICENSE.txt"
