#!/usr/bin/env bash
# Builds a C program of the Visual Studio ABI without Visual Studio: clang in MSVC mode against the Windows SDK
# headers that Wine ships (libwine-dev), linked by lld-link against an MSVC-format import library and Wine's
# import libraries, with Wine's start-up code (mainCRTStartup) and the universal C runtime.
#   msvc_host.sh ARCH OUTPUT.exe IMPORT_LIBRARY SOURCE.c [CLANG_ARGUMENT...]    ARCH: x86_64 or i686
#   msvc_host.sh --check ARCH          answers whether everything needed is here, naming what is missing
# Wine's winnt.h declares _InterlockedCompareExchange128 in a way clang's builtin of that name refuses; the
# define renames Wine's declaration out of the way (no host here calls it).
set -euo pipefail

check=0
if [ "$1" = --check ]; then
  check=1
  shift
fi
arch=$1
# On x86, Wine's import libraries are made of mingw-style objects that declare no safe exception handlers, which
# lld-link's default /safeseh refuses; the program itself has none to declare. A 32-bit function with more than a
# page of locals probes its stack through __chkstk, which Visual Studio's C runtime carries and Wine's universal C
# runtime lacks: Wine's ntdll has it, so the x86 link line names libntdll.a too.
link_options=()
extra_libraries=()
case "$arch" in
  x86_64) wine_pe=x86_64-windows ;;
  i686) wine_pe=i386-windows link_options=(/safeseh:no) extra_libraries=(libntdll.a) ;;
  *) echo "msvc_host.sh: no architecture $arch" >&2; exit 2 ;;
esac
wine_include=/usr/include/wine/wine
wine_libraries=
for candidate in /usr/lib/x86_64-linux-gnu/wine /usr/lib/i386-linux-gnu/wine /usr/lib/wine /usr/lib64/wine; do
  if [ -f "$candidate/$wine_pe/libwinecrt0.a" ]; then
    wine_libraries=$candidate/$wine_pe
    break
  fi
done
missing=()
command -v clang >/dev/null || missing+=(clang)
command -v lld-link >/dev/null || missing+=("lld-link (lld)")
[ -f "$wine_include/windows/windows.h" ] && [ -n "$wine_libraries" ] || missing+=("Wine's $wine_pe SDK (libwine-dev)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing: ${missing[*]}" >&2
  exit 1
fi
[ "$check" -eq 1 ] && exit 0

output=$2 import_library=$3 source=$4
shift 4
object=${output%.exe}.obj
clang --target="$arch-pc-windows-msvc" -std=c99 -Wall -Wextra -Wpedantic -Werror \
  -nostdinc -isystem "$wine_include/msvcrt" -isystem "$wine_include/windows" \
  -D_InterlockedCompareExchange128=wine_InterlockedCompareExchange128 "$@" -c "$source" -o "$object"
lld-link /nologo /subsystem:console /entry:mainCRTStartup "${link_options[@]}" "/out:$output" "$object" "$import_library" \
  "$wine_libraries/libwinecrt0.a" "$wine_libraries/libucrtbase.a" "$wine_libraries/libkernel32.a" \
  "$wine_libraries/libgdi32.a" "${extra_libraries[@]/#/$wine_libraries/}"
rm -f "$object"
