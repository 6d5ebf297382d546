#!/usr/bin/env bash
# Builds the native, sanitizer and Windows builds and runs every test of each (the Windows one under Wine).
#   scripts/test.sh [native|sanitize|windows ...]     default: all three
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vellumcraft_install_deps

presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(native sanitize windows)

# Wine keeps its prefix inside the build tree, made once before the tests start.
export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/wine-prefix"

for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  if [ "$preset" = windows ] && [ ! -d "$WINEPREFIX" ]; then
    wineboot --init >/dev/null 2>&1 || true
  fi
  echo "== $preset: tests"
  ctest --preset "$preset"
done
