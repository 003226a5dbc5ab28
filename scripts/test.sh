#!/usr/bin/env bash
# Installs what is missing and runs the tests in stages:
#   build     the normal build with warnings as errors, and every test but
#             the end-to-end ones (with the 16-bit compile of the reader's
#             code and its sizes; the man pages, cmake --install and the
#             Debian package with lintian among them)
#   e2e       the end-to-end tests: the real reader in a pseudo-terminal,
#             and the README's pictures against what it shows
#   sanitize  every test under AddressSanitizer and UndefinedBehaviorSanitizer
#   valgrind  the scripted scenarios under valgrind
#   fuzz      a short run of each fuzz target (scripts/fuzz.sh)
#   dos       DOCREADER.COM (scripts/build-dos.sh) run in DOSBox on four
#             machine types and compared with the host build
#   web       the reader's web page in headless chromium: the DOS stage's
#             scenarios compared with the host build, and the page's own
#             tests (tests/web/)
# With no argument every stage runs, in that order; with stage names only
# those run. DOCREADER_JOBS sets the parallel jobs (default: every core).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DOCREADER_JOBS:-$(nproc)}
all_stages=(build e2e sanitize valgrind fuzz dos web)
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
  case " ${all_stages[*]} " in
    *" $stage "*) ;;
    *) echo "unknown stage '$stage'; the stages are: ${all_stages[*]}" >&2; exit 2 ;;
  esac
done
"$root/scripts/deps.sh"

normal_build() {
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOCREADER_WERROR=ON \
        -DDOCREADER_TESTS=ON
  cmake --build "$root/build" -j"$jobs"
}

stage_build() {
  echo "== build (warnings as errors)"
  normal_build
  echo "== the reader's code compiled as for a 16-bit PC"
  cmake --build "$root/build" --target system_code_16_bit
  echo "== tests"
  ctest --test-dir "$root/build" --output-on-failure -j"$jobs" -LE e2e
}

stage_e2e() {
  echo "== end-to-end tests"
  normal_build
  ctest --test-dir "$root/build" --output-on-failure -j"$jobs" -L e2e
}

stage_sanitize() {
  echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOCREADER_WERROR=ON \
        -DDOCREADER_TESTS=ON -DDOCREADER_SANITIZE=ON
  cmake --build "$root/build-sanitize" -j"$jobs"
  ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"
}

stage_valgrind() {
  echo "== scripted scenarios under valgrind"
  normal_build
  valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --quiet \
    --suppressions="$root/tests/valgrind.supp" "$root/build/docreader_tests" --gtest_brief=1
}

stage_fuzz() {
  "$root/scripts/fuzz.sh" 30
}

stage_dos() {
  echo "== DOCREADER.COM in DOSBox on four machine types, against the host build"
  "$root/scripts/build-dos.sh"
  normal_build
  # mtools makes the nearly full disk image of the full-disk scenario.
  "$root/scripts/install-missing.sh" mtools
  "$root/tests/dos/run_dosbox_tests.sh" "$root/build" "$root/build-dos"
}

stage_web() {
  echo "== the reader's web page in headless chromium, against the host build"
  normal_build
  "$root/tests/web/run_web_tests.sh" "$root/build"
}

for stage in "${stages[@]}"; do
  "stage_$stage"
done
