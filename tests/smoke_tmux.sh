#!/usr/bin/env bash
# Smoke test of the real terminal backend: starts kvoxynrm in tmux, types as a
# user would, reads the pane, and checks that the terminal comes back.
set -euo pipefail
name=smoke
source "$(dirname "$0")/tmux_lib.sh"
bin="$1"
work="$(mktemp -d)"
session="tessera-smoke-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$(dirname "$0")/../samples/CODES" "$(dirname "$0")/../samples/MINERALS.DAT" "$work/"
cd "$work"
export TESSERA_HANDOFF="$work/handoff" TESSERA_PRINTER="$work/LPT1.PRN"

formula_up_to_the_run "env TESSERA_HANDOFF=$TESSERA_HANDOFF TESSERA_PRINTER=$TESSERA_PRINTER $bin"
tmux send-keys -t "$session" N
wait_for "Move cursor"
pane | grep -qF "→" || { echo "smoke: no pointer arrow in the scroller" >&2; pane >&2; exit 1; }
tmux send-keys -t "$session" Down X Escape
wait_for "PROGRAM: KVOXYNRM"
tmux send-keys -t "$session" Escape
wait_for "SHELL-BACK"
grep -q "SAMPLE NO.:   PHLOGOPITE" LPT1.PRN || { echo "smoke: the printer file lacks the page" >&2; exit 1; }

# Waiting for a key uses no CPU, and SIGTERM gives the terminal back as it was.
tmux kill-session -t "$session"
tmux new-session -d -s "$session" -x 100 -y 30 \
  "stty -g > stty-before; env TESSERA_HANDOFF=$TESSERA_HANDOFF $bin; stty -g > stty-after; echo SHELL-BACK; sleep 30"
wait_for "PROGRAM: KVOXYNRM"
pid="$(pgrep -n -P "$(tmux display-message -p -t "$session" '#{pane_pid}')" -f "^$bin\$")"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep 0.3
t0="$(ticks)"
sleep 2
t1="$(ticks)"
if [ $((t1 - t0)) -gt 2 ]; then echo "smoke: an idle menu used $((t1 - t0)) ticks of CPU in 2 s" >&2; exit 1; fi
kill -TERM "$pid"
wait_for "SHELL-BACK"
cmp -s stty-before stty-after || { echo "smoke: the terminal settings were not restored" >&2; exit 1; }
echo "smoke: ok"
