#!/usr/bin/env bash
# Builds the reader and runs it in the current terminal; arguments go to it
# (a colour-scheme number 0..18).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" >&2
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target docreader_with_manual >/dev/null
exec "$root/build/docreader" "$@"
