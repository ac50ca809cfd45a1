#!/usr/bin/env bash
# What a run wrote, as a terminal shows it: after a printing run the window
# title and the row below the 25 x 80 screen say how many pages went where;
# rows 1 to 25 never show it.  In a window of 80 columns the line naming the
# picture file (no pixel graphics here) is wrapped to fit.
set -euo pipefail
name=notices
source "$(dirname "$0")/tmux_lib.sh"
oxynrm="$1"
lanthe="$2"
work="$(mktemp -d)"
session="tessera-notices-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$(dirname "$0")/../samples/CODES" "$(dirname "$0")/../samples/MINERALS.DAT" "$(dirname "$0")/../samples/REE.DAT" \
  "$work/"
cd "$work"

formula_up_to_the_run "env TESSERA_HANDOFF=$work/handoff TESSERA_PRINTER=LPT1.PRN $oxynrm"
tmux send-keys -t "$session" Y
wait_for "Hit any key to continue!"
tmux send-keys -t "$session" Space
wait_for "13 pages printed to LPT1.PRN"
[ "$(pane | sed -n 26p)" = "13 pages printed to LPT1.PRN" ] || fail "the notice is not on the row below the screen"
pane | head -25 | grep -qF "printed to" && fail "the notice is on the screen"
title="$(tmux display-message -p -t "$session" '#{pane_title}')"
[ "$title" = "13 pages printed to LPT1.PRN" ] || fail "the window title is '$title'"
tmux send-keys -t "$session" Escape
wait_for "SHELL-BACK"

# A window of 80 columns and 30 rows: the picture line wraps below the screen.
tmux kill-session -t "$session"
tmux new-session -d -s "$session" -x 80 -y 30 \
  "env TESSERA_HANDOFF=$work/handoff TESSERA_PRINTER=LPT1.PRN TESSERA_GRAPHICS=png $lanthe; echo SHELL-BACK; sleep 30"
wait_for "HAVE YOU LOADED"
tmux send-keys -t "$session" Space R G Y ree.dat Enter a Enter Y Y Space
wait_for "no pixel graphics"
below="$(pane | sed -n '26,30p' | tr '\n' ' ' | tr -s ' ')"
case "$below" in
  *"Picture: $work/TESSERA-PICTURE.PNG (no pixel graphics in this terminal; F12 saves a hardcopy)"*) ;;
  *) fail "the picture line is not below the screen: $below" ;;
esac
pane | sed -n 26,30p | awk 'length($0) > 80 { exit 1 }' || fail "a line is wider than the window"
tmux send-keys -t "$session" F12
wait_for "HARDCOPY-001.PNG, .SVG, .PDF written"
[ "$(tmux display-message -p -t "$session" '#{pane_title}')" = "HARDCOPY-001.PNG, .SVG, .PDF written" ] ||
  fail "the window title does not name the hardcopy"
echo "notices: ok"
