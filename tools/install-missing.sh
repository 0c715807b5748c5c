#!/usr/bin/env bash
# Installs those of the Debian packages named that are not installed, through sudo when not run
# as root: what ./build.sh and tools/fresh-debian.sh need on a machine, and the cross build and
# the Windows test in their chroots. Nothing is done when every one is installed.
#   tools/install-missing.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing ${missing[*]}"

# apt-get update, waiting up to ten minutes for its lock while another apt holds it (on a fresh
# machine the daily apt job does, soon after boot); unlike install, update has no option to wait
# for the lock itself.
updated=false
for _ in $(seq 120); do
    if { errors=$("${sudo[@]}" env LC_ALL=C apt-get update 2>&1 1>&3); } 3>&1; then
        updated=true
        break
    fi
    echo "$errors" >&2
    grep -q '^E: Could not get lock' <<<"$errors" || break
    echo "Waiting for another apt to finish" >&2
    sleep 5
done
$updated || exit 1
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
