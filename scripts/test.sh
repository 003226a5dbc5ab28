#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test;
# then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the scripted scenarios under valgrind, and a short run of each fuzz target.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh"

echo "== build (warnings as errors)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOCREADER_WERROR=ON
cmake --build "$root/build" -j"$jobs"
echo "== tests"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOCREADER_WERROR=ON \
      -DDOCREADER_SANITIZE=ON
cmake --build "$root/build-sanitize" -j"$jobs"
ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"

echo "== scripted scenarios under valgrind"
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --quiet \
  --suppressions="$root/tests/valgrind.supp" "$root/build/docreader_tests" --gtest_brief=1

"$root/scripts/fuzz.sh" 30
