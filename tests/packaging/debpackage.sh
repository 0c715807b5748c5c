#!/usr/bin/env bash
# Builds the Debian package, checks what it holds and declares, has lintian check it, validates
# its desktop entry and AppStream metadata, unpacks it into a scratch root and starts the
# installed program there on a real X server, sees its window and closes it.
#   debpackage.sh BUILD-DIRECTORY VERSION [--lintian]
# lintian checks the package of a tree with the release's flags alone: the sanitizers' and the
# fast loop's trees leave out the hardening flags that lintian asks for.
set -euo pipefail
build=$(realpath "$1")
version=$2
lintian=${3:-}
# The lintian tags the package keeps, each with its reason in docs/releases.md, on installing the
# Debian package. None today.
kept_tags=()
. "$(dirname "${BASH_SOURCE[0]}")/../xsession.sh"
app_id=io.github.statuscodes.statuscodes

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; echo "FAIL: cpack did not build the package"; exit 1; }
deb=$(echo "$work"/package/*.deb)
echo "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
check "package name" test "$(field Package)" = statuscodes
check "package version is $version" test "$(field Version)" = "$version"
check "a maintainer is named" grep -qE '^.+ <.+@.+>$' <<<"$(field Maintainer)"
check "depends on Qt Widgets, as dpkg-shlibdeps found" grep -q 'libqt6widgets6' <<<"$(field Depends)"
check "depends on a Times New Roman compatible font" grep -qw 'fonts-liberation2' <<<"$(field Depends)"
check "recommends Qt's translations" grep -qw 'qt6-translations-l10n' <<<"$(field Recommends)"
check "recommends Qt's Wayland platform, for a session without X server" \
    grep -qw 'qt6-wayland' <<<"$(field Recommends)"

dpkg-deb -c "$deb" | awk '{ print $1, $6 }' >"$work/contents"
for path in ./usr/bin/statuscodes ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/32x32/apps/$app_id.png \
    ./usr/share/man/man1/statuscodes.1.gz ./usr/share/man/bg/man1/statuscodes.1.gz \
    ./usr/share/doc/statuscodes/copyright ./usr/share/doc/statuscodes/changelog.gz; do
    check "the package holds $path" grep -q " $path\$" "$work/contents"
done
check "the program is the only executable" \
    test "$(grep -E '^-..x' "$work/contents" | awk '{ print $2 }')" = ./usr/bin/statuscodes

if [ "$lintian" = --lintian ]; then
    # Every tag, information included; a tag line is "E: statuscodes: tag-name details". With
    # --fail-on none lintian fails only when it cannot check the package.
    status=0
    lintian --fail-on none --info --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
    check "lintian checked the package" test "$status" -eq 0
    tags=$(sed -n 's/^[EWIPXOC]: [^ ]* \([^ ]*\).*/\1/p' "$work/lintian.log" | sort -u)
    unexpected=$(comm -23 <(echo "$tags" | sed '/^$/d') \
        <(printf '%s\n' "${kept_tags[@]}" | sed '/^$/d' | sort -u))
    grep -v '^N:' "$work/lintian.log" | sed 's/^/lintian: /'
    check "lintian reports no tag but the kept ones (${kept_tags[*]:-none})" test -z "$unexpected"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop_entry="$root/usr/share/applications/$app_id.desktop"
validated=$(desktop-file-validate "$desktop_entry" 2>&1) || true
echo "desktop-file-validate: ${validated:-no output}"
# Hints too: a hint such as two main categories means a menu that shows the program twice.
check "desktop-file-validate says nothing, not even a hint" test -z "$validated"
# In a UTF-8 locale: under the C locale appstreamcli writes its check mark as a question mark.
validated=$(LC_ALL=C.UTF-8 appstreamcli validate --no-net \
    "$root/usr/share/metainfo/$app_id.metainfo.xml" 2>&1) || true
echo "appstreamcli validate: $validated"
# Not even a remark, but one: AppStream before 1.0 (Debian 12 has 0.16) does not know the
# developer element, which 1.0 asks for in place of the developer_name it deprecates.
remarks=$(grep -E '^[IWE]: ' <<<"$validated" || true)
if dpkg --compare-versions "$(dpkg-query -W -f='${Version}' appstream)" lt 1.0; then
    remarks=$(grep -vE "^I: $app_id:[0-9]+: unknown-tag developer\$" <<<"$remarks" || true)
fi
check "appstreamcli validate finds no error, warning or remark" \
    test -z "$remarks" -a -n "$(grep -x '✔ Validation was successful.*' <<<"$validated")"
for size in 16 22 24 32 48 64 128 256; do
    check "the theme icon at $size is a $size by $size PNG" grep -q "PNG image data, $size x $size" \
        <<<"$(file "$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")"
done

start_display
start_program "$root/usr/bin/statuscodes"
check "the installed program shows its window" test -n "$window"
# The desktop matches the window to its menu entry (name, icon) through the class of WM_CLASS.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
startup_wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
echo "WM_CLASS class: $wm_class, StartupWMClass: $startup_wm_class"
check "the window's class is the menu entry's StartupWMClass" \
    test -n "$wm_class" -a "$wm_class" = "$startup_wm_class"
close_program
finish
