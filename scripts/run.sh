#!/usr/bin/env bash
# Builds the reader and runs it in the current terminal; arguments go to it
# (a colour-scheme number 0..18). Installs only what the reader needs to
# build and run, and builds what `cmake --install build` installs (the
# programs and the manual's text; the man pages come with the configure),
# never the tests, which need more (scripts/test.sh installs that and builds
# them). DOCREADER_BUILD_DIR names another build folder than build/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DOCREADER_BUILD_DIR:-$root/build}
needed=(g++ cmake make libncurses-dev)
"$root/scripts/install-missing.sh" "${needed[@]}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target docreader_with_manual docreader_manual_text >&2
exec "$build/docreader" "$@"
