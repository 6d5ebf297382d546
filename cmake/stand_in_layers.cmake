# The stand-in's layers and rooms, as cmake/check_layers.cmake (includes) and cmake/check_symbol_layers.cmake
# (symbol references) check them: each area with the areas below it, each room with the rooms below it.
# Expects SOURCE, the source tree.
set(below_base "")
set(below_kernel base)
set(below_gdi base)
set(below_raster base gdi)
set(below_codecs base kernel gdi raster)
set(below_gdiplus base kernel gdi raster codecs)

# The rooms of an area, each with the rooms below it; "top" is the area's own top files.
set(rooms_codecs_top formats common)
set(rooms_codecs_formats common)
set(rooms_codecs_common "")
set(rooms_gdiplus_drawing bitmaps scaling top)
set(rooms_gdiplus_saving bitmaps top)
set(rooms_gdiplus_bitmaps top)
set(rooms_gdiplus_scaling "")
set(rooms_gdiplus_top "")
# Folders that reach a folder at their own level, each with the reason.
set("reaches_codecs/ico" codecs/png)  # an icon's entries may be PNG images

set(platform_src ${SOURCE}/platform/src)

# The area of a file under platform/src: its first folder, or base for the files at the top.
function(area_of path result)
  file(RELATIVE_PATH relative ${platform_src} ${path})
  if(relative MATCHES "^([^/]+)/")
    set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${result} base PARENT_SCOPE)
  endif()
endfunction()

# The room of a file within its area: top, one of the area's named rooms, or `formats` for a codec's folder.
function(room_of path area result)
  file(RELATIVE_PATH relative ${platform_src} ${path})
  if(relative MATCHES "^${area}/([^/]+)/")
    set(room ${CMAKE_MATCH_1})
    if(area STREQUAL "codecs" AND NOT room STREQUAL "common")
      set(room formats)
    endif()
  else()
    set(room top)
  endif()
  set(${result} ${room} PARENT_SCOPE)
endfunction()

# Whether code in `folder` (relative to platform/src), room `room` of `area`, may reach `target_folder`, room
# `target_room` of `target_area`: its own folder, a room below in its area, a folder it is said to reach, or
# any room of an area below.
function(may_reach area room folder target_area target_room target_folder result)
  set(allowed FALSE)
  if(NOT target_area STREQUAL area)
    if(target_area IN_LIST below_${area})
      set(allowed TRUE)
    endif()
  elseif(folder STREQUAL target_folder)
    set(allowed TRUE)
  elseif(DEFINED rooms_${area}_${room} AND target_room IN_LIST rooms_${area}_${room})
    set(allowed TRUE)
  elseif(DEFINED "reaches_${folder}" AND target_folder IN_LIST "reaches_${folder}")
    set(allowed TRUE)
  endif()
  set(${result} ${allowed} PARENT_SCOPE)
endfunction()
