# Warnings are errors in every build.
function(vellumcraft_warnings target)
  if(MSVC)
    # Sources are UTF-8 (C4819 otherwise); the C runtime's portable calls are not deprecated here (C4996).
    target_compile_options(${target} PRIVATE /W4 /WX /permissive- /utf-8)
    target_compile_definitions(${target} PRIVATE _CRT_SECURE_NO_WARNINGS)
  else()
    # -Wpedantic keeps the sources ISO C++: no GCC extension builds unguarded, so MSVC sees what GCC sees.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
  endif()
endfunction()
