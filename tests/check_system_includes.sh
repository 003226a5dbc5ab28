#!/usr/bin/env bash
# Fails when the reader's own code (document/, viewer/, print/, console/, main.cpp)
# includes anything but its own headers, platform/ headers and C-level headers.
set -u
cd "$1" || exit 2
allowed='^#include[[:space:]]*("(document|viewer|print|console)/[a-z_0-9]+\.h"|"platform/[a-z_0-9]+\.h"|<(cstdint|cstddef|climits)>)'
bad=$(grep -n -H -E '^[[:space:]]*#[[:space:]]*include' document/*.cpp document/*.h viewer/*.cpp viewer/*.h print/*.cpp print/*.h \
      console/*.cpp console/*.h main.cpp 2>/dev/null | grep -v -E ":[0-9]+:${allowed#^}")
if [ -n "$bad" ]; then
  echo "includes outside the allowed set:"
  echo "$bad"
  exit 1
fi
exit 0
