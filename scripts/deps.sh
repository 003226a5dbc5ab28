#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing
# (the man page checks, cpack -G DEB and lintian included; the web page's
# WebAssembly tools, and chromium and node for its tests).
set -eu
needed=(g++ cmake make libncurses-dev libgtest-dev googletest libvterm-dev tmux less clang
        libclang-rt-14-dev valgrind clang-format
        groff mandoc man-db dpkg-dev file lintian binutils nasm dosbox
        lld binaryen chromium nodejs npm)
"$(dirname "$0")/install-missing.sh" "${needed[@]}"
