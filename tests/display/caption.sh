#!/usr/bin/env bash
# The program's title, the same wherever it is shown: after the address in the window's caption
# on a real X server, and alone, without the address, as the web page's title and the web app's
# name and as the description of the Windows Start-menu shortcut.
#   caption.sh PROGRAM [WEB_DIR PACKAGE.msi]   (the web folder and the MSI where they are built)
set -euo pipefail

program=$(realpath "$1")
web=${2:-}
msi=${3:-}
title='Биология: кодове на природозащитния статус'
. "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"

start_display
start_program "$program"
# xprop writes a UTF-8 name as octal escapes under a locale that is not UTF-8, such as a fresh
# machine's C locale.
caption=$(LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
echo "caption: $caption"
check "the window's caption is the address, two blanks and the title" \
    test "$caption" = "www.iucnredlist.org  $title"
close_program

if [ -n "$web" ]; then
    # The page writes its title in character references, as it writes every non-ASCII character.
    page_title=$(python3 -c 'import html, re, sys
print(html.unescape(re.search("<title>(.*)</title>", open(sys.argv[1]).read()).group(1)))' \
        "$web/index.html")
    check "the web page's title is the title, without the address" test "$page_title" = "$title"
    app_name=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["name"])' \
        "$web/manifest.webmanifest")
    check "the web app is named with the title" test "$app_name" = "$title"
fi
if [ -n "$msi" ]; then
    shortcut=$(msiinfo export "$msi" Shortcut | tr -d '\r' \
        | awk -F '\t' '$1 == "StartMenuShortcut" { print $7 }')
    check "the Start-menu shortcut is described with the title" test "$shortcut" = "$title"
fi
finish
