#!/usr/bin/env bash
# Makes the MSI installer from the staged program folder with wixl, after the template that the
# program's build configured.
#   packaging/windows/msi.sh STAGE_DIR VERSION OUTPUT.msi TEMPLATE.wxs
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
stage=$(cd "${1:?usage: $0 STAGE_DIR VERSION OUTPUT.msi TEMPLATE.wxs}" && pwd)
version=${2:?} output=$(realpath "${3:?}") template=$(realpath "${4:?}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every file but the executable, which the template holds with its shortcut.
(cd "$stage" && find . -type f ! -name statuscodes.exe | LC_ALL=C sort | sed 's|^\./||') \
    | wixl-heat --prefix "" --directory-ref INSTALLDIR --component-group ProgramFiles \
        --var var.SourceDir --win64 >"$work/files.wxs"
# wixl takes only paths relative to the folder it runs in.
cp "$here/../../assets/statusicon.ico" "$work/"
ln -s "$stage" "$work/stage"
(cd "$work" && wixl --arch x64 -o "$output" -D Win64=yes -D Version="$version" \
    -D SourceDir=stage -D Icon=statusicon.ico "$template" files.wxs)

# wixl 0.101 leaves the database in code page 0 whatever the template says, and writes every
# table string it cannot encode in it, Cyrillic ones, as empty. The database is therefore set to
# Cyrillic (1251) here and those strings written again, from the template's own definitions.
define() { sed -n "s/^<?define $1 = \"\\(.*\\)\" ?>$/\\1/p" "$template"; }
product=$(define ProductName)
shortcut=$(define ShortcutName)
shortcut=${shortcut/\$(var.ProductName)/$product}
description=$(define ShortcutDescription)
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$output" -i "$work/_ForceCodepage.idt"
msibuild "$output" \
    -q "UPDATE \`Property\` SET \`Value\` = '$product' WHERE \`Property\` = 'ProductName'" \
    -q "UPDATE \`Property\` SET \`Value\` = '$(define Manufacturer)'
        WHERE \`Property\` = 'Manufacturer'" \
    -q "UPDATE \`Shortcut\` SET \`Name\` = '$shortcut', \`Description\` = '$description'
        WHERE \`Shortcut\` = 'StartMenuShortcut'" \
    -q "UPDATE \`LaunchCondition\` SET \`Description\` = '$(define DowngradeErrorMessage)'
        WHERE \`Condition\` = 'NOT WIX_DOWNGRADE_DETECTED'"
# It declares the summary's code page (1251, from the template) but stores its texts, the
# subject, author and comments, as UTF-8: they are written again in that code page.
python3 "$here/msisummary.py" "$output"
