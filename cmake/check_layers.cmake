# Fails on an include that runs against the layers: the library reaches the platform only through its
# public header, the stand-in never includes the library, and inside the stand-in each area includes only
# the areas below it:
#   gdiplus -> codecs -> raster -> gdi -> base;  codecs -> kernel -> base  (the kernel: memory, code pages
#   and the last error that file work leaves, as Windows' own file calls do)
# where base is the files at the top of platform/src (the worker pool, large buffers, picture sizes, the
# test build's questions). An area is entered from another through its own top files (codecs through the
# format table and decode_image, gdiplus through nothing: it is the top). Within an area the rooms (its
# folders, and its top files as a room of their own) run down too:
#   codecs:  the top (the format table, decoding by it) -> one folder a format -> common
#   gdiplus: drawing -> bitmaps, scaling;  saving -> bitmaps;  bitmaps -> the top (the runtime, translation)
# Only gdiplus (and the shipped build's answers to the test build's questions, which stand apart from the
# layers) includes GDI+'s public headers: the areas below speak the raster layer's words. A room never
# includes another room at its own level (a format never includes another format).
# Run as a test: cmake -DSOURCE=<tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/stand_in_layers.cmake)

set(faults "")

# The quoted and angled includes of a file, as "quoted:NAME" and "angled:NAME".
function(includes_of path result)
  file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND found "quoted:${CMAKE_MATCH_1}")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      list(APPEND found "angled:${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# The stand-in's own files: each include of another area must name an area below, through its top files,
# and each include of another room of the same area a room below.
file(GLOB_RECURSE platform_files ${platform_src}/*.h ${platform_src}/*.cpp)
foreach(path IN LISTS platform_files)
  area_of(${path} area)
  if(NOT DEFINED below_${area})
    list(APPEND faults "${path}: the area ${area} has no place among the layers (cmake/check_layers.cmake)")
    continue()
  endif()
  room_of(${path} ${area} room)
  # The shipped build answers every layer's test questions with "nothing asked"; it is linked alone.
  get_filename_component(file_name ${path} NAME)
  set(apart FALSE)
  if(area STREQUAL "base" AND file_name STREQUAL "shipped_build.cpp")
    set(apart TRUE)
  endif()
  includes_of(${path} includes)
  get_filename_component(folder ${path} DIRECTORY)
  foreach(include IN LISTS includes)
    if(include MATCHES "^angled:(.*)$")
      if(CMAKE_MATCH_1 MATCHES "^Vellumcraft")
        list(APPEND faults "${path}: includes the library's <${CMAKE_MATCH_1}>")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "^quoted:" "" name "${include}")
    if(name MATCHES "^vcplatform/")
      # The stand-in's public headers: the Windows types, kernel and GDI beneath every area; GDI+'s only
      # for GDI+ itself.
      if(name MATCHES "^vcplatform/gdiplus" AND NOT area STREQUAL "gdiplus" AND NOT apart)
        list(APPEND faults "${path}: ${area} includes GDI+'s ${name}; it speaks the raster layer's words")
      endif()
      continue()
    endif()
    get_filename_component(target ${folder}/${name} ABSOLUTE)
    file(RELATIVE_PATH from_source ${SOURCE} ${target})
    if(NOT from_source MATCHES "^platform/src/")
      list(APPEND faults "${path}: includes ${name}, outside the stand-in's code")
      continue()
    endif()
    if(apart)
      continue()
    endif()
    area_of(${target} target_area)
    room_of(${target} ${target_area} target_room)
    if(NOT target_area STREQUAL area)
      if(NOT target_area IN_LIST below_${area})
        list(APPEND faults "${path}: ${area} includes ${name} of ${target_area}, which is not below it")
      elseif(NOT target_room STREQUAL "top")
        list(APPEND faults "${path}: includes ${name}, inside ${target_area}'s ${target_room}; enter ${target_area} through its top files")
      endif()
    else()
      file(RELATIVE_PATH own ${platform_src} ${folder})
      get_filename_component(target_folder ${target} DIRECTORY)
      file(RELATIVE_PATH theirs ${platform_src} ${target_folder})
      may_reach(${area} ${room} "${own}" ${target_area} ${target_room} "${theirs}" allowed)
      if(NOT DEFINED rooms_${area}_${room} AND NOT own STREQUAL theirs)
        list(APPEND faults "${path}: the room ${own} has no place among ${area}'s rooms (cmake/check_layers.cmake)")
      elseif(NOT allowed)
        list(APPEND faults "${path}: the room ${own} includes ${name} of ${theirs}, which is not below it")
      endif()
    endif()
  endforeach()
endforeach()

# The library reaches the platform only through its public header.
file(GLOB_RECURSE library_files ${SOURCE}/src/*.h ${SOURCE}/src/*.cpp)
foreach(path IN LISTS library_files)
  includes_of(${path} includes)
  foreach(include IN LISTS includes)
    if(include MATCHES "vcplatform|platform/|^angled:(windows|gdiplus|wingdi|winuser)\\.h$")
      string(REGEX REPLACE "^[a-z]+:" "" name "${include}")
      list(APPEND faults "${path}: includes ${name}; the library reaches the platform through Vellumcraft.h alone")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
list(LENGTH platform_files platform_count)
list(LENGTH library_files library_count)
message(STATUS "Layers hold: ${platform_count} files of the stand-in, ${library_count} of the library")
