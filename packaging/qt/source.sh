#!/usr/bin/env bash
# Fetches and unpacks Debian's source of the Qt that the host's Qt tools come from, for the
# cross build of Qt for Windows. The machine's apt configuration stays untouched:
# the deb-src entries are made from its own deb entries in a private sources list, with private
# lists and cache folders. Prints the unpacked source folder.
#   packaging/qt/source.sh CACHE_DIR
set -euo pipefail

cache=$(realpath -m -- "${1:?usage: $0 CACHE_DIR}")
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream=${version#*:}
upstream=${upstream%-*}
source_dir="$cache/qt6-base-$version/qtbase-everywhere-src-$upstream"
done_if_unpacked() {
    if [ -f "$source_dir/.unpacked" ]; then
        echo "$source_dir"
        exit 0
    fi
}
done_if_unpacked
# One fetch at a time per cache, whichever checkout or build asks: a second one waits for the
# lock, then finds the first one's result.
mkdir -p "$cache"
exec 8>"$cache/qt-source.lock"
flock 8
done_if_unpacked

apt_dir="$cache/apt"
rm -rf "$apt_dir" "$cache/qt6-base-$version"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d" \
    "$cache/qt6-base-$version"

# The machine's deb entries, one-line and deb822 alike, turned into deb-src entries.
{
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list"
    done
} >"$apt_dir/sources.list"
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
done

apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache::Archives=$apt_dir/archives"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update >&2
(cd "$cache/qt6-base-$version" && apt-get "${apt_options[@]}" source --download-only \
    "qt6-base=$version" >&2 && dpkg-source --no-check -x ./*.dsc "$source_dir" >&2)
rm -rf "$apt_dir"
touch "$source_dir/.unpacked"
echo "$source_dir"
