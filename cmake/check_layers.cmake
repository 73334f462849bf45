# The layer check of a library built in layers (tolva, skiv, tev3list, vyx): every #include "..." of a
# production source runs down the layers.  Run as a script:
#
#   cmake -DSOURCE_DIR=<source tree> -DLAYERS=<layers file> [-DLIBRARY=<name>] [-DSTAMP=<file>] -P check_layers.cmake
#
# The layers file names the layers bottom to top, one a line, each line the
# folders of one layer (relative to the source tree, separated by spaces); the
# line `*_records.h`, where there is one, is the layer of the data-only
# records headers wherever they lie (records, enums and constants that any
# layer above it may use).
# A source belongs to the deepest listed folder that holds it; test
# folders (`tests/`, `tolva/testing/`) are not production and are not read.
# An include is resolved as the compiler finds it: beside the including file
# first, then in each listed folder.  A source may include a header of its
# own folder or of a lower layer; a records header only a lower layer's or
# another records header.  Anything else fails the check, naming the file,
# the header and both layers.  With STAMP the file is written when the check passes.

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "check_layers.cmake needs -DSOURCE_DIR=... and -DLAYERS=...")
endif()
if(NOT LIBRARY)
  set(LIBRARY tolva)
endif()

# ---- The layers ----------------------------------------------------------
set(folders)
set(rank 0)
set(records_rank -1)
file(STRINGS "${LAYERS}" lines)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(line STREQUAL "*_records.h")
    set(records_rank ${rank})
  else()
    string(REPLACE " " ";" line_folders "${line}")
    foreach(folder IN LISTS line_folders)
      if(folder STREQUAL "")
        continue()
      endif()
      if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
        message(FATAL_ERROR "${LAYERS}: no folder ${folder}")
      endif()
      list(APPEND folders ${folder})
      set(rank_of_${folder} ${rank})
    endforeach()
  endif()
  math(EXPR rank "${rank} + 1")
endforeach()

# The deepest listed folder that holds a path (relative to the source tree),
# or "" when none does.
function(folder_of path out)
  set(best "")
  set(best_length 0)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL folder AND length GREATER best_length)
      string(SUBSTRING "${path}" ${length} 1 next)
      if(next STREQUAL "/")
        set(best ${folder})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# ---- The production sources and where each header lies ------------------
set(roots)
foreach(folder IN LISTS folders)
  string(REGEX REPLACE "/.*" "" root "${folder}")
  list(APPEND roots ${root})
endforeach()
list(REMOVE_DUPLICATES roots)
set(sources)
foreach(root IN LISTS roots)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${root}/*.h" "${SOURCE_DIR}/${root}/*.c"
       "${SOURCE_DIR}/${root}/*.cpp")
  list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "(^|/)tests/|^tolva/testing/")

set(checked)
foreach(source IN LISTS sources)
  folder_of("${source}" folder)
  if(folder STREQUAL "")
    continue()
  endif()
  list(APPEND checked ${source})
  set(folder_of_${source} ${folder})
  if(source MATCHES "\\.h$")
    # The header is found by its path below its folder.
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${source}" ${length} -1 key)
    list(APPEND header_${key} ${source})
  endif()
endforeach()

# The layer of a source: its folder's, or the records layer for a records
# header.  Sets <out>_rank and <out>_name.
macro(layer_of source out)
  get_filename_component(_name "${source}" NAME)
  if(_name MATCHES "_records\\.h$" AND NOT records_rank EQUAL -1)
    set(${out}_rank ${records_rank})
    set(${out}_name "records headers")
  else()
    set(${out}_rank ${rank_of_${folder_of_${source}}})
    set(${out}_name "${folder_of_${source}}")
  endif()
endmacro()

# ---- The check -------------------------------------------------------------
set(failures 0)
foreach(source IN LISTS checked)
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  if(NOT includes)
    continue()
  endif()
  get_filename_component(source_dir "${source}" DIRECTORY)
  layer_of("${source}" from)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
    if(EXISTS "${SOURCE_DIR}/${source_dir}/${name}")
      get_filename_component(header "${source_dir}/${name}" ABSOLUTE BASE_DIR "${SOURCE_DIR}")
      file(RELATIVE_PATH header "${SOURCE_DIR}" "${header}")
      if(NOT DEFINED folder_of_${header})
        continue()
      endif()
    else()
      set(found ${header_${name}})
      list(LENGTH found count)
      if(count EQUAL 0)
        continue()  # not one of the layers' headers: a system or outside header
      endif()
      if(count GREATER 1)
        string(REPLACE ";" ", " found "${found}")
        message(NOTICE "${source}: \"${name}\" could be any of ${found}")
        math(EXPR failures "${failures} + 1")
        continue()
      endif()
      set(header ${found})
    endif()
    layer_of("${header}" to)
    # A records header holds records only: its own folder's other headers are
    # above it like any other layer's.
    if(folder_of_${header} STREQUAL folder_of_${source} AND NOT from_rank EQUAL records_rank)
      continue()
    endif()
    if(to_rank LESS from_rank)
      continue()
    endif()
    if(to_rank EQUAL records_rank AND from_rank EQUAL records_rank)
      continue()
    endif()
    message(NOTICE "${source} (layer ${from_rank}, ${from_name}) includes \"${name}\" "
                   "(layer ${to_rank}, ${to_name}), which is not below it")
    math(EXPR failures "${failures} + 1")
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) of ${LIBRARY} run up its layers (the layers: ${LAYERS})")
endif()
list(LENGTH checked count)
message(STATUS "${LIBRARY}'s layers: ${count} sources include only downwards")
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
