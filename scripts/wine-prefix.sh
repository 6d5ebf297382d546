#!/usr/bin/env bash
# Makes Wine's prefix ($WINEPREFIX, inside the build tree) unless it is there: a 64-bit prefix with its 32-bit
# half (WoW64), so that both Windows builds run in it. A prefix made before Wine's 32-bit half was installed
# has no syswow64 folder and can't start a 32-bit program; it is made afresh.
#   scripts/wine-prefix.sh     with WINEPREFIX set; sourced or run
set -euo pipefail
if [ -d "$WINEPREFIX" ] && [ ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]; then rm -rf "$WINEPREFIX"; fi
if [ ! -d "$WINEPREFIX" ]; then
  wineboot --init >/dev/null 2>&1 || true
  # Its desktop process holds no display: it must be gone before the windows under the X server start.
  wineserver -w || true
fi
