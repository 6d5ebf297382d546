# Cross-compiles the 32-bit Windows build with mingw-w64. Doubles are computed with SSE2, as on x64 and as
# Visual Studio does for x86: the x87 unit's extended precision would round some view arithmetic (a zoom's
# quotient next to a whole pixel) to the other side, and a page would lie one pixel off from the 64-bit build.
# 32-bit Windows keeps the stack aligned to 4 bytes only; with SSE, mingw-w64's GCC realigns it where a function
# needs more (-mstackrealign is its default then), so window procedures and thread starts called by the system
# are safe.
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
