# Packages made by CPack (`cpack --preset ...` or `cmake --build ... --target package`):
#   Linux:   three .debs, one per install component, with dependencies worked out by dpkg-shlibdeps, and
#            one .tar.gz of everything;
#   Windows: one .zip of everything, with whatever runtime DLLs the binaries need beside them, named for the
#            build's architecture (windows-x86_64 or windows-x86).

# A mingw-w64 build that links its runtime dynamically needs the runtime's DLLs beside the binaries.
if(MINGW AND NOT CMAKE_SHARED_LINKER_FLAGS MATCHES "-static")
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${dll_path}" AND EXISTS "${dll_path}")
      install(FILES ${dll_path} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
    endif()
  endforeach()
endif()

# An MSVC build carries the Visual C++ runtime DLLs.
if(MSVC)
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_COMPONENT runtime)
  include(InstallRequiredSystemLibraries)
endif()

set(CPACK_PACKAGE_NAME vellumcraft)
set(CPACK_PACKAGE_VENDOR "The Vellumcraft developers")
set(CPACK_PACKAGE_CONTACT "The Vellumcraft developers <vellumcraft@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
# Only our components: the test framework's own install rules stay out.
set(CPACK_COMPONENTS_ALL runtime dev tools)
if(VELLUMCRAFT_DEBIAN_LAYOUT)
  list(APPEND CPACK_COMPONENTS_ALL doc python)
  include(${CMAKE_CURRENT_LIST_DIR}/DebianLayout.cmake)
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME windows-x86)
  else()
    set(CPACK_SYSTEM_NAME windows-x86_64)
  endif()
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  # The .debs: one per component; the .tar.gz: all components in one tree.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # dpkg-shlibdeps reads the system libraries' dependencies from their packages; our own two, which the
  # tools need, it finds in the build tree, and the tools package depends on the runtime package by name.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvellumcraft${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvellumcraft-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vellumcraft-tools)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
  # The viewer draws its help and its typed line in DejaVu Sans Mono.
  set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "fonts-dejavu-core")
  set(CPACK_DEBIAN_DOC_PACKAGE_NAME vellumcraft-doc)
  set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
  set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-vellumcraft)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-numpy")
  # The libraries and their development files install side by side for several architectures; the tools and
  # the documentation serve any. CPack's own field variable is ignored before CMake 3.31: the field is written
  # into each .deb after CPack has made it, by package name.
  set(CPACK_VELLUMCRAFT_MULTIARCH "libvellumcraft${PROJECT_VERSION_MAJOR}=same" "libvellumcraft-dev=same"
    "vellumcraft-tools=foreign" "vellumcraft-doc=foreign" "python3-vellumcraft=foreign")
  list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_multiarch.cmake)
  # A synopsis line, then the extended description in lines of at most 80 characters.
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Vellumcraft image-document library
Vellumcraft keeps a page as one 24-bit DIB block that copies share, and loads,
saves, turns, inverts and draws it. This package holds libvellumcraft and
libvcplatform, its Linux stand-in for the Windows API it is written against.")
  set(CPACK_COMPONENT_DEV_DESCRIPTION "Vellumcraft image-document library: development files
The headers, the CMake package and the pkg-config file of Vellumcraft.")
  set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Vellumcraft image-document library: the vellumcraft command
The sample host vellumcraft (info, convert, render, view, demo), its man page
and the demo's sample pages.")
  set(CPACK_COMPONENT_DOC_DESCRIPTION "Vellumcraft image-document library: documentation
The HTML reference of Vellumcraft's public header, the guide and the README.")
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Vellumcraft image-document library: Python 3 module
The module vellumcraft: image objects, GDI+ and the statuses' words over the
library's C interface, and a page's pixels as a NumPy array without a copy.")
  set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
  set(CPACK_COMPONENT_DOC_DEPENDS "")
  # The development package needs the very libraries its headers describe, the tools the libraries they run on.
  set(CPACK_COMPONENT_DEV_DEPENDS runtime)
  set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
endif()

include(CPack)
