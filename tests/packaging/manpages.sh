#!/usr/bin/env bash
# Installs the build as cmake --install does and checks the manual pages it installs, in English
# and in Bulgarian: groff and mandoc find nothing to warn about, man renders every section a
# user looks for, whatis finds the page's name, and hunspell knows the Bulgarian page's words.
#   manpages.sh BUILD-DIRECTORY
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
export LC_ALL=C.UTF-8 MANWIDTH=80

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
# Words of the Bulgarian page that the dictionary lacks, each checked by hand: the program's
# heading and group names, and the letter ѝ (the pronoun "her"), which hunspell has no entry for.
known_bulgarian=(Незастрашен природозащитния ѝ)

# page LANGUAGE FILE FAILURE-LINE SECTION-HEADINGS...: the checks of one page, which shows the
# start of a failure line in its own language.
page() {
    local language=$1 file=$2 failure=$3 heading rendered
    shift 3
    check "$language: cmake --install installs $file" test -s "$work/prefix/$file"
    [ -s "$work/prefix/$file" ] || return 0
    zcat "$work/prefix/$file" >"$work/$language.1"
    local warnings
    warnings=$(groff -ww -z -man -K utf8 -T utf8 "$work/$language.1" 2>&1)
    echo "$warnings" | sed '/^$/d; s/^/groff: /'
    check "$language: groff -ww warns of nothing" test -z "$warnings"
    warnings=$(mandoc -T lint -W warning "$work/$language.1" 2>&1 || true)
    echo "$warnings" | sed '/^$/d; s/^/mandoc: /'
    check "$language: mandoc -T lint finds nothing above style" test -z "$warnings"

    rendered=$(man -l "$work/$language.1" 2>"$work/man.err")
    check "$language: man -l renders it with nothing on stderr" test ! -s "$work/man.err"
    for heading in "$@"; do
        check "$language: the page has the section $heading" grep -qx "$heading" <<<"$rendered"
    done
    for word in -platform QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE "$failure"; do
        check "$language: the page names $word" grep -qF -- "$word" <<<"$rendered"
    done
    check "$language: whatis reads the page's name" \
        grep -q '"statuscodes - ' <<<"$(lexgrog "$work/$language.1")"
}

page English share/man/man1/statuscodes.1.gz 'statuscodes: cannot open the X display' NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT \
    'EXIT STATUS' 'SEE ALSO'
page Bulgarian share/man/bg/man1/statuscodes.1.gz 'statuscodes: X дисплеят' ИМЕ СИНТАКСИС ОПИСАНИЕ ОПЦИИ СРЕДА \
    'КОД НА ЗАВЪРШВАНЕ' 'ВИЖТЕ СЪЩО'

if [ -s "$work/Bulgarian.1" ]; then
    unknown=$(man -l "$work/Bulgarian.1" | grep -oP '\p{Cyrillic}+' \
        | hunspell -d bg_BG -l -i utf-8 | sort -u)
    new=$(comm -23 <(echo "$unknown" | sed '/^$/d') \
        <(printf '%s\n' "${known_bulgarian[@]}" | sort -u))
    echo "$new" | sed '/^$/d; s/^/not in the dictionary: /'
    check "Bulgarian: hunspell knows every Cyrillic word, or it was checked by hand" \
        test -z "$new"
fi
[ "$failures" -eq 0 ]
