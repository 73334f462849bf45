# Unity builds of the product code.  Most of a source's compile goes to
# parsing the same standard and platform headers that every other source of
# its library parses too; compiled in batches (CMake's unity build: one
# generated source that includes up to QOR_UNITY_BATCH_SIZE of a target's
# sources in turn), a library parses them once per batch.  Every target under
# the project's folders but the benchmarks is built so: each library, DLL and
# program, the test kit's libraries and the test programs' support libraries.
# The test programs have their own batches (qor_test_program,
# qor_windowed_test_program) and keep them.  Flags, definitions and
# optimisation stay exactly each target's own; a target may keep out of the
# batches with UNITY_BUILD OFF (and a comment why).
#
# A batch is one translation unit, so the sources in it share what is
# file-local in each:
#   - a helper in an anonymous namespace or declared static is seen by the
#     sources after it in the batch: two such helpers of one name (a function
#     of the same signature, a type, a constant) clash, and a function of one
#     name but other parameters would silently be a candidate in the other
#     file's calls.  Name such a helper for its file, or put it in a
#     namespace named for its file; a source whose helpers are named as
#     another's throughout (a twin vector or reader) is kept out of the
#     batches (SKIP_UNITY_BUILD_INCLUSION on the source, with a comment why).
#   - a macro defined in a source lasts into the next source of the batch:
#     #undef it at the end of the source that defines it.
#   - a source whose headers must be read with defines of its own made
#     before them (the window headers' WIN32_LEAN_AND_MEAN, NOMINMAX and the
#     like) would see them already read with the batch's: keep it out of the
#     batches (SKIP_UNITY_BUILD_INCLUSION on the source, with a comment why).
# QOR_UNITY_BUILD=OFF builds every source on its own again, which also shows
# whether a source still includes all it uses.

option(QOR_UNITY_BUILD "Build the product code in unity batches" ON)
set(QOR_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of the product code")

# Every library and program defined under the project's folders that has no
# batches of its own: built in unity batches.
function(qor_unity_build_product_code)
  if(NOT QOR_UNITY_BUILD)
    return()
  endif()
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(sub ${below})
      # GoogleTest is not the project's: its sources build as its own build has them.
      if(sub MATCHES "^${PROJECT_SOURCE_DIR}(/|$)")
        list(APPEND folders ${sub})
      endif()
    endforeach()
    # The benchmarks' own sources are compiled as they were measured.
    if(folder MATCHES "^${PROJECT_SOURCE_DIR}/bench(/|$)")
      continue()
    endif()
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_property(unity_chosen TARGET ${target} PROPERTY UNITY_BUILD SET)
      get_target_property(own_pch ${target} PRECOMPILE_HEADERS)
      # Test programs have their batches (and a target may be kept out of
      # them by UNITY_BUILD OFF); a precompiled header's group target
      # (cmake/precompiled.cmake) is one empty source.
      if(unity_chosen OR own_pch)
        continue()
      endif()
      # A target of one source gains nothing.
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.(c|cc|cpp|cxx)$")
      list(LENGTH sources count)
      if(count LESS 2)
        continue()
      endif()
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QOR_UNITY_BATCH_SIZE})
    endforeach()
  endwhile()
endfunction()
