# Sourced by the command-line checks once `tool` (the host) is set, and `launcher` (the Windows build's Wine, or
# nothing) where the host is launched: a scratch folder removed at the end, the count of failures, and the one
# way to run the host.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fail MESSAGE...: counts a failure and says what it was.
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# launch OUT ERR ARGUMENT...: runs the host with the arguments, standard input from $stdin (nothing unless set),
# standard output and error into the files OUT and ERR; answers the host's exit code.
launch() {
  local out=$1 err=$2 got attempt
  shift 2
  # Wine now and then fails to start a program while many start at once ("ShellExecuteEx failed"): that is
  # the launch failing, not the program, so the run is tried again.
  for attempt in 1 2 3; do
    "${launcher[@]}" "$tool" "$@" <"${stdin:-/dev/null}" >"$out" 2>"$err"
    got=$?
    grep -q 'ShellExecuteEx failed' "$err" || break
  done
  return "$got"
}
