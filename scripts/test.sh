#!/usr/bin/env bash
# Builds the native, sanitizer and Windows builds (64- and 32-bit) and runs every test of each (the Windows ones
# under Wine), with the native build's HTML reference; installs and uses the packages (tests/package/check_packages.sh);
# then runs each fuzz target for a bounded time (fuzz/run.sh) and every native test program under valgrind; after
# the native build it lists the files that claim enormous pictures inside a memory cgroup
# (tests/memory/huge_claims_in_cgroup.sh).
#   scripts/test.sh [native|memory|sanitize|tsan|windows|windows-x86|package|fuzz|valgrind ...]   default: all, in this order
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vellumcraft_install_deps

presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(native memory sanitize tsan windows windows-x86 package fuzz valgrind)

# The window sessions (ctest label "window") need an X server: each build's tests run on a virtual one. An X
# server resets when its last client leaves and refuses connections while it does; with tests coming and going
# in parallel that moment comes often, so this one never resets.
window_server=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
export VELLUMCRAFT_REQUIRE_DISPLAY=1

# Wine keeps its prefix inside the build tree, made once before the tests start (scripts/wine-prefix.sh); both
# Windows builds run in it.
export WINEDEBUG=-all
export WINEPREFIX="$PWD/build/wine-prefix"

for preset in "${presets[@]}"; do
  case "$preset" in
    fuzz) fuzz/run.sh; continue ;;
    memory) tests/memory/huge_claims_in_cgroup.sh; continue ;;
    valgrind) scripts/valgrind.sh; continue ;;
    package) tests/package/check_packages.sh; continue ;;
  esac
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  if [[ "$preset" = windows* ]]; then scripts/wine-prefix.sh; fi
  echo "== $preset: tests"
  "${window_server[@]}" ctest --preset "$preset"
  if [ "$preset" = native ]; then
    echo "== native: the HTML reference (warnings are errors)"
    cmake --build --preset native --target docs
  fi
done
