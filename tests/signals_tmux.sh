#!/usr/bin/env bash
# The real terminal backend under the ways a terminal session ends badly, in
# tmux: each ending signal (SIGTERM, SIGHUP sent; SIGINT, SIGQUIT typed as
# Ctrl-C and Ctrl-\), a terminal that closes without a hang-up signal, and a
# window too small for the screen.  After each, the terminal settings are as
# they were, the normal screen is back, every file of the drive is intact and
# no temporary file is left.
set -euo pipefail
name=signals
source "$(dirname "$0")/tmux_lib.sh"
bin="$1"
work="$(mktemp -d)"
session="tessera-signals-$$"
pid=""
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  # Only the program this script started, and only if it is still there.
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp "$(dirname "$0")/../samples/CODES" "$(dirname "$0")/../samples/MINERALS.DAT" "$work/"
cd "$work"
printf 'KVCODES     \r...' >handoff
export TESSERA_HANDOFF="$work/handoff" TESSERA_PRINTER="$work/LPT1.PRN"

# The program started in this script's session: a child of the pane's shell
# (other tests may run the same binary at the same time).
program_pid() {
  local i p shell
  shell="$(tmux display-message -p -t "$session" '#{pane_pid}')"
  for i in $(seq 1 100); do
    p="$(pgrep -n -P "$shell" -f "^$bin\$" || true)"
    if [ -n "$p" ]; then echo "$p"; return 0; fi
    sleep 0.05
  done
  fail "the program did not start"
}
# Ended: no such process, or one that has ended and waits to be reaped.
ended() { [ ! -e "/proc/$1/stat" ] || sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | grep -q '^[ZX]'; }
gone_within() {
  local i
  for i in $(seq 1 60); do
    ended "$1" && return 0
    sleep 0.05
  done
  return 1
}

before="$(drive_state)"

# The shell around the program ignores the keyboard's signals, as an
# interactive shell does, so that only the program receives them.
for sig in TERM HUP INT QUIT; do
  rm -f stty-before stty-after
  tmux new-session -d -s "$session" -x 100 -y 30 \
    "trap '' INT QUIT; ulimit -c 0; stty -g > stty-before; $bin; stty -g > stty-after; echo SHELL-BACK; sleep 30"
  wait_for "PROGRAM: KVOXYNRM"
  pid="$(program_pid)"
  case "$sig" in
    INT) tmux send-keys -t "$session" C-c ;;
    QUIT) tmux send-keys -t "$session" 'C-\' ;;
    *) kill "-$sig" "$pid" ;;
  esac
  wait_for "SHELL-BACK"
  gone_within "$pid" || fail "SIG$sig did not end the program"
  cmp -s stty-before stty-after || fail "SIG$sig: the terminal settings were not restored"
  [ "$(tmux display-message -p -t "$session" '#{alternate_on}')" = 0 ] ||
    fail "SIG$sig: the terminal was left in the alternate screen"
  [ "$(drive_state)" = "$before" ] || fail "SIG$sig: a file of the drive changed"
  tmux kill-session -t "$session"
done

# The terminal closes without a hang-up signal reaching the program (in a
# session of its own, so the hang-up goes elsewhere): the program ends
# instead of reading a dead terminal for ever at full CPU.
tmux new-session -d -s "$session" -x 100 -y 30 "setsid -w $bin; sleep 30"
wait_for "PROGRAM: KVOXYNRM"
pid="$(program_pid)"
tmux kill-session -t "$session"
gone_within "$pid" || fail "the program went on after its terminal closed"

# A window of 30 x 8 gets the whole message, wrapped at words.
tmux new-session -d -s "$session" -x 30 -y 8 "$bin; sleep 30"
wait_for "Please enlarge this window."
expected=$'TESSERA needs a terminal of at\nleast 80 columns by 25 rows.\nPlease enlarge this window.'
[ "$(pane | head -3)" = "$expected" ] || fail "the too-small message is not laid out for 30 x 8"
pid="$(program_pid)"
tmux kill-session -t "$session"
gone_within "$pid" || fail "the program went on after its terminal closed"

[ "$(drive_state)" = "$before" ] || fail "a file of the drive changed"
leftovers="$(find . -name '*.tmp-*')"
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
echo "signals: ok"
