# Fails on a symbol reference that runs against the stand-in's layers, as includes may not
# (cmake/stand_in_layers.cmake): a function or object used in one room and defined in a room that is not
# below it, such as a header of a lower room declaring what a higher one defines. Reads the stand-in's
# object files with nm; weak definitions (inline functions, templates) belong to every room that uses them.
# Run as a test: cmake -DSOURCE=<tree> -DNM=<nm> -DOBJECTS=<object|object|...> -P check_symbol_layers.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/stand_in_layers.cmake)

string(REPLACE "|" ";" objects "${OBJECTS}")
set(faults "")
set(rooms_seen "")

# The source of an object file: the path under platform/src that its name repeats.
function(source_of object result)
  if(object MATCHES "/src/(.+)\\.o(bj)?$")
    set(${result} ${platform_src}/${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

# The lines nm lists for an object, `which` being --defined-only or --undefined-only.
function(symbol_lines object which result)
  execute_process(COMMAND ${NM} -P ${which} ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${NM} could not read ${object}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

# The objects whose sources lie in the stand-in's code, each as OBJECT|SOURCE.
set(sources "")
foreach(object IN LISTS objects)
  source_of(${object} source)
  if(source)
    list(APPEND sources "${object}|${source}")
  endif()
endforeach()

# First every strong definition, by the source that makes it.
foreach(pair IN LISTS sources)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 object)
  list(GET pair 1 source)
  symbol_lines(${object} --defined-only lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) [TDBR] ")
      set("defined_${CMAKE_MATCH_1}" ${source})
    endif()
  endforeach()
endforeach()

# Then every reference, against where it is defined.
foreach(pair IN LISTS sources)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 object)
  list(GET pair 1 source)
  area_of(${source} area)
  room_of(${source} ${area} room)
  get_filename_component(folder ${source} DIRECTORY)
  symbol_lines(${object} --undefined-only lines)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^ ]+) U")
      continue()
    endif()
    set(symbol ${CMAKE_MATCH_1})
    if(NOT DEFINED "defined_${symbol}")
      continue()  # the libraries', the C++ runtime's, or the test build's seam
    endif()
    set(target ${defined_${symbol}})
    area_of(${target} target_area)
    room_of(${target} ${target_area} target_room)
    get_filename_component(target_folder ${target} DIRECTORY)
    file(RELATIVE_PATH own ${platform_src} ${folder})
    file(RELATIVE_PATH theirs ${platform_src} ${target_folder})
    may_reach(${area} ${room} "${own}" ${target_area} ${target_room} "${theirs}" allowed)
    if(NOT allowed)
      file(RELATIVE_PATH from ${platform_src} ${source})
      file(RELATIVE_PATH to ${platform_src} ${target})
      list(APPEND faults "${from} uses ${symbol}, defined in ${to}, which is not below it")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Symbol references against the layers:\n${text}")
endif()
list(LENGTH objects object_count)
message(STATUS "Symbol references hold the layers: ${object_count} objects of the stand-in")
