# Run by CPack after it has made the .debs (CPACK_POST_BUILD_SCRIPTS): gives each package the Multi-Arch field
# that CPACK_VELLUMCRAFT_MULTIARCH names for it ("package=value;..."). CPack's own variable for the field is
# ignored by the CMake versions before 3.31, so the field is written here, into the package itself, whatever the
# version: a package that has the wanted value already is left as it is.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  execute_process(COMMAND dpkg-deb -f ${deb} Package OUTPUT_VARIABLE package OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb -f ${deb} Multi-Arch OUTPUT_VARIABLE present OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(wanted "")
  foreach(pair IN LISTS CPACK_VELLUMCRAFT_MULTIARCH)
    if(pair MATCHES "^${package}=(.+)$")
      set(wanted ${CMAKE_MATCH_1})
    endif()
  endforeach()
  # dpkg-deb answers "no", the field's default, for a package without it.
  if(wanted STREQUAL "" OR present STREQUAL wanted)
    continue()
  endif()

  # Unpacked, the field set after Architecture, and packed again with the same compression and root ownership.
  get_filename_component(folder ${deb} DIRECTORY)
  set(tree ${folder}/multiarch-${package})
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "\nMulti-Arch: [^\n]*" "" control "\n${control}")
  string(REGEX REPLACE "(\nArchitecture: [^\n]*\n)" "\\1Multi-Arch: ${wanted}\n" control "${control}")
  string(SUBSTRING "${control}" 1 -1 control)
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(COMMAND ar t ${deb} OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  set(compression gzip)
  if(members MATCHES "data\\.tar\\.xz")
    set(compression xz)
  elseif(members MATCHES "data\\.tar\\.zst")
    set(compression zstd)
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Z${compression} -b ${tree} ${deb} OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
