# Shared by the tmux tests: sourced after `set -euo pipefail` with `name` set
# to the test's name and `session` to its tmux session.
#   fail MESSAGE     says what went wrong and what the pane shows, and fails
#   pane             the pane's text
#   wait_for TEXT    waits up to 5 s for TEXT in the pane, else fails
#   drive_state      every file of the drive with its checksum
#   formula_up_to_the_run COMMAND
#                    starts COMMAND (kvoxynrm with its settings) in a window
#                    of 100 x 30, and answers it up to "Run all the data":
#                    MINERALS.DAT on drive A, 4 oxygens, the file used

fail() {
  echo "$name: $*" >&2
  tmux capture-pane -p -t "$session" >&2 2>/dev/null || true
  exit 1
}
pane() { tmux capture-pane -p -t "$session"; }
wait_for() {
  local text="$1" i
  for i in $(seq 1 100); do
    if pane | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "never saw '$text'"
}
# The test's own files (terminal settings, the printer file) left out.
drive_state() { find . -maxdepth 1 -type f ! -name 'stty-*' ! -name 'LPT1.PRN' -print0 | sort -z | xargs -0 md5sum; }
formula_up_to_the_run() {
  tmux new-session -d -s "$session" -x 100 -y 30 "$1; echo SHELL-BACK; sleep 30"
  wait_for "PROGRAM: KVOXYNRM"
  wait_for "Current Sample Code File: CODES"
  tmux send-keys -t "$session" R
  wait_for "Data file name?"
  tmux send-keys -t "$session" minerals.dat Enter a Enter
  wait_for "ENTER NUMBER OF OXYGENS"
  tmux send-keys -t "$session" 4 Enter
  wait_for "Use this file (Y/N)?"
  tmux send-keys -t "$session" Y
  wait_for "Run all the data (Y/N)?"
}
