#!/usr/bin/env bash
# The README's first steps in a build folder of their own: a folder
# configured while libvterm seemed missing has no tests, a later plain
# `cmake -S . -B build` has them once it is found, and after scripts/run.sh
# the README's `cmake --install build` installs every file.
# Usage: run_script_test.sh SOURCE_DIR VERSION
set -u
root=$1 version=$2
scratch=$(mktemp -d /tmp/docreader-run-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
build=$scratch/build
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# As on a machine without libvterm: the cached NOTFOUND is searched again
# at the next configure.
cmake -S "$root" -B "$build" -DVTERM_LIBRARY=VTERM_LIBRARY-NOTFOUND >"$scratch/log" 2>&1 ||
    { cat "$scratch/log"; fail "the first configure"; }
[ -f "$build/tests/CTestTestfile.cmake" ] && fail "tests configured without libvterm"
cmake -S "$root" -B "$build" >"$scratch/log" 2>&1 || { cat "$scratch/log"; fail "cmake -S . -B build"; }
[ -f "$build/tests/CTestTestfile.cmake" ] ||
    fail "a plain configure with the libraries installed leaves the tests out"

# run.sh runs what it built: --version answers without a terminal.
shown=$(DOCREADER_BUILD_DIR=$build "$root/scripts/run.sh" --version 2>"$scratch/log" </dev/null)
[ "$shown" = "docreader $version" ] || { cat "$scratch/log"; fail "run.sh --version gave '$shown'"; }
[ -e "$build/docreader_tests" ] && fail "run.sh built the tests"
if ! cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/log" 2>&1; then
    cat "$scratch/log"
    fail "cmake --install after run.sh"
fi
for file in bin/docreader bin/docreader-build libexec/docreader/docreader-bare \
            share/man/man1/docreader.1 share/man/man1/docreader-build.1 \
            share/doc/docreader/manual.txt share/doc/docreader/README.md; do
    [ -f "$scratch/prefix/$file" ] || fail "not installed: $file"
done
[ "$("$scratch/prefix/bin/docreader" --version </dev/null)" = "docreader $version" ] ||
    fail "the installed docreader --version"

[ "$failures" -eq 0 ] && echo "run.sh, a later configure and cmake --install: as the README says"
exit $((failures > 0))
