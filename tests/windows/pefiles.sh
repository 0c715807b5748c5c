#!/usr/bin/env bash
# The Windows program file as Windows reads it, from the portable zip: its version and icon
# resources, its subsystem, and the DLLs that it and its plugins import, each of which must be
# in the package or come with every Windows 10 and 11.
#   pefiles.sh PACKAGE.zip VERSION SHORT-VERSION
set -euo pipefail
package=$(realpath "$1") version=$2 short=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
unzip -q "$package" -d "$work/package"
program=$work/package/statuscodes.exe

# The resources, decompiled from the executable's resource section.
rc=$work/resources.rc
x86_64-w64-mingw32-windres -i "$program" -O rc -o "$rc"
binary=${version//./,}
check "FILEVERSION is $binary" grep -qE "^ *FILEVERSION +${binary//,/, *}\b" "$rc"
check "PRODUCTVERSION is $binary" grep -qE "^ *PRODUCTVERSION +${binary//,/, *}\b" "$rc"
check "FileVersion string is $short" grep -qF "VALUE \"FileVersion\", \"$short\"" "$rc"
check "ProductVersion string is $short" grep -qF "VALUE \"ProductVersion\", \"$short\"" "$rc"
wrestool -x --type=group_icon -o "$work/icon.ico" "$program"
icons=$(icotool -l "$work/icon.ico")
echo "icon: $icons"
check "the icon is one 32 by 32 image of 8 bits with a 256-colour palette" test "$icons" \
    = "--icon --index=1 --width=32 --height=32 --bit-depth=8 --palette-size=256"

headers=$(x86_64-w64-mingw32-objdump -p "$program")
check "a GUI program (subsystem 2, Windows GUI)" \
    grep -qE '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' <<<"$headers"

# DLLs that every Windows 10 and 11 has in its system folder, including the API sets that
# resolve to them; Direct3D 12 is Qt 6.8's.
system_dlls=(advapi32.dll authz.dll comdlg32.dll d3d11.dll d3d12.dll d3d9.dll dwmapi.dll dxgi.dll
    gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll setupapi.dll
    shcore.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll
    winspool.drv ws2_32.dll wtsapi32.dll)
system_list=$(printf '%s\n' "${system_dlls[@]}")
shipped=$(cd "$work/package" && find . -iname '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]')
missing=0
while IFS= read -r file; do
    relative=${file#"$work/package/"}
    imports=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' \
        | tr '[:upper:]' '[:lower:]' | sort -u)
    echo "$relative imports: ${imports//$'\n'/ }"
    for dll in $imports; do
        if grep -qxF "$dll" <<<"$shipped"; then
            continue
        elif grep -qxF "$dll" <<<"$system_list" || [[ "$dll" == api-ms-win-* ]]; then
            continue
        fi
        echo "  $relative imports $dll, which is neither in the package nor in Windows"
        missing=$((missing + 1))
    done
done < <(find "$work/package" \( -name '*.exe' -o -name '*.dll' \) | LC_ALL=C sort)
check "every imported DLL is in the package or in Windows" test "$missing" = 0
[ "$failures" -eq 0 ]
