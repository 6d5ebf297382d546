#!/usr/bin/env bash
# Runs every native test program once under valgrind memcheck (the GoogleTest programs and the fuzz-target
# replays), several at a time. Fails on any leak, invalid read or write, or use of an uninitialised value.
#   scripts/valgrind.sh [program ...]      default: every *_tests and *_replay program of the native build
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
vellumcraft_install_deps

cmake --preset native >/dev/null
cmake --build --preset native >/dev/null

bin=build/native/bin
logs=build/native/valgrind
rm -rf "$logs"
mkdir -p "$logs"

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  mapfile -t programs < <(find "$bin" -maxdepth 1 -type f -executable \( -name '*_tests' -o -name '*_replay' \) \
    -printf '%f\n' | sort)
fi

run_one() {
  local program=$1 logs=$2 bin=$3
  if timeout 1800 valgrind --quiet --error-exitcode=1 --leak-check=full \
      --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
      --log-file="$logs/$program.valgrind" "$bin/$program" >"$logs/$program.out" 2>&1; then
    echo "   $program: clean"
  else
    echo "   $program: FAILED (see $logs/$program.valgrind and .out)"
    return 1
  fi
}
export -f run_one

echo "== valgrind: ${#programs[@]} programs, $(nproc) at a time"
if ! printf '%s\n' "${programs[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} "$logs" "$bin"; then
  for log in "$logs"/*.valgrind; do
    [ -s "$log" ] && { echo "-- $log"; head -60 "$log"; }
  done
  exit 1
fi
echo "== valgrind: clean"
