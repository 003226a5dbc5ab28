#!/usr/bin/env bash
# Readers made by the builder, run in a real terminal (tmux on a socket of its
# own): a user's UTF-8 document with accents and a menu, build/docreader with
# its manual, and --preview ended by Esc and by Ctrl-C, which leaves no
# temporary reader behind. Arguments: docreader-build, docreader-bare,
# docreader.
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

# --preview: the reader runs in the builder's terminal; afterwards the shell
# line shows the builder's status and the temporary folder is empty. The
# reader takes a typed Ctrl-C as a key, so the break comes as SIGINT to the
# pane's process group, as a terminal in cooked mode would send it (the
# shell around the builder ignores it to print the status).
mkdir "$work/tmp"
for end in Escape SIGINT; do
    start "trap '' INT; env TMPDIR=$work/tmp $builder --markup --reader $bare --preview $work/mine.txt; echo status \$?; sleep 60" "preview-$end"
    expect_row 1 "Café menu"
    [ -n "$(ls "$work/tmp")" ] || fail "no temporary reader while the preview runs"
    if [ $end = Escape ]; then
        tmux -S "$socket" send-keys Escape
        expect_row 1 "status 0"
    else
        kill -INT -- "-$(tmux -S "$socket" display -p '#{pane_pid}')"
        expect_row 1 "^C"
        expect_row 2 "status 255"
    fi
    [ -z "$(ls "$work/tmp")" ] || fail "the preview ended by $end left $(ls "$work/tmp")"
done
echo "built readers show their documents"
