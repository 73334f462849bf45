# The native configuration (QOR_NATIVE): the portable core built for the Linux
# host with clang (cmake/toolchain-native.cmake), under AddressSanitizer and
# UndefinedBehaviorSanitizer, its tests run directly by CTest, and one
# libFuzzer target per reader of outside input (fuzz/).  Host services come
# from their POSIX implementations, chosen beside the Win32 ones in each
# library's CMakeLists.txt; what only Windows has (the COM entry points, the
# launch helper, tests of export tables) stays in the Windows configurations.

option(QOR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
option(QOR_FUZZ "Build the libFuzzer targets, with coverage instrumentation throughout" ON)

if(QOR_FUZZ AND NOT QOR_SANITIZE)
  message(FATAL_ERROR "The fuzz targets are built under the sanitizers: QOR_FUZZ needs QOR_SANITIZE")
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The native configuration is built with clang: use cmake/toolchain-native.cmake")
endif()

if(QOR_SANITIZE)
  # Light optimisation and line tables only: the reports keep their exact
  # lines and the build stays quick enough for every CI run.
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG")
  # Any report ends the program, so that a test or a fuzz run cannot pass over one.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QOR_FUZZ)
  # Every library is instrumented for coverage, so that the fuzz targets linking
  # it are guided by it; the test side's own code is not
  # (QOR_TEST_COMPILE_OPTIONS, cmake/deliverables.cmake).
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Shared libraries keep the names they have on Windows (tolva.dll, skiv.dll, the
# models): the configuration files, scripts and defaults that name them work
# unchanged, and the host's loader takes any file name.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_LIBRARY_SUFFIX ".dll")
# The object libraries go into shared libraries as well as programs.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# How the sanitizers behave in test programs and fuzz runs: every report stops
# the program with a stack trace; leaks are reported at exit.
set(QOR_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# Test sources that check what only Windows has: export tables of the DLLs as
# the loader sees them, the COM entry points, two DLLs sharing one C runtime,
# and the Win32 host services (their POSIX counterparts have tests of their own).
set(QOR_WINDOWS_ONLY_TEST_SOURCES
  tolva/expr/expressions/tests/dll_exports_test.cpp
  tolva/expr/values/tests/dll_exports_test.cpp
  tolva/symbols/images/tests/dll_exports_test.cpp
  tolva/symbols/sources/tests/exports_test.cpp
  tolva/target/controller/tests/dll_exports_test.cpp
  tolva/target/points/tests/points_library_test.cpp
  tolva/util/tests/conf_peer_test.cpp
  tolva/util/tests/host_services_test.cpp
  tolva/util/tests/tolva_exports_test.cpp
  tolva/util/tests/util_exports_test.cpp
)
list(TRANSFORM QOR_WINDOWS_ONLY_TEST_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)

# The sources of a test program that this configuration builds.
function(qor_native_test_sources out)
  set(kept)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT path IN_LIST QOR_WINDOWS_ONLY_TEST_SOURCES)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# A procedural library exports exactly what its .def file names, as on Windows:
# a linker version script keeps those names global and every other symbol
# local, and an export that the .def file gives another name (A = B) becomes an
# alias.  The COM entry points are Windows-only and left out.
function(qor_native_exports target def_file)
  file(STRINGS ${def_file} lines)
  set(in_exports FALSE)
  set(names)
  set(aliases)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^;")
      continue()
    elseif(line MATCHES "^EXPORTS")
      set(in_exports TRUE)
      continue()
    elseif(NOT in_exports OR line MATCHES "^Dll[A-Za-z]+ ")
      continue()
    endif()
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names ${CMAKE_MATCH_1})
      if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        list(APPEND aliases "LINKER:--defsym=${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
      endif()
    elseif(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(JOIN names ";\n    " globals)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  # Written only when it changes: the library links again whenever the script
  # is newer, and every configure (every ./x build) comes here.
  set(content "{\n  global:\n    ${globals};\n  local: *;\n};\n")
  set(written "")
  if(EXISTS ${script})
    file(READ ${script} written)
  endif()
  if(NOT written STREQUAL content)
    file(WRITE ${script} "${content}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def_file})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}" ${aliases})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
