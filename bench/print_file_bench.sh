#!/usr/bin/env bash
# Times a print job of a whole 10,000-byte document to a file and to LPT1 (a
# plain file standing for the printer), and counts the write system calls each
# makes: the file path writes through a buffer, the printer path writes every
# sequence as it comes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
if ! command -v strace >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get install -y -qq strace >/dev/null
fi
cmake -S "$root" -B "$build" -DDOCREADER_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target print_file_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

run() {  # mode
  local log="$work/$1.strace"
  : > "$work/printer"
  rm -f bench.out
  DOCREADER_LPT1="$work/printer" strace -qq -f -e trace=write -o "$log" \
    "$build/print_file_bench" "$1" bench.out
  # The report line goes to stderr (fd 2); every other write is output.
  echo "  write calls (under strace, so slower): $(grep -c '^[0-9]* *write(' "$log" | tr -d ' ') in all," \
       "$(grep -vc 'write(2,' "$log" | tr -d ' ') for the output"
}

echo "== file"
run file
echo "== printer"
run printer
echo "== without strace: the time of each job"
for mode in file printer; do
  : > "$work/printer"
  rm -f bench.out
  DOCREADER_LPT1="$work/printer" "$build/print_file_bench" "$mode" bench.out
done
