#!/usr/bin/env bash
# The launcher in a real terminal, in tmux: Ctrl+C in a program started from
# the list ends that program only; the launcher lists the programs again and
# ends when Enter is typed at its question.
set -euo pipefail
name=launcher
source "$(dirname "$0")/../tests/tmux_lib.sh"
bin="$(cd "$1" && pwd)"
work="$(mktemp -d)"
session="tessera-launcher-$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$(dirname "$0")/../samples/CODES" "$work/"
cd "$work"
export TESSERA_HANDOFF="$work/handoff" TESSERA_PRINTER="$work/LPT1.PRN"

# The shell in the pane catches the keyboard's signals with a trap (rather
# than ignoring them), so the launcher starts with their default actions, as
# from an interactive shell, and the shell lives on to say how it ended.
tmux new-session -d -s "$session" -x 100 -y 40 \
  "trap 'echo SHELL-INTERRUPTED' INT QUIT; env TESSERA_HANDOFF=$TESSERA_HANDOFF TESSERA_PRINTER=$TESSERA_PRINTER \
$bin/tessera; echo LAUNCHER-ENDED-\$?; sleep 30"
wait_for "Program (number or name; Enter ends):"
tmux send-keys -t "$session" kvoxynrm Enter
wait_for "PROGRAM: KVOXYNRM"
tmux send-keys -t "$session" C-c
for i in $(seq 1 100); do
  [ "$(pane | grep -cF 'Program (number or name; Enter ends):')" -ge 2 ] && break
  pane | grep -qF "LAUNCHER-ENDED" && fail "Ctrl+C in the program ended the launcher"
  sleep 0.05
done
[ "$(pane | grep -cF 'Program (number or name; Enter ends):')" -ge 2 ] || fail "the programs were not listed again"
pane | grep -qF "LAUNCHER-ENDED" && fail "the launcher ended"
[ "$(tmux display-message -p -t "$session" '#{alternate_on}')" = 0 ] || fail "the program left the alternate screen on"
tmux send-keys -t "$session" Enter
wait_for "LAUNCHER-ENDED-0"
echo "launcher_tmux: ok"
