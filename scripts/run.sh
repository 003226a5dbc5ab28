#!/usr/bin/env bash
# Builds the reader and runs it in the current terminal; arguments go to it
# (a colour-scheme number 0..18). Installs only what the reader needs to
# build and run; a fresh build folder leaves the tests out, which need more
# (scripts/test.sh installs that and builds them).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
needed=(g++ cmake make libncurses-dev)
"$root/scripts/install-missing.sh" "${needed[@]}"
settings=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ -f "$root/build/CMakeCache.txt" ] || settings+=(-DDOCREADER_TESTS=OFF)
cmake -S "$root" -B "$root/build" "${settings[@]}" >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target docreader_with_manual >&2
exec "$root/build/docreader" "$@"
