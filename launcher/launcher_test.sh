#!/usr/bin/env bash
# The launcher and every program's --help and --version, as a user types them.
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export TESSERA_HANDOFF="$work/handoff" TESSERA_PRINTER="$work/LPT1.PRN"
fail() { echo "FAIL: $*" >&2; exit 1; }

for p in "$bin"/kv*; do
  name="$(basename "$p")"
  first="$("$p" --help | head -1)"
  [[ "$first" == "${name^^}: "?* ]] || fail "$name --help begins '$first'"
  [[ "$("$p" --version)" == "$name "* ]] || fail "$name --version"
done
"$bin/tessera-csv" --help | grep -q '^tessera-csv' || fail "tessera-csv --help"
"$bin/tessera" --version | grep -q '^tessera ' || fail "tessera --version"

# The list: one line a program; an unknown answer says so and lists again.
out="$(printf 'nosuch\n\n' | "$bin/tessera")"
grep -q 'KVOXYNRM: mineral formula on any number of oxygens' <<<"$out" || fail "list: $out"
grep -q 'No program nosuch.' <<<"$out" || fail "unknown answer: $out"
[[ "$(grep -c 'Program (number or name' <<<"$out")" == 2 ]] || fail "not listed again: $out"
# A line longer than 80 columns goes on under its text.
awk 'length($0) > 80 { exit 1 }' <<<"$out" || fail "a line of the list is wider than 80 columns: $out"
tr '\n' ' ' <<<"$out" | tr -s ' ' | grep -qF 'KVLINFIT: X-Y regression of quantities that stack-calculator subroutines compute' ||
  fail "the regression line is not whole: $out"

# A program started by name gets its options as they are.
printf '<ESC>' >keys.txt
"$bin/tessera" kvoxynrm --keys keys.txt --screen screens.txt
grep -q 'PROGRAM: KVOXYNRM' screens.txt || fail "kvoxynrm not started"
if "$bin/tessera" 'kvoxynrm;true' 2>/dev/null; then fail "a name that is no program started something"; fi
echo "launcher ok"
