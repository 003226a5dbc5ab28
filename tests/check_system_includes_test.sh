#!/usr/bin/env bash
# Proves that check_system_includes.sh tells good includes from bad ones: on a
# copy of the reader's code it must pass as the code is, fail on each planted
# bad include, and pass on each planted include that the layers allow.
set -u
root=$1
check="$root/tests/check_system_includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/document" "$root/console" "$root/print" "$root/viewer" "$root/main.cpp" "$work/"
mkdir -p "$work/platform"
cp "$root"/platform/*.h "$root"/platform/*.cpp "$work/platform/"

failures=0
"$check" "$work" >/dev/null || { echo "FAIL: the code as it is does not pass"; failures=1; }

# file|include line|expected: 1 the check fails, 0 it passes
cases=(
  'viewer/colours.cpp|#include "platform/host/pc_model.h"|1'
  'viewer/colours.cpp|#include "platform/host/front.h"|1'
  'main.cpp|#include "platform/host/host_process.h"|1'
  'platform/console.h|#include "console/screen_state.h"|1'
  'platform/video.h|#include <cstdint>|1'
  'platform/console_text.cpp|#include "platform/host/pc_model.h"|1'
  'console/keys_prompts.cpp|#include "viewer/status_row.h"|1'
  'console/field_editor.h|#include "print/print_job.h"|1'
  'print/print_job.cpp|#include "viewer/colours.h"|1'
  'document/document_block.cpp|#include "console/screen_state.h"|1'
  'document/document_block.h|#include <string.h>|1'
  'viewer/find.cpp|#include <cstdint>|1'
  'viewer/find.cpp|#include <string>|1'
  'print/output_char.cpp|#include "tools/markup.h"|1'
  'viewer/viewer.cpp|#include "print/print_job.h"|0'
  'print/output_char.cpp|#include "console/screen_writer.h"|0'
  'console/cursor.cpp|#include "document/document_block.h"|0'
  'main.cpp|#include "viewer/viewer.h"|0'
  'document/document_block.cpp|#include "platform/bios.h"|0'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  cp "$work/$file" "$work/$file.saved"
  printf '%s\n' "$line" >>"$work/$file"
  "$check" "$work" >/dev/null
  got=$?
  [ "$got" -ne 0 ] && got=1
  if [ "$got" -ne "$expected" ]; then
    echo "FAIL: $line in $file: the check gave $got, expected $expected"
    failures=1
  fi
  mv "$work/$file.saved" "$work/$file"
done
exit $failures
