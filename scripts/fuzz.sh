#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them for the given
# number of seconds (default 30) on its seed corpus. New inputs go to
# build-fuzz/corpus/<target>, findings to build-fuzz/findings/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
jobs=$(nproc)
targets=(fuzz_number_conversion fuzz_term_keys fuzz_block_keys fuzz_markdown fuzz_markup)

echo "== fuzz targets (clang, libFuzzer)"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDOCREADER_FUZZ=ON -DDOCREADER_TESTS=OFF
cmake --build "$root/build-fuzz" -j"$jobs" --target "${targets[@]}"
echo "== fuzz seed corpora"
ctest --test-dir "$root/build-fuzz/tests/fuzz" --output-on-failure -j"$jobs"
mkdir -p "$root/build-fuzz/findings"
for target in "${targets[@]}"; do
  echo "== fuzz $target for ${seconds}s"
  mkdir -p "$root/build-fuzz/corpus/$target"
  log="$root/build-fuzz/$target.log"
  if ! "$root/build-fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$root/build-fuzz/findings/$target-" \
       "$root/build-fuzz/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz $target: a finding, see build-fuzz/findings/"
    exit 1
  fi
  grep -E '^#[0-9]+ +DONE|^stat::number_of_executed_units' "$log" || true
done
