#!/usr/bin/env bash
# The files that claim a 65535 x 65535 picture in a few bytes, each loaded by `vellumcraft convert` (`info` reads
# facts alone and decodes nothing) with the pixel limit lifted (--max-pixels 0), inside a memory
# cgroup of 1 GiB: each must fail with a status (exit 1) within seconds, where a stand-in that granted the
# picture would be killed by the kernel once it touched the memory. Where no memory cgroup can be made (no
# systemd to ask for a scope, no delegated cgroup v2 folder, no cgroup v1 memory folder), says so and passes.
#   tests/memory/huge_claims_in_cgroup.sh [VELLUMCRAFT]      default: build/native/bin/vellumcraft
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=$(realpath "${1:-build/native/bin/vellumcraft}")
files=(tests/data/gif_huge_screen.gif tests/data/tiff_huge_claim.tif tests/data/png_huge_claim.png)
limit=$((1024 * 1024 * 1024))

# A cgroup v2 folder of our own under the one this shell is in, where the memory controller is delegated.
own_cgroup=""
make_own_cgroup() {
  local mine parent
  mine=$(sed -n 's/^0:://p' /proc/self/cgroup 2>/dev/null) || return 1
  parent="/sys/fs/cgroup${mine%/}"
  grep -qw memory "$parent/cgroup.subtree_control" 2>/dev/null || return 1
  own_cgroup="$parent/vellumcraft-memory-$$"
  mkdir "$own_cgroup" 2>/dev/null || return 1
  echo "$limit" >"$own_cgroup/memory.max" && echo 0 >"$own_cgroup/memory.swap.max" 2>/dev/null || true
}
# Or a cgroup v1 memory folder of our own under the one this shell is in.
make_own_v1_cgroup() {
  local mine parent
  mine=$(sed -n 's/^[0-9]*:memory:\(.*\)$/\1/p' /proc/self/cgroup 2>/dev/null)
  [ -n "$mine" ] || return 1
  parent="/sys/fs/cgroup/memory${mine%/}"
  [ -f "$parent/memory.limit_in_bytes" ] || return 1
  own_cgroup="$parent/vellumcraft-memory-$$"
  mkdir "$own_cgroup" 2>/dev/null || return 1
  echo "$limit" >"$own_cgroup/memory.limit_in_bytes" || return 1
  echo "$limit" >"$own_cgroup/memory.memsw.limit_in_bytes" 2>/dev/null || true
}
remove_own_cgroup() { [ -n "$own_cgroup" ] && rmdir "$own_cgroup" 2>/dev/null || true; }
trap remove_own_cgroup EXIT

if systemd-run --scope -q -p MemoryMax=$limit -p MemorySwapMax=0 true 2>/dev/null; then
  run_limited() { systemd-run --scope -q -p MemoryMax=$limit -p MemorySwapMax=0 -- "$@"; }
  how="a systemd scope with MemoryMax=1G"
elif make_own_cgroup; then
  run_limited() { sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$own_cgroup" "$@"; }
  how="the cgroup $own_cgroup with memory.max=1G"
elif make_own_v1_cgroup; then
  run_limited() { sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$own_cgroup" "$@"; }
  how="the cgroup v1 folder $own_cgroup with memory.limit_in_bytes=1G"
else
  echo "huge claims: no memory cgroup can be made here (no systemd scope, no cgroup v2 or v1 memory folder): skipped"
  exit 0
fi

echo "huge claims: in $how"
output=$(mktemp -d)/out.bmp
failed=0
for file in "${files[@]}"; do
  set +e
  start=$(date +%s%N)
  run_limited timeout 20 "$tool" --max-pixels 0 convert "$file" "$output" >/dev/null 2>&1
  status=$?
  set -e
  elapsed=$((($(date +%s%N) - start) / 1000000))
  case $status in
    1) echo "  $file: a status after $elapsed ms" ;;
    137) echo "  $file: KILLED after $elapsed ms"; failed=1 ;;
    124) echo "  $file: still running after 20 s"; failed=1 ;;
    *) echo "  $file: exit $status after $elapsed ms"; failed=1 ;;
  esac
done
exit $failed
