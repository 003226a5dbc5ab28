#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing
# (the man page checks, cpack -G DEB and lintian included).
set -eu
needed=(g++ cmake make libncurses-dev libgtest-dev googletest libvterm-dev tmux less clang
        libclang-rt-14-dev valgrind clang-format clang-tidy
        groff mandoc man-db dpkg-dev file lintian binutils nasm dosbox)
"$(dirname "$0")/install-missing.sh" "${needed[@]}"
