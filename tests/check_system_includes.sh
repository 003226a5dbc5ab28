#!/usr/bin/env bash
# Fails when the reader's own code includes anything but <stdint.h>,
# <stddef.h>, the platform's interface headers and the headers of its own
# layer or of a layer below it. The layers, from the bottom: the platform
# interfaces (platform/*.h) with the code every target shares over them
# (platform/*.cpp, which may also use the headers each target implements for
# it, platform/output_device.h and platform/console_cells.h), document/, console/, print/, viewer/,
# main.cpp.
# The one call upward, the prompts putting the status row back, goes through
# DrawStatusRow, declared in console/ and defined in viewer/, so it needs no
# include.
set -u
cd "$1" || exit 2

interfaces='platform/(bios|console|key_codes|output_target|process|video)\.h'

# The folders a folder's files may include from, besides the interfaces.
layers_below() {
  case "$1" in
    platform) echo "platform" ;;
    document) echo "document" ;;
    console) echo "document|console" ;;
    print) echo "document|console|print" ;;
    viewer | main.cpp) echo "document|console|print|viewer" ;;
  esac
}

status=0
check() {  # layer files...
  local layer=$1
  shift
  local own
  own=$(layers_below "$layer")
  local allowed="<(stdint|stddef)\.h>|\"${interfaces}\""
  [ -n "$own" ] && allowed="${allowed}|\"(${own})/[a-z_0-9]+\.h\""
  local bad
  bad=$(grep -n -H -E '^[[:space:]]*#[[:space:]]*include' "$@" 2>/dev/null |
        grep -v -E ":[0-9]+:#include[[:space:]]*(${allowed})[[:space:]]*(//.*)?$")
  if [ -n "$bad" ]; then
    echo "includes outside what ${layer} may use:"
    echo "$bad"
    status=1
  fi
}

shopt -s nullglob
check platform platform/*.h platform/*.cpp
for layer in document console print viewer; do
  check "$layer" "$layer"/*.cpp "$layer"/*.h
done
check main.cpp main.cpp
exit $status
