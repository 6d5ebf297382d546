#!/usr/bin/env bash
# Builds the native, sanitizer and Windows builds and runs every test of each (the Windows one under Wine); then
# runs each fuzz target for a bounded time (fuzz/run.sh) and every native test program under valgrind.
#   scripts/test.sh [native|sanitize|tsan|windows|fuzz|valgrind ...]     default: all six, in this order
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vellumcraft_install_deps

presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(native sanitize tsan windows fuzz valgrind)

# Wine keeps its prefix inside the build tree, made once before the tests start.
export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/wine-prefix"

for preset in "${presets[@]}"; do
  case "$preset" in
    fuzz) fuzz/run.sh; continue ;;
    valgrind) scripts/valgrind.sh; continue ;;
  esac
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  if [ "$preset" = windows ] && [ ! -d "$WINEPREFIX" ]; then
    wineboot --init >/dev/null 2>&1 || true
  fi
  echo "== $preset: tests"
  ctest --preset "$preset"
done
