#!/usr/bin/env bash
# Builds the reader's web page: build-web/docreader.html, the manual built
# in, one file that opens in a browser from disk. Beside it the builder
# (build-web/docreader-build, whose --html copies build-web/docreader-page.html)
# and the module. Installs what it needs when missing: clang (which compiles
# for WebAssembly), lld (wasm-ld), binaryen (wasm-opt), g++, cmake and make.
# DOCREADER_JOBS sets the parallel jobs (default: every core).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
needed=(g++ clang lld binaryen cmake make libncurses-dev)
"$root/scripts/install-missing.sh" "${needed[@]}"
cmake -S "$root" -B "$root/build-web" -DDOCREADER_WERROR=ON -DDOCREADER_TESTS=OFF
cmake --build "$root/build-web" -j"${DOCREADER_JOBS:-$(nproc)}" --target docreader_web_page
echo "built $root/build-web/docreader.html"
