#!/usr/bin/env bash
# Makes the README's pictures again, docs/screenshots/*.svg: the reader's first
# screen and its help box as the end-to-end harness's terminal shows them, and
# the first screen of the reader built from docs/example.md.
# Commit them after a change to what the reader shows; the test
# readme_screenshots fails while they are out of date.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target docreader_screenshot
"$root/build/docreader_screenshot" "$root/docs/screenshots"
echo "written: docs/screenshots/first-screen.svg docs/screenshots/help-box.svg docs/screenshots/markdown-reader.svg"
