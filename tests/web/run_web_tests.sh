#!/usr/bin/env bash
# The web scenarios: the DOS stage's scenarios (tests/dos/scenarios.txt, but
# for those a page cannot have, below) run in the
# reader's page in headless chromium and on the host build as a VGA, and
# compared cell by cell and byte by byte (dos_scenarios check; its "DOS" is
# the page). Then the page's own tests (page_tests.mjs).
#
#   tests/web/run_web_tests.sh HOST_BUILD
#
# HOST_BUILD holds dos_scenarios, docreader, docreader-build,
# docreader-page.html and docreader.html; the work goes to HOST_BUILD/web-tests.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work="$build/web-tests"
rm -rf "$work"
mkdir -p "$work/page" "$work/host"
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
# Left out: what a page's PC cannot have or show (a printer that is not
# ready, a screen or video mode set before the start, a memory block, a
# folder or a nearly full drive beside the reader, the DOS console device as
# a file name) and the #held snapshots, taken inside the PC's two-second
# message on its BIOS ticks.
grep -v -E '^(notready|console) |attr=|block=|refused|folder=|fulldisk|held=|mode=|#held' \
  "$here/../dos/scenarios.txt" >"$work/scenarios.txt"
"$build/dos_scenarios" prepare "$work/scenarios.txt" svga_s3 "$build/docreader" \
  "$work/page" "$work/host"
status=0
node "$here/scenarios.mjs" "$work/scenarios.txt" "$build/docreader.html" "$work/page" || status=1
"$build/dos_scenarios" check "$work/scenarios.txt" svga_s3 "$work/page" "$work/host" |
  tee "$work/results.txt" || status=1
node "$here/page_tests.mjs" "$build" "$work" || status=1
passed=$(grep -c '^ok ' "$work/results.txt" || true)
failed=$(grep -c '^FAIL ' "$work/results.txt" || true)
echo "web scenarios: $passed passed, $failed failed"
exit $status
