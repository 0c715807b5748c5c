#!/usr/bin/env bash
# Each project's cmake_minimum_required against the newest CMake feature its files use: a
# declared version older than that would let an older CMake start a build it cannot finish.
#   cmakeminimum.sh SOURCE-DIR
set -euo pipefail
cd "$1"
failures=0

# Features by the CMake release that brought them: a pattern (extended regular expression) in
# the CMake files, and the version.
features=(
    'CheckLinkerFlag|check_linker_flag\(' 3.18
    'cmake_language\(|file\((ARCHIVE_(CREATE|EXTRACT)|CONFIGURE)' 3.18
    'find_(program|library|file|path)\([^)]* REQUIRED' 3.18
    'string\(JSON' 3.19
    'cmake_path\(|file\(REAL_PATH' 3.20
    '\$<TARGET_RUNTIME_DLLS' 3.21
    'target_link_options\(|add_link_options\(|LINKER:' 3.13
    'SHELL:' 3.12
    # Qt 6 itself needs 3.16 of the projects that use it.
    'find_package\(Qt6' 3.16
)

# project FOLDER [FOLDER TO LEAVE OUT]: the CMake files of the project whose top is FOLDER.
check_project() {
    local top=$1 skip=${2:-} declared needed=0.0 files pattern version
    files=$(find "$top" \( -name build -o ${skip:+-path "$skip" -o} -name .git \) -prune -o \
        \( -name CMakeLists.txt -o -name '*.cmake' \) -print)
    declared=$(sed -nE 's/^cmake_minimum_required\(VERSION ([0-9.]+).*/\1/p' "$top/CMakeLists.txt")
    for ((i = 0; i < ${#features[@]}; i += 2)); do
        pattern=${features[i]} version=${features[i + 1]}
        # shellcheck disable=SC2086
        if grep -qE "$pattern" $files; then
            echo "  $top uses $(grep -ohE "$pattern" $files | sort -u | paste -sd ' '): CMake $version"
            [ "$(printf '%s\n' "$needed" "$version" | sort -V | tail -n 1)" = "$version" ] \
                && needed=$version
        fi
    done
    if [ "$(printf '%s\n' "$declared" "$needed" | sort -V | head -n 1)" = "$needed" ]; then
        echo "PASS: $top/CMakeLists.txt declares $declared, and its files need $needed"
    else
        echo "FAIL: $top/CMakeLists.txt declares $declared, but its files need $needed"
        failures=$((failures + 1))
    fi
}

check_project . ./tools
check_project ./tools
[ "$failures" -eq 0 ]
