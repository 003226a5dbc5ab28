#!/usr/bin/env bash
# Builds the reader as a DOS program: build-dos/DOCREADER.COM, the manual built
# in. Installs what it needs when missing: g++ (which compiles for a 16-bit PC
# with -m16), binutils, cmake and make. (The DOSBox tests also need nasm and
# dosbox, which scripts/deps.sh installs.) DOCREADER_JOBS sets the parallel
# jobs (default: every core).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
needed=(g++ binutils cmake make)
"$root/scripts/install-missing.sh" "${needed[@]}"
cmake -S "$root" -B "$root/build-dos" -DDOCREADER_TARGET=dos -DDOCREADER_WERROR=ON
cmake --build "$root/build-dos" -j"${DOCREADER_JOBS:-$(nproc)}"
echo "built $root/build-dos/DOCREADER.COM"
