# Helpers that give every deliverable and test program the same link rules.

# A procedural deliverable (tolva, skiv, the models, idelaunch) carries libgcc,
# libstdc++ and winpthread inside itself and needs only system DLLs; the C
# runtime stays the shared system one, so all deliverables use one heap.  Its
# start-up registers its unwind tables with its own unwinder also where the
# windowed side's shared runtime library was loaded before it
# (shared/ownframes).
function(qor_static_runtime target)
  if(QOR_NATIVE)  # the host's own runtime libraries, shared with the sanitizers'
    return()
  endif()
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:qor_own_frames>)
endfunction()

# A procedural DLL: no "lib" prefix, exports named exactly by its .def file.
function(qor_procedural_dll target def_file)
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  if(QOR_NATIVE)
    qor_native_exports(${target} ${def_file})
  else()
    target_sources(${target} PRIVATE ${def_file})
  endif()
  qor_static_runtime(${target})
endfunction()

# The object libraries of the simulator, one per layer of skiv/layers.txt,
# bottom to top: a program that carries the simulator links them all, since
# an object library's objects reach only the programs that link it directly.
set(SKIV_OBJECT_LIBRARIES
  skiv_memory skiv_brisa skiv_sordi skiv_config skiv_state skiv_memsystem skiv_loops skiv_xstral skiv_tracemodel
  skiv_rdi skiv_instance)

# The libraries a test program links to run the simulator in its own process:
# every layer of the simulator, the code it shares with the models, and the
# test kit's agent and assembler.
set(QOR_SIMULATOR_TEST_LIBS
  ${SKIV_OBJECT_LIBRARIES} qor_model_support qor_toolconf qor_disasm testkit_agent testkit_asm)

# The test side's own code (test programs, their support libraries and
# doubles, the precompiled header they share) is built for quick compiles; the
# deliverables they link keep the build type's flags.  It is not optimised and
# carries line tables only: most of its compile went to optimising and
# generating the code of GoogleTest's expanded assertions, and the code under
# test, which does the work of a test, is optimised in the deliverables.  In
# the native configuration it is not instrumented for coverage either, which
# only the fuzz targets' libraries need (the sanitizers still check all of it,
# and line tables keep their reports' lines).
set(QOR_TEST_COMPILE_OPTIONS -O0 -g1)
if(QOR_NATIVE AND QOR_FUZZ)
  list(APPEND QOR_TEST_COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
endif()

# Support code that several test programs share (sessions, fixtures, stand-in
# cores and models): compiled once per configuration, with the test programs'
# flags, into an object library that each of those programs links directly,
# rather than compiled again into every one of them.  LIBS give the headers it
# sees; the programs that link it link the code those headers belong to.
function(qor_test_support_library name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} gtest)
  target_compile_options(${name} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} PRIVATE ${PROJECT_SOURCE_DIR}/testkit)
  if(NOT QOR_NATIVE)  # see cmake/precompiled.cmake
    qor_use_pch(${name} qor_test_pch)
  endif()
endfunction()

# One GoogleTest program, registered with CTest and run under Wine.  Test
# programs are built for quick compiles: their own code with the test side's
# flags (QOR_TEST_COMPILE_OPTIONS above; the deliverables they link keep the
# build type's), and their sources are compiled in unity batches of up to 16,
# so that GoogleTest's header, most of a test file's compile time, is parsed
# once per batch, and that header comes precompiled (cmake/precompiled.cmake).
# A test file therefore keeps its local helpers in a
# namespace of its own (its anonymous namespace is shared with the batch).
# Their main (testkit/test_main) makes a broken invariant fail the running test.
function(qor_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  # A test named *_posix_test.cpp checks a POSIX host service: native only.
  if(QOR_NATIVE)
    qor_native_test_sources(T_SOURCES ${T_SOURCES})
  else()
    list(FILTER T_SOURCES EXCLUDE REGEX "_posix_test\\.cpp$")
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  if(NOT QOR_BUILD_EVERY_TEST)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} qor_test_main gtest)
  target_compile_options(${name} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testkit)
  qor_use_pch(${name} qor_test_pch)
  qor_static_runtime(${name})
  add_test(NAME ${name} COMMAND ${name})
  # The time-out only ends a program that hangs: generous, since a machine
  # whose every core is busy runs a test program several times as long
  # (and an emulator many times as long: the factor).
  math(EXPR timeout "600 * ${QOR_TEST_TIMEOUT_FACTOR}")
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin TIMEOUT ${timeout})
  if(QOR_NATIVE)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QOR_SANITIZER_ENVIRONMENT}")
  endif()
  qor_test_time_factor(${name})
  qor_test_cost(${name})
endfunction()

# Where the time limits are scaled, the test's own waits scale with them
# (testkit/time_limit.h reads the factor).
function(qor_test_time_factor name)
  if(NOT QOR_TEST_TIMEOUT_FACTOR EQUAL 1)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QOR_TEST_TIME_FACTOR=${QOR_TEST_TIMEOUT_FACTOR}")
  endif()
endfunction()

# A long test program's cost (cmake/test_costs.cmake), so that a parallel run
# starts it among the first and does not end with it running alone.
include(${CMAKE_CURRENT_LIST_DIR}/test_costs.cmake)
function(qor_test_cost name)
  list(FIND QOR_TEST_COSTS ${name} at)
  if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET QOR_TEST_COSTS ${at} cost)
    set_tests_properties(${name} PROPERTIES COST ${cost})
  endif()
endfunction()
