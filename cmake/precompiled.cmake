# Precompiled headers.  Much of a test program's compile goes to parsing
# GoogleTest's header and the standard library headers behind it, and much of
# a windowed source's to the platform's window and COM headers behind the
# framework's header (fw_platform.h).  Each group is compiled once per
# configuration, in a small target of its own that has the flags of its users,
# and every user reuses it (REUSE_FROM):
#   qor_test_pch           the test programs and their support libraries;
#   qor_windowed_test_pch  the windowed test programs: the same, with the platform's;
#   qor_windowed_pch       the windowed deliverables' libraries: the platform's.
# A precompiled header only stands in for parsing those headers: every source
# still includes what it uses and is compiled with the same flags.  Only the
# system's headers and GoogleTest's (included as system headers anyway) are
# precompiled: the compiler treats a precompiled header as a system header and
# keeps its warnings quiet, so the project's own headers stay out and keep
# theirs.  A user must have its group's flags (the build type's, and QOR_TEST_COMPILE_OPTIONS on
# the test side); the compiler refuses a precompiled header made with other
# flags (-Winvalid-pch says so).  CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds
# without them.
#
# Included by the top-level CMakeLists.txt after the compile options every
# target shares, so that the groups' targets get them too.

set(QOR_PCH_STANDARD_HEADERS <string> <vector> <cstring> <cstdio> <memory> <algorithm> <map> <functional>)

# The one source of each group's target (the precompiled header is made beside it).
set(QOR_PCH_ANCHOR ${CMAKE_BINARY_DIR}/pch_anchor.cpp)
file(CONFIGURE OUTPUT ${QOR_PCH_ANCHOR} CONTENT "// The target that makes a shared precompiled header.\n")

# A group's target: an object library of the one empty source.
function(qor_pch_group name)
  cmake_parse_arguments(G "" "" "HEADERS;LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} OBJECT ${QOR_PCH_ANCHOR})
  target_link_libraries(${name} PRIVATE ${G_LIBS})
  target_include_directories(${name} PRIVATE ${G_INCLUDES})
  if(G_OPTIONS)
    target_compile_options(${name} PRIVATE ${G_OPTIONS})
  endif()
  target_precompile_headers(${name} PRIVATE ${G_HEADERS})
endfunction()

qor_pch_group(qor_test_pch HEADERS <gtest/gtest.h> ${QOR_PCH_STANDARD_HEADERS} LIBS gtest OPTIONS ${QOR_TEST_COMPILE_OPTIONS})
if(QOR_NATIVE)
  # There the test programs are position-independent executables (-fPIE), and
  # the compiler wants the same of their precompiled header; the support
  # libraries, compiled for shared use (-fPIC), keep none.
  set_target_properties(qor_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(qor_test_pch PRIVATE -fPIE)
endif()
if(WIN32)
  # The framework's folder only (the framework itself is among the users).
  set(framework_headers ${PROJECT_SOURCE_DIR}/platform/framework/include)
  qor_pch_group(qor_windowed_test_pch HEADERS <gtest/gtest.h> ${QOR_PCH_STANDARD_HEADERS} [["fw_platform.h"]]
    LIBS gtest INCLUDES ${framework_headers} OPTIONS ${QOR_TEST_COMPILE_OPTIONS})
  qor_pch_group(qor_windowed_pch HEADERS ${QOR_PCH_STANDARD_HEADERS} [["fw_platform.h"]]
    INCLUDES ${framework_headers})
endif()

# Makes a target reuse a group's precompiled header.  The headers are C++ ones:
# a target with C sources (the layout tests) keeps none.
function(qor_use_pch target group)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.c$")
  if(NOT sources)
    target_precompile_headers(${target} REUSE_FROM ${group})
  endif()
endfunction()

# Whether a target reaches the framework library through its links.
function(qor_pch_reaches_framework target out)
  set(seen "")
  set(pending ${target})
  set(found OFF)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "qorfw")
      set(found ON)
      break()
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    list(APPEND pending ${links})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The windowed deliverables' libraries and programs under the folders given:
# every target compiled with the deliverables' flags that reaches the framework
# (the framework itself included) reuses qor_windowed_pch; test programs have
# theirs from their own functions, and the test side's libraries (built with
# QOR_TEST_COMPILE_OPTIONS) keep none.
function(qor_windowed_pch_for)
  if(NOT WIN32)
    return()
  endif()
  set(targets "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
    foreach(wanted ${ARGN})
      if(folder MATCHES "^${PROJECT_SOURCE_DIR}/${wanted}(/|$)")
        get_property(here DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND targets ${here})
        break()
      endif()
    endforeach()
  endwhile()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(options ${target} COMPILE_OPTIONS)
    set(test_side ON)
    foreach(option ${QOR_TEST_COMPILE_OPTIONS})
      if(NOT option IN_LIST options)
        set(test_side OFF)
      endif()
    endforeach()
    if(reused OR own OR test_side)
      continue()
    endif()
    qor_pch_reaches_framework(${target} reaches)
    if(reaches)
      qor_use_pch(${target} qor_windowed_pch)
    endif()
  endforeach()
endfunction()
