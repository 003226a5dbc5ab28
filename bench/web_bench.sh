#!/usr/bin/env bash
# The reader's page beside the terminal reader, in one run: the page's size
# against the program's, load to first screen against start-up to the first
# full screen, and the time per PgDn and per Down. The terminal figures come
# from docreader_bench (xterm-256color), the page's from bench/web_bench.mjs
# in headless chromium. Prints a Markdown table.
#
#   bench/web_bench.sh BUILD [RUNS]
#
# BUILD is a build configured with -DDOCREADER_BENCH=ON (for docreader_bench)
# on a machine with the web tools (for docreader.html).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
runs=${2:-5}
for needed in docreader_bench docreader.html; do
  [ -e "$build/$needed" ] || { echo "no $build/$needed: build with -DDOCREADER_BENCH=ON" >&2; exit 2; }
done
if [ ! -d "$here/../tests/web/node_modules/puppeteer-core" ]; then
  (cd "$here/../tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
terminal=$("$build/docreader_bench" --repeat "$runs" --idle-seconds 0 --no-callgrind \
           --term xterm-256color)
page=$(node "$here/web_bench.mjs" "$build/docreader.html" "$runs")
# The docreader column of a row of the terminal's per-command table.
column() {
  awk -F'|' -v what="$1" '$2 == " " what " " { gsub(/ /, "", $7); print $7; exit }' <<<"$terminal"
}
field() {
  node -e "process.stdout.write(String(Math.round(JSON.parse(process.argv[1]).$1 * 10) / 10))" "$page"
}
echo "| figure | page (chromium) | terminal reader (xterm-256color) |"
echo "|---|---|---|"
echo "| file bytes (with the manual) | $(field bytes) | $(stat -c %s "$build/docreader") |"
echo "| load / start-up to first screen, ms | $(field loadMs) | $(column "start-up (to first full screen)") |"
echo "| PgDn, ms (page: to the next frame) | $(field pgDnMs) ($(field pgDnFrameMs)) | $(column PgDn) |"
echo "| Down, ms (page: to the next frame) | $(field downMs) ($(field downFrameMs)) | $(column Down) |"
