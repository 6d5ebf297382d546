#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target for a bounded time on a copy of its seed corpus. Fails on any
# finding (crash, sanitizer report, leak, timeout, memory beyond the limit) and leaves the input that caused it in
# build/fuzz/runs/<target>/findings/.
#   fuzz/run.sh [target ...]          default: every fuzz/*_fuzz.cpp
# Environment: VELLUMCRAFT_FUZZ_SECONDS (default 60 a target), VELLUMCRAFT_FUZZ_PARALLEL (1 runs the targets at
# once, 0 one after another; default 1 on machines with at least 4 cores).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VELLUMCRAFT_FUZZ_SECONDS:-60}
cores=$(nproc)
parallel=${VELLUMCRAFT_FUZZ_PARALLEL:-$([ "$cores" -ge 4 ] && echo 1 || echo 0)}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzz}")
  done
fi

echo "== fuzz: configure and build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

runs=build/fuzz/runs
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:handle_abort=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The seed corpus of a target: its committed seeds and regression inputs; for load_file also the small fixtures.
seed_corpus() {
  local target=$1 into=$2
  for folder in "fuzz/corpus/$target" "tests/data/regressions/$target"; do
    [ -d "$folder" ] && find "$folder" -maxdepth 1 -type f -exec cp {} "$into/" \;
  done
  if [ "$target" = load_file ]; then
    find tests/data -maxdepth 2 -type f -size -64k \
      \( -iname '*.bmp' -o -iname '*.dib' -o -iname '*.png' -o -iname '*.jpg' -o -iname '*.jpeg' \
         -o -iname '*.tif' -o -iname '*.tiff' -o -iname '*.gif' -o -iname '*.ico' \) \
      -exec sh -c 'for f; do cp "$f" "$0/$(echo "$f" | tr / _)"; done' "$into" {} +
  fi
  return 0
}

run_target() {
  local target=$1 dir="$runs/$1"
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/findings"
  seed_corpus "$target" "$dir/corpus"
  local max_len=4096 options=()
  [ "$target" = load_file ] && max_len=65536
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  "build/fuzz/bin/${target}_fuzz" "$dir/corpus" "${options[@]}" \
    -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2560 -malloc_limit_mb=1024 -timeout=10 \
    -artifact_prefix="$dir/findings/" -print_final_stats=1 >"$dir/log" 2>&1
}

summary() {
  local target=$1 log="$runs/$1/log"
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  cov=$(grep -E '^#[0-9]+' "$log" | grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[^ ]*' | tail -1)
  echo "   $target: ${execs:-?} executions, ${cov:-no coverage line}"
}

failed=()
if [ "$parallel" = 1 ]; then
  echo "== fuzz: ${targets[*]} at once, ${seconds}s"
  declare -A pids
  for target in "${targets[@]}"; do
    run_target "$target" &
    pids[$target]=$!
  done
  for target in "${targets[@]}"; do
    wait "${pids[$target]}" || failed+=("$target")
  done
else
  for target in "${targets[@]}"; do
    echo "== fuzz: $target, ${seconds}s"
    run_target "$target" || failed+=("$target")
  done
fi

for target in "${targets[@]}"; do summary "$target"; done
if [ ${#failed[@]} -ne 0 ]; then
  for target in "${failed[@]}"; do
    echo "== fuzz: finding in $target (log: $runs/$target/log)"
    grep -E 'ERROR|SUMMARY|check failed|==[0-9]+==|Test unit written' "$runs/$target/log" | head -20 || true
    ls -l "$runs/$target/findings/"
  done
  exit 1
fi
echo "== fuzz: no findings"
