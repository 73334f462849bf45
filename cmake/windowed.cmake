# Link rules of the windowed deliverables: the application framework
# (platform/framework), the libraries and programs built on it, and their test
# programs.  Unlike the procedural deliverables they share one copy of the
# compiler's runtime libraries (libstdc++, libgcc, winpthread), so that C++
# objects and exceptions cross their library boundaries; the build copies those
# libraries beside them.

# The compiler's shared runtime libraries of this configuration.
set(QOR_SHARED_RUNTIME_DLLS "")
if(NOT QOR_NATIVE)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      get_filename_component(path "${path}" REALPATH)
      list(APPEND QOR_SHARED_RUNTIME_DLLS "${path}")
    endif()
  endforeach()
endif()

# One target that copies the runtime libraries into the output folder; where
# the build's own binaries are page-aligned in their files (see the top-level
# CMakeLists.txt), the copies are laid out so too, contents unchanged.
if(NOT TARGET qor_shared_runtime_dlls)
  set(copied "")
  foreach(path ${QOR_SHARED_RUNTIME_DLLS})
    get_filename_component(name "${path}" NAME)
    if(QOR_PAGE_ALIGNED_FILES AND CMAKE_OBJCOPY)
      set(copy ${CMAKE_OBJCOPY} --file-alignment 0x1000 ${path} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
    else()
      set(copy ${CMAKE_COMMAND} -E copy_if_different ${path} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
    endif()
    add_custom_command(OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}
      COMMAND ${copy}
      DEPENDS ${path} VERBATIM)
    list(APPEND copied ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
  endforeach()
  add_custom_target(qor_shared_runtime_dlls ALL DEPENDS ${copied})
endif()

# A windowed deliverable or test program: linked against the shared runtime
# libraries, which are copied beside it.
function(qor_shared_runtime target)
  add_dependencies(${target} qor_shared_runtime_dlls)
endfunction()

# A test program of the windowed side: as qor_test_program, with the shared
# runtime libraries.  DISPLAY makes CTest start it under an X display of its own
# when no display is handed in (see testkit/window/with-display).  ARGS are
# the program's arguments in its CTest run (a GoogleTest filter that picks the
# part of its tests this run is for).
function(qor_windowed_test_program name)
  cmake_parse_arguments(T "DISPLAY" "" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  if(NOT QOR_BUILD_EVERY_TEST)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} qor_test_main gtest)
  target_compile_options(${name} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testkit)
  qor_use_pch(${name} qor_windowed_test_pch)
  qor_shared_runtime(${name})
  if(T_DISPLAY)
    qor_windowed_test_run(${name} PROGRAM ${name} DISPLAY ARGS ${T_ARGS})
  else()
    qor_windowed_test_run(${name} PROGRAM ${name} ARGS ${T_ARGS})
  endif()
endfunction()

# One CTest run of a windowed test program, under its own name: the
# program's own run (above), or another run of the same program with other
# ARGS, as a program whose tests run over two implementations runs the part
# that needs no display on its own and the part that needs one under the
# display.  DISPLAY as above.
function(qor_windowed_test_run name)
  cmake_parse_arguments(T "DISPLAY" "PROGRAM" "ARGS" ${ARGN})
  if(T_DISPLAY)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/testkit/window/with-display $<TARGET_FILE:${T_PROGRAM}> ${T_ARGS})
    # One window test program at a time: they share one display, and their
    # pixel probes read the screen, where another program's window may lie.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK shared_display)
  else()
    add_test(NAME ${name} COMMAND ${T_PROGRAM} ${T_ARGS})
  endif()
  math(EXPR timeout "600 * ${QOR_TEST_TIMEOUT_FACTOR}")
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin TIMEOUT ${timeout})
  qor_test_time_factor(${name})
  qor_test_cost(${name})
endfunction()
