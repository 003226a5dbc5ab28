#!/usr/bin/env bash
# The man pages as man shows them: no warning from groff (-ww) or mandoc
# (-T lint), the ordinary sections, the project's version, and every option
# and environment variable that a program's --help names.
# Usage: man_pages_test.sh VERSION PAGE PROGRAM [PAGE PROGRAM ...]
set -u
version=$1
shift
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

while [ $# -ge 2 ]; do
    page=$1 program=$2
    shift 2
    name=$(basename "$page")
    warnings=$(groff -ww -z -man "$page" 2>&1)
    [ -z "$warnings" ] || fail "$name: groff -ww: $warnings"
    warnings=$(mandoc -T lint -W warning "$page" 2>&1)
    [ -z "$warnings" ] || fail "$name: mandoc -T lint: $warnings"
    warnings=$(MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name: man -l: $warnings"

    for section in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS ENVIRONMENT "EXIT STATUS" FILES \
                   EXAMPLES; do
        [ "$section" = KEYS ] && [ "$name" != docreader.1 ] && continue
        grep -Eq "^\.SH \"?$section\"?\$" "$page" || fail "$name: no section $section"
    done
    grep -q "^\.TH .*\"docreader $version\"" "$page" || fail "$name: .TH does not give $version"

    # The options of --help (a program without --help yet has none to name).
    if help=$("$program" --help </dev/null 2>/dev/null); then
        for option in $(grep -Eo -- '(^|[ ,])--[a-z][a-z-]*' <<<"$help" | tr -d ' ,' | sort -u); do
            grep -qF -- "${option//-/\\-}" "$page" || fail "$name: $option of --help is missing"
        done
        # The environment variables of its "Environment:" part, in ENVIRONMENT.
        while read -r variable; do
            sed -n '/^\.SH ENVIRONMENT/,/^\.SH/p' "$page" | grep -q "^\.B $variable\$" ||
                fail "$name: $variable of --help is not in ENVIRONMENT"
        done < <(sed -n '/^Environment:/,/^$/s/^  \([A-Z][A-Z0-9_]*\) .*/\1/p' <<<"$help")
    fi
    # --version, which both programs have.
    grep -qF -- '\-\-version' "$page" || fail "$name: --version is missing"
done

[ "$failures" -eq 0 ] && echo "man pages clean"
[ "$failures" -eq 0 ]
