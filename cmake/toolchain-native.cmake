# The native configuration: the portable core built for the Linux host with
# Debian's clang, under AddressSanitizer and UndefinedBehaviorSanitizer, with
# the fuzz targets beside the tests (see cmake/native.cmake).
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
