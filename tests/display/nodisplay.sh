#!/usr/bin/env bash
# The real program started where no display can be opened, or asked for its usage or version,
# which need none: each case of the table gives its exit code and the exact line it prints, on
# standard error for a start that fails and on standard output for --help and --version. A start
# that fails ends with a code of its own, not by a signal (an abort would give 134 and a core
# dump), and leaves no file behind. The usage names every option of the manual pages, in English
# and, under a Bulgarian locale, in Bulgarian, in the locale's own encoding.
#   nodisplay.sh PROGRAM ENGLISH-MANUAL-PAGE BULGARIAN-MANUAL-PAGE   (the pages' sources)
set -euo pipefail
program=$(realpath "$1")
english_page=$2
bulgarian_page=$3
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/locale"
# A runtime folder as a desktop session has one: without it Qt's Wayland library complains on
# its own, past Qt's messages.
mkdir -m 0700 "$work/runtime"

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run ENVIRONMENT-CHANGE... -- ARGUMENT...: the program in a folder of its own, with no display;
# sets $status, $out and $err.
run() {
    local changes=()
    while [ "$1" != -- ]; do
        changes+=("$1")
        shift
    done
    shift
    status=0
    (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$work/runtime" "${changes[@]}" timeout 60 "$program" "$@") \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# expect_error DESCRIPTION LINE ENVIRONMENT-CHANGE... -- ARGUMENT...: exit code 1, nothing on
# standard output, and exactly LINE on standard error.
expect_error() {
    local what=$1 line=$2
    shift 2
    run "$@"
    if [ "$status" = 1 ] && [ "$err" = "$line" ] && [ -z "$out" ] \
        && [ -z "$(ls -A "$work/run")" ]; then
        echo "PASS: $what: exit code $status, said: $err"
    else
        fail "$what: exit code $status, expected 1 and: $line"
        echo "  stderr: $err"
        echo "  stdout: $out"
        ls -A "$work/run"
    fi
    rm -rf "${work:?}/run"/* "${work:?}/run"/.[!.]* 2>/dev/null || true
}

# expect_output DESCRIPTION FIRST-LINE ENVIRONMENT-CHANGE... -- ARGUMENT...: exit code 0,
# nothing on standard error, and FIRST-LINE the first line of standard output.
expect_output() {
    local what=$1 line=$2
    shift 2
    run "$@"
    if [ "$status" = 0 ] && [ -z "$err" ] && [ "$(head -n 1 <<<"$out")" = "$line" ]; then
        echo "PASS: $what: exit code $status, printed: $(head -n 1 <<<"$out")"
    else
        fail "$what: exit code $status, expected 0 and first: $line"
        echo "  stdout: $(head -n 3 <<<"$out")"
        echo "  stderr: $err"
    fi
}

# Qt's platforms, in its order, from the line of a platform that is not there.
available=$({ "$program" -platform nonexistent 2>&1 || true; } | sed -n 's/.*(available: \(.*\))$/\1/p')
[ -n "$available" ] || fail "no list of Qt's platforms in: $("$program" -platform nonexistent 2>&1)"

expect_error "no DISPLAY at all" "statuscodes: cannot open a display (no display is named)" --
expect_error "a display that is not there" \
    "statuscodes: cannot open the X display :4242 (nothing answers there)" DISPLAY=:4242 --
expect_error "a display named by -display that is not there, over DISPLAY" \
    "statuscodes: cannot open the X display :4243 (nothing answers there)" DISPLAY=:4242 \
    -- -display :4243
expect_error "neither the X display nor the Wayland one there: the X one's reason" \
    "statuscodes: cannot open the X display :4242 (nothing answers there)" \
    DISPLAY=:4242 WAYLAND_DISPLAY=wayland-99 --
expect_error "no X server, a Wayland display that is not there" \
    "statuscodes: cannot open the Wayland display wayland-99 (nothing answers there)" \
    WAYLAND_DISPLAY=wayland-99 --
expect_error "an empty -platform" "statuscodes: no windowing platform \"\" (available: $available)" \
    -- -platform ''
expect_error "QT_QPA_PLATFORM of empty names" \
    "statuscodes: no windowing platform \"\" (available: $available)" "QT_QPA_PLATFORM=;;;" --
expect_error "a misspelt platform" \
    "statuscodes: no windowing platform \"xcbb\" (available: $available)" -- -platform xcbb
expect_error "two platforms, neither there" \
    "statuscodes: no windowing platform \"foo\" or \"bar\" (available: $available)" \
    "QT_QPA_PLATFORM=foo;bar" --
expect_error "an unknown option is ignored" \
    "statuscodes: cannot open a display (no display is named)" -- --frobnicate
expect_error "a title of -v is Qt's, not the version" \
    "statuscodes: cannot open a display (no display is named)" -- -qwindowtitle -v

expect_output "--version" "statuscodes 1.0.0.0" -- --version
expect_output "-v" "statuscodes 1.0.0.0" -- -v
for option in --help -h -?; do
    expect_output "$option" "Usage: statuscodes [option ...]" -- "$option"
done
expect_output "--help among Qt's options" "Usage: statuscodes [option ...]" \
    -- -platform xcb -style Fusion --help

# The usage names the options of the manual page, in the page's language.
usage_names_page_options() { # language, page, usage text
    local option options before=$failures
    options=$(sed -n '/^\.SH \(OPTIONS\|ОПЦИИ\)/,/^\.SH/p' "$2" | grep -A1 '^\.TP' \
        | grep -o '\\-\(\\-\)\?[a-z?]*' | sed 's/\\-/-/g' | sort -u)
    [ "$(wc -l <<<"$options")" -ge 7 ] || fail "$1: only these options in the manual page: $options"
    for option in $options; do
        grep -qE -- "(^|[ ,])$option( |,|$)" <<<"$3" \
            || fail "$1: the usage does not name the manual page's $option"
    done
    [ "$failures" != "$before" ] \
        || echo "PASS: $1: the usage names the manual page's options: $(paste -sd ' ' <<<"$options")"
}
run -- --help
usage_names_page_options English "$english_page" "$out"

# Bulgarian under a Bulgarian locale, as the C library finds it installed, in its encoding.
localedef -i bg_BG -f UTF-8 "$work/locale/bg_BG.UTF-8" 2>"$work/localedef.log" \
    || { cat "$work/localedef.log"; fail "localedef could not make bg_BG.UTF-8"; }
localedef -i bg_BG -f CP1251 "$work/locale/bg_BG.CP1251" 2>"$work/localedef.log" \
    || { cat "$work/localedef.log"; fail "localedef could not make bg_BG.CP1251"; }
expect_output "--help under LANG=bg_BG.UTF-8" "Употреба: statuscodes [опция ...]" \
    LOCPATH="$work/locale" LANG=bg_BG.UTF-8 -- --help
usage_names_page_options Bulgarian "$bulgarian_page" "$out"
expect_output "--help under LC_MESSAGES=bg_BG.UTF-8 (and LANG=C.UTF-8)" \
    "Употреба: statuscodes [опция ...]" LOCPATH="$work/locale" LANG=C.UTF-8 \
    LC_MESSAGES=bg_BG.UTF-8 -- --help
expect_output "--help under LANG=bg_BG.UTF-8 but LC_MESSAGES=C" "Usage: statuscodes [option ...]" \
    LOCPATH="$work/locale" LANG=bg_BG.UTF-8 LC_MESSAGES=C -- --help
expect_output "--help under a Bulgarian locale that is not installed" \
    "Usage: statuscodes [option ...]" LOCPATH="$work/runtime" LANG=bg_BG.UTF-8 -- --help
run LOCPATH="$work/locale" LC_ALL=bg_BG.CP1251 -- --help
first=$(head -n 1 <<<"$out" | iconv -f CP1251 -t UTF-8)
if [ "$status" = 0 ] && [ "$first" = "Употреба: statuscodes [опция ...]" ]; then
    echo "PASS: --help under LC_ALL=bg_BG.CP1251: exit code 0, printed in CP1251: $first"
else
    fail "--help under LC_ALL=bg_BG.CP1251: exit code $status, printed: $first"
fi
expect_output "--version under LC_ALL=bg_BG.CP1251" "statuscodes 1.0.0.0" \
    LOCPATH="$work/locale" LC_ALL=bg_BG.CP1251 -- --version

# The program's own line in Bulgarian where its usage is, with Qt's names as they are.
bulgarian=(LOCPATH="$work/locale" LANG=bg_BG.UTF-8)
expect_error "no DISPLAY at all, in Bulgarian" \
    "statuscodes: не може да се отвори дисплей (не е посочен дисплей)" "${bulgarian[@]}" --
expect_error "a display that is not there, in Bulgarian" \
    "statuscodes: X дисплеят :4242 не може да се отвори (там нищо не отговаря)" \
    "${bulgarian[@]}" DISPLAY=:4242 --
expect_error "a Wayland display that is not there, in Bulgarian" \
    "statuscodes: Wayland дисплеят wayland-99 не може да се отвори (там нищо не отговаря)" \
    "${bulgarian[@]}" WAYLAND_DISPLAY=wayland-99 --
expect_error "a misspelt platform, in Bulgarian" \
    "statuscodes: няма графична платформа \"xcbb\" (налични: $available)" "${bulgarian[@]}" \
    -- -platform xcbb
run LOCPATH="$work/locale" LC_ALL=bg_BG.CP1251 DISPLAY=:4242 --
said=$(iconv -f CP1251 -t UTF-8 <<<"$err")
if [ "$status" = 1 ] && [ "$said" = "statuscodes: X дисплеят :4242 не може да се отвори (там нищо не отговаря)" ]; then
    echo "PASS: a display that is not there under LC_ALL=bg_BG.CP1251: said in CP1251: $said"
else
    fail "a display that is not there under LC_ALL=bg_BG.CP1251: exit code $status, said: $said"
fi

# Output that cannot be written is an error of its own.
status=0
(cd "$work/run" && "$program" --version >/dev/full 2>"$work/err") || status=$?
err=$(cat "$work/err")
line="statuscodes: cannot write to standard output (No space left on device)"
if [ "$status" = 1 ] && [ "$err" = "$line" ]; then
    echo "PASS: --version onto a full device: exit code $status, said: $err"
else
    fail "--version onto a full device: exit code $status, said: $err"
fi
[ "$failures" -eq 0 ]
