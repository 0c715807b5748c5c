#!/usr/bin/env bash
# The program's name wherever a package shows it, installed as cmake --install installs it: the
# desktop entry's Bulgarian name, the AppStream name and developer, both manual pages, and the
# description and product name of the Windows program file, compiled here with MinGW's windres.
# The MSI's names are checked with the installer (windows/msi.sh). Every one of those files is
# configured from STATUSCODES_NAME; the name stands here apart from it, so that a wrong value, or
# a file that no longer takes it, fails. Only the window's heading keeps the older words, which no
# package shows.
#   names.sh BUILD-DIRECTORY RESOURCE.rc
set -euo pipefail
build=$(realpath "$1")
resource=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
export LC_ALL=C.UTF-8 MANWIDTH=80
name='Кодове на природозащитния статус'
heading='природозащитен статут'
app_id=io.github.statuscodes.statuscodes

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
share=$work/prefix/share

desktop=$share/applications/$app_id.desktop
echo "desktop entry: $(grep '^Name\[bg\]=' "$desktop")"
check "the desktop entry's Bulgarian name is the program's name" \
    test "$(sed -n 's/^Name\[bg\]=//p' "$desktop")" = "$name"

# The AppStream file as a software centre reads it: the Bulgarian name and developer.
metainfo=$share/metainfo/$app_id.metainfo.xml
appstream() { # element: its Bulgarian text
    python3 -c 'import sys, xml.etree.ElementTree as tree
lang = "{http://www.w3.org/XML/1998/namespace}lang"
print(*[e.text for e in tree.parse(sys.argv[1]).getroot().findall(sys.argv[2])
        if e.get(lang) == "bg"])' "$metainfo" "$1"
}
echo "AppStream name: $(appstream name); developer: $(appstream developer/name)"
check "the AppStream file's Bulgarian name is the program's name" test "$(appstream name)" = "$name"
check "the AppStream file's Bulgarian developer is named after the program" \
    test "$(appstream developer/name)" = "Разработчиците на „$name“"

# The manual pages as man renders them, in one line: a name may wrap.
rendered() { man -l "$share/man/$1" 2>/dev/null | tr -s ' \n' '  '; }
english=$(rendered man1/statuscodes.1.gz)
bulgarian=$(rendered bg/man1/statuscodes.1.gz)
check "the English manual page names the program in Bulgarian" grep -qF "(“$name”)" <<<"$english"
check "the Bulgarian manual page names the program" grep -qF "(„$name“)" <<<"$bulgarian"
# What the program draws its text in: the designed font, else the first of its stand-ins.
fonts="Times New Roman or, where that is missing, in Tinos or else Liberation Serif"
check "the English manual page names the fonts in the program's order" \
    grep -qF "$fonts" <<<"$english"
check "the Bulgarian manual page names the fonts in the program's order" \
    grep -qF "Times New Roman, а където го няма – с Tinos или, ако и него го няма, с Liberation Serif" \
    <<<"$bulgarian"

# windres writes the strings back as UTF-16 code units, \xHHHH.
x86_64-w64-mingw32-windres --preprocessor=cpp -i "$resource" -O res -o "$work/program.res"
x86_64-w64-mingw32-windres -i "$work/program.res" -O rc -o "$work/decompiled.rc"
strings=$(python3 -c 'import re, sys
print(re.sub(r"\\x([0-9a-fA-F]{4})", lambda code: chr(int(code[1], 16)), sys.stdin.read()))' \
    <"$work/decompiled.rc")
for value in FileDescription ProductName; do
    { grep -F "\"$value\"" <<<"$strings" || echo; } | sed 's/^ *//'
    check "the program file's $value is the program's name" \
        grep -qF "VALUE \"$value\", L\"$name\"" <<<"$strings"
done

older=()
grep -qF "$heading" "$desktop" && older+=("the desktop entry")
grep -qF "$heading" "$metainfo" && older+=("the AppStream file")
grep -qF "$heading" <<<"$english" && older+=("the English manual page")
grep -qF "$heading" <<<"$bulgarian" && older+=("the Bulgarian manual page")
grep -qF "$heading" <<<"$strings" && older+=("the program file's resources")
check "no package shows the window heading's older words (seen in: ${older[*]:-none})" \
    test ${#older[@]} -eq 0
[ "$failures" -eq 0 ]
