#!/usr/bin/env bash
# python/run_tests.sh [BUILD]: builds the Python package tessera in BUILD
# (default build/) and runs its tests with Debian's interpreter.  Without the
# Python packages it needs it says so and succeeds: the programs do not need
# them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
python=/usr/bin/python3
missing=""
[ -x "$python" ] || missing="python3"
if [ -z "$missing" ]; then
  for module in numpy pandas matplotlib openpyxl pytest; do
    "$python" -c "import $module" 2>/dev/null || missing="$missing python3-$module"
  done
fi
# The package target exists when the configuration found pybind11.
pybind11="$(grep -E '^pybind11_DIR:' "$build/CMakeCache.txt" 2>/dev/null || true)"
if [ -z "$missing" ] && { [ -z "$pybind11" ] || [[ "$pybind11" == *NOTFOUND* ]]; }; then
  missing="pybind11-dev python3-dev (or the build was configured with TESSERA_PYTHON off)"
fi
if [ -n "$missing" ]; then
  echo "Python package tests skipped: missing${missing:+ }${missing# }"
  exit 0
fi
cmake --build "$build" --target tessera_python -j "$(nproc)" >/dev/null
cd "$root/python/tests"
PYTHONPATH="$build/python" TESSERA_BIN="$build/bin" "$python" -m pytest -q -p no:cacheprovider \
  -W ignore::DeprecationWarning .
