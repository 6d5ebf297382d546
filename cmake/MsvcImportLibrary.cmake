# The Visual Studio side of a mingw-w64 DLL's C interface: a module-definition file written from the committed
# list of exported C functions, and from it, by llvm-dlltool, an MSVC-format import library, both beside the
# mingw import library and installed with it.
#
#   vellumcraft_msvc_import_library(TARGET <dll target> SYMBOLS <list file> [ARCHITECTURE x86_64|x86])
#
# Makes the target <dll target>_msvc_import_library, part of the default build, whose property
# VELLUMCRAFT_MSVC_IMPORT_LIBRARY holds the import library's path (for hosts built in the tree). The
# architecture defaults to the toolchain's CMAKE_SYSTEM_PROCESSOR. The list holds one name a line; '#' starts a
# comment. On x86 the .def names the undecorated __cdecl names the DLL exports, and llvm-dlltool gives the
# import library the leading underscore that 32-bit MSVC code links against. Without llvm-dlltool the import
# library is left out, with a notice.
function(vellumcraft_msvc_import_library)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;SYMBOLS;ARCHITECTURE" "")
  if(NOT arg_ARCHITECTURE)
    set(arg_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
  endif()
  string(TOLOWER "${arg_ARCHITECTURE}" architecture)
  if(architecture MATCHES "^(x86_64|amd64|x64)$")
    set(machine i386:x86-64)
  elseif(architecture MATCHES "^(x86|i[3-6]86)$")
    set(machine i386)
  else()
    message(FATAL_ERROR "vellumcraft_msvc_import_library: no llvm-dlltool machine for '${arg_ARCHITECTURE}'")
  endif()

  get_target_property(output_name ${arg_TARGET} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${arg_TARGET})
  endif()
  set(directory ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY})
  if(NOT directory)
    set(directory ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(def ${directory}/${output_name}.def)
  set(lib ${directory}/${output_name}.lib)

  file(STRINGS ${arg_SYMBOLS} lines)
  set(exports "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" name "${line}")
    string(STRIP "${name}" name)
    if(name)
      string(APPEND exports "    ${name}\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${output_name}.dll\nEXPORTS\n${exports}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_SYMBOLS})
  install(FILES ${def} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)

  find_program(VELLUMCRAFT_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 llvm-dlltool-15 llvm-dlltool-16)
  if(NOT VELLUMCRAFT_LLVM_DLLTOOL)
    message(STATUS "llvm-dlltool not found: no Visual Studio import library ${output_name}.lib")
    return()
  endif()
  add_custom_command(OUTPUT ${lib}
    COMMAND ${VELLUMCRAFT_LLVM_DLLTOOL} -m ${machine} -d ${def} -D ${output_name}.dll -l ${lib}
    DEPENDS ${def}
    COMMENT "The Visual Studio import library ${output_name}.lib (${machine})"
    VERBATIM)
  add_custom_target(${arg_TARGET}_msvc_import_library ALL DEPENDS ${lib})
  set_target_properties(${arg_TARGET}_msvc_import_library PROPERTIES VELLUMCRAFT_MSVC_IMPORT_LIBRARY ${lib})
  install(FILES ${lib} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
endfunction()
