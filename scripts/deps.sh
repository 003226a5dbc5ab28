#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing
# (the man page checks, cpack -G DEB and lintian included).
set -eu
needed=(g++ cmake make libncurses-dev libgtest-dev googletest libvterm-dev tmux less clang
        libclang-rt-14-dev valgrind clang-format
        groff mandoc man-db dpkg-dev file lintian binutils nasm dosbox)
missing=()
for pkg in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
