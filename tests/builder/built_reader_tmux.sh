#!/usr/bin/env bash
# Readers made by the builder, run in a real terminal (tmux on a socket of its
# own): a user's UTF-8 document with accents and a menu, and build/docreader
# with its manual. Arguments: docreader-build, docreader-bare, docreader.
set -eu
builder=$1 bare=$2 manual_reader=$3
export LC_ALL=C.UTF-8 LANG=C.UTF-8
work=$(mktemp -d)
socket=
cleanup() {
    for s in "$work"/*.sock; do tmux -S "$s" kill-server 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; tmux -S "$socket" capture-pane -p 2>/dev/null || true; exit 1; }

# Waits until row $1 of the pane starts with $2 (the reader draws after a
# key arrives; there is no fixed delay to rely on). Up to 20 s: ctest runs
# this beside every other test, and a loaded machine can be slow to start it.
expect_row() {
    local row=$1 text=$2 tries=0
    while [ $tries -lt 400 ]; do
        if tmux -S "$socket" capture-pane -p | sed -n "${row}p" | grep -qF -- "$text"; then
            return 0
        fi
        sleep 0.05
        tries=$((tries + 1))
    done
    fail "row $row does not show '$text'"
}

# Each reader gets a tmux server of its own: a server whose last session has
# just ended may still be going away, and a new one on its socket would race.
start() {
    socket=$work/$2.sock
    tmux -S "$socket" -f /dev/null -u new-session -d -x 80 -y 25 "$1"
}

printf '%s\n' 'fCafé menu' \
    '{b}1{/b}{>far} Straße' '{b}2{/b}{>near} Ärger' '' \
    '{#near}Near: naïve │ box' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' '' \
    '{#far}Far: Grüße' >"$work/mine.txt"
"$builder" --markup --reader "$bare" "$work/mine.txt" "$work/mine" 2>"$work/messages" ||
    fail "the build failed: $(cat "$work/messages")"
[ -x "$work/mine" ] || fail "the built reader has no run bit"
start "$work/mine" mine
expect_row 1 "Café menu"
expect_row 2 "1 Straße"
expect_row 3 "2 Ärger"
expect_row 5 "Near: naïve │ box"
tmux -S "$socket" send-keys 1
expect_row 2 "Far: Grüße"
tmux -S "$socket" send-keys M-0
expect_row 2 "1 Straße"
tmux -S "$socket" send-keys 2
expect_row 2 "Near: naïve"
tmux -S "$socket" send-keys Escape

start "$manual_reader" manual
expect_row 1 "docreader: the manual"
expect_row 2 "docreader: one document on the whole screen"
tmux -S "$socket" send-keys 4
expect_row 2 "Printing and writing to a file"
tmux -S "$socket" send-keys 9
expect_row 2 "docreader: one document on the whole screen"
tmux -S "$socket" send-keys M-6
expect_row 2 "Your own reader: docreader-build"
tmux -S "$socket" send-keys Escape
echo "built readers show their documents"
