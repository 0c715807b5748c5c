#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window under Xvfb, after a pick of EN, from a Release build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j "$(nproc)" >/dev/null
bash tests/display/realdisplay.sh build/release/desktop/statuscodes docs/screenshot.png
