#!/usr/bin/env bash
# Writes DIR/service-worker.js: the worker of the page in DIR, naming every file of the folder with
# its SHA-256 digest, so that a change of any one file makes a new worker for the browsers.
#   web/page/worker.sh DIR VERSION
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=${1:?usage: $0 DIR VERSION}
version=${2:?usage: $0 DIR VERSION}

# The files in one order whatever the locale, so that a build gives the same worker again.
export LC_ALL=C
files=""
bytes=0
# The worker itself is the browser's to keep, and a file's .br and .gz copies are the server's:
# the worker keeps the files the page asks for.
for path in "$dir"/*; do
    file=${path##*/}
    case $file in
    service-worker.js) continue ;;
    *.br | *.gz) [ -e "${path%.*}" ] && continue ;;
    esac
    digest=$(openssl dgst -sha256 -binary "$path" | base64)
    files+="    \"$file\": \"sha256-$digest\","$'\n'
    bytes=$((bytes + $(stat -c %s "$path")))
done
# One name for the whole set and the worker's own code: a rebuild under the same version number
# is still another build, with a cache of its own.
build=$({ printf %s "$files"; cat "$here/service-worker.js"; } | sha256sum | cut -c1-16)

files=$files version=$version build=$build bytes=$bytes awk '
    /@FILES@/ { printf "%s", ENVIRON["files"]; next }
    {
        gsub(/@VERSION@/, ENVIRON["version"]); gsub(/@BUILD@/, ENVIRON["build"])
        gsub(/@BYTES@/, ENVIRON["bytes"]); print
    }
' "$here/service-worker.js" >"$dir/service-worker.js"
