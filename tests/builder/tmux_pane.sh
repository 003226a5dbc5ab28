# The pane checks the tmux tests of built readers share; sourced, with
# $socket naming the tmux server of the reader under test.

fail() { echo "FAIL: $*"; tmux -S "$socket" capture-pane -p 2>/dev/null || true; exit 1; }

# Waits until row $1 of the pane holds $2 (the reader draws after a key
# arrives; there is no fixed delay to rely on). Up to 20 s: ctest runs these
# beside every other test, and a loaded machine can be slow to start them.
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
