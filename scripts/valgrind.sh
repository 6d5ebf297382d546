#!/usr/bin/env bash
# Runs every native test program once under valgrind memcheck (the GoogleTest programs and the fuzz-target
# replays), and the many-threads program also under helgrind, several at a time. Fails on any leak, invalid
# read or write, use of an uninitialised value, or (helgrind) data race or lock-order fault.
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

# A run is a program's name, or helgrind:name for the thread checker.
runs=("${programs[@]}")
for program in "${programs[@]}"; do
  if [ "$program" = threads_tests ]; then runs+=("helgrind:$program"); fi
done

run_one() {
  local run=$1 logs=$2 bin=$3 program tool checks
  program=${run#helgrind:}
  if [ "$run" = "$program" ]; then
    tool=memcheck
    checks=(--leak-check=full --show-leak-kinds=definite,indirect,possible
      --errors-for-leak-kinds=definite,indirect,possible)
  else
    tool=helgrind
    checks=(--tool=helgrind --suppressions=scripts/helgrind.supp)
  fi
  if timeout 1800 valgrind --quiet --error-exitcode=1 "${checks[@]}" \
      --log-file="$logs/$program.$tool.valgrind" "$bin/$program" >"$logs/$program.$tool.out" 2>&1; then
    echo "   $program ($tool): clean"
  else
    echo "   $program ($tool): FAILED (see $logs/$program.$tool.valgrind and .out)"
    return 1
  fi
}
export -f run_one
# libjpeg-turbo's SIMD kernels for DCT-scaled decoding compute whole vectors from rows it has not filled and
# discard the lanes; memcheck cannot follow the discarding and reports the page's pixels as uninitialised,
# though they are the same whatever that memory holds (MALLOC_PERTURB_ changes no byte of a reduced JPEG
# page). With its portable kernels, which memcheck follows, nothing is reported.
export JSIMD_FORCENONE=1

echo "== valgrind: ${#runs[@]} runs, $(nproc) at a time"
if ! printf '%s\n' "${runs[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} "$logs" "$bin"; then
  for log in "$logs"/*.valgrind; do
    [ -s "$log" ] && { echo "-- $log"; head -60 "$log"; }
  done
  exit 1
fi
echo "== valgrind: clean"
