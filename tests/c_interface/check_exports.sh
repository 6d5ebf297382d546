#!/usr/bin/env bash
# Holds the C interface to its committed list: the functions the header declares and the C names the built
# library exports must both be exactly the listed ones, so that a function removed, renamed or added without
# its line fails here.
#   check_exports.sh LIST HEADER LIBRARY        (LIBRARY: a Linux shared library, or a DLL)
set -euo pipefail
list=$1 header=$2 library=$3

listed=$(sed 's/#.*//; s/[[:space:]]//g; /^$/d' "$list" | sort)
declared=$(grep -o 'VELLUMCRAFT_CALL vellumcraft_[A-Za-z0-9_]*' "$header" | sed 's/^VELLUMCRAFT_CALL //' | sort)
case "$library" in
  *.dll | *.DLL)
    # The export table's names, from binutils' listing of it ("[  57] name" lines); all of it is read, so
    # that the listing never ends on a closed pipe.
    exported=$(x86_64-w64-mingw32-objdump -p "$library" |
      awk '/^\[Ordinal\/Name Pointer\] Table/ { table = 1; next } table && /^[[:space:]]*\[/ { print $NF; next }
           { table = 0 }') ;;
  *) exported=$(nm -D --defined-only "$library" | awk '{ print $NF }') ;;
esac
# C names only: the classes' mangled names, and reserved ones a toolchain adds, are not the C interface's.
exported=$(grep -v '^_' <<<"$exported" | sort || true)

status=0
compare() {  # WHAT NAMES: the names must be the listed ones
  if [ "$2" != "$listed" ]; then
    echo "$1 differs from $list (< listed only, > $1 only):"
    diff <(echo "$listed") <(echo "$2") | grep '^[<>]' || true
    status=1
  fi
}
compare "the header's declarations" "$declared"
compare "$(basename "$library")'s exports" "$exported"
[ "$status" -eq 0 ] && echo "$(wc -l <<<"$listed") C functions, as listed, declared and exported by $(basename "$library")"
exit "$status"
