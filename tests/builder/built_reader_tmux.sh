#!/usr/bin/env bash
# Readers made by the builder, run in a real terminal (tmux on a socket of its
# own): a user's UTF-8 document with accents and a menu, build/docreader with
# its manual, and --preview: ended by Esc, by Ctrl-C and by a signal sent to
# the builder, stopped with Ctrl-Z in a shell with job control and brought
# back with fg, and its messages; none leaves a temporary reader behind.
# Arguments: docreader-build, docreader-bare, docreader.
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

. "$(dirname "$0")/tmux_pane.sh"

# Waits until some row of the pane shows $1.
expect_screen() {
    local text=$1 tries=0
    while [ $tries -lt 400 ]; do
        if tmux -S "$socket" capture-pane -p | grep -qF -- "$text"; then
            return 0
        fi
        sleep 0.05
        tries=$((tries + 1))
    done
    fail "the screen does not show '$text'"
}

# Waits until no row of the pane shows $1.
expect_gone() {
    local text=$1 tries=0
    while [ $tries -lt 400 ]; do
        if ! tmux -S "$socket" capture-pane -p | grep -qF -- "$text"; then
            return 0
        fi
        sleep 0.05
        tries=$((tries + 1))
    done
    fail "the screen still shows '$text'"
}

expect_no_temporary() {
    [ -z "$(ls "$work/tmp")" ] || fail "$1 left $(ls "$work/tmp")"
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
    expect_no_temporary "the preview ended by $end"
done

preview="env TMPDIR=$work/tmp $builder --markup --reader $bare --preview $work/mine.txt"

# Ctrl-Z in a shell with job control: the reader stops and the builder with
# it, so the shell takes the terminal back and says the job stopped; fg
# brings the reader's page back, and Esc then ends the builder as well.
start "env PS1='ready\$ ' bash --norc --noprofile -i" job-control
expect_screen 'ready$'
tmux -S "$socket" send-keys "$preview" Enter
expect_row 1 "Café menu"
tmux -S "$socket" send-keys C-z
expect_screen "Stopped"
expect_gone "Café menu"
[ -n "$(ls "$work/tmp")" ] || fail "the stopped preview has lost its reader"
tmux -S "$socket" send-keys fg Enter
expect_row 1 "Café menu"
tmux -S "$socket" send-keys Escape
expect_gone "Café menu"
tmux -S "$socket" send-keys "echo status \$?" Enter
expect_screen "status 0"
expect_no_temporary "the preview stopped and brought back"

# A signal that ends a program, sent to the builder alone: the reader ends
# by it and gives the terminal back (the shell's line shows on the normal
# screen), then the builder ends with the reader's status (the reader takes
# each of them as Ctrl-Break, status 255) and leaves nothing behind.
for signal in TERM HUP INT; do
    start "sh -c 'echo \$\$ >$work/builder.pid; exec $preview'; echo status \$?; sleep 60" "kill-$signal"
    expect_row 1 "Café menu"
    builder_pid=$(cat "$work/builder.pid")
    reader_pid=$(cat "/proc/$builder_pid/task/$builder_pid/children")
    [ -n "$reader_pid" ] || fail "no reader runs under the builder"
    kill -$signal "$builder_pid"
    expect_screen "status 255"
    ! kill -0 $reader_pid 2>/dev/null || fail "the reader runs on after SIG$signal to the builder"
    expect_no_temporary "SIG$signal to the builder"
done

# What the reader says of a terminal it cannot use comes under the name of
# the program the user ran.
start "env -u TERM $preview; echo status \$?; sleep 60" messages
expect_screen "docreader-build: TERM is not set"
expect_screen "status 1"
expect_no_temporary "a preview without TERM"
echo "built readers show their documents"
