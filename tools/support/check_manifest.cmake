# Fails unless the program BINARY carries the UTF-8 code-page manifest.
file(STRINGS ${BINARY} found REGEX "<activeCodePage[^>]*>UTF-8</activeCodePage>")
if(NOT found)
  message(FATAL_ERROR "${BINARY} carries no UTF-8 activeCodePage manifest")
endif()
