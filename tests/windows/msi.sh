#!/usr/bin/env bash
# The MSI installer as a school's administrator uses it, under Wine: a silent install into a
# fresh prefix, the installed program's window, the Start-menu shortcut and the Add/Remove
# Programs entry, and a silent removal that leaves nothing behind. msitables.sh reads its
# database without Wine.
#   msi.sh PACKAGE.msi PACKAGE.zip VERSION   (the zip holds the files the MSI must install)
set -euo pipefail

package=$(realpath "$1")
zip=$(realpath "$2")
version=$3
. "$(dirname "${BASH_SOURCE[0]}")/winesession.sh"
name="Кодове на природозащитния статус"
publisher="Разработчиците на „$name“"

start_display
start_wine
# Everything in the prefix but Wine's registry files, whose changes are read separately below.
listing() { (cd "$WINEPREFIX" && find . ! -name '*.reg' | LC_ALL=C sort); }
listing >"$work/before-install"

msi=$(winepath -w "$package")
status=0
timeout 300 "${wine[@]}" msiexec /i "$msi" /qn >"$work/install.log" 2>&1 || status=$?
check "a silent install succeeds (exit code $status)" test "$status" = 0
settle_wine

installed="$WINEPREFIX/drive_c/Program Files/StatusCodes"
check "the program is installed into Program Files" test -f "$installed/statuscodes.exe"
check "the same files as in the portable zip are installed" test \
    "$(cd "$installed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" \
    = "$(unzip -Z1 "$zip" | LC_ALL=C sort)"
# Windows puts a per-machine install's shortcut into the Start menu of all users; Wine's
# msiexec puts it into the current user's.
shortcut=$(find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
    "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/*' -name "$name.lnk" | head -n 1)
echo "shortcut: ${shortcut#"$WINEPREFIX/"}"
check "the Start-menu shortcut is there, named in Bulgarian" test -n "$shortcut"
check "the shortcut starts the installed program" \
    grep -qF 'C:\Program Files\StatusCodes\statuscodes.exe' <(strings -a "$shortcut")
check "the shortcut shows the program's icon" \
    grep -qF 'Installer' <(strings -a -el "$shortcut" | grep -F 'statuscodes.ico')

# The entry as Windows' Apps list reads it: the uninstall key, and Windows Installer's own record
# of the product, which holds its icon. reg export writes UTF-16, whatever the terminal takes.
registry_block() { # KEY, a line the block must hold: that block of the key's export
    "${wine[@]}" reg export "$1" 'C:\export.reg' /y >/dev/null
    iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/export.reg" | tr -d '\r' \
        | awk -v line="$2" '/^\[/ { if (found) exit; block = "" }
            { block = block $0 "\n" } $0 == line { found = 1 }
            END { if (found) printf "%s", block }'
    rm "$WINEPREFIX/drive_c/export.reg"
}
entry=$(registry_block 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    "\"DisplayName\"=\"$name\"")
echo "$entry" | grep -E '^\[|"(DisplayName|DisplayVersion|Publisher)"'
check "the Add/Remove Programs entry has the Bulgarian name" test -n "$entry"
check "the entry has version $version" grep -qxF "\"DisplayVersion\"=\"$version\"" <<<"$entry"
check "the entry names the publisher in Bulgarian" \
    grep -qxF "\"Publisher\"=\"$publisher\"" <<<"$entry"
product=$(registry_block 'HKLM\Software\Classes\Installer\Products' "\"ProductName\"=\"$name\"")
echo "$product" | grep -E '"ProductIcon"'
check "the entry has the program's icon" \
    grep -qE '^"ProductIcon"=".+\\\\statuscodes\.ico"$' <<<"$product"

start_windows_program "$installed/statuscodes.exe"
check "the installed program shows its window of 461 by 322" \
    test "$(xwininfo -id "$window" | sed -n 's/^ *Width: *//p')" = 461
close_program 20

status=0
timeout 300 "${wine[@]}" msiexec /x "$msi" /qn >"$work/uninstall.log" 2>&1 || status=$?
check "a silent removal succeeds (exit code $status)" test "$status" = 0
settle_wine
listing >"$work/after-removal"
# Windows Installer's own cache folder, which every Windows has, stays.
left_behind=$(comm -13 "$work/before-install" "$work/after-removal" \
    | grep -vxF ./drive_c/windows/Installer || true)
check "the removal leaves no file, folder or shortcut behind" test -z "$left_behind"
[ -z "$left_behind" ] || echo "$left_behind" | sed 's/^/  left: /'
remaining=$(registry_block 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    "\"DisplayName\"=\"$name\"")
check "the Add/Remove Programs entry is gone" test -z "$remaining"
finish
