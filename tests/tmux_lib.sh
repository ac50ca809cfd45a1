# Shared by the tmux tests: sourced after `set -euo pipefail` with `name` set
# to the test's name and `session` to its tmux session.
#   fail MESSAGE     says what went wrong and what the pane shows, and fails
#   pane             the pane's text
#   wait_for TEXT    waits up to 5 s for TEXT in the pane, else fails
#   drive_state      every file of the drive with its checksum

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
