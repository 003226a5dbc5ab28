#!/usr/bin/env bash
# cpack -G DEB in the build folder, as the README gives it (into a scratch
# folder): the control fields, the file list, the unpacked programs at work
# (dpkg-deb -x), and no lintian errors.
# Usage: debian_package_test.sh BUILD_DIR VERSION
set -u
build=$1 version=$2
scratch=$(mktemp -d /tmp/docreader-deb-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || {
    cat "$scratch/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
}
deb=$(ls "$scratch"/*.deb 2>/dev/null)
[ "$(basename "$deb")" = "docreader_${version}_$(dpkg --print-architecture).deb" ] || {
    echo "FAIL: no package docreader_${version}_*.deb: $deb"
    exit 1
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = docreader ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = text ] || fail "Section: $(field Section)"
grep -Eq '^[^<>]+ <[^@ ]+@[^@ ]+>$' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[ "$(wc -l <<<"$description")" -gt 3 ] || fail "Description has no long text: $description"
# The run-time libraries come from dpkg-shlibdeps: the C and C++ libraries
# and the terminal's (ncursesw, tinfo).
depends=$(field Depends)
for library in libc6 libstdc++6 libtinfo6; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3)
expected="-rwxr-xr-x root/root ./usr/bin/docreader
-rwxr-xr-x root/root ./usr/bin/docreader-build
-rwxr-xr-x root/root ./usr/libexec/docreader/docreader-bare
-rw-r--r-- root/root ./usr/libexec/docreader/docreader-page.html
-rw-r--r-- root/root ./usr/share/doc/docreader/README.md
-rw-r--r-- root/root ./usr/share/doc/docreader/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/docreader/copyright
-rw-r--r-- root/root ./usr/share/doc/docreader/manual.txt
-rw-r--r-- root/root ./usr/share/man/man1/docreader-build.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/docreader.1.gz"
[ "$files" = "$expected" ] || fail "file list differs:
$(diff <(echo "$expected") <(echo "$files"))"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
[ "$("$root/usr/bin/docreader" --version </dev/null)" = "docreader $version" ] ||
    fail "unpacked docreader --version"
[ "$("$root/usr/bin/docreader-build" --version)" = "docreader-build $version" ] ||
    fail "unpacked docreader-build --version"
printf 'fpackaged\n{b}1{/b}{>1} A text built by the unpacked builder.\n' >"$scratch/text.txt"
if ! "$root/usr/bin/docreader-build" --markup "$scratch/text.txt" "$scratch/myreader"; then
    fail "the unpacked builder cannot build"
else
    [ "$("$root/usr/bin/docreader-build" --extract "$scratch/myreader" --markup)" = \
      "$(cat "$scratch/text.txt")" ] || fail "the built reader does not hold the text"
    [ "$("$scratch/myreader" --version </dev/null)" = "docreader $version" ] ||
        fail "the built reader is no docreader"
fi
zcat "$root/usr/share/man/man1/docreader.1.gz" | grep -q "^\.SH KEYS" || fail "docreader.1.gz"

if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$deb" >"$scratch/lintian.log" 2>&1
    grep '^E:' "$scratch/lintian.log" && fail "lintian reports errors"
else
    fail "lintian is not installed (scripts/deps.sh installs it)"
fi

[ "$failures" -eq 0 ] && echo "package $(basename "$deb") complete"
[ "$failures" -eq 0 ]
