#!/usr/bin/env bash
# Spell-checks the reading text with hunspell's Bulgarian dictionary: every word it does not know
# must be one of the words checked by hand in spelling-known.txt.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
unknown=$(tr -d '\r' <"$here/../../assets/reading-text.txt" | hunspell -d bg_BG -l | sort -u)
known=$(grep -v '^#' "$here/spelling-known.txt" | sort -u)
new=$(comm -23 <(echo "$unknown") <(echo "$known"))
if [ -n "$new" ]; then
    echo "Words the dictionary does not know and nobody has checked:"
    echo "$new"
    exit 1
fi
echo "PASS: $(echo "$unknown" | wc -l) unknown words, all checked by hand"
