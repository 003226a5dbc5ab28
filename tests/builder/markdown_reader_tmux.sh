#!/usr/bin/env bash
# A reader built from Markdown that another project's authors wrote (GnuTLS's
# README from the libgnutls30 package), run in a real terminal (tmux on a
# socket of its own): the title row, the contents menu, a digit and an
# Alt-digit to their sections, Alt-0 back to the menu, and a table drawn
# with the PC's box lines. Arguments: docreader-build, docreader-bare.
set -eu
builder=$1 bare=$2
source_doc=/usr/share/doc/libgnutls30/README.md.gz
export LC_ALL=C.UTF-8 LANG=C.UTF-8
work=$(mktemp -d)
socket=$work/tmux.sock
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/tmux_pane.sh"

[ -f "$source_doc" ] || fail "$source_doc is missing: scripts/deps.sh installs libgnutls30"

zcat "$source_doc" >"$work/README.md"
"$builder" --reader "$bare" "$work/README.md" "$work/gnutls" 2>"$work/messages" ||
    fail "the build failed: $(cat "$work/messages")"
tmux -S "$socket" -f /dev/null -u new-session -d -x 80 -y 25 "$work/gnutls"
expect_row 1 "GnuTLS -- Information for developers"
expect_row 2 "Contents"
expect_row 4 "  1  Building for windows"
expect_row 6 "  3  Contributing"
expect_row 11 "┌──────────────┬"
tmux -S "$socket" send-keys 3
expect_row 2 "Contributing"
expect_row 3 "════════════"
tmux -S "$socket" send-keys M-0
expect_row 2 "Contents"
tmux -S "$socket" send-keys M-1
expect_row 2 "Building for windows"
tmux -S "$socket" send-keys Escape
echo "the Markdown reader shows its document and follows its menu"
