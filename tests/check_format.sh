#!/usr/bin/env bash
# Fails when a C++ source of the project differs from its clang-format form,
# or, given a build folder with compile_commands.json, when a statement under
# if, else, for or while stands without braces (clang-tidy's
# readability-braces-around-statements, over every file the build compiles
# and the project's headers they include).
set -u
root=$1
build=${2:-}
cd "$root" || exit 2
command -v clang-format >/dev/null || { echo "clang-format not installed: skipped"; exit 0; }
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' | grep -v '^./build')
clang-format --dry-run -Werror $files || exit 1
[ -n "$build" ] || exit 0
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: braces not checked"; exit 0; }
command -v clang-tidy >/dev/null || { echo "clang-tidy not installed: braces not checked"; exit 0; }
# The project's own sources the build compiles (not generated ones, nor
# anything outside the tree).
sources=$(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
          grep "^$root/" | grep -v "^$build/" | sort -u)
echo "$sources" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
    --checks='-*,readability-braces-around-statements' \
    --warnings-as-errors='readability-braces-around-statements' \
    --header-filter="^$root/(bench|console|document|platform|print|tests|tools|viewer)/" 2>/dev/null |
  grep 'readability-braces-around-statements' && exit 1
exit 0
