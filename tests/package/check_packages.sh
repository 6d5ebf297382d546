#!/usr/bin/env bash
# The packages as a user gets them: makes the .debs (the package preset) and has lintian check them, installs
# them on this machine, builds the outside hosts against them with find_package and with pkg-config, runs them
# and the installed demo, and removes the packages, then uses the .tar.gz where it is unpacked; makes the Windows
# .zips, 64- and 32-bit, builds the same host with mingw-w64, and a C host of the Visual Studio ABI, for each
# one's architecture against its unpacked files alone and runs them under Wine.
#   tests/package/check_packages.sh [deb] [zip]     default: both; run as root, from any folder
set -euo pipefail
source="$(cd "$(dirname "$0")/../.." && pwd)"
host="$source/tests/package/host"
work=$(mktemp -d)
installed=()
cleanup() {
  [ ${#installed[@]} -gt 0 ] && apt-get purge -y -qq "${installed[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

build_packages() {  # PRESET: builds the preset and makes its packages afresh
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" >/dev/null
  rm -rf "$source/build/$1/packages"
  (cd "$source/build/$1" && cpack >/dev/null)
}

# The API-only host, built against an installed form with find_package (PREFIX_PATH may be empty for /usr)
# and with pkg-config, linked --as-needed, then run on the sample page.
check_api_host() {  # NAME PREFIX_PATH PKG_CONFIG_DIR
  local api="$source/tests/package/api_host"
  cmake -S "$api" -B "$work/$1-api-cmake" -G Ninja ${2:+-DCMAKE_PREFIX_PATH="$2"} >/dev/null
  cmake --build "$work/$1-api-cmake" >/dev/null
  "$work/$1-api-cmake/api_host" "$source/samples/sample_page.png"
  # shellcheck disable=SC2046
  c++ -std=c++17 -Wl,--as-needed -o "$work/$1-api-pkgconfig" "$api/main.cpp" \
    $(PKG_CONFIG_PATH="$3" pkg-config --cflags --libs vellumcraft) \
    -Wl,-rpath,"$(PKG_CONFIG_PATH="$3" pkg-config --variable=libdir vellumcraft)"
  "$work/$1-api-pkgconfig" "$source/samples/sample_page.png"
}

# TOOL: its view command finds the window's module where the package put it; with no display, the window
# says so.
check_window_module() {
  local said
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" view 2>&1 || true)
  grep -q 'no display' <<<"$said" || { echo "$1 view: $said" >&2; return 1; }
}

check_deb() {
  echo "== package: .debs, with Debian's own check"
  build_packages package
  local debs=("$source"/build/package/packages/*.deb)
  lintian --fail-on error,warning "${debs[@]}"
  local package multiarch
  for deb in "${debs[@]}"; do
    package=$(dpkg-deb -f "$deb" Package)
    installed+=("$package")
    echo "$(basename "$deb"): depends on $(dpkg-deb -f "$deb" Depends)"
    # The libraries and their development files side by side for several architectures; the rest for any.
    case "$package" in
      libvellumcraft[0-9]* | libvellumcraft-dev) multiarch=same ;;
      *) multiarch=foreign ;;
    esac
    [ "$(dpkg-deb -f "$deb" Multi-Arch)" = "$multiarch" ] ||
      { echo "$(basename "$deb") has Multi-Arch '$(dpkg-deb -f "$deb" Multi-Arch)', not $multiarch" >&2; return 1; }
  done
  if dpkg-query -W "${installed[@]}" >/dev/null 2>&1; then
    echo "some Vellumcraft package is installed already; remove it first" >&2
    installed=()
    return 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" >/dev/null

  cmake -S "$host" -B "$work/deb-cmake" -G Ninja >/dev/null
  cmake --build "$work/deb-cmake" >/dev/null
  "$work/deb-cmake/package_host"
  # shellcheck disable=SC2046
  c++ -std=c++17 -o "$work/deb-pkgconfig" "$host/main.cpp" $(pkg-config --cflags --libs vellumcraft)
  "$work/deb-pkgconfig"
  check_api_host deb "" ""
  vellumcraft --version
  vellumcraft info /usr/share/vellumcraft/sample_page.png
  check_window_module vellumcraft
  [ -f /usr/share/man/man1/vellumcraft.1.gz ]
  [ -f /usr/share/doc/vellumcraft-doc/html/index.html ]
  # The installed demo finds the installed samples, from any folder.
  (cd "$work" && vellumcraft demo "$work/deb-demo" >/dev/null)
  # python3-vellumcraft's module, over the installed library found by its system name.
  check_python deb /usr/lib/python3/dist-packages/vellumcraft "$(dpkg -L libvellumcraft0 | grep 'libvellumcraft\.so\.0$')"

  apt-get purge -y -qq "${installed[@]}" >/dev/null
  installed=()
  ! dpkg-query -W libvellumcraft0 >/dev/null 2>&1

  echo "== package: .tar.gz, used where it is unpacked"
  mkdir "$work/tgz"
  tar xzf "$source"/build/package/packages/*.tar.gz -C "$work/tgz"
  local tree=("$work"/tgz/*)
  # The shipped stand-in exports the Windows names and its C calls for the worker pool alone: no seam of the test
  # build, nor any C++ name of its own.
  local platform_library
  platform_library=$(find "${tree[0]}" -name 'libvcplatform.so.*' -type f | head -n 1)
  [ -n "$platform_library" ]
  if nm -DC --defined-only "$platform_library" | grep -E 'vcplatform::|seam'; then
    echo "$(basename "$platform_library") exports the names above, which belong to the test build" >&2
    return 1
  fi
  ! find "${tree[0]}" -name '*vcplatform_testing*' | grep .
  "${tree[0]}/bin/vellumcraft" info "${tree[0]}/share/vellumcraft/sample_page.png"
  check_window_module "${tree[0]}/bin/vellumcraft"
  (cd "$work" && "${tree[0]}/bin/vellumcraft" demo "$work/tgz-demo" >/dev/null)
  cmake -S "$host" -B "$work/tgz-cmake" -G Ninja -DCMAKE_PREFIX_PATH="${tree[0]}" >/dev/null
  cmake --build "$work/tgz-cmake" >/dev/null
  "$work/tgz-cmake/package_host"
  check_api_host tgz "${tree[0]}" "$(dirname "$(find "${tree[0]}" -name vellumcraft.pc | head -n 1)")"

  echo "== package: the Python package, installed by pip from the source tree, the library beside it"
  cp -r "$source/python" "$work/python-source"
  /usr/bin/python3 -m pip install -q --no-build-isolation --no-index --target "$work/pip-site" "$work/python-source" \
    2>&1 | grep -v "Running pip as the 'root' user" || true
  cp -P "$(dirname "$platform_library")"/lib{vellumcraft,vcplatform}.so.* "$work/pip-site/vellumcraft/"
  PYTHONPATH="$work/pip-site" check_python pip "$work/pip-site/vellumcraft" "$work/pip-site/vellumcraft/libvellumcraft.so.0"
}

# NAME MODULE_FOLDER LIBRARY: the Python package's tests over the installed module of MODULE_FOLDER, which loads
# LIBRARY of its own accord
check_python() {
  (cd "$work" && VELLUMCRAFT_PYTHON_INSTALLED=1 /usr/bin/python3 - "$2" "$3" <<'PYTHON'
import os, sys
import vellumcraft, vellumcraft._library as found
module, library = sys.argv[1], sys.argv[2]
assert os.path.dirname(os.path.realpath(vellumcraft.__file__)) == os.path.realpath(module), vellumcraft.__file__
loaded = found.library._name
assert os.path.realpath(loaded) == os.path.realpath(library) or loaded == os.path.basename(library), loaded
print(f"vellumcraft from {module}, over {loaded}")
PYTHON
  )
  PYTHONDONTWRITEBYTECODE=1 VELLUMCRAFT_PYTHON_INSTALLED=1 VC_TEST_DATA="$source/tests/data" /usr/bin/python3 -m pytest -q -p no:cacheprovider \
    "$source/python/tests"
}

# TRIPLET BINARY: the DLLs that BINARY imports are Windows' own or Vellumcraft.dll
check_system_dlls_only() {
  local dll
  for dll in $("$1-objdump" -p "$2" | sed -n 's/^\s*DLL Name: //p'); do
    case "${dll,,}" in
      kernel32.dll | user32.dll | gdi32.dll | gdiplus.dll | ole32.dll | msvcrt.dll | shell32.dll | comdlg32.dll | \
        comctl32.dll | advapi32.dll | api-ms-win-* | vellumcraft.dll) ;;
      *) echo "$(basename "$2") needs $dll, which is not one of Windows' own DLLs" >&2; return 1 ;;
    esac
  done
}

check_zip() {
  check_zip_of windows x86_64-w64-mingw32 mingw-w64-x86_64.cmake pei-x86-64 x86_64
  check_zip_of windows-x86 i686-w64-mingw32 mingw-w64-i686.cmake pei-i386 i686
}

# PRESET TRIPLET TOOLCHAIN MACHINE MSVC_ARCH: the .zip of the preset, whose binaries are all of objdump's
# MACHINE, used by a host made with that toolchain and by one of the Visual Studio ABI for MSVC_ARCH
check_zip_of() {
  local preset=$1 triplet=$2 toolchain=$3 machine=$4 msvc_arch=$5
  echo "== package: Windows .zip of $preset"
  build_packages "$preset"
  local zip=("$source/build/$preset"/packages/*.zip)
  unzip -q "${zip[0]}" -d "$work/$preset"
  local prefix=("$work/$preset"/*)
  prefix=${prefix[0]}
  echo "$(basename "${zip[0]}"): $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"

  # Every binary is of the package's architecture, and needs no DLL but Windows' own and Vellumcraft.dll: the
  # mingw-w64 runtime (libstdc++, libgcc, libwinpthread) is linked into each.
  local binary
  for binary in "$prefix"/bin/*.exe "$prefix"/bin/*.dll; do
    "$triplet-objdump" -f "$binary" | grep -qx ".*file format $machine" ||
      { echo "$(basename "$binary") is not $machine" >&2; return 1; }
    check_system_dlls_only "$triplet" "$binary"
  done
  [ "$(find "$prefix/bin" -iname '*.dll' | wc -l)" -eq 1 ] || { echo "the .zip carries DLLs besides Vellumcraft.dll" >&2; return 1; }

  # The toolchain file searches the cross tree alone for packages (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY): the
  # unpacked folder is found as one more root.
  local host_build="$work/$preset-cmake" pkgconfig_host="$work/$preset-pkgconfig.exe" plain_host="$work/$preset-plain.exe"
  cmake -S "$host" -B "$host_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source/cmake/$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$host_build" >/dev/null
  # Everything static, as in the toolchain file, with pkg-config's flags and with -lVellumcraft by hand: neither
  # picks Visual Studio's Vellumcraft.lib, which has the C interface alone.
  # shellcheck disable=SC2046
  "$triplet-g++-posix" -std=c++17 -static -o "$pkgconfig_host" "$host/main.cpp" \
    $(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags --libs vellumcraft)
  "$triplet-g++-posix" -std=c++17 -static -o "$plain_host" "$host/main.cpp" -I"$prefix/include" -L"$prefix/lib" \
    -lVellumcraft -lgdiplus -lgdi32
  for binary in "$host_build/package_host.exe" "$pkgconfig_host" "$plain_host"; do
    "$triplet-objdump" -f "$binary" | grep -qx ".*file format $machine"
    check_system_dlls_only "$triplet" "$binary"
  done

  export WINEDEBUG=-all WINEPREFIX="$source/build/wine-prefix"
  "$source/scripts/wine-prefix.sh"
  # Only the unpacked files: the host finds Vellumcraft.dll through the package's bin folder.
  local path
  path=$(winepath -w "$prefix/bin" 2>/dev/null)
  WINEPATH=$path wine "$host_build/package_host.exe" | tr -d '\r'
  WINEPATH=$path wine "$pkgconfig_host" | tr -d '\r'
  WINEPATH=$path wine "$plain_host" | tr -d '\r'

  # A host of the Visual Studio ABI (the C interface's test) built against the package's C header, its
  # .def-made import library Vellumcraft.lib and its DLL alone.
  for file in lib/Vellumcraft.def lib/Vellumcraft.lib include/VellumcraftC.h; do
    [ -f "$prefix/$file" ] || { echo "the .zip lacks $file" >&2; return 1; }
  done
  local msvc_host="$work/$preset-msvc.exe"
  "$source/tests/c_interface/msvc_host.sh" "$msvc_arch" "$msvc_host" "$prefix/lib/Vellumcraft.lib" \
    "$source/tests/c_interface/c_interface_test.c" -I"$prefix/include" "-DC_TEST_DATA=\"\"" "-DC_TEST_OUTPUT=\"\""
  "$triplet-objdump" -f "$msvc_host" | grep -qx ".*file format $machine"
  mkdir "$work/$preset-msvc-output"
  WINEPATH=$path wine "$msvc_host" "$source/tests/data" "$work/$preset-msvc-output" | tr -d '\r'
  wine "$prefix/bin/vellumcraft.exe" --version | tr -d '\r'
}

steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(deb zip)
for step in "${steps[@]}"; do "check_$step"; done
echo "== package: all well"
