# What Debian asks of the .debs beyond CPack's defaults (the `package` preset turns it on): each package's
# own copyright file and compressed changelog in /usr/share/doc/<package>, a compressed man page, the
# multiarch library folder (from the /usr prefix), ldconfig run by trigger, and a documentation package
# with the HTML reference.

set(VELLUMCRAFT_DEBIAN_PACKAGES runtime libvellumcraft${PROJECT_VERSION_MAJOR} dev libvellumcraft-dev
  tools vellumcraft-tools doc vellumcraft-doc python python3-vellumcraft)
set(debian_dir ${CMAKE_BINARY_DIR}/debian)

# The copyright file in Debian's machine-readable form, its licence text taken from LICENSE.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE licence_lines)
set(licence_text "")
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    string(APPEND licence_text " .\n")
  else()
    string(APPEND licence_text " ${line}\n")
  endif()
endforeach()
file(WRITE ${debian_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vellumcraft
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: 2026 The Vellumcraft developers
License: Expat
${licence_text}")

# The changelog in Debian's form, compressed as Debian wants it.
add_custom_command(OUTPUT ${debian_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${debian_dir}/changelog.gz
          -DPACKAGE=vellumcraft "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}" -P ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${debian_dir}/changelog.gz)
# The reference is part of the build here, so that the documentation package has it.
add_custom_target(debian_reference ALL)
add_dependencies(debian_reference docs)

set(remaining ${VELLUMCRAFT_DEBIAN_PACKAGES})
while(remaining)
  list(POP_FRONT remaining component package)
  install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component})
endwhile()

# The guide and the README beside the HTML reference in the documentation package.
install(FILES THIRD-PARTY.md README.md docs/guide.md docs/host_platform.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellumcraft-doc COMPONENT doc)
install(DIRECTORY ${CMAKE_BINARY_DIR}/docs/html DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vellumcraft-doc
  COMPONENT doc)

# The Python package (python/vellumcraft) where Debian's python3 finds modules; it loads the runtime package's
# library by its system name.
install(DIRECTORY python/vellumcraft DESTINATION lib/python3/dist-packages COMPONENT python
  FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)

# ldconfig by trigger instead of CPack's maintainer scripts: shipping our own (empty) ones keeps CPack's out.
file(WRITE ${debian_dir}/runtime/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${debian_dir}/runtime/triggers ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
