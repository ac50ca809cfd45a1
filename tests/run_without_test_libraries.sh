#!/usr/bin/env bash
# The build ./run makes on a fresh clone: tests left out and the test
# libraries out of reach (as on a machine that never had them), it still
# configures and builds everything, and a program starts on a refreshed demo
# drive.
# Usage: run_without_test_libraries.sh SOURCE_DIR
set -euo pipefail
src="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
if ! cmake -S "$src" -B "$dir/build" -DTESSERA_TESTS=OFF \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$dir/log" 2>&1; then
  cat "$dir/log"
  exit 1
fi
if ! cmake --build "$dir/build" -j 4 >"$dir/log" 2>&1; then
  tail -40 "$dir/log"
  exit 1
fi
mkdir "$dir/demo"
"$dir/build/samples/refresh_demo" "$src/samples" "$dir/demo" >/dev/null
cd "$dir/demo"
printf '<ESC>' >"$dir/keys"
TESSERA_HANDOFF="$dir/handoff" TESSERA_PRINTER="$dir/LPT1.PRN" \
  "$dir/build/bin/kvoxynrm" --keys "$dir/keys" --screen "$dir/screens"
grep -q "PROGRAM: KVOXYNRM" "$dir/screens"
[ -f "$dir/demo/CODES" ] && [ -f "$dir/demo/MINERALS.DAT" ]
echo "a build without the test libraries runs kvoxynrm on the demo drive"
