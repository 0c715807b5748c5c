#!/usr/bin/env bash
# Every shell script of the project under shellcheck, with the settings of .shellcheckrc: a
# script is a file ending in .sh or one whose first line names a shell.
#   tests/source/shellcheck.sh SOURCE-DIR
set -euo pipefail
cd "$1"
scripts=()
while IFS= read -r -d '' file; do
    case $file in
    *.sh) scripts+=("$file") ;;
    *) head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh$' && scripts+=("$file") ;;
    esac
done < <(find . \( -name .git -o -name build -o -name 'build-*' -o -name node_modules \) -prune \
    -o -type f -print0 | LC_ALL=C sort -z)
[ "${#scripts[@]}" -gt 0 ] || { echo "FAIL: no shell script found"; exit 1; }
if shellcheck "${scripts[@]}"; then
    echo "PASS: ${#scripts[@]} shell scripts, shellcheck has nothing to say"
else
    echo "FAIL: shellcheck's findings above"
    exit 1
fi
