#!/usr/bin/env bash
# The program's version where each platform keeps it: the package-metadata note of the ELF file,
# and the VERSIONINFO of the Windows resource, compiled here with MinGW's windres.
#   versioninfo.sh PROGRAM RESOURCE.rc VERSION SHORT-VERSION
set -euo pipefail
program=$1 resource=$2 version=$3 short=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"

note=$(readelf -n "$program" | sed -n 's/.*Packaging Metadata: //p')
echo "ELF note: $note"
check "the ELF package note carries version $version" grep -qF "\"version\":\"$version\"" <<<"$note"

# windres runs the host's C preprocessor; MinGW's compiler is not needed to compile a resource.
x86_64-w64-mingw32-windres --preprocessor=cpp -i "$resource" -O res -o "$work/program.res"
x86_64-w64-mingw32-windres -i "$work/program.res" -O rc -o "$work/decompiled.rc"
binary=${version//./,}
check "FILEVERSION is $binary" grep -qE "^ *FILEVERSION +${binary//,/, *}\b" "$work/decompiled.rc"
check "PRODUCTVERSION is $binary" grep -qE "^ *PRODUCTVERSION +${binary//,/, *}\b" "$work/decompiled.rc"
check "FileVersion string is $short" grep -qF "VALUE \"FileVersion\", \"$short\"" "$work/decompiled.rc"
check "ProductVersion string is $short" grep -qF "VALUE \"ProductVersion\", \"$short\"" "$work/decompiled.rc"
check "the 32 by 32, 8-bit icon is compiled in" grep -qF '"\040\040\000\000", 1, 8,' "$work/decompiled.rc"
# Qt on Windows shows the resource named IDI_ICON1 as the window's icon until one is set.
check "the icon is the resource IDI_ICON1" grep -qE '^"IDI_ICON1" 14 /\* RT_GROUP_ICON \*/' "$work/decompiled.rc"
[ "$failures" -eq 0 ]
