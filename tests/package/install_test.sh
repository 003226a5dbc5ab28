#!/usr/bin/env bash
# cmake --install as the README gives it, into a scratch prefix and again with
# DESTDIR: the files where they belong, the installed programs' --version,
# and the installed builder making a reader without --reader (from the bare
# reader it finds relative to itself).
# Usage: install_test.sh BUILD_DIR VERSION
set -u
build=$1 version=$2
scratch=$(mktemp -d /tmp/docreader-install-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The files of an install under PREFIX (a folder) with their modes.
expected_files="bin/docreader 755
bin/docreader-build 755
libexec/docreader/docreader-bare 755
libexec/docreader/docreader-page.html 644
share/doc/docreader/README.md 644
share/doc/docreader/copyright 644
share/doc/docreader/manual.txt 644
share/man/man1/docreader-build.1 644
share/man/man1/docreader.1 644"

check_tree() {
    local root=$1 what=$2 files
    files=$(cd "$root" && find . -type f -printf '%P %m\n' | sort)
    [ "$files" = "$expected_files" ] || fail "$what: files differ:
$(diff <(echo "$expected_files") <(echo "$files"))"
    [ "$("$root/bin/docreader" --version </dev/null)" = "docreader $version" ] ||
        fail "$what: docreader --version"
    [ "$("$root/bin/docreader-build" --version)" = "docreader-build $version" ] ||
        fail "$what: docreader-build --version"
    for page in docreader docreader-build; do
        warnings=$(MANWIDTH=80 MANPAGER=cat man --warnings -l "$root/share/man/man1/$page.1" \
                   2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$what: man -l $page.1: $warnings"
    done
    grep -q "Keys: moving through the document" "$root/share/doc/docreader/manual.txt" ||
        fail "$what: manual.txt is not the manual's text"
    grep -q "{>menu}" "$root/share/doc/docreader/manual.txt" && fail "$what: manual.txt keeps markup"

    # Without bin/docreader the builder can only have copied the bare reader.
    mv "$root/bin/docreader" "$scratch/docreader.aside"
    printf '#installed\n{b}Hello{/b} from an installed builder.\n' >"$scratch/text.txt"
    if ! "$root/bin/docreader-build" --markup "$scratch/text.txt" "$scratch/myreader"; then
        fail "$what: the installed builder found no reader"
    elif [ "$("$root/bin/docreader-build" --extract "$scratch/myreader" --markup)" != \
           "$(cat "$scratch/text.txt")" ]; then
        fail "$what: the built reader does not hold the text"
    fi
    mv "$scratch/docreader.aside" "$root/bin/docreader"
    rm -f "$scratch/myreader"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || fail "cmake --install --prefix"
check_tree "$scratch/prefix" "--prefix"

DESTDIR="$scratch/stage" cmake --install "$build" --prefix /opt/docreader >/dev/null ||
    fail "DESTDIR cmake --install"
check_tree "$scratch/stage/opt/docreader" "DESTDIR"

# A version that cannot be written is a failure, not a success.
"$scratch/prefix/bin/docreader" --version >/dev/full </dev/null 2>/dev/null &&
    fail "docreader --version > /dev/full exits 0"
"$scratch/prefix/bin/docreader-build" --version >/dev/full 2>/dev/null &&
    fail "docreader-build --version > /dev/full exits 0"

[ "$failures" -eq 0 ] && echo "installed trees complete"
[ "$failures" -eq 0 ]
