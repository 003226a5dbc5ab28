#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing
# (the man page checks, cpack -G DEB and lintian included; the web page's
# WebAssembly tools, and chromium and node for its tests).
set -eu
needed=(g++ cmake make libncurses-dev libgtest-dev googletest libvterm-dev tmux less clang
        libclang-rt-14-dev valgrind clang-format clang-tidy
        groff mandoc man-db dpkg-dev file lintian binutils nasm dosbox
        lld binaryen chromium
        libmd4c-dev
        # Markdown written by other projects' authors, for the builder's
        # real-document test: their files under /usr/share/doc.
        zstd libgnutls30 pkgconf-bin)
# Node and npm, unless they are there already (a nodejs from elsewhere brings
# its own npm, which Debian's npm package would conflict with).
command -v node >/dev/null || needed+=(nodejs)
command -v npm >/dev/null || needed+=(npm)
"$(dirname "$0")/install-missing.sh" "${needed[@]}"
