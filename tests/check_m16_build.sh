#!/usr/bin/env bash
# Compiles the reader's own code as for a 16-bit PC (i386 code for real
# mode, freestanding: no hosted library, no exceptions, no run-time type
# information) and prints the text, data and bss sizes of its objects. Fails
# when a file does not compile, or when the objects together need anything
# from a run-time library (a helper such as __divdi3, memcpy, operator new)
# rather than only what the platform interfaces declare. Nothing is linked
# into a program yet.
# Arguments: the C++ compiler, the source folder, the DOS build's 16-bit
# flags (platform/dos/compile_flags.cmake), --, the sources.
set -u
compiler=$1 root=$2
shift 2
flags=(-std=c++17)
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  flags+=("$1")
  shift
done
[ $# -gt 0 ] || { echo "usage: $0 COMPILER ROOT FLAGS... -- SOURCES..."; exit 2; }
shift
flags+=(-Wall -Wextra -Werror -I"$root")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
objects=()
for source in "$@"; do
  object="$work/$(realpath --relative-to="$root" "$source" | tr / _).o"
  "$compiler" "${flags[@]}" -c "$source" -o "$object" || { echo "FAIL: $source"; exit 1; }
  objects+=("$object")
done
(cd "$work" && size -t ./*.o | sed 's#\./##')
ld -r -m elf_i386 -o "$work/system.o" "${objects[@]}" || exit 1
# What the objects still need: the platform interfaces, and nothing that
# only a run-time library supplies.
runtime=$(nm -u "$work/system.o" | awk '{print $2}' | c++filt |
          grep -E '^(__|_Unwind|mem(cpy|set|move|cmp)$|str[a-z]*$|abort$|operator (new|delete))|std::')
if [ -n "$runtime" ]; then
  echo "FAIL: the 16-bit build needs a run-time library for:"
  echo "$runtime"
  exit 1
fi
echo "the reader's code compiles for a 16-bit PC and needs only the platform interfaces"
