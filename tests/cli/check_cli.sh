#!/usr/bin/env bash
# The sample host's command line: exit codes, where messages go and what they name.
#   check_cli.sh VELLUMCRAFT VERSION DATA_DIR
set -uo pipefail
tool=$1 version=$2 data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE STREAM PATTERN ARGUMENT...: the exit code, and an extended regex that stdout or stderr must match.
expect() {
  local code=$1 stream=$2 pattern=$3
  shift 3
  "$tool" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$code" ] || ! grep -Eq -- "$pattern" "$work/$stream"; then
    echo "FAIL: vellumcraft $* -> exit $got (wanted $code), $stream should match: $pattern"
    sed 's/^/  out: /' "$work/out"
    sed 's/^/  err: /' "$work/err"
    failures=$((failures + 1))
  fi
}

expect 0 out "^vellumcraft ${version//./\\.}\$" --version
expect 0 out '^  vellumcraft info FILE' --help
expect 2 err '^usage: vellumcraft COMMAND'
expect 2 err 'bogus is not a command' bogus
expect 2 err '^usage: vellumcraft convert IN OUT' convert only-one
expect 2 err 'out\.gif: the extension names no output format' convert "$data/bmp_24bpp_300x150dpi.bmp" "$work/out.gif"
expect 2 err '^vellumcraft render: --device WxH is required' render in.png out.png
expect 1 err "^vellumcraft info: $work/missing\.png: status_imaging_failed: The file could not be opened" \
  info "$work/missing.png"
expect 1 err "^vellumcraft convert: $work/missing\.png: status_imaging_failed: " convert "$work/missing.png" "$work/x.png"
# Every command listed has a help of its own, with its synopsis first.
for command in $("$tool" --help | sed -n 's/^  vellumcraft \([a-z-]*\).*/\1/p'); do
  expect 0 out "^usage: vellumcraft $command" "$command" --help
done

[ "$failures" -eq 0 ]
