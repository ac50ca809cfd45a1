#!/usr/bin/env bash
# kvlinfit in a real terminal (tmux): a subroutine that loops for ever by its
# own jump is stopped by Ctrl+C through the program's report and back to the
# menu; Ctrl+C at the menu then ends the program and gives the terminal back.
# On the way the editor is opened and shown as a user sees it.
set -euo pipefail
name="linfit tmux"
source "$(dirname "$0")/tmux_lib.sh"
bin="$1"
work="$(mktemp -d)"
session="tessera-linfit-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$(dirname "$0")/../samples/CODES" "$(dirname "$0")/../samples/BASALTS.DAT" "$work/"
cd "$work"
# LOOP.SUB: X = SIO2, then "n AGAIN", "o GTAGA" for ever.
printf ' 4        d SIO2    o =X      n AGAIN   o GTAGA   ' > LOOP.SUB

# The shell around the program ignores Ctrl+C itself, so that it can tell how
# the program ended.
tmux new-session -d -s "$session" -x 100 -y 30 \
  "trap '' INT; stty -g > stty-before; env TESSERA_HANDOFF=$work/handoff TESSERA_PRINTER=$work/LPT1.PRN $bin; echo \"SHELL-BACK \$?\"; stty -g > stty-after; sleep 30"
wait_for "HAVE YOU LOADED A CGA OR AN EGA PRINT SCREEN ROUTINE?"
tmux send-keys -t "$session" x
wait_for "PROGRAM: KVLINFIT"

# The editor: a new subroutine with one line, left without saving anything
# of it over a file (a new name).
tmux send-keys -t "$session" E
wait_for "****** STACK  EDITOR ******"
tmux send-keys -t "$session" N
wait_for "SUBROUTINE EDITOR"
tmux send-keys -t "$session" O S I N Enter
wait_for "1   o SIN"
pane | grep -qF "2 ►" || { echo "linfit tmux: no pointer on step 2" >&2; pane >&2; exit 1; }
tmux send-keys -t "$session" Escape
wait_for "Subroutine name?"
tmux send-keys -t "$session" TRYOUT Enter A Enter
wait_for "Current Subroutine: A:TRYOUT.SUB"

# The runaway subroutine.
tmux send-keys -t "$session" R
wait_for "Subroutine name?"
tmux send-keys -t "$session" LOOP Enter A Enter
wait_for "Data file name?"
tmux send-keys -t "$session" BASALTS.DAT Enter A Enter
wait_for "Use this file (Y/N)?"
tmux send-keys -t "$session" Y N Y
wait_for "THINKING"
sleep 0.3
tmux send-keys -t "$session" C-c
wait_for "Stopped at step"
wait_for "CTRL+C STOPPED THE SUBROUTINE"
tmux send-keys -t "$session" x
wait_for "PROGRAM: KVLINFIT"

# Anywhere else Ctrl+C ends the program, and the terminal is as it was.
tmux send-keys -t "$session" C-c
wait_for "SHELL-BACK 130"
sleep 0.2
cmp -s stty-before stty-after || { echo "linfit tmux: the terminal settings were not restored" >&2; exit 1; }
[ "$(head -c 11 TRYOUT.SUB)" = " 1        o" ] || { echo "linfit tmux: TRYOUT.SUB was not saved" >&2; exit 1; }
echo "linfit tmux: ok"
